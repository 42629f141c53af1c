// Parses the vectors of the parse suite a given number of times: the subject
// of tools/instructions-per-parse, which runs it under callgrind with N and
// with 0 rounds and divides the difference by the number of parses (see
// driver.hpp for its command line).
#include <string>
#include <variant>
#include <vector>

#include "case_vectors.hpp"
#include "driver.hpp"
#include "quorl/cli.hpp"

int main(int argc, char** argv) {
  return quorl::bench::drive(argc, argv, "quorl_parse_driver", quorl::bench::case_vectors,
                             [](const std::vector<std::string>& args) {
                               const auto result = quorl::parse_command_line(args);
                               return std::holds_alternative<quorl::ParseError>(result);
                             });
}
