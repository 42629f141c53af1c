// An argument that may not be given together with another:
// `flag("all", "--all").conflicts_with("branch")`, at most `max_conflicts`
// per argument (Arg::conflicts). The relation holds both ways, whichever
// side declares it.

// First the definitions, which include every rule once they are complete.
#include "../define/definition.hpp"

#ifndef CMDLINE_RULES_CONFLICTS_HPP
#define CMDLINE_RULES_CONFLICTS_HPP

#include <algorithm>
#include <bit>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "view.hpp"

namespace cmdline::detail::rules {

struct Conflicts {
  // How help and the documents open the fact that lists them.
  static constexpr std::string_view fact_opening = "[conflicts with: ";

  // The bits the end of a command looks at first: who declares a conflict,
  // who is named by one, and the first few pairs.
  static constexpr void mark(ArgMasks& masks, std::span<const Arg> args, std::size_t i) {
    const Arg& arg = args[i];
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (!arg.conflicts[0].empty()) masks.conflicting |= bit;
    for (std::size_t c = 0; c < max_conflicts && !arg.conflicts[c].empty(); ++c) {
      const std::uint64_t partner = ArgMasks::bit_of(args, arg.conflicts[c]);
      masks.partners |= partner;
      if (masks.pair_count < ArgMasks::quick_pairs) {
        masks.pairs[masks.pair_count] = bit | partner;
        masks.declarer[masks.pair_count] = static_cast<std::uint8_t>(i);
        masks.named[masks.pair_count] =
            static_cast<std::uint8_t>(partner == 0 ? 0 : std::countr_zero(partner));
        if (partner == 0) masks.slow = true;
      }
      ++masks.pair_count;
    }
  }

  // `find(id)`: the argument of the command with the id, or nullptr.
  template <class Find>
  static constexpr Mistake check(const Arg& arg, const Find& find) {
    for (const std::string_view& other : arg.conflicts) {
      if (other.empty()) continue;
      if (other == arg.id) return {"it conflicts with itself"};
      if (find(other) == nullptr) {
        return {"it conflicts with '", other, "', which the command does not define"};
      }
    }
    return {};
  }

  // Whether `a` and `b` may not be given together.
  static constexpr bool excludes(const Arg& a, const Arg& b) {
    return std::ranges::find(a.conflicts, b.id) != a.conflicts.end() ||
           std::ranges::find(b.conflicts, a.id) != b.conflicts.end();
  }

  // "the argument 'A' cannot be used with 'B'".
  static std::string message(const Arg& a, const Arg& b) {
    std::string out;
    out.reserve(64);
    out += "the argument '";
    detail::append_argument_label(out, a);
    out += "' cannot be used with '";
    detail::append_argument_label(out, b);
    out += '\'';
    return out;
  }

  // The first declared conflict whose two arguments both hold a value: the
  // one that declares it, and the one it names.
  template <View V>
  static std::optional<std::pair<std::size_t, std::size_t>> clash(const V& view) {
    const ArgList& args = view.args();
    // A few declared conflicts among the first 64: by their positions, in
    // the order they are declared.
    const ArgMasks& masks = args.masks();
    if (!masks.slow && masks.pair_count <= ArgMasks::quick_pairs) {
      for (std::size_t p = 0; p < masks.pair_count; ++p) {
        // Both given, neither a flag that may be given false: held at once.
        bool both = false;
        if constexpr (requires { view.given_bits(); }) {
          both = (view.given_bits() & masks.pairs[p]) == masks.pairs[p] &&
                 (masks.pairs[p] & masks.negatable) == 0;
        }
        if (both || (view.holds(masks.declarer[p]) && view.holds(masks.named[p]))) {
          return std::pair<std::size_t, std::size_t>{masks.declarer[p], masks.named[p]};
        }
      }
      return std::nullopt;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (args[i].conflicts[0].empty() || !view.holds(i)) continue;
      for (const std::string_view other : args[i].conflicts) {
        if (other.empty()) break;
        for (std::size_t j = 0; j < args.size(); ++j) {
          if (args[j].id == other && view.holds(j)) return std::pair{i, j};
        }
      }
    }
    return std::nullopt;
  }

  template <View V>
  static std::optional<Breach> breach(const V& view) {
    const auto pair = clash(view);
    if (!pair) return std::nullopt;
    const ArgList& args = view.args();
    return Breach{ErrorKind::ConflictingArguments, message(args[pair->first], args[pair->second]),
                  args[pair->first].id};
  }

  template <View V>
  static std::optional<Refusal> refusal(const V& view) {
    const auto pair = clash(view);
    if (!pair) return std::nullopt;
    const ArgList& args = view.args();
    return Refusal{&args[pair->first], ErrorKind::ConflictingArguments,
                   "is set together with '" + std::string(args[pair->second].id) + "'"};
  }

  // The arguments `arg` may not be given with, in the command's order.
  static std::vector<const Arg*> partners(const ArgList& args, const Arg& arg) {
    std::vector<const Arg*> out;
    for (const Arg& other : args) {
      if (&other != &arg && excludes(arg, other)) out.push_back(&other);
    }
    return out;
  }
};

}  // namespace cmdline::detail::rules

namespace cmdline {

// The declaration call: what it records, in Arg::conflicts.
template <class Self>
constexpr Self ArgBuilder<Self>::conflicts_with(std::string_view other) const {
  Self out = self();
  auto& copy = definition_of(out);
  for (auto& slot : copy.conflicts) {
    if (slot.empty()) {
      slot = other;
      return out;
    }
  }
  throw "too many conflicts declared for one argument";  // NOLINT: constant-evaluation error
}

}  // namespace cmdline

#endif  // CMDLINE_RULES_CONFLICTS_HPP
