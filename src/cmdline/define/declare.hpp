// A grammar declared with the records it fills: each argument is declared
// once, with the member of the record it fills, and its value type comes
// from that member's type.
//
//   struct Log {
//     std::optional<std::int64_t> max_count;
//     Format format = Format::brief;
//     std::vector<std::string> paths;
//   };
//
//   inline constexpr cmdline::CommandOf log{
//       cmdline::record<Log>,
//       {.name = "log", .about = "Show the history"},
//       cmdline::option<&Log::max_count>().with_short('n').with_value_name("N"),
//       cmdline::option<&Log::format>().with_default("short"),
//       cmdline::trailing<&Log::paths>("PATH")};
//
// An argument's id is its member's name; by default an option or flag is
// spelled "--" and the name with '-' for '_' (`--max-count`), and a value
// is named by the name in capitals (`MAX_COUNT`).
//
// A member's type gives the argument's shape: `bool` a flag, a number a
// counting flag, `T` a value that is always there (required, or with a
// default), `std::optional<T>` one that may be absent, `std::vector<T>` a
// repeated option, an option of several values or a trailing list. The
// record of a command with subcommands holds the chosen one's record in a
// `std::variant` (a `std::optional` of one when none may be chosen), bound
// with `cmdline::choice(&Record::member, list)` to a list made by
// `cmdline::subcommands(a, b, ...)` in the order of the variant's
// alternatives.
//
// A record is a plain aggregate; its name shows in diagnostic forms
// (`Log { max_count: None, ... }`). The checks of record.hpp make sure,
// wherever the grammar is parsed or a record is made from it, that every
// member is filled by one argument of a shape it can hold.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "definition.hpp"
#include "values.hpp"

namespace cmdline {

// Names the record a command fills: `cmdline::record<Log>`.
template <class Record>
struct record_tag {
  using type = Record;
};
template <class Record>
inline constexpr record_tag<Record> record{};

// Where a declaration is written, for the checks to name: the default
// argument `Location::here()` of a declaring call is where it is called.
struct Location {
  const char* file = nullptr;
  unsigned line = 0;

