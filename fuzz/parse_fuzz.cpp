// Fuzz target for the quorl command line.
//
// An input is a list of words separated by NUL bytes, the program name
// (element 0 of the vector) first. Every input must give a record or a
// typed failure, and the properties below must hold for it (and for the
// completions of one of its words); a violation prints what broke and traps.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "fuzz_checks.hpp"
#include "quorl/cli.hpp"

namespace {

using fuzz_checks::is_clean_line;
using fuzz_checks::violated;
using Result = std::variant<quorl::Cli, quorl::ParseError>;

bool same(const Result& a, const Result& b) {
  if (a.index() != b.index()) return false;
  if (const auto* cli = std::get_if<quorl::Cli>(&a)) return *cli == std::get<quorl::Cli>(b);
  return fuzz_checks::same_error(std::get<quorl::ParseError>(a), std::get<quorl::ParseError>(b));
}

void check_error(const quorl::ParseError& error, const std::vector<std::string>& args) {
  fuzz_checks::check_error(error, args);
  if (const std::string form = quorl::diagnostic_form(error); !is_clean_line(form)) {
    violated("diagnostic form of an error is not one clean line", args);
  }
}

void check_record(const quorl::Commands& command, const std::vector<std::string>& args) {
  if (const std::string form = quorl::diagnostic_form(command); !is_clean_line(form)) {
    violated("diagnostic form of a record is not one clean line", args);
  }
  const auto line = quorl::to_argv(command);
  if (const auto* refusal = std::get_if<quorl::ParseError>(&line)) {
    violated("to_argv refused a parsed record: " + refusal->message, args);
  }
  const Result again = quorl::parse_command_line(std::get<std::vector<std::string>>(line));
  const auto* cli = std::get_if<quorl::Cli>(&again);
  if (cli == nullptr || cli->command != command) {
    violated("to_argv does not parse back to an equal record", args);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto words = fuzz_checks::words_of(data, size);
  if (!words) return 0;
  const std::vector<std::string>& args = *words;

  const Result first = quorl::parse_command_line(args);
  if (const auto* error = std::get_if<quorl::ParseError>(&first)) {
    check_error(*error, args);
  } else if (const auto& cli = std::get<quorl::Cli>(first); cli.command) {
    check_record(*cli.command, args);
  }
  if (!same(first, quorl::parse_command_line(args))) {
    violated("parsing the same words twice gives different results", args);
  }
  const quorl::CommandTree tree = quorl::build_command_tree();
  fuzz_checks::check_completions(tree.root(), args, size % (args.size() + 1));
  return 0;
}
