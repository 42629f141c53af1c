// The checks of a grammar declared with its records: its records against
// its arguments, then the rules every grammar keeps (validate.hpp), each
// command in a constant of its own.
// Part of <quorl/cmdline/record/record.hpp>, which includes it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "../define/validate.hpp"
#include "shapes.hpp"
#include "walk.hpp"

namespace cmdline {

// ---- checks ---------------------------------------------------------------------------

namespace detail {

// How many members an aggregate has: the most initialisers it takes.
struct any_member {
  // Converts to any member's type. Never called; defined all the same, since
  // a compiler may take the counting below for a use of it, and a record
  // local to one file could then never have it defined.
  template <class T>
  operator T() const {  // NOLINT: implicit by design
    __builtin_unreachable();
  }
};
template <class T, std::size_t... I>
constexpr bool takes_initialisers(std::index_sequence<I...> /*unused*/) {
  return requires { T{(void(I), any_member{})...}; };
}
template <class T, std::size_t N = 0>
consteval std::size_t member_count() {
  if constexpr (N > 128 || !takes_initialisers<T>(std::make_index_sequence<N + 1>{})) {
    return N;
  } else {
    return member_count<T, N + 1>();
  }
}

template <const auto& Def>
constexpr Problem check_command_record(CommandPath path, Location& where);

// The records of `Variant` are those of the subcommands of `List`, in order;
// `declared` is where the command that chooses among them is.
template <const auto& List, class Variant>
constexpr Problem check_choice(const Command& command, const CommandPath& path, std::string_view id,
                               Location declared, Location& where) {
  using Records = typename choice_of<Variant>::type;
  using ListType = std::remove_cvref_t<decltype(List)>;
  Problem problem;
  where = declared;
  const auto mistake = [&](std::string_view what) -> Problem {
    problem = at_command(path);
    problem << ", member '" << id << "': " << what;
    return problem;
  };
  constexpr bool external = ends_with_external<Records>;
  if (!is_optional<Variant>::value && !command.subcommand_required &&
      !(command.help_when_empty && command.args.empty())) {
    return mistake("the command may be run without a subcommand, so the member is a std::optional");
  }
  if (external != command.external_subcommands) {
    return mistake(command.external_subcommands
                       ? "its records end with cmdline::External, for another program's command"
                       : "cmdline::External is for a command with external subcommands");
  }
  if constexpr (std::variant_size_v<Records> - (external ? 1 : 0) != ListType::count) {
    return mistake("its subcommands are not one for each record of the variant");
  } else if constexpr (std::is_same_v<Records, typename ListType::template records<external>>) {
    // Each subcommand fills the record in its place (and is checked as a
    // command of its own).
    return problem;
  } else {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      const auto one = [&](auto at) {
        constexpr std::size_t i = decltype(at)::value;
        constexpr const auto& sub = List.template def<i>();
        using Sub = std::remove_cvref_t<decltype(sub)>;
        if constexpr (!is_command_of<Sub>) {
          problem = at_command(path);
          problem << ", subcommand '" << static_cast<const Command&>(sub).name
                  << "': it has no record; declare it with cmdline::CommandOf";
          where = declared;
        } else if constexpr (!std::is_same_v<typename Sub::record_type,
                                             std::variant_alternative_t<i, Records>>) {
          problem = at_command(path);
          problem << ", subcommand '" << sub.node.name
                  << "': its record is not the alternative of the variant in its place";
          where = sub.where;
        }
        return problem.ok();
      };
      (void)(one(std::integral_constant<std::size_t, I>{}) && ...);
    }
    (std::make_index_sequence<ListType::count>{});
  }
  return problem;
}

// For each argument of `Def`, the earliest argument before it that fills
// the same member, or `nowhere`: arguments of one record that fill members
// of the same name fill the same member.
template <const auto& Def>
constexpr std::vector<std::size_t> earlier_fillers() {
  std::vector<Named> members;
  each_item<Def>([&members](auto at) {
    constexpr std::size_t k = decltype(at)::value;
    if constexpr (is_bound<std::remove_cvref_t<decltype(item<Def, k>)>>) {
      members.push_back({member_name_in_signature<item<Def, k>.member>(), position<Def, k>, 0});
    }
  });
  std::vector<std::size_t> earlier(members.size(), nowhere);
  each_repeat(members,
              [&earlier](const Named& first, const Named& later) { earlier[later.at] = first.at; });
  return earlier;
}

// The first mismatch between the record of `Def` and its arguments (its
// subcommands are checked as commands of their own); `where` is set to
// where the declaration it is about is written. A command deeper than the
// checks follow is left to the rules every grammar keeps, which say so.
template <const auto& Def>
constexpr Problem check_command_record(CommandPath path, Location& where) {
  using Record = record_of<Def>;
  const Command& command = Def.node;
  if (path.size == CommandPath::depth) return {};
  path.names[path.size++] = command.name;
  where = Def.where;
  Problem problem;
  if constexpr (!std::is_aggregate_v<Record>) {
    problem = at_command(path);
    problem << ": its record " << record_name<Record> << " is not a plain struct of members";
    return problem;
  } else {
    std::size_t bound = 0;
    const std::vector<std::size_t> earlier = earlier_fillers<Def>();
    each_item<Def>([&](auto at) {
      constexpr std::size_t k = decltype(at)::value;
      constexpr const auto& declared = item<Def, k>;
      using Item = std::remove_cvref_t<decltype(declared)>;
      if constexpr (is_bound<Item>) {
        ++bound;
        const Arg& arg = command.args[position<Def, k>];
        using Member = typename Item::member_type;
        const auto mistake = [&](std::string_view what) {
          problem = at_argument(path, arg);
          problem << what;
          where = declared.where;
        };
        if (arg.type == &no_value_traits) {
          mistake("its member's type has no cmdline::value_traits; specialise it beside the type");
        } else if (arg.type == &wrong_value_type) {
          mistake("the value type it is declared with reads into another type than its member");
        } else if (const std::string_view why = field_shape<Member>::refusal(arg); !why.empty()) {
          mistake(why);
        } else if (const std::size_t other = earlier[position<Def, k>]; other != nowhere) {
          problem = at_argument(path, arg);
          problem << "it fills the member that argument '" << command.args[other].id << "' fills";
          where = declared.where;
        }
      } else if constexpr (is_choice_item<Item>) {
        ++bound;
        problem = check_choice<*declared.list, typename Item::member_type>(command, path, "command",
                                                                           Def.where, where);
      }
      return problem.ok();
    });
    if (problem.ok() && bound != member_count<Record>()) {
      problem = at_command(path);
      problem << ", record " << record_name<Record>
              << ": a member is filled by no argument; each member is declared with the argument "
                 "that fills it";
      where = Def.where;
    }
    return problem;
  }
}

// Where the declaration is written that `mistake`, a mistake of the
// command `Def` itself, is about: an argument's, a subcommand's (a name
// that clashes in its list) or the command's own.
template <const auto& Def>
constexpr Location declared_at(const Mistake& mistake) {
  Location found = Def.where;
  each_item<Def>([&](auto at) {
    constexpr std::size_t k = decltype(at)::value;
    constexpr const auto& declared = item<Def, k>;
    using Item = std::remove_cvref_t<decltype(declared)>;
    if constexpr (is_bound<Item>) {
      if (mistake.arg == &Def.arguments[position<Def, k>]) found = declared.where;
    } else if constexpr (is_choice_item<Item>) {
      constexpr const auto& list = *declared.list;
      [&]<std::size_t... I>(std::index_sequence<I...>) {
        const auto one = [&](auto at_sub) {
          constexpr std::size_t i = decltype(at_sub)::value;
          if constexpr (is_command_of<std::remove_cvref_t<decltype(list.template def<i>())>>) {
            if (mistake.command == &list.list[i]) found = list.template def<i>().where;
          }
        };
        (one(std::integral_constant<std::size_t, I>{}), ...);
      }
      (std::make_index_sequence<std::remove_cvref_t<decltype(list)>::count>{});
    }
    return true;
  });
  return found;
}

// A mistake of a grammar, and where the declaration it is about is written.
struct Found {
  Problem problem;
  Location where{};
};

// The first mistake of the command `Def` itself, under the commands
// `Parents` (the root first): its record against its arguments, then the
// rules every grammar keeps (validate.hpp), its subcommands left to
// themselves.
template <const auto& Def, const auto&... Parents>
constexpr Found own_mistake() {
  // The names that lead to it, as far as the checks follow a tree.
  CommandPath path;
  ((path.size < CommandPath::depth ? (void)(path.names[path.size++] = Parents.node.name) : (void)0),
   ...);
  Found found;
  found.problem = check_command_record<Def>(path, found.where);
  if (!found.problem.ok()) return found;
  Mistake mistake;
  check_command(Def.node, path, {}, mistake, /*recurse=*/false);
  if (mistake.problem.ok()) return {};
  return {mistake.problem, declared_at<Def>(mistake)};
}

// Each command is checked in a constant of its own, so that the work of one
// constant does not grow with the grammar: the compilers' limits on it
// hold for a grammar of any size.
template <const auto& Def, const auto&... Parents>
inline constexpr Found own_mistake_of = own_mistake<Def, Parents...>();

template <const auto& Def, const auto&... Parents>
constexpr Found tree_mistake();

template <const auto& Def, const auto&... Parents>
inline constexpr Found tree_mistake_of = tree_mistake<Def, Parents...>();

// The first mistake of the tree under `Def`: its own, then its
// subcommands', in order.
template <const auto& Def, const auto&... Parents>
constexpr Found tree_mistake() {
  if constexpr (!own_mistake_of<Def, Parents...>.problem.ok()) {
    return own_mistake_of<Def, Parents...>;
  } else if constexpr (!has_choice<Def>) {
    return {};
  } else {
    constexpr const auto& list = *item<Def, choice_index<Def>>.list;
    return []<std::size_t... I>(std::index_sequence<I...>) {
      Found found;
      const auto one = [&found](const Found& sub) {
        if (!sub.problem.ok()) found = sub;
        return sub.problem.ok();
      };
      (void)(one(tree_mistake_of<list.template def<I>(), Parents..., Def>) && ...);
      return found;
    }
    (std::make_index_sequence<std::remove_cvref_t<decltype(list)>::count>{});
  }
}

// The first mistake of the grammar declared at `Root` (see `check_grammar`).
template <const auto& Root>
constexpr Found first_mistake() {
  return tree_mistake_of<Root>;
}

// The sentence of `found`, after the file and line it is about: "tool.cpp:12: command ...".
constexpr Problem located(const Found& found) {
  if (found.problem.ok() || found.where.file == nullptr) return found.problem;
  Problem problem;
  problem << found.where.file << ":";
  std::array<char, 12> digits{};
  std::size_t size = 0;
  for (unsigned line = found.where.line; size == 0 || line != 0; line /= 10) {
    digits[size++] = static_cast<char>('0' + line % 10);
  }
  while (size > 0) problem << std::string_view(&digits[--size], 1);
  problem << ": " << found.problem.view();
  return problem;
}

}  // namespace detail

// The first mistake of the grammar declared at `Root` with its records:
// its records against its arguments, then the rules every grammar keeps
// (validate.hpp). Empty when there is none.
template <const auto& Root>
constexpr Problem check_grammar() {
  return detail::first_mistake<Root>().problem;
}

// True for a grammar without a mistake; for one with a mistake, a compile
// error whose first line says what is wrong, after the file and line of
// the declaration it is about (see `grammar_mistake`).
template <const auto& Root>
inline constexpr bool checked = no_mistake<detail::located(detail::first_mistake<Root>())>();

}  // namespace cmdline
