// An argument that, holding a value, needs another:
// `flag("force_with_lease", ...).requires_given("remote")`
// (Arg::requires_arg). The other has a value from anywhere, or a default
// of its own; a flag only counts true.

// First the definitions, which include every rule once they are complete.
#include "../define/definition.hpp"

#ifndef CMDLINE_RULES_REQUIRES_HPP
#define CMDLINE_RULES_REQUIRES_HPP

#include <optional>
#include <string>

#include "view.hpp"

namespace cmdline::detail::rules {

struct Requires {
  static constexpr void mark(ArgMasks& masks, std::span<const Arg> args, std::size_t i) {
    if (args[i].requires_arg.empty()) return;
    const std::uint64_t bit = std::uint64_t{1} << i;
    masks.rules |= bit;
    masks.rule_triggers |= bit;
  }

  template <class Find>
  static constexpr Mistake check(const Arg& arg, const Find& find) {
    if (arg.requires_arg.empty()) return {};
    if (find(arg.requires_arg) == nullptr || arg.requires_arg == arg.id) {
      return {"it requires an argument the command defines, not itself"};
    }
    return {};
  }

  // Whether argument `i` meets what another's rule asks of it.
  template <View V>
  static bool met(const V& view, std::size_t i) {
    const Arg& arg = view.args()[i];
    return view.holds(i) || (arg.kind != ArgKind::flag && view.word(i).has_value());
  }

  // Whether argument `i`'s rule is broken: it holds a value, the one it
  // names is not met.
  template <View V>
  static bool broken(const V& view, std::size_t i) {
    const Arg& arg = view.args()[i];
    if (arg.requires_arg.empty() || !view.holds(i)) return false;
    const int other = view.other(i, ArgMasks::Rule::requires_arg, arg.requires_arg);
    return other >= 0 && !met(view, static_cast<std::size_t>(other));
  }

  // The argument whose rule wants argument `i`, when one's does.
  template <View V>
  static std::optional<std::size_t> needed_by(const V& view, std::size_t i) {
    const ArgList& args = view.args();
    if (met(view, i)) return std::nullopt;
    for (std::size_t j = 0; j < args.size(); ++j) {
      if (args[j].requires_arg == args[i].id && view.holds(j)) return j;
    }
    return std::nullopt;
  }

  template <View V>
  static std::optional<Refusal> refusal(const V& view, std::size_t i) {
    if (!broken(view, i)) return std::nullopt;
    const Arg& arg = view.args()[i];
    return Refusal{&arg, ErrorKind::RequiredArgumentMissing,
                   "is set without '" + std::string(arg.requires_arg) + "', which it requires"};
  }

  // "[requires [REMOTE]]".
  template <class Named>
  static std::string fact(const Arg& arg, const Named& named) {
    if (arg.requires_arg.empty()) return {};
    return "[requires " + named(arg.requires_arg) + "]";
  }

  static constexpr Described described(const Arg& arg) { return {"requires", arg.requires_arg}; }
};

}  // namespace cmdline::detail::rules

namespace cmdline {

// The declaration call: what it records, in Arg::requires_arg.
template <class Self>
constexpr Self ArgBuilder<Self>::requires_given(std::string_view other) const {
  Self out = self();
  definition_of(out).requires_arg = other;
  return out;
}

}  // namespace cmdline

#endif  // CMDLINE_RULES_REQUIRES_HPP
