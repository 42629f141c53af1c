// What the front ends of this project (quorl's, and the `vc` example's)
// share: writing their output and reporting when that fails, laying out text
// for a terminal and its colour settings, and answering a completion request
// from the shell scripts. Each function reads the environment or writes
// where it says; the parse itself does neither.
#pragma once

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cmdline/complete/complete.hpp"
#include "cmdline/define/definition.hpp"
#include "cmdline/output/help.hpp"
#include "cmdline/output/text.hpp"
#include "cmdline/read/parser.hpp"
#include "docs/json.hpp"

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX

namespace front_end {

// Writes all of `text` to `fd`; false with errno set when that fails.
inline bool write_all(int fd, std::string_view text) {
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

inline std::string_view environment(const char* name) {
  const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read once, no setenv
  return value == nullptr ? std::string_view{} : std::string_view(value);
}

// The same, telling an unset variable (nothing) from an empty one.
inline std::optional<std::string_view> environment_variable(const char* name) {
  const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read once, no setenv
  return value == nullptr ? std::nullopt : std::optional<std::string_view>(value);
}

// Whether text written to a terminal (or not) is coloured, by the
// environment: NO_COLOR wins, then CLICOLOR_FORCE, then the terminal with
// its TERM and CLICOLOR.
inline bool colour_wanted(bool terminal) {
  if (!environment("NO_COLOR").empty()) return false;
  const std::string_view force = environment("CLICOLOR_FORCE");
  if (!force.empty() && force != "0") return true;
  const std::string_view term = environment("TERM");
  return terminal && !term.empty() && term != "dumb" && environment("CLICOLOR") != "0";
}

// How text written to `fd` is laid out: a terminal's width and colour, or
// plain text in 100 columns.
inline cmdline::Layout layout_for(int fd) {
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

// Writes a program's output, and says so when that fails.
class Output {
 public:
  Output(std::string_view argv0, std::string_view program) : argv0_(argv0), program_(program) {}

  // Writes `text` and a newline to `fd`; on failure reports it and gives 1.
  [[nodiscard]] int show(int fd, std::string text, int status) const {
    text += '\n';
    if (write_all(fd, text)) return status;
    const int error = errno;
    const std::string report = cmdline::shown_program_name(argv0_, program_) +
                               ": write error: " + std::strerror(error) + "\n";
    (void)write_all(STDERR_FILENO, report);
    return 1;
  }
  // Reads `variable` (QUORL_OUTPUT, VC_OUTPUT): "json" asks for failures
  // and help as JSON (`show`), unset or empty for text. Any other value is
  // refused: 2 after one line on standard error; else 0.
  [[nodiscard]] int choose_output(std::string_view variable) {
    const std::string value(variable);
    const std::string_view output = environment(value.c_str());
    json_ = output == "json";
    if (json_ || output.empty()) return 0;
    return show(
        STDERR_FILENO,
        cmdline::text::concat({program_, ": ", variable, " is '", cmdline::text::shown(output),
                               "': it must be json, or unset or empty for text"}),
        2);
  }
  [[nodiscard]] bool json() const { return json_; }

  // A failure as the user sees it, where it goes, with its exit status. As
  // JSON: help asked for is its command's entry of the description, on
  // standard output; the version stays text; a failure is one line on
  // standard error.
  [[nodiscard]] int show(const cmdline::Error& error) const {
    if (json_ && error.kind == cmdline::ErrorKind::HelpRequested) {
      std::string entry = docs::help_json(error, cmdline::program_name(argv0_, program_));
      if (!entry.empty()) return show(STDOUT_FILENO, std::move(entry), 0);
    }
    if (json_ && !cmdline::is_informational(error.kind)) {
      return show(STDERR_FILENO, docs::error_json(error), cmdline::exit_status(error.kind));
    }
    const int fd = cmdline::is_informational(error.kind) ? STDOUT_FILENO : STDERR_FILENO;
    return show(fd, cmdline::display(error, layout_for(fd)), cmdline::exit_status(error.kind));
  }
  [[nodiscard]] std::string_view program() const { return program_; }

 private:
  std::string_view argv0_;
  std::string_view program_;
  bool json_ = false;
};

// A completion request, `<VARIABLE>=<shell> PROGRAM INDEX WORD...`: the
// candidates for word INDEX of WORD... (the program first), one a line,
// kind, text and description separated by tabs. INDEX is decimal digits
// alone, naming one of the words or the one after the last. The program's
// completers are given the process's environment.
inline int answer_completion(const Output& out, const cmdline::Command& root,
                             std::string_view variable, int argc, char** argv) {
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
                    cmdline::text::concat({out.program(), ": a completion request is ", variable,
                                           "=<shell> ", out.program(), " INDEX WORD..."}),
                    2);
  }
  const std::vector<std::string> words(argv + 2, argv + argc);
  std::string lines;
  for (const cmdline::Candidate& candidate :
       cmdline::complete(root, words, index, cmdline::Environment(environ))) {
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

}  // namespace front_end
