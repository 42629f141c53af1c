// The walk over a command's declaration: its items (each argument bound to
// its member, the choice of subcommand, the groups) in order, and what a
// record of it is.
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

#include "../define/declare.hpp"
#include "../define/definition.hpp"
#include "../define/values.hpp"

namespace cmdline {

// The record of another program's command, in a grammar that lets an
// unknown word name one (`Command::external_subcommands`): that word, and
// every word after it as given. The last alternative of its parent's
// variant of records.
struct External {
  std::string name;
  std::vector<std::string> words;
  bool operator==(const External&) const = default;
};

// Whether a variant of records ends with the record of another program's command.
template <class Variant>
constexpr bool ends_with_external = false;
template <class... Records>
constexpr bool ends_with_external<std::variant<Records...>> =
    std::is_same_v<typename decltype((std::type_identity<Records>{}, ...))::type, External>;

// Whether a record's member type holds a chosen subcommand.
template <class T>
struct is_choice : std::false_type {};
template <class... Records>
struct is_choice<std::variant<Records...>> : std::true_type {};
template <class... Records>
struct is_choice<std::optional<std::variant<Records...>>> : std::true_type {};
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

// The record a command declared with `CommandOf` fills.
template <const auto& Def>
using record_of = typename std::remove_cvref_t<decltype(Def)>::record_type;

namespace detail {

// The name of the type `T` as written in its declaration, without its
// namespaces: "Send" for quorl::Send. Read from the compiler's name of this
// function.
template <class T>
consteval std::string_view type_name() {
  std::string_view name = __PRETTY_FUNCTION__;
  const std::size_t start = name.find("T = ") + 4;
  name = name.substr(start, name.find_first_of(";]", start) - start);
  std::size_t depth = 0;
  std::size_t cut = 0;
  for (std::size_t i = 0; i + 1 < name.size(); ++i) {
    if (name[i] == '<' || name[i] == '(') ++depth;
    if (name[i] == '>' || name[i] == ')') --depth;
    if (depth == 0 && name[i] == ':' && name[i + 1] == ':') cut = i + 2;
  }
  return name.substr(cut);
}

template <class T>
struct choice_of {
  using type = T;
};
template <class T>
struct choice_of<std::optional<T>> {
  using type = T;
};

}  // namespace detail

// The name a record shows in its diagnostic form: its type's.
template <class Record>
inline constexpr std::string_view record_name = detail::type_name<Record>();

// ---- the walk over a command's declaration -----------------------------------------

namespace detail {

template <class Items, std::size_t K>
constexpr std::size_t argument_position() {
  return []<std::size_t... J>(std::index_sequence<J...>) {
    return (std::size_t{0} + ... + (is_bound<item_type_at<J, Items>> ? 1 : 0));
  }
  (std::make_index_sequence<K>{});
}

}  // namespace detail

// Item `K` of the declaration of the command `Def`: an argument bound to its
// member, the choice of subcommand, or the groups.
template <const auto& Def, std::size_t K>
inline constexpr const auto& item = detail::item_at<K>(Def.items);

// The position among the command's arguments of its item `K`, an argument.
template <const auto& Def, std::size_t K>
inline constexpr std::size_t position =
    detail::argument_position<typename std::remove_cvref_t<decltype(Def)>::items_type, K>();

// Calls `visit(std::integral_constant<std::size_t, K>{})` for each item K of
// the declaration of `Def`, in order; a visit that returns false stops the
// walk, which then gives false. `item<Def, K>` is the item.
template <const auto& Def, class Visit>
constexpr bool each_item(Visit&& visit) {
  using Items = typename std::remove_cvref_t<decltype(Def)>::items_type;
  return [&visit]<std::size_t... K>(std::index_sequence<K...>) {
    const auto one = [&visit](auto at) {
      if constexpr (std::is_void_v<decltype(visit(at))>) {
        visit(at);
        return true;
      } else {
        return static_cast<bool>(visit(at));
      }
    };
    (void)one;  // a command may declare nothing
    return (true && ... && one(std::integral_constant<std::size_t, K>{}));
  }
  (std::make_index_sequence<Items::size>{});
}

// The position of the choice of subcommand among the items of `Def`; their
// number when it has none.
template <const auto& Def>
inline constexpr std::size_t choice_index = []<std::size_t... K>(std::index_sequence<K...>) {
  using Items = typename std::remove_cvref_t<decltype(Def)>::items_type;
  std::size_t found = sizeof...(K);
  ((is_choice_item<detail::item_type_at<K, Items>> ? (found = K) : 0), ...);
  return found;
}
(std::make_index_sequence<std::remove_cvref_t<decltype(Def)>::items_type::size>{});

// Whether `Def` has a choice of subcommand.
template <const auto& Def>
inline constexpr bool has_choice =
    choice_index<Def> < std::remove_cvref_t<decltype(Def)>::items_type::size;

}  // namespace cmdline
