// The rules at the end of a command, each in a file of its own:
//
//   conflicts.hpp        conflicts_with: not given together
//   groups.hpp           ArgGroup: one at most, or at least one
//   required_unless.hpp  required_unless_given: required unless another is given
//   required_if.hpp      required_if_equals: required when another has a value
//   requires.hpp         requires_given: given, it needs another
//   default_if.hpp       with_default_if_given: another default when another is given
//
// Each says which bits of ArgMasks it needs for the quick look at the end
// of a command, what `validate` finds wrong in its declaration, and, over
// a View of what each argument holds and where it came from, when it is
// broken: the parse's failure, why `to_argv` refuses a record, whether
// completion still offers an argument, whether a configuration file may
// set two arguments together. Help, the man page, the Markdown and the
// JSON take what they say of a rule from it too.
//
// This file gathers them; everything else asks the rules through it.

// First the definitions, which include every rule once they are complete.
#include "../define/definition.hpp"

#ifndef CMDLINE_RULES_RULES_HPP
#define CMDLINE_RULES_RULES_HPP

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "conflicts.hpp"
#include "default_if.hpp"
#include "groups.hpp"
#include "required_if.hpp"
#include "required_unless.hpp"
#include "requires.hpp"
#include "view.hpp"

namespace cmdline {

constexpr ArgMasks ArgMasks::of(std::span<const Arg> args, std::span<const ArgGroup> groups) {
  ArgMasks masks;
  masks.slow = args.size() > 64;
  for (std::size_t i = 0; i < args.size() && i < 64; ++i) {
    const Arg& arg = args[i];
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (arg.required) masks.required |= bit;
    if (arg.has_default || arg.kind == ArgKind::flag) masks.defaulted |= bit;
    if (arg.kind == ArgKind::flag && !arg.counted && arg.default_value == "true") masks.on |= bit;
    if (!arg.env.empty()) masks.environment |= bit;
    if (!arg.negation.empty()) masks.negatable |= bit;
    detail::rules::Conflicts::mark(masks, args, i);
    detail::rules::RequiredUnless::mark(masks, args, i);
    detail::rules::Requires::mark(masks, args, i);
    detail::rules::RequiredIf::mark(masks, args, i);
    detail::rules::DefaultIf::mark(masks, args, i);
    // The arguments the rules of the first few arguments with rules name,
    // by position.
    const std::uint64_t linked = masks.rules | masks.conditional_defaults;
    if ((linked & bit) != 0) {
      const auto link = static_cast<std::size_t>(std::popcount(linked & (bit - 1)));
      if (link < quick_links) {
        const auto position = [&](std::string_view id) {
          const std::uint64_t other = id.empty() ? 0 : bit_of(args, id);
          return other == 0 ? unlinked : static_cast<std::uint8_t>(std::countr_zero(other));
        };
        masks.links[link] = Link{static_cast<std::uint8_t>(i),
                                 {position(arg.requires_arg), position(arg.required_if_arg),
                                  position(arg.default_if_arg)}};
      }
    }
  }
  detail::rules::Groups::mark(masks, args, groups);
  masks.more = (masks.conditional | masks.environment | masks.grouped | masks.on | masks.rules |
                masks.conditional_defaults) != 0;
  return masks;
}

namespace detail::rules {

// Whether `a` and `b`, of `args`, may not both hold a value.
constexpr bool excludes(const ArgList& args, const Arg& a, const Arg& b) {
  return Conflicts::excludes(a, b) || Groups::excludes(args, a, b);
}

// Whether argument `index` of `args` may not hold a value with one that
// `holds(j)` says holds.
template <class Holds>
bool excluded(const ArgList& args, std::size_t index, const Holds& holds) {
  for (std::size_t j = 0; j < args.size(); ++j) {
    if (j != index && holds(j) && excludes(args, args[index], args[j])) return true;
  }
  return false;
}

// What was given wrongly: the first conflict, then the first group broken.
template <View V>
std::optional<Breach> given_wrongly(const V& view) {
  if (auto breach = Conflicts::breach(view)) return breach;
  return Groups::breach(view);
}

// Whether a rule wants argument `i`, which has no value; and the argument
// whose value wants it, when one does.
struct Need {
  bool wanted = false;
  std::optional<std::size_t> by{};
};
template <View V>
Need need(const V& view, std::size_t i) {
  if (RequiredUnless::needs(view, i)) return {true};
  if (const auto by = RequiredIf::needed_by(view, i)) return {true, by};
  if (const auto by = Requires::needed_by(view, i)) return {true, by};
  return {};
}

// Why no command line gives what `view` holds, when a rule says so.
template <View V>
std::optional<Refusal> refusal(const V& view) {
  if (auto refused = Conflicts::refusal(view)) return refused;
  if (auto refused = Groups::refusal(view)) return refused;
  for (std::size_t i = 0; i < view.args().size(); ++i) {
    if (auto refused = RequiredUnless::refusal(view, i)) return refused;
    if (auto refused = Requires::refusal(view, i)) return refused;
    if (auto refused = RequiredIf::refusal(view, i)) return refused;
  }
  return std::nullopt;
}

// What help and the documents add to the facts of `arg` after its possible
// values: "[required when ...] [requires ...]", in that order. `named(id)`
// names another argument as a fact does.
template <class Named>
std::vector<std::string> facts(const Arg& arg, const Named& named) {
  std::vector<std::string> out;
  for (std::string fact : {RequiredIf::fact(arg, named), Requires::fact(arg, named)}) {
    if (!fact.empty()) out.push_back(std::move(fact));
  }
  return out;
}

// What the JSON description of `arg` says of its rules, in order; the
// conflicts, which every argument lists, apart.
inline std::vector<Described> described(const Arg& arg) {
  std::vector<Described> out;
  for (const Described& one : {RequiredUnless::described(arg), Requires::described(arg),
                               RequiredIf::described(arg), DefaultIf::described(arg)}) {
    if (!one.id.empty()) out.push_back(one);
  }
  return out;
}

// The mistake in the rules `arg` declares, `find(id)` giving the argument
// of its command with the id (or nullptr): the first of those `validate`
// checks with its references; the conflicts it checks last, apart.
template <class Find>
constexpr Mistake check_references(const Arg& arg, const Find& find) {
  for (const Mistake& mistake : {RequiredUnless::check(arg, find), Requires::check(arg, find),
                                 RequiredIf::check(arg, find), DefaultIf::check(arg, find)}) {
    if (!mistake.ok()) return mistake;
  }
  return {};
}

}  // namespace detail::rules
}  // namespace cmdline

#endif  // CMDLINE_RULES_RULES_HPP
