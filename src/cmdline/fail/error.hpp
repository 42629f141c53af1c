// Failures of a command line, as values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cmdline {

struct Command;

enum class ErrorKind : std::uint8_t {
  BadValue,                 // an option without its value, or an empty path
  UnexpectedArgument,       // a word or option the command does not define
  UnknownCommand,           // a word where a subcommand is expected names none
  EqualsRequired,           // an option that demands `=` was given without it
  ValueRejected,            // a value does not pass its value type
  ExtraValues,              // more values than an argument takes (`--flag=x`)
  MissingValues,            // fewer values than an argument needs
  ValueCountMismatch,       // a value count outside what the argument accepts
  ConflictingArguments,     // two conflicting arguments, or one given twice
  RequiredArgumentMissing,  // a required argument is missing
  CommandMissing,           // a subcommand is required but none was given
  InvalidText,              // a word that must be text is not valid UTF-8
  HelpRequested,            // -h, --help or the help subcommand (Error::help says which)
  HelpWhenEmpty,            // nothing given to a command that shows help then
  VersionRequested,         // -V or --version
  OutputFailed,             // writing rendered output failed
  FormatFailed,             // formatting rendered output failed
};

inline constexpr int error_kind_count = static_cast<int>(ErrorKind::FormatFailed) + 1;

// The member name, e.g. "UnknownCommand"; "UnknownKind" for a value outside
// the enumeration.
std::string_view kind_name(ErrorKind kind);

// Whether an outcome of kind `kind` is what the user asked for: help or the
// version, a failure only in form. Its text goes to standard output and the
// program succeeds. Help shown because a command got nothing
// (HelpWhenEmpty) is a failure.
constexpr bool is_informational(ErrorKind kind) {
  return kind == ErrorKind::HelpRequested || kind == ErrorKind::VersionRequested;
}

// The exit status of a program that stops with `kind`: 0 for help or the
// version asked for, 2 for a command line that does not parse.
constexpr int exit_status(ErrorKind kind) { return is_informational(kind) ? 0 : 2; }

// Whether the message of a failure of kind `kind` is a text to show as it
// is (help or the version) rather than an error line.
constexpr bool shows_text(ErrorKind kind) {
  return kind == ErrorKind::HelpRequested || kind == ErrorKind::HelpWhenEmpty ||
         kind == ErrorKind::VersionRequested;
}

// Which texts a help shows. `-h` asks for the short ones; `--help` and the
// help subcommand for the long ones, where a command or an argument has
// one, and the examples. Help shown because a command got nothing
// (HelpWhenEmpty) is the short one.
enum class HelpDetail : std::uint8_t {
  full,   // long texts where there are any, else the short ones; the examples
  brief,  // the short texts; no examples
};

struct Error {
  ErrorKind kind = ErrorKind::FormatFailed;
  std::string message{};  // the error line without "error: ", or the help/version text
  std::string tip{};      // optional extra line, e.g. a similar name

  // The facts behind the message, for callers that act on them.
  std::string word{};        // the offending word as given; empty when none
  std::string arg{};         // id of the argument concerned; empty when none
  std::string suggestion{};  // what the tip proposes: a name, a spelling, a word to type
  // The command the failure was completed against (or whose help the
  // message is) and how it was reached ("quorl live", the program's name as
  // it was started): renderers use them to show its usage (`usage(error)`,
  // help.hpp) or its help again, escaped, styled or at another width. The
  // pointer refers to the grammar's definitions.
  const Command* command = nullptr;
  std::string path{};
  const Command* root = nullptr;  // the top of the command's tree, for its global arguments
  // Of help (HelpRequested, HelpWhenEmpty): which texts the message shows,
  // so that a renderer shows the same again.
  HelpDetail help = HelpDetail::full;

  friend bool operator==(const Error&, const Error&) = default;
};

// Completing a failure against its command and displaying it belong to the
// output: help.hpp.

}  // namespace cmdline
