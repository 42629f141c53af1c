// Parses its command line as quorl would and prints the record; help and
// version texts go to standard output, failures to standard error with
// exit status 2, as quorl shows them.
#include <cstdio>
#include <quorl/cli.hpp>
#include <string>
#include <variant>
#include <vector>

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  const auto parsed = quorl::parse_command_line(args);
  if (const auto* error = std::get_if<quorl::ParseError>(&parsed)) {
    const bool asked = cmdline::is_informational(error->kind);
    std::fprintf(asked ? stdout : stderr, "%s\n", cmdline::display(*error).c_str());
    return cmdline::exit_status(error->kind);
  }
  const quorl::Cli& cli = std::get<quorl::Cli>(parsed);
  const std::string shown = cli.command ? quorl::diagnostic_form(*cli.command) : "no command";
  std::puts(shown.c_str());
  return 0;
}
