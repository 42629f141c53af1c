// The quorl front end: parses its own command line and shows the result.
// It runs no command handlers. Exit status: 0 for a record or for help and
// version asked for; 2 for a command line that does not parse, including
// one that gave nothing to a command that then shows its help; 1 if
// writing the output fails (a full disk, a closed pipe), after one line on
// standard error that says why.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "cli.hpp"
#include "cmdline/parser.hpp"

namespace {

// Writes all of `text` to `fd`; false with errno set when that fails.
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

class FrontEnd {
 public:
  explicit FrontEnd(std::string_view argv0) : argv0_(argv0) {}

  // Writes `text` and a newline to `fd`; on failure reports it and gives 1.
  int show(int fd, std::string text, int status) const {
    text += '\n';
    if (write_all(fd, text)) return status;
    const int error = errno;
    const std::string report = cmdline::shown_program_name(argv0_, quorl::program) +
                               ": write error: " + std::strerror(error) + "\n";
    (void)write_all(STDERR_FILENO, report);
    return 1;
  }

 private:
  std::string_view argv0_;
};

int run(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  const FrontEnd out(argc > 0 ? argv[0] : "");
  const auto result = quorl::parse_command_line(args);
  if (const auto* cli = std::get_if<quorl::Cli>(&result)) {
    return out.show(STDOUT_FILENO, cli->command ? quorl::diagnostic_form(*cli->command) : "None",
                    0);
  }
  const auto& error = std::get<quorl::ParseError>(result);
  if (error.kind == quorl::ParseErrorKind::HelpRequested ||
      error.kind == quorl::ParseErrorKind::VersionRequested) {
    return out.show(STDOUT_FILENO, cmdline::display(error), 0);
  }
  return out.show(STDERR_FILENO, cmdline::display(error), 2);
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that went away is a write failure like any other: reported,
  // and exit status 1, rather than death by signal.
  (void)std::signal(SIGPIPE, SIG_IGN);
  try {
    return run(argc, argv);
  } catch (const std::exception& failure) {  // out of memory, in practice
    // Written piece by piece: there may be no memory for one more string.
    (void)(write_all(STDERR_FILENO, "quorl: ") && write_all(STDERR_FILENO, failure.what()) &&
           write_all(STDERR_FILENO, "\n"));
    return 1;
  }
}
