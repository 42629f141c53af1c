// The failure a conversion of a parse into a record stops at.
#include "cmdline/record/conversion.hpp"

#include "cmdline/output/text.hpp"

namespace cmdline {

// Maps the reason a fill stopped to the Error that `Parsed` then holds in place of the record,
// copying `stop.name` into strings the error owns.
Error conversion_error(const ConversionStop& stop) {
  switch (stop.why) {
    case ConversionStop::Why::missing_argument:
      return Error{.kind = ErrorKind::RequiredArgumentMissing,
                   .message = text::concat(
                       {"the following required argument was not provided: ", stop.name}),
                   .arg = std::string(stop.name)};
    // Reached when a non-optional choice has no record for the chosen subcommand; an optional one
    // is left absent instead.
    case ConversionStop::Why::unknown_subcommand:
      return Error{.kind = ErrorKind::UnknownCommand,
                   .message = text::concat({"the subcommand '", stop.name, "' wasn't recognized"}),
                   .word = std::string(stop.name)};
    case ConversionStop::Why::no_subcommand:
    case ConversionStop::Why::none:
      break;
  }
  // Also the answer for a MatchSet without a valid view, which `to_record` and `take_choice`
  // report as `no_subcommand`.
  return Error{.kind = ErrorKind::CommandMissing,
               .message = "a subcommand is required but one was not provided"};
}

// ---- the canonical command line --------------------------------------------------

}  // namespace cmdline
