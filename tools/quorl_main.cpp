// The quorl front end: parses its own command line and shows the result.
// It runs no command handlers. Exit status: 0 for a record or for help and
// version asked for; 2 for a command line that does not parse, including
// one that gave nothing to a command that then shows its help; 1 if
// writing the output fails (a full disk, a closed pipe), after one line on
// standard error that says why.
//
// On a terminal, help is wrapped to its width (100 columns at most) and
// failures and help are coloured. NO_COLOR (set and not empty) turns colour
// off, always; else CLICOLOR_FORCE (set and not 0) turns it on, even when
// not writing to a terminal; else a terminal is coloured unless TERM is
// unset, empty or dumb, or CLICOLOR is 0.
//
// A record is printed in its diagnostic form with every invisible
// (default-ignorable) character escaped too, as failures show them.
//
// With QUORL_OUTPUT=json, a record is printed as one line of JSON on
// standard output and a failure as one line of JSON on standard error
// (docs/json.hpp); help and the version stay text, exit statuses do not
// change. Unset or empty, the output is text; any other value is refused
// with one line on standard error and exit status 2.
//
// With QUORL_COMPLETE set and not empty it answers a completion
// request instead (the shell scripts of `quorl-gen` ask it so):
//   QUORL_COMPLETE=<shell> quorl INDEX WORD...
// where WORD... is the command line being typed (its first word the
// program) and INDEX the position of the word to complete: decimal digits,
// at most the number of words (which means a word after the last). It prints one
// candidate a line: its kind (subcommand, option, value, file or hint), its
// text and its description, separated by tabs.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "cmdline/complete/complete.hpp"
#include "cmdline/output/help.hpp"
#include "cmdline/output/text.hpp"
#include "cmdline/read/parser.hpp"
#include "docs/json.hpp"
#include "quorl/cli.hpp"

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

std::string_view environment(const char* name) {
  const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read once, no setenv
  return value == nullptr ? std::string_view{} : std::string_view(value);
}

// Whether text written to a terminal (or not) is coloured, by the
// environment: NO_COLOR wins, then CLICOLOR_FORCE, then the terminal with
// its TERM and CLICOLOR.
bool colour_wanted(bool terminal) {
  if (!environment("NO_COLOR").empty()) return false;
  const std::string_view force = environment("CLICOLOR_FORCE");
  if (!force.empty() && force != "0") return true;
  const std::string_view term = environment("TERM");
  return terminal && !term.empty() && term != "dumb" && environment("CLICOLOR") != "0";
}

// How text written to `fd` is laid out: a terminal's width and colour, or
// plain text in 100 columns.
cmdline::Layout layout_for(int fd) {
  cmdline::Layout layout;
  const bool terminal = ::isatty(fd) == 1;
  if (terminal) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
      layout.width = std::min<std::size_t>(layout.width, size.ws_col);
    }
  }
  if (colour_wanted(terminal)) layout.style = cmdline::terminal_style;
  return layout;
}

class FrontEnd {
 public:
  explicit FrontEnd(std::string_view argv0) : argv0_(argv0) {}

  // Writes `text` and a newline to `fd`; on failure reports it and gives 1.
  [[nodiscard]] int show(int fd, std::string text, int status) const {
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

int complete(const FrontEnd& out, int argc, char** argv) {
  // INDEX is decimal digits alone, naming one of the words or the one after
  // the last; no sign, no blank, nothing beyond.
  const std::size_t count = argc > 2 ? static_cast<std::size_t>(argc) - 2 : 0;
  const std::string_view digits = argc > 2 ? std::string_view(argv[1]) : std::string_view();
  std::size_t index = 0;
  bool valid = !digits.empty();
  for (const char digit : digits) {
    valid = valid && digit >= '0' && digit <= '9' && index <= count / 10;
    if (!valid) break;
    index = index * 10 + static_cast<std::size_t>(digit - '0');
  }
  if (!valid || index > count) {
    return out.show(STDERR_FILENO,
                    "quorl: a completion request is QUORL_COMPLETE=<shell> quorl INDEX WORD...", 2);
  }
  const std::vector<std::string> words(argv + 2, argv + argc);
  const quorl::CommandTree tree = quorl::build_command_tree();
  std::string lines;
  for (const cmdline::Candidate& candidate : cmdline::complete(tree.root(), words, index)) {
    lines += cmdline::kind_name(candidate.kind);
    lines += '\t';
    lines += candidate.text;
    lines += '\t';
    lines += candidate.description;
    lines += '\n';
  }
  if (!lines.empty()) lines.pop_back();
  return lines.empty() ? 0 : out.show(STDOUT_FILENO, std::move(lines), 0);
}

int run(int argc, char** argv) {
  const FrontEnd out(argc > 0 ? argv[0] : "");
  if (!environment("QUORL_COMPLETE").empty()) return complete(out, argc, argv);
  const std::string_view output = environment("QUORL_OUTPUT");
  const bool json = output == "json";
  if (!json && !output.empty()) {
    return out.show(STDERR_FILENO,
                    cmdline::text::concat({"quorl: QUORL_OUTPUT is '", cmdline::text::shown(output),
                                           "': it must be json, or unset or empty for text"}),
                    2);
  }
  const std::vector<std::string> args(argv, argv + argc);
  const auto result = quorl::parse_command_line(args);
  if (const auto* cli = std::get_if<quorl::Cli>(&result)) {
    if (json) return out.show(STDOUT_FILENO, docs::record_json(*cli), 0);
    return out.show(STDOUT_FILENO,
                    cli->command ? cmdline::text::escaped(quorl::diagnostic_form(*cli->command),
                                                          cmdline::text::Escapes::message)
                                 : "None",
                    0);
  }
  const auto& error = std::get<quorl::ParseError>(result);
  const bool informational = cmdline::is_informational(error.kind);
  const int fd = informational ? STDOUT_FILENO : STDERR_FILENO;
  if (json && !informational) {
    return out.show(fd, docs::error_json(error), cmdline::exit_status(error.kind));
  }
  return out.show(fd, cmdline::display(error, layout_for(fd)), cmdline::exit_status(error.kind));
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
