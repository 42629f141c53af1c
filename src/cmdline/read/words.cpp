// What the reader says of the words it reads: a word in quotes, what a
// value must be, the most a count holds. Shared by the parse, the checks of
// a configuration file's values and completion.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "cmdline/detail/reading.hpp"
#include "cmdline/output/text.hpp"

namespace cmdline::detail {

std::uint64_t most_counted(const Arg& arg) {
  constexpr std::uint64_t room = std::numeric_limits<std::uint32_t>::max();
  return arg.type->bounded ? std::min(arg.type->maximum, room) : room;
}

std::string in_quotes(std::string_view word) { return text::concat({"'", text::shown(word), "'"}); }

// What a value of `arg` must be, as failures say it after "expected".
std::string value_expected(const Arg& arg) {
  if (arg.kind == ArgKind::flag) {
    if (!arg.counted) return "true or false";
    return "a whole decimal number from 0 to " + std::to_string(most_counted(arg));
  }
  const ValueType& type = *arg.type;
  return std::string(type.description.empty() ? type.name : type.description);
}

}  // namespace cmdline::detail
