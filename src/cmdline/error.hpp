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
  HelpRequested,            // -h, --help or the help subcommand
  HelpWhenEmpty,            // nothing given to a command that shows help then
  VersionRequested,         // -V or --version
  OutputFailed,             // writing rendered output failed
  FormatFailed,             // formatting rendered output failed
};

inline constexpr int error_kind_count = static_cast<int>(ErrorKind::FormatFailed) + 1;

// The member name, e.g. "UnknownCommand"; "UnknownKind" for a value outside
// the enumeration.
std::string_view kind_name(ErrorKind kind);

// Help and version requests are failures only in form: their message is the
// text the user asked for.
constexpr bool is_informational(ErrorKind kind) {
  return kind == ErrorKind::HelpRequested || kind == ErrorKind::HelpWhenEmpty ||
         kind == ErrorKind::VersionRequested;
}

struct Error {
  ErrorKind kind = ErrorKind::FormatFailed;
  std::string message{};  // the error line without "error: ", or the help/version text
  std::string tip{};      // optional extra line, e.g. a similar name
  std::string usage{};    // "Usage: ..." of the command the failure was completed against

  // The facts behind the message, for callers that act on them.
  std::string word{};        // the offending word as given; empty when none
  std::string arg{};         // id of the argument concerned; empty when none
  std::string suggestion{};  // what the tip proposes: a name, a spelling, a word to type
  // The command the failure was completed against (or whose help the
  // message is) and how it was reached ("quorl live"): renderers use them
  // to show the usage or help again, styled or at another width. The
  // pointer refers to the grammar's definitions.
  const Command* command = nullptr;
  std::string path{};

  friend bool operator==(const Error&, const Error&) = default;
};

// Adds the usage of `command` (reached as `command_path`, e.g. "quorl live")
// so that the failure displays with its usage and a hint to ask for help.
// Help and version texts stay as they are.
void complete(Error& error, const Command& command, std::string_view command_path);

// The text shown to a user: for help and version the message alone; for
// anything else "error: " + message, the tip, the usage and a help hint.
// Never ends with a newline.
std::string display(const Error& error);

}  // namespace cmdline
