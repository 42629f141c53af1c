// The quorl front end: parses its own command line and shows the result.
// It runs no command handlers. Exit status: 0 for a record or for help and
// version asked for; 2 for a command line that does not parse, including
// one that gave nothing to a command that then shows its help; 1 if
// writing the output fails.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli.hpp"

namespace {

bool write_line(std::FILE* stream, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
         std::fputc('\n', stream) != EOF && std::fflush(stream) == 0;
}

int run(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  const auto result = quorl::parse_command_line(args);
  if (const auto* cli = std::get_if<quorl::Cli>(&result)) {
    const std::string text = cli->command ? quorl::diagnostic_form(*cli->command) : "None";
    return write_line(stdout, text) ? 0 : 1;
  }
  const auto& error = std::get<quorl::ParseError>(result);
  if (error.kind == quorl::ParseErrorKind::HelpRequested ||
      error.kind == quorl::ParseErrorKind::VersionRequested) {
    return write_line(stdout, cmdline::display(error)) ? 0 : 1;
  }
  return write_line(stderr, cmdline::display(error)) ? 2 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& failure) {  // out of memory, in practice
    std::fprintf(stderr, "error: %s\n", failure.what());
    return 1;
  }
}
