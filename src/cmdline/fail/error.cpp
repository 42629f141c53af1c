/*
 * Turns an error kind into its name through a table lookup.
 */
#include "cmdline/fail/error.hpp"

#include <array>

namespace cmdline {

std::string_view kind_name(ErrorKind kind) {
  // Static storage, so returned views stay valid after the call.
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
  // FormatFailed is 16 and the table holds 17 names, so a cast value of 17 or more gets the
  // fallback.
  return index < names.size() ? names[index] : std::string_view("UnknownKind");
}

}  // namespace cmdline