  static constexpr Location here(const char* file = __builtin_FILE(),
                                 unsigned line = __builtin_LINE()) {
    return {file, line};
  }
};

// An argument bound to the member of `Record` it fills; `Tag` is the value
// type its words are read as (the member's value, or a type that tags it,
// such as `cmdline::directory`).
template <class Record, class Member, class Tag>
struct Bound : ArgBuilder<Bound<Record, Member, Tag>> {
  using record_type = Record;
  using member_type = Member;
  using tag_type = Tag;
  Arg definition{};
  Member Record::*member = nullptr;
  Location where{};  // where it is declared
};

template <class Record, class Member, class Tag>
constexpr Arg& definition_of(Bound<Record, Member, Tag>& bound) {
  return bound.definition;
}

namespace detail {
// What a command keeps of an argument bound to a member once its definition
// is among the command's arguments: the member it fills.
template <class Record, class Member, class Tag>
struct BoundMember {
  using record_type = Record;
  using member_type = Member;
  using tag_type = Tag;
  Member Record::*member = nullptr;
  Location where{};  // where it is declared
};
}  // namespace detail

// The member of `Record` that holds the chosen subcommand's record, and the
// list of subcommands (made by `subcommands(...)`) it chooses among.
template <class Record, class Variant, class List>
struct Choice {
  using record_type = Record;
  using member_type = Variant;
  using list_type = List;
  Variant Record::*member = nullptr;
  const List* list = nullptr;
};

// `cmdline::choice(&Vc::command, vc_commands)`.
template <class Record, class Variant, class List>
constexpr Choice<Record, Variant, List> choice(Variant Record::*member, const List& list) {
  return {.member = member, .list = &list};
}

// The argument groups of a command, among its arguments:
// `cmdline::groups(config_groups)` (static data).
struct Groups {
  std::span<const ArgGroup> list{};
};
constexpr Groups groups(std::span<const ArgGroup> list) { return {list}; }

template <class T>
inline constexpr bool is_bound = false;
template <class Record, class Member, class Tag>
inline constexpr bool is_bound<Bound<Record, Member, Tag>> = true;
template <class Record, class Member, class Tag>
inline constexpr bool is_bound<detail::BoundMember<Record, Member, Tag>> = true;
template <class T>
inline constexpr bool is_choice_item = false;
template <class Record, class Variant, class List>
inline constexpr bool is_choice_item<Choice<Record, Variant, List>> = true;

namespace detail {

// What a command keeps of each item of its declaration.
template <class Item>
struct kept_item {
  using type = Item;
  static constexpr const Item& of(const Item& item) { return item; }
};
template <class Record, class Member, class Tag>
struct kept_item<Bound<Record, Member, Tag>> {
  using type = BoundMember<Record, Member, Tag>;
  static constexpr type of(const Bound<Record, Member, Tag>& bound) {
    return {bound.member, bound.where};
  }
};

// A list of values, each a base found by its place alone: reaching one
// does not walk those before it, as a recursive tuple's look-up would, nor
// nests as deep as the list is long. The items of a command's declaration,
// and the commands of a list of subcommands.
template <std::size_t K, class Item>
struct ItemAt {
  Item item;
};
template <class Places, class... Items>
struct ItemsAt;
template <std::size_t... K, class... Items>
struct ItemsAt<std::index_sequence<K...>, Items...> : ItemAt<K, Items>... {
  static constexpr std::size_t size = sizeof...(Items);
  constexpr explicit ItemsAt(const Items&... items) : ItemAt<K, Items>{items}... {}
};
template <std::size_t K, class Item>
constexpr const Item& item_at(const ItemAt<K, Item>& at) {
  return at.item;
}
// The type of item `K` of `Items`, an `ItemsAt`.
template <std::size_t K, class Items>
using item_type_at = std::remove_cvref_t<decltype(item_at<K>(std::declval<const Items&>()))>;

// The value held by a member of each shape.
template <class Member>
struct element_of {
  using type = Member;
};
template <class T>
struct element_of<std::optional<T>> {
  using type = T;
};
template <class T>
struct element_of<std::vector<T>> {
  using type = T;
};

// What the engine sees of a member no value type reads, or one declared
// with a value type that reads into another type: the checks refuse both.
inline constexpr ValueType no_value_traits{.name = "a type without cmdline::value_traits"};
inline constexpr ValueType wrong_value_type{.name = "a value type of another C++ type"};

// The value type of a member of type `Member`, or `Tag` when given.
template <class Tag, class Member>
consteval const ValueType* value_type_of_member() {
  using Element = typename element_of<Member>::type;
  if constexpr (std::is_void_v<Tag>) {
    if constexpr (has_value_traits<Element>) {
      return type<Element>;
    } else {
      return &no_value_traits;
    }
  } else if constexpr (!has_value_traits<Tag>) {
    return &no_value_traits;
  } else if constexpr (!std::is_same_v<value_of<Tag>, Element>) {
    return &wrong_value_type;
  } else {
    return type<Tag>;
  }
}

// The value type the words of a member of type `Member` are read as: `Tag`
// when given and it reads into the member's value, else the value itself
// (a mistake the checks of record.hpp then report).
template <class Tag, class Member>
struct read_tag {
  using type = typename element_of<Member>::type;
};
template <class Tag, class Member>
requires(
    !std::is_void_v<Tag> && has_value_traits<Tag> &&
    std::is_same_v<value_of<Tag>, typename element_of<Member>::type>) struct read_tag<Tag, Member> {
  using type = Tag;
};

// Whether an item of a command's declaration is of the command's record.
template <class Record, class Item>
constexpr bool fills_record() {
  if constexpr (is_bound<Item> || is_choice_item<Item>) {
    return std::is_same_v<typename Item::record_type, Record>;
  } else {
    return true;
  }
}

template <class Tag, class Record, class Member>
constexpr Bound<Record, Member, typename read_tag<Tag, Member>::type> bind(const Arg& arg,
                                                                           Member Record::*member,
                                                                           Location where) {
  Bound<Record, Member, typename read_tag<Tag, Member>::type> bound;
  bound.definition = arg;
  bound.member = member;
  bound.where = where;
  return bound;
}

}  // namespace detail

namespace detail {

// The record and member type of a pointer to a data member.
template <class Pointer>
struct member_pointer;
template <class Record, class Member>
struct member_pointer<Member Record::*> {
  using record_type = Record;
  using member_type = Member;
};

// The name of the member `Pointer` points to, as declared ("max_count"):
// read from the compiler's name of this function, which shows it (g++:
// "[with auto Pointer = &Log::max_count; ...]", clang: "[Pointer =
// &Log::max_count]"): the text after the last "::" before the first ';' or
// ']'. No library of the platform names members. A loop over the bytes,
// not string_view's searches: it runs for every member of every grammar,
// and the compiler evaluates it cheaply so.
template <auto Pointer>
consteval std::string_view member_name_in_signature() {
  const char* signature = __PRETTY_FUNCTION__;
  std::size_t start = 0;
  std::size_t at = 0;
  bool after_pointer = false;
  for (; signature[at] != '\0'; ++at) {
    const char c = signature[at];
    if (c == '&') after_pointer = true;
    if (!after_pointer) continue;
    if (c == ':' && signature[at + 1] == ':') start = at + 2;
    if (c == ';' || c == ']') break;
  }
  return {signature + start, at - start};
}

// The three names of a member as one text: "max_count", "--max-count",
// "MAX_COUNT", one after the other.
template <std::size_t Size>
consteval std::array<char, 3 * Size + 2> member_name_texts(std::string_view declared) {
  std::array<char, 3 * Size + 2> text{};
  for (std::size_t i = 0; i < Size; ++i) {
    const char c = declared[i];
    text[i] = c;
    text[Size + 2 + i] = c == '_' ? '-' : c;
    text[2 * Size + 2 + i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  text[Size] = '-';
  text[Size + 1] = '-';
  return text;
}

// How an argument is named by default after its member: its id the
// member's name ("max_count"), its long spelling "--max-count", its value
// name "MAX_COUNT", all kept in one text in static storage.
template <auto Pointer>
struct member_names {
  static constexpr std::string_view declared = member_name_in_signature<Pointer>();
  static constexpr std::size_t size = declared.size();
  static constexpr std::array<char, 3 * size + 2> text = member_name_texts<size>(declared);
  static constexpr std::string_view id{text.data(), size};
  static constexpr std::string_view long_name{text.data() + size, size + 2};
  static constexpr std::string_view value_name{text.data() + 2 * size + 2, size};
};

template <auto Pointer, class Tag = void>
using bound_of =
    Bound<typename member_pointer<decltype(Pointer)>::record_type,
          typename member_pointer<decltype(Pointer)>::member_type,
          typename read_tag<Tag, typename member_pointer<decltype(Pointer)>::member_type>::type>;

}  // namespace detail

// The arguments bound to a member, named after it: `Member` is a pointer
// to it, such as `&Log::max_count`, whose name is the argument's id
// ("max_count"). By default an option or flag is spelled `--max-count`
// and a value is named `MAX_COUNT`; the calls take other names. `Tag`, when
// given, is the value type to read the member as (`cmdline::directory` for
// a path), which must read into the member's type.

// A positional word: `<VALUE_NAME>` when required, `[VALUE_NAME]` otherwise.
template <auto Member, class Tag = void>
constexpr detail::bound_of<Member, Tag> positional(
    std::string_view value_name = detail::member_names<Member>::value_name,
    Location where = Location::here()) {
  using Type = typename detail::member_pointer<decltype(Member)>::member_type;
  return detail::bind<Tag>(positional(detail::member_names<Member>::id, value_name,
                                      detail::value_type_of_member<Tag, Type>()),
                           Member, where);
}

// `--long VALUE` / `--long=VALUE`; `long_name` may be empty for an option
// spelled with `.with_short` alone.
template <auto Member, class Tag = void>
constexpr detail::bound_of<Member, Tag> option(
    std::string_view long_name = detail::member_names<Member>::long_name,
    std::string_view value_name = detail::member_names<Member>::value_name,
    Location where = Location::here()) {
  using Type = typename detail::member_pointer<decltype(Member)>::member_type;
  return detail::bind<Tag>(option(detail::member_names<Member>::id, long_name, value_name,
                                  detail::value_type_of_member<Tag, Type>()),
                           Member, where);
}

// `--long`, no value, filling a `bool` (or a number, counted with
// `.make_counted()`).
template <auto Member>
constexpr detail::bound_of<Member> flag(
    std::string_view long_name = detail::member_names<Member>::long_name,
    Location where = Location::here()) {
  using Type = typename detail::member_pointer<decltype(Member)>::member_type;
  Arg arg = flag(detail::member_names<Member>::id, long_name);
  if constexpr (!std::is_same_v<Type, bool>) {
    arg.type = detail::value_type_of_member<void, Type>();
  }
  return detail::bind<void>(arg, Member, where);
}

// The last positional, collecting every remaining word.
template <auto Member>
constexpr detail::bound_of<Member> trailing(
    std::string_view value_name = detail::member_names<Member>::value_name,
    Location where = Location::here()) {
  using Type = typename detail::member_pointer<decltype(Member)>::member_type;
  Arg arg = trailing(detail::member_names<Member>::id, value_name);
  arg.type = detail::value_type_of_member<void, Type>();
  return detail::bind<void>(arg, Member, where);
}

// A command declared with the record it fills: `CommandOf name{cmdline::
// record<Record>, {.name = ..., .about = ...}, arguments..., choice}`. It
// holds its arguments and the index of their spellings; `node` is the
// command as the parser, help and the documents read it (the object itself
// converts to it). It refers to itself, so it is meant for `inline
// constexpr` variables, where it stays.
template <class Record, class... Items>
class CommandOf {
 public:
  using record_type = Record;
  using items_type = detail::ItemsAt<std::index_sequence_for<Items...>,
                                     typename detail::kept_item<Items>::type...>;
  static constexpr std::size_t argument_count = (std::size_t{0} + ... + (is_bound<Items> ? 1 : 0));
  static constexpr std::size_t choice_count =
      (std::size_t{0} + ... + (is_choice_item<Items> ? 1 : 0));
  static_assert(
      ((is_bound<Items> || is_choice_item<Items> || std::is_same_v<Items, Groups>)&&...),
      "a command is declared with its arguments, its groups and its choice of subcommand");
  static_assert((detail::fills_record<Record, Items>() && ...),
                "every argument of a command fills a member of the command's record");
  static_assert(choice_count <= 1, "a command has one choice of subcommand at most");

  constexpr CommandOf(record_tag<Record> /*record*/, Command info, Items... items,
                      Location where = Location::here())
      : node(info), items(detail::kept_item<Items>::of(items)...), where(where) {
    std::size_t at = 0;
    std::span<const ArgGroup> group_list;
    const auto take = [&](const auto& item) {
      using Item = std::remove_cvref_t<decltype(item)>;
      if constexpr (is_bound<Item>) {
        arguments[at++] = item.definition;
      } else if constexpr (is_choice_item<Item>) {
        node.subcommands = *item.list;
      } else {
        group_list = item.list;
      }
    };
    (void)take;  // a command may declare nothing
    (take(items), ...);
    const bool has_shorts = detail::short_spellings(arguments, shorts);
    seed = detail::index_arguments(arguments, slots, has_shorts);
    node.args = ArgList(std::span<const Arg>(arguments),
                        Index{.slots = slots,
                              .seed = seed,
                              .shift = index_shift(slots.size()),
                              .shorts = has_shorts ? &shorts : nullptr},
                        group_list);
  }

  constexpr operator const Command&() const { return node; }  // NOLINT: implicit by design

  Command node;
  items_type items;
  std::array<Arg, argument_count> arguments{};
  std::array<IndexSlot, argument_index_room(argument_count)> slots{};
  std::uint64_t seed = 0;
  ShortSpellings shorts{};
  Location where{};  // where it is declared
};

template <class Record, class... Items>
CommandOf(record_tag<Record>, Command, Items...) -> CommandOf<Record, Items...>;

template <class T>
inline constexpr bool is_command_of = false;
template <class Record, class... Items>
inline constexpr bool is_command_of<CommandOf<Record, Items...>> = true;

struct External;  // record/external.hpp

namespace detail {

// The record a command declared with one fills; none for a plain `Command`.
template <class Def>
struct record_type_of {
  using type = void;
};
template <class Def>
requires requires { typename Def::record_type; }
struct record_type_of<Def> {
  using type = typename Def::record_type;
};

}  // namespace detail

// The subcommands of a command, each declared with its record, in the order
// of the alternatives of the variant that holds them, with the index of
// their names and aliases: `cmdline::subcommands(init, clone, ...)`.
template <class... Commands>
class SubcommandsOf {
 public:
  static constexpr std::size_t count = sizeof...(Commands);

  constexpr explicit SubcommandsOf(const Commands&... commands)
      : list{static_cast<const Command&>(commands)...}, defs_(&commands...) {
    std::size_t keys = 0;
    for (const Command& command : list) {
      keys += 1 + command.aliases.size() + command.visible_aliases.size();
    }
    if (keys > 2 * count) throw "more aliases than subcommands: the index has no room";  // NOLINT
    seed = index_commands(list, slots);
  }

  constexpr operator CommandList() const {  // NOLINT: implicit by design
    return CommandList(std::span<const Command>(list),
                       Index{.slots = slots, .seed = seed, .shift = index_shift(slots.size())});
  }

  // The variant of their records, in order; ending with another program's
  // command when `WithExternal`.
  template <bool WithExternal>
  using records =
      std::conditional_t<WithExternal,
                         std::variant<typename detail::record_type_of<Commands>::type..., External>,
                         std::variant<typename detail::record_type_of<Commands>::type...>>;

  // The declaration of subcommand `I`, with its record.
  template <std::size_t I>
  [[nodiscard]] constexpr const auto& def() const {
    return *detail::item_at<I>(defs_);
  }

  std::array<Command, count> list{};
  std::array<IndexSlot, index_room(2 * count)> slots{};
  std::uint64_t seed = 0;

 private:
  detail::ItemsAt<std::index_sequence_for<Commands...>, const Commands*...> defs_;
};

template <class... Commands>
requires(
    sizeof...(Commands) > 0 &&
    ((is_command_of<Commands> ||
      std::is_same_v<
          Commands,
          Command>)&&...)) constexpr SubcommandsOf<Commands...> subcommands(const Commands&... commands) {
  return SubcommandsOf<Commands...>(commands...);
}

}  // namespace cmdline
