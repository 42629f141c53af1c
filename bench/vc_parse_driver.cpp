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
                               const auto record = cmdline::parse_record<vc::root>(args, none);
                               return std::holds_alternative<cmdline::Error>(record);
                             });
}
