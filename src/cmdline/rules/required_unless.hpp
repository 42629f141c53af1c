// An argument required unless another holds a value:
// `option("message", ...).required_unless_given("amend")`
// (Arg::required_unless). Any value but a default excuses it, from the
// command line, the environment or the configuration file.

// First the definitions, which include every rule once they are complete.
#include "../define/definition.hpp"

#ifndef CMDLINE_RULES_REQUIRED_UNLESS_HPP
#define CMDLINE_RULES_REQUIRED_UNLESS_HPP

#include <optional>
#include <string>

#include "view.hpp"

namespace cmdline::detail::rules {

struct RequiredUnless {
  // Who is required so; with only one, the argument that excuses it. An
  // excuse that may be given false (a negatable flag) is looked at the long
  // way.
  static constexpr void mark(ArgMasks& masks, std::span<const Arg> args, std::size_t i) {
    const Arg& arg = args[i];
    if (arg.required_unless.empty()) return;
    const std::uint64_t bit = std::uint64_t{1} << i;
    const int excuse = position_of(args, arg.required_unless);
    const bool plain = excuse >= 0 && args[static_cast<std::size_t>(excuse)].negation.empty();
    // With more than one, `excuses` is empty and the check takes the long way.
    masks.excuses =
        masks.conditional == 0 && plain ? ArgMasks::bit_of(args, arg.required_unless) : 0;
    masks.conditional |= bit;
  }

  template <class Find>
  static constexpr Mistake check(const Arg& arg, const Find& find) {
    if (arg.required_unless.empty()) return {};
    if (find(arg.required_unless) == nullptr || arg.required || arg.required_unless == arg.id) {
      return {"it is required unless an argument the command defines, not itself, is given"};
    }
    return {};
  }

  // Whether argument `i`, without a value, is wanted.
  template <View V>
  static bool needs(const V& view, std::size_t i) {
    const Arg& arg = view.args()[i];
    if (arg.required_unless.empty() || view.origin(i) != Origin::none) return false;
    const int other = view.other(i, ArgMasks::Rule::required_unless, arg.required_unless);
    return other < 0 || !view.holds(static_cast<std::size_t>(other));
  }

  template <View V>
  static std::optional<Refusal> refusal(const V& view, std::size_t i) {
    if (!needs(view, i)) return std::nullopt;
    const Arg& arg = view.args()[i];
    return Refusal{&arg, ErrorKind::RequiredArgumentMissing,
                   "is absent, and so is '" + std::string(arg.required_unless) + "'"};
  }

  static constexpr Described described(const Arg& arg) {
    return {"required_unless", arg.required_unless};
  }
};

}  // namespace cmdline::detail::rules

namespace cmdline {

// The declaration call: what it records, in Arg::required_unless.
template <class Self>
constexpr Self ArgBuilder<Self>::required_unless_given(std::string_view other) const {
  Self out = self();
  definition_of(out).required_unless = other;
  return out;
}

}  // namespace cmdline

#endif  // CMDLINE_RULES_REQUIRED_UNLESS_HPP
