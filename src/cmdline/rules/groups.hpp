// Arguments of a command that go together (ArgGroup, declared with
// `arguments(...).with_groups(...)` or `cmdline::groups(...)`): one of
// them at most, unless `multiple`; at least one when `required`.

// First the definitions, which include every rule once they are complete.
#include "../define/definition.hpp"

#ifndef CMDLINE_RULES_GROUPS_HPP
#define CMDLINE_RULES_GROUPS_HPP

#include <algorithm>
#include <optional>
#include <string>

#include "conflicts.hpp"
#include "view.hpp"

namespace cmdline::detail::rules {

struct Groups {
  // Who is in a group, and the members of the one required group; the
  // long way for more than one required group, a member past the first 64,
  // or a negatable member of a required group (given false, it is no value).
  static constexpr void mark(ArgMasks& masks, std::span<const Arg> args,
                             std::span<const ArgGroup> groups) {
    std::size_t required_groups = 0;
    for (const ArgGroup& group : groups) {
      std::uint64_t members = 0;
      for (const std::string_view member : group.members) {
        const int at = position_of(args, member);
        const auto i = at < 0 ? args.size() : static_cast<std::size_t>(at);
        if (i >= 64) {
          masks.slow = true;
        } else {
          members |= std::uint64_t{1} << i;
          if (group.required && i < args.size() && !args[i].negation.empty()) masks.slow = true;
        }
      }
      masks.grouped |= members;
      if (group.required) {
        ++required_groups;
        masks.group_needed = members;
      }
    }
    if (required_groups > 1) masks.slow = true;
  }

  template <class Find>
  static constexpr Mistake check(const ArgList& args, const Find& find) {
    for (const ArgGroup& group : args.groups()) {
      if (group.members.size() < 2) return {"a group has fewer than two members"};
      for (const std::string_view member : group.members) {
        const Arg* named = find(member);
        if (named == nullptr || named->is_positional()) {
          return {"a group names an id that is no option or flag of it"};
        }
      }
    }
    return {};
  }

  // Whether `a` and `b` are in one group of which one at most is given.
  static constexpr bool excludes(const ArgList& args, const Arg& a, const Arg& b) {
    return std::ranges::any_of(args.groups(), [&](const ArgGroup& group) {
      return !group.multiple && std::ranges::find(group.members, a.id) != group.members.end() &&
             std::ranges::find(group.members, b.id) != group.members.end();
    });
  }

  // The first group broken, in their order: two of it holding a value (the
  // first two) when one at most may, or none when one is required.
  struct Broken {
    const ArgGroup* group = nullptr;
    const Arg* first = nullptr;   // two held: the first
    const Arg* second = nullptr;  // two held: the second; none held: nullptr
  };
  template <View V>
  static std::optional<Broken> broken(const V& view) {
    const ArgList& args = view.args();
    for (const ArgGroup& group : args.groups()) {
      const Arg* first = nullptr;
      for (const std::string_view member : group.members) {
        const int at = position_of(args, member);
        if (at < 0 || !view.holds(static_cast<std::size_t>(at))) continue;
        const Arg* arg = &args[static_cast<std::size_t>(at)];
        if (first != nullptr && !group.multiple) return Broken{&group, first, arg};
        if (first == nullptr) first = arg;
      }
      if (first == nullptr && group.required) return Broken{&group};
    }
    return std::nullopt;
  }

  template <View V>
  static std::optional<Breach> breach(const V& view) {
    const auto found = broken(view);
    if (!found) return std::nullopt;
    if (found->second != nullptr) {
      return Breach{ErrorKind::ConflictingArguments,
                    Conflicts::message(*found->first, *found->second), found->first->id};
    }
    const ArgList& args = view.args();
    std::string labels;
    for (const std::string_view member : found->group->members) {
      if (const int at = position_of(args, member); at >= 0) {
        labels += labels.empty() ? "" : "|";
        labels += argument_label(args[static_cast<std::size_t>(at)]);
      }
    }
    return Breach{
        ErrorKind::RequiredArgumentMissing,
        "the following required arguments were not provided:\n  <" + labels + ">",
        found->group->members.empty() ? std::string_view{} : found->group->members.front()};
  }

  template <View V>
  static std::optional<Refusal> refusal(const V& view) {
    const auto found = broken(view);
    if (!found) return std::nullopt;
    const ArgList& args = view.args();
    const Arg* front =
        &args[static_cast<std::size_t>(position_of(args, found->group->members.front()))];
    const std::string id(found->group->id);
    if (found->second != nullptr) {
      return Refusal{front, ErrorKind::ConflictingArguments,
                     "is in the group '" + id + "' with another one set"};
    }
    return Refusal{front, ErrorKind::RequiredArgumentMissing,
                   "is in the group '" + id + "' with none set"};
  }
};

}  // namespace cmdline::detail::rules

#endif  // CMDLINE_RULES_GROUPS_HPP
