// An argument required when another has a value:
// `option("template", ...).required_if_equals("format", "custom")`
// (Arg::required_if_arg, Arg::required_if_value). The other's value counts
// from wherever it came, its default included.

// First the definitions, which include every rule once they are complete.
#include "../define/definition.hpp"

#ifndef CMDLINE_RULES_REQUIRED_IF_HPP
#define CMDLINE_RULES_REQUIRED_IF_HPP

#include <optional>
#include <string>

#include "view.hpp"

namespace cmdline::detail::rules {

struct RequiredIf {
  // Who has the rule, and who may set it off; a rule that may hold
  // whatever is given (the other's default, or the default it takes when a
  // third is given, is the value; the other is a flag) is looked at always.
  static constexpr void mark(ArgMasks& masks, std::span<const Arg> args, std::size_t i) {
    const Arg& arg = args[i];
    if (arg.required_if_arg.empty()) return;
    masks.rules |= std::uint64_t{1} << i;
    const std::uint64_t other = ArgMasks::bit_of(args, arg.required_if_arg);
    const Arg* named =
        other == 0 ? nullptr : &args[static_cast<std::size_t>(std::countr_zero(other))];
    if (named == nullptr || named->default_value == arg.required_if_value ||
        (!named->default_if_arg.empty() && named->default_if_value == arg.required_if_value) ||
        (named->kind == ArgKind::flag && !named->counted)) {
      masks.rules_always = true;
    }
    masks.rule_triggers |= other;
  }

  template <class Find>
  static constexpr Mistake check(const Arg& arg, const Find& find) {
    if (arg.required_if_arg.empty()) return {};
    const Arg* other = find(arg.required_if_arg);
    if (other == nullptr || other == &arg) {
      return {"it is required when an argument the command defines, not itself, has a value"};
    }
    if (arg.required || arg.has_default) {
      return {
          "an argument required when another has a value is not required otherwise, "
          "and has no default"};
    }
    if (!takes(*other, arg.required_if_value)) {
      return {"the value it is required at is not one the other argument takes"};
    }
    return {};
  }

  // The argument whose value wants argument `i`, without a value, when
  // one does.
  template <View V>
  static std::optional<std::size_t> needed_by(const V& view, std::size_t i) {
    const Arg& arg = view.args()[i];
    if (arg.required_if_arg.empty() || view.origin(i) != Origin::none) return std::nullopt;
    const int other = view.other(i, ArgMasks::Rule::required_if, arg.required_if_arg);
    if (other < 0 || view.word(static_cast<std::size_t>(other)) != arg.required_if_value) {
      return std::nullopt;
    }
    return static_cast<std::size_t>(other);
  }

  template <View V>
  static std::optional<Refusal> refusal(const V& view, std::size_t i) {
    if (!needed_by(view, i)) return std::nullopt;
    const Arg& arg = view.args()[i];
    return Refusal{&arg, ErrorKind::RequiredArgumentMissing,
                   "is absent, though '" + std::string(arg.required_if_arg) + "' is '" +
                       std::string(arg.required_if_value) + "'"};
  }

  // "[required when --format is custom]".
  template <class Named>
  static std::string fact(const Arg& arg, const Named& named) {
    if (arg.required_if_arg.empty()) return {};
    return "[required when " + named(arg.required_if_arg) + " is " +
           std::string(arg.required_if_value) + "]";
  }

  static constexpr Described described(const Arg& arg) {
    return {"required_if", arg.required_if_arg, arg.required_if_value};
  }
};

}  // namespace cmdline::detail::rules

namespace cmdline {

// The declaration call: what it records, in Arg::required_if_arg and Arg::required_if_value.
template <class Self>
constexpr Self ArgBuilder<Self>::required_if_equals(std::string_view other,
                                                    std::string_view value) const {
  Self out = self();
  auto& copy = definition_of(out);
  copy.required_if_arg = other;
  copy.required_if_value = value;
  return out;
}

}  // namespace cmdline

#endif  // CMDLINE_RULES_REQUIRED_IF_HPP
