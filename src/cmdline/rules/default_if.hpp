// An argument whose default is another when one more holds a value:
// `option("format", ...).with_default("short").with_default_if_given("graph",
// "oneline")` (Arg::default_if_arg, Arg::default_if_value).

// First the definitions, which include every rule once they are complete.
#include "../define/definition.hpp"

#ifndef CMDLINE_RULES_DEFAULT_IF_HPP
#define CMDLINE_RULES_DEFAULT_IF_HPP

#include <optional>
#include <string>

#include "view.hpp"

namespace cmdline::detail::rules {

struct DefaultIf {
  static constexpr void mark(ArgMasks& masks, std::span<const Arg> args, std::size_t i) {
    const Arg& arg = args[i];
    if (arg.default_if_arg.empty()) return;
    masks.conditional_defaults |= std::uint64_t{1} << i;
    const std::uint64_t other = ArgMasks::bit_of(args, arg.default_if_arg);
    if (other == 0) masks.slow = true;
    masks.default_triggers |= other;
  }

  template <class Find>
  static constexpr Mistake check(const Arg& arg, const Find& find) {
    if (arg.default_if_arg.empty()) return {};
    const Arg* other = find(arg.default_if_arg);
    if (other == nullptr || other == &arg) {
      return {"its default depends on an argument the command defines, not itself"};
    }
    if (!arg.has_default || arg.kind == ArgKind::flag) {
      return {"only an argument with a default has another when one is given"};
    }
    if (!takes(arg, arg.default_if_value)) {
      return {"the default it takes when another is given does not parse as its type"};
    }
    return {};
  }

  // Whether argument `i`, left without a value, takes the other default.
  template <View V>
  static bool applies(const V& view, std::size_t i) {
    const Arg& arg = view.args()[i];
    if (arg.default_if_arg.empty()) return false;
    const int other = view.other(i, ArgMasks::Rule::default_if, arg.default_if_arg);
    return other >= 0 && view.holds(static_cast<std::size_t>(other));
  }

  // "; oneline with --graph", said within "[default: short...]".
  template <class Named>
  static std::string fact(const Arg& arg, const Named& named) {
    if (arg.default_if_arg.empty()) return {};
    return "; " + std::string(arg.default_if_value) + " with " + named(arg.default_if_arg);
  }

  static constexpr Described described(const Arg& arg) {
    return {"default_if", arg.default_if_arg, arg.default_if_value};
  }
};

}  // namespace cmdline::detail::rules

namespace cmdline {

// The declaration call: what it records, in Arg::default_if_arg and Arg::default_if_value.
template <class Self>
constexpr Self ArgBuilder<Self>::with_default_if_given(std::string_view other,
                                                       std::string_view value) const {
  Self out = self();
  auto& copy = definition_of(out);
  copy.default_if_arg = other;
  copy.default_if_value = value;
  return out;
}

}  // namespace cmdline

#endif  // CMDLINE_RULES_DEFAULT_IF_HPP
