/*
 * Names error kinds, attaches a command's usage to a failure and picks the text shown to the user.
 * Help and version errors pass through with their message alone.
 */
#include "cmdline/error.hpp"

#include <array>

#include "cmdline/parser.hpp"

namespace cmdline {

std::string_view kind_name(ErrorKind kind) {
  // Indexed by enumerator value, so the order must follow ErrorKind; a forgotten entry would still
  // compile and leave the last name empty.
  static constexpr std::array<std::string_view, error_kind_count> names = {
      "BadValue",
      "UnexpectedArgument",
      "UnknownCommand",
      "EqualsRequired",
      "ValueRejected",
      "ExtraValues",
      "MissingValues",
      "ValueCountMismatch",
      "ConflictingArguments",
      "RequiredArgumentMissing",
      "CommandMissing",
      "InvalidText",
      "HelpRequested",
      "HelpWhenEmpty",
      "VersionRequested",
      "OutputFailed",
      "FormatFailed",
  };
  const auto index = static_cast<std::size_t>(kind);
  return index < names.size() ? names[index] : std::string_view("UnknownKind");
}

void complete(Error& error, const Command& command, std::string_view command_path) {
  if (is_informational(error.kind)) return;
  error.usage = render_usage(command, command_path);
  // Keeps only the address, so the command must outlive the error.
  error.command = &command;
  error.path = command_path;
}

std::string display(const Error& error) {
  if (is_informational(error.kind)) return error.message;
  return display(error, Layout{});
}

}  // namespace cmdline
