// Parses the command lines of `vc` (vc_vectors.hpp) a given number of times,
// each into its record as the vc front end does: the vc row of
// tools/instructions-per-parse (see driver.hpp for its command line).
#include <string>
#include <variant>
#include <vector>

#include "driver.hpp"
#include "vc.hpp"
#include "vc_vectors.hpp"

int main(int argc, char** argv) {
  const cmdline::Environment none;
  return quorl::bench::drive(argc, argv, "vc_parse_driver", quorl::bench::vc_vectors,
                             [&none](const std::vector<std::string>& args) {
                               auto parsed = cmdline::parse(vc::root, args, none);
                               auto* matches = std::get_if<cmdline::MatchSet>(&parsed);
                               if (matches == nullptr) return true;
                               vc::Vc record;
                               return static_cast<bool>(
                                   cmdline::fill_from(record, matches->view(), vc::root));
                             });
}
