// Records: the typed values a command line becomes, and everything written
// once against them: their conversion from a parse, the checks that they
// match their commands, their canonical command line and their diagnostic
// form.
//
// A record is a plain aggregate; the grammar binds each argument to the
// member it fills (declare.hpp):
//
//   struct Send {
//     std::string target;
//     std::optional<std::string> from;
//     bool deferred = false;
//   };
//   inline constexpr cmdline::CommandOf send{
//       cmdline::record<Send>, {.name = "send", .about = "Send a message"},
//       cmdline::positional("target", "TARGET", &Send::target).make_required(),
//       cmdline::positional("from", "FROM", &Send::from),
//       cmdline::flag("deferred", "--deferred", &Send::deferred)};
//
// A member's type gives its shape, and each shape is one specialisation of
// `field_shape` below:
//   bool                      a flag: true when given
//   T                         a value that is always there: required, or defaulted;
//                             or how often a counting flag was given
//   std::optional<T>          a value that may be absent
//   std::vector<T>            a repeated option, an option of several values, a trailing list
//   std::variant<R...>        the chosen subcommand's record
//   std::optional<variant>    the same, absent when none was chosen
// where T is any type with `value_traits` (values.hpp).
//
// Every walk over a record (conversion, `to_argv`, the diagnostic form,
// JSON) goes through `each_item`, once per grammar. A grammar declared
// at compile time is checked (`check_grammar`) wherever it is parsed or a
// record is made from it: a mistake is a compile error whose first line
// names the command and the argument.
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
#include "../define/validate.hpp"
#include "../define/values.hpp"
#include "../fail/error.hpp"
#include "../read/configuration.hpp"
#include "../read/matches.hpp"
#include "../read/parser.hpp"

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

// ---- reading a parse ---------------------------------------------------------------

namespace detail {
// Picks the constructor of `Parsed` that fills its record in place.
struct filled_by {};
}  // namespace detail

// Why a conversion stopped, made into an Error only when it happens.
struct ConversionStop {
  enum class Why : std::uint8_t { none, missing_argument, no_subcommand, unknown_subcommand };
  Why why = Why::none;
  std::string_view name{};  // the id missing, or the subcommand unknown

  explicit operator bool() const { return why != Why::none; }
};

// The failure a conversion stop stands for.
Error conversion_error(const ConversionStop& stop);

// One level of a parse as a record reads it, a level read for the command
// the record belongs to: member i from argument i. (A parse of another tree
// is read as one of this command's first: `MatchView::read_as`.)
struct ByPosition {
  MatchView view;

  [[nodiscard]] ByPosition child() const { return {view.child()}; }
};

// Whether `node` is `command`, or a copy of it (as a list of subcommands
// holds one): the same definitions.
constexpr bool same_command(const Command& node, const Command& command) {
  return &node == &command ||
         (node.args.data() == command.args.data() && node.args.size() == command.args.size() &&
          node.subcommands.data() == command.subcommands.data() && node.name == command.name);
}

// ---- the canonical command line --------------------------------------------------

// The words of one command level of a record, kept apart so that they can
// be ordered; the first refusal, when a record no command line gives.
class ArgvLevel {
 public:
  explicit ArgvLevel(const Command& command) : command_(command) {}

  template <class T>
  void add_value(const Arg& arg, const T& value) {
    std::string word;
    append_word(word, value);
    add_word(arg, std::move(word));
  }
  // A flag, by its spelling that sets it `value` (false: its negation).
  void add_flag(const Arg& arg, bool value = true);
  // A counting flag, given `count` times.
  void add_count(const Arg& arg, std::size_t count);
  void add_list(const Arg& arg, const std::vector<std::string>& words);
  // The words of an option of several values.
  void add_values(const Arg& arg, const std::vector<std::string>& words);
  // An argument left out: refused when it always has a value.
  void leave_out(const Arg& arg);

  // Positionals, options and flags, then the trailing list. When a free
  // word begins with '-': options and flags, then `--`, then the free words.
  // False, with the refusal, for a record no command line gives.
  bool append_to(std::vector<std::string>& line, std::optional<Error>& refusal);

  [[nodiscard]] const Command& command() const { return command_; }

 private:
  void add_word(const Arg& arg, std::string word);
  void refuse(const Arg& arg, ErrorKind kind, std::string_view why);
  [[nodiscard]] bool is_given(std::string_view id) const;
  // Conflicts, groups and requirements that depend on another argument.
  void check_rules();

  const Command& command_;
  std::vector<std::string> named_;       // options and flags, in field order
  std::vector<std::string> positional_;  // positional words, in order
  std::vector<std::string> trailing_;    // the trailing list
  std::vector<std::string_view> given_;  // ids of the arguments written
  std::vector<std::pair<std::string_view, std::string>> written_;  // ids and their words
  std::optional<Error> refusal_;
  bool gap_ = false;  // an optional positional was left out
};

// ---- shapes ------------------------------------------------------------------------

// Everything done to a member of type T, by its shape: why it cannot hold
// an argument (`refusal`, empty when it can), filling it from a parse
// (`fill`), writing it back as words (`write`), and showing it to a visitor
// (`visit`) that has
//   flag(bool), value(const V&) and some(const V&) (a present optional) for
//   any value type V, absent(), and list(const std::vector<V>&).
template <class T>
struct field_shape;

// A value that is always there; or how often a counting flag was given.
template <class T>
struct field_shape {
  static constexpr std::string_view refusal(const Arg& arg) {
    if (arg.counted) {
      return std::is_integral_v<T> && !std::is_same_v<T, bool>
                 ? std::string_view{}
                 : "a counting flag fills a whole number";
    }
    if (arg.kind == ArgKind::flag) return "a flag fills a bool";
    if (arg.is_list()) return "its values are a list, held in a std::vector";
    if (!arg.required && !arg.has_default) {
      return "it may be absent, so its member is a std::optional, unless it has a default";
    }
    return {};
  }
  // `Tag`: the value type its words are read as. `preset`: the default,
  // read when the grammar was compiled, for a member that takes it.
  template <class Tag, class Source>
  [[gnu::always_inline]] static ConversionStop fill(T& target, const Source& source,
                                                    std::size_t index, std::string_view id,
                                                    const T* preset = nullptr) {
    const MatchSet::Source from = source.view.source(index);
    if (from == MatchSet::Source::absent) {
      return {.why = ConversionStop::Why::missing_argument, .name = id};
    }
    if (preset != nullptr && from == MatchSet::Source::defaulted) {
      target = *preset;
      return {};
    }
    if constexpr (std::is_integral_v<T>) {
      if (from == MatchSet::Source::counted) {
        target = static_cast<T>(source.view.count(index));
        return {};
      }
    }
    read_into<Tag>(target, source.view.word(index));
    return {};
  }
  static void write(ArgvLevel& level, const Arg& arg, const T& value) {
    if constexpr (std::is_integral_v<T>) {
      if (arg.counted) return level.add_count(arg, static_cast<std::size_t>(value));
    }
    level.add_value(arg, value);
  }
  template <class Visitor>
  static void visit(const T& value, Visitor&& visitor) {
    visitor.value(value);
  }
};

template <>
struct field_shape<bool> {
  static constexpr std::string_view refusal(const Arg& arg) {
    if (arg.counted) return "a counting flag fills a whole number";
    return arg.kind == ArgKind::flag ? std::string_view{} : "a bool holds a flag";
  }
  template <class Tag, class Source>
  [[gnu::always_inline]] static ConversionStop fill(bool& target, const Source& source,
                                                    std::size_t position, std::string_view /*id*/) {
    // Given, or on by default; not negated, nor defaulted off.
    target = (static_cast<unsigned>(source.view.source(position)) & 1U) != 0;
    return {};
  }
  static void write(ArgvLevel& level, const Arg& arg, bool value) {
    // Only what differs from the default is written: a flag on by default
    // is written negated, when false.
    if (value != (arg.default_value == "true")) level.add_flag(arg, value);
  }
  template <class Visitor>
  static void visit(bool value, Visitor&& visitor) {
    visitor.flag(value);
  }
};

template <class T>
struct field_shape<std::optional<T>> {
  static constexpr std::string_view refusal(const Arg& arg) {
    if (arg.kind == ArgKind::flag) return "a flag fills a bool";
    if (arg.is_list()) return "its values are a list, held in a std::vector";
    if (arg.required || arg.has_default) {
      return "it always has a value, so its member is no std::optional";
    }
    return {};
  }
  template <class Tag, class Source>
  [[gnu::always_inline]] static ConversionStop fill(std::optional<T>& target, const Source& source,
                                                    std::size_t position, std::string_view /*id*/) {
    if (source.view.source(position) != MatchSet::Source::absent) {
      const std::string_view word = source.view.word(position);
      if constexpr (std::is_same_v<Tag, std::string>) {
        target.emplace(word);
      } else {
        read_into<Tag>(target.emplace(), word);
      }
    }
    return {};
  }
  static void write(ArgvLevel& level, const Arg& arg, const std::optional<T>& value) {
    if (value) {
      level.add_value(arg, *value);
    } else {
      level.leave_out(arg);
    }
  }
  template <class Visitor>
  static void visit(const std::optional<T>& value, Visitor&& visitor) {
    if (value) {
      visitor.some(*value);
    } else {
      visitor.absent();
    }
  }
};

// The words of a trailing list; the values of a repeatable argument, in
// the order given; the words of an option of several values.
template <class T>
struct field_shape<std::vector<T>> {
  static constexpr std::string_view refusal(const Arg& arg) {
    if (!arg.is_list()) {
      return "a std::vector holds a repeated option, an option of several values or a trailing "
             "list";
    }
    return {};
  }
  template <class Tag, class Source>
  [[gnu::always_inline]] static ConversionStop fill(std::vector<T>& target, const Source& source,
                                                    std::size_t index, std::string_view /*id*/) {
    if (source.view.source(index) == MatchSet::Source::absent) return {};
    if (source.view.command().args[index].kind == ArgKind::trailing) {
      if constexpr (std::is_same_v<T, std::string>) {
        const auto words = source.view.words(index);
        target.assign(words.begin(), words.end());
      }
      return {};
    }
    target.reserve(target.size() + source.view.value_count(index));
    source.view.each_value(
        index, [&target](std::string_view word) { read_into<Tag>(target.emplace_back(), word); });
    return {};
  }
  static void write(ArgvLevel& level, const Arg& arg, const std::vector<T>& value) {
    if constexpr (std::is_same_v<T, std::string>) {
      if (arg.kind == ArgKind::trailing) return level.add_list(arg, value);
      if (arg.value_count() > 1) return level.add_values(arg, value);
    }
    for (const T& one : value) level.add_value(arg, one);
  }
  template <class Visitor>
  static void visit(const std::vector<T>& value, Visitor&& visitor) {
    visitor.list(value);
  }
};

// ---- conversion --------------------------------------------------------------------

template <const auto& Def, class Source>
ConversionStop fill_record(record_of<Def>& record, const Source& source);

namespace detail {

// The default `word`, read as the value type `Tag` reads it, as the
// grammar is compiled.
template <class Tag>
consteval value_of<Tag> read_default(std::string_view word) {
  value_of<Tag> value{};
  if (!value_traits<Tag>::parse(word, value)) throw "a default its type does not read";  // NOLINT
  return value;
}

// Whether the member of argument `I` of `Def`, of type T read as `Tag`, a
// value that is always there, takes a default its type reads as the
// grammar is compiled (a number, an enumeration, a duration): then a
// conversion copies it rather than reading the word.
template <const auto& Def, std::size_t I, class T, class Tag>
concept default_at_compile_time =
    !std::is_same_v<T, bool> && !is_optional<T>::value && !is_choice<T>::value &&
    std::is_same_v<value_of<Tag>, T> && std::is_trivially_copyable_v<T> && requires {
  typename std::bool_constant<(read_default<Tag>(Def.arguments[I].default_value), true)>;
};

template <const auto& Def, std::size_t I, class Tag>
inline constexpr value_of<Tag> default_of = read_default<Tag>(Def.arguments[I].default_value);

// Makes the target at `into` hold alternative `I` of the records of `List`
// (ending with `External` when `WithExternal`; in a `std::optional` when
// `Optional`), the record of subcommand `I` filled from `from`, its level;
// or the last, another program's command, from `from`, the level that
// chose it. Named by the list and the place alone, not by the variant, so
// that a list of many commands does not make names as long as it is, one
// for each command.
template <const auto& List, std::size_t I, bool Optional, bool WithExternal, class Source>
ConversionStop fill_alternative(void* into, const Source& from) {
  using Records = typename std::remove_cvref_t<decltype(List)>::template records<WithExternal>;
  using Target = std::conditional_t<Optional, std::optional<Records>, Records>;
  Target& target = *static_cast<Target*>(into);
  auto& record = [&target]() -> auto& {
    if constexpr (Optional) {
      return std::get<I>(target.emplace(std::in_place_index<I>));
    } else {
      return target.template emplace<I>();
    }
  }
  ();
  if constexpr (std::is_same_v<std::remove_cvref_t<decltype(record)>, External>) {
    // Its words are the command's that chose it.
    const auto words = from.view.external_words();
    record.name = words.front();
    record.words.assign(words.begin() + 1, words.end());
    return ConversionStop{};
  } else {
    return fill_record<List.template def<I>()>(record, from);
  }
}

// Makes `target` hold alternative `index` of `Variant`, by the filler of
// that alternative.
template <const auto& List, class Target, class Variant, class Source, std::size_t... I>
ConversionStop emplace_record(Target& target, std::size_t index, const Source& source,
                              std::index_sequence<I...> /*unused*/) {
  constexpr bool optional = !std::is_same_v<Target, Variant>;
  constexpr bool external = ends_with_external<Variant>;
  static_assert(
      std::is_same_v<Variant,
                     typename std::remove_cvref_t<decltype(List)>::template records<external>>);
  using Filler = ConversionStop (*)(void*, const Source&);
  static constexpr Filler fillers[] = {&fill_alternative<List, I, optional, external, Source>...};
  return fillers[index](&target, source);
}

}  // namespace detail

// Fills `target` (a variant of records, or an optional one) with the
// record of the subcommand of `List` chosen at `source`. An optional one is
// left absent when none was chosen, or one that is not among its records.
template <const auto& List, class Target, class Source>
ConversionStop fill_choice(Target& target, const Source& source) {
  using Records = typename detail::choice_of<Target>::type;
  constexpr bool optional = !std::is_same_v<Records, Target>;
  constexpr auto all = std::make_index_sequence<std::variant_size_v<Records>>{};
  const MatchView& view = source.view;
  const std::uint16_t chosen = view.chosen();
  if (chosen == MatchSet::none) {
    if constexpr (optional) return {};
    return {.why = ConversionStop::Why::no_subcommand};
  }
  if (chosen == MatchSet::external) {
    if constexpr (ends_with_external<Records>) {
      return detail::emplace_record<List, Target, Records>(target, std::variant_size_v<Records> - 1,
                                                           source, all);
    }
    if constexpr (optional) return {};
    return {.why = ConversionStop::Why::unknown_subcommand, .name = view.external_words().front()};
  }
  if (chosen == MatchSet::unknown) {
    // Read from another tree, whose subcommand this list lacks.
    if constexpr (optional) return {};
    return {.why = ConversionStop::Why::unknown_subcommand, .name = view.unknown_name()};
  }
  return detail::emplace_record<List, Target, Records>(target, chosen, source.child(), all);
}

// Fills `record`, the record of the command `Def`, from the level `source`:
// each member from its argument, the choice of subcommand from the one
// chosen there.
template <const auto& Def, class Source>
ConversionStop fill_record(record_of<Def>& record, const Source& source) {
  ConversionStop stop;
  each_item<Def>([&](auto at) {
    constexpr std::size_t k = decltype(at)::value;
    constexpr const auto& declared = item<Def, k>;
    using Item = std::remove_cvref_t<decltype(declared)>;
    if constexpr (is_bound<Item>) {
      constexpr std::size_t index = position<Def, k>;
      using Member = typename Item::member_type;
      using Tag = typename Item::tag_type;
      if constexpr (detail::default_at_compile_time<Def, index, Member, Tag>) {
        stop = field_shape<Member>::template fill<Tag>(record.*(declared.member), source, index,
                                                       Def.arguments[index].id,
                                                       &detail::default_of<Def, index, Tag>);
      } else {
        stop = field_shape<Member>::template fill<Tag>(record.*(declared.member), source, index,
                                                       Def.arguments[index].id);
      }
    } else if constexpr (is_choice_item<Item>) {
      stop = fill_choice<*declared.list>(record.*(declared.member), source);
    }
    return !stop;
  });
  return stop;
}

namespace detail {

// `Target` from the level `view`, read for the command `Def`.
template <const auto& Def, class Target>
ConversionStop fill_level(Target& target, const MatchView& view) {
  if constexpr (std::is_same_v<Target, record_of<Def>>) {
    return fill_record<Def>(target, ByPosition{view});
  } else {
    return fill_choice<*item<Def, choice_index<Def>>.list>(target, ByPosition{view});
  }
}

// The same from a level read for another tree, as `Def`'s would hold it.
template <const auto& Def, class Target>
[[gnu::cold, gnu::noinline]] ConversionStop fill_by_id(Target& target, const MatchView& view) {
  const MatchSet read = view.read_as(Def.node);
  return fill_level<Def>(target, read.view());
}

}  // namespace detail

// Fills `target`, the record of the command `Def` or the choice of
// subcommand it holds, from `view`: by position when `view` was read for
// that command, else (a tree built at run time) as the parse of `Def`'s
// would hold it, its arguments matched by id.
template <const auto& Def, class Target>
ConversionStop fill_from(Target& target, const MatchView& view) {
  if (!same_command(view.command(), Def.node)) return detail::fill_by_id<Def>(target, view);
  return detail::fill_level<Def>(target, view);
}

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

// The first mismatch between the record of `Def` and its arguments, and
// then in its subcommands; `where` is set to where the declaration it is
// about is written.
template <const auto& Def>
constexpr Problem check_command_record(CommandPath path, Location& where) {
  using Record = record_of<Def>;
  const Command& command = Def.node;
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
  CommandPath path;
  if constexpr (sizeof...(Parents) < CommandPath::depth) {
    ((path.names[path.size++] = Parents.node.name), ...);
  } else {
    path.size = CommandPath::depth;
  }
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

// ---- parsing into records ----------------------------------------------------------------

// Reads `args` (element 0 is the program name) against the grammar declared
// at `Root`, checked at compile time; as `parse(const Command&, ...)` does.
template <const auto& Root, bool = checked<Root>>
std::variant<MatchSet, Error> parse(std::span<const std::string> args,
                                    const Environment& environment) {
  return parse(Root.node, args, environment);
}
template <const auto& Root, bool = checked<Root>>
std::variant<MatchSet, Error> parse(std::span<const std::string> args) {
  return parse(Root.node, args);
}
template <const auto& Root, bool = checked<Root>>
std::variant<MatchSet, Error> parse(std::span<const std::string> args,
                                    const Environment& environment,
                                    const Configuration& configuration) {
  return parse(Root.node, args, environment, configuration);
}

// A grammar declared with its records is parsed as `parse<root>(...)`, which
// checks it.
template <class Record, class... Items>
void parse(const CommandOf<Record, Items...>& /*root*/, std::span<const std::string> /*args*/,
           const Environment& /*environment*/ = {}) {
  static_assert(sizeof(Record) == 0,
                "a grammar declared with its records is parsed as cmdline::parse<root>(args, "
                "environment), which checks it at compile time");
}
template <class Record, class... Items>
void parse(const CommandOf<Record, Items...>& /*root*/, std::span<const std::string> /*args*/,
           const Environment& /*environment*/, const Configuration& /*configuration*/) {
  static_assert(sizeof(Record) == 0,
                "a grammar declared with its records is parsed as cmdline::parse<root>(args, "
                "environment, configuration), which checks it at compile time");
}

// What a parse into a record gives: the record, or the failure. It is the
// `std::variant` of the two (`std::get`, `std::get_if`, `std::visit` and
// `index()` work on it as on the variant), made where it is returned: the
// record is filled in place and never moved. (Moving a record that holds
// the variant of many commands makes the compiler write a move of each of
// them.)
template <class Record>
class Parsed : public std::variant<Record, Error> {
 public:
  using std::variant<Record, Error>::variant;

  // The record, filled by `fill(record)`; the failure it stops at, if any.
  template <class Fill>
  Parsed(detail::filled_by /*tag*/, Fill&& fill)
      : std::variant<Record, Error>(std::in_place_index<0>) {
    if (const ConversionStop stop = fill(std::get<0>(*this))) {
      this->template emplace<1>(conversion_error(stop));
    }
  }
};

// The record of the command line `matches` holds, a parse of the grammar
// `Root`.
template <const auto& Root, bool = checked<Root>>
Parsed<record_of<Root>> to_record(const MatchSet& matches) {
  return {detail::filled_by{}, [&matches](record_of<Root>& record) {
            // A MatchSet no parse made holds no level to read.
            const MatchView view = matches.view();
            return view.valid() ? fill_from<Root>(record, view)
                                : ConversionStop{.why = ConversionStop::Why::no_subcommand};
          }};
}

// Parses `args` into the record of `Root`: `parse<Root>`, then `to_record<Root>`.
template <const auto& Root, bool = checked<Root>>
Parsed<record_of<Root>> parse_record(std::span<const std::string> args,
                                     const Environment& environment = {}) {
  auto parsed = parse(Root.node, args, environment);
  if (auto* error = std::get_if<Error>(&parsed)) return std::move(*error);
  return to_record<Root>(std::get<MatchSet>(parsed));
}
// The same, with what a configuration file says (configuration.hpp).
template <const auto& Root, bool = checked<Root>>
Parsed<record_of<Root>> parse_record(std::span<const std::string> args,
                                     const Environment& environment,
                                     const Configuration& configuration) {
  auto parsed = parse(Root.node, args, environment, configuration);
  if (auto* error = std::get_if<Error>(&parsed)) return std::move(*error);
  return to_record<Root>(std::get<MatchSet>(parsed));
}

// Takes the subcommand chosen in `matches` (read for the command `Def`) out,
// as a record of the variant of `Def`'s choice.
template <const auto& Def, bool = checked<Def>>
auto take_choice(MatchSet& matches) {
  using Variant = typename detail::choice_of<
      typename std::remove_cvref_t<decltype(item<Def, choice_index<Def>>)>::member_type>::type;
  return Parsed<Variant>(detail::filled_by{}, [&matches](Variant& chosen) {
    const MatchView view = matches.view();
    if (!view.valid()) return ConversionStop{.why = ConversionStop::Why::no_subcommand};
    const ConversionStop stop = fill_from<Def>(chosen, view);
    matches.drop_subcommand();
    return stop;
  });
}

// ---- the canonical command line -------------------------------------------------------

namespace detail {

template <const auto& Def>
bool append_record(std::vector<std::string>& line, const record_of<Def>& record,
                   std::optional<Error>& refusal, bool named = true);

// Another program's command, as it was given: refused when the parser
// would read its name otherwise (as nothing, an option or a subcommand).
bool append_external(std::vector<std::string>& line, const Command& parent,
                     const External& external, std::optional<Error>& refusal);

// The record of subcommand `I` of `List`, chosen at `parent`.
template <const auto& List, std::size_t I, class Record>
bool append_alternative(std::vector<std::string>& line, const Command& parent, const Record& record,
                        std::optional<Error>& refusal) {
  if constexpr (std::is_same_v<Record, External>) {
    return append_external(line, parent, record, refusal);
  } else {
    return append_record<List.template def<I>()>(line, record, refusal);
  }
}

template <const auto& List, class Chosen>
bool append_choice(std::vector<std::string>& line, const Command& parent, const Chosen& chosen,
                   std::optional<Error>& refusal) {
  using Records = typename choice_of<Chosen>::type;
  if constexpr (!std::is_same_v<Records, Chosen>) {
    return !chosen || append_choice<List>(line, parent, *chosen, refusal);
  } else {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      bool written = true;
      const auto one = [&](auto at) {
        constexpr std::size_t i = decltype(at)::value;
        written = append_alternative<List, i>(line, parent, std::get<i>(chosen), refusal);
        return true;
      };
      (void)((chosen.index() == I && one(std::integral_constant<std::size_t, I>{})) || ...);
      return written;
    }
    (std::make_index_sequence<std::variant_size_v<Records>>{});
  }
}

template <const auto& Def>
bool append_record(std::vector<std::string>& line, const record_of<Def>& record,
                   std::optional<Error>& refusal, bool named) {
  ArgvLevel level(Def.node);
  each_item<Def>([&](auto at) {
    constexpr std::size_t k = decltype(at)::value;
    using Item = std::remove_cvref_t<decltype(item<Def, k>)>;
    if constexpr (is_bound<Item>) {
      field_shape<typename Item::member_type>::write(level, Def.node.args[position<Def, k>],
                                                     record.*(item<Def, k>.member));
    }
  });
  if (named) line.emplace_back(Def.node.name);
  if (!level.append_to(line, refusal)) return false;
  // The chosen subcommand, after this level's words.
  if constexpr (has_choice<Def>) {
    constexpr const auto& declared = item<Def, choice_index<Def>>;
    return append_choice<*declared.list>(line, Def.node, record.*(declared.member), refusal);
  } else {
    return true;
  }
}

}  // namespace detail

// The canonical command line of `value`, the record of the command `Root`
// (whose first word is `program`) or the record of a subcommand it chooses
// (its choice's variant), which parsing reads back into an equal record:
// flags only when set; options with a value, a default one included, as the
// single word `--name=VALUE`; absent optionals not at all. Positional words
// keep their order, after them come options and flags, then the trailing
// list. When a positional or trailing word begins with '-', options and
// flags come first, then `--`, then the other words. A record no command
// line gives (a text that is not UTF-8, an empty path, conflicting flags
// both set, an absent optional positional before a given one) gives the
// failure its command line would meet.
template <const auto& Root, class T, bool = checked<Root>>
std::variant<std::vector<std::string>, Error> to_argv(std::string_view program, const T& value) {
  std::vector<std::string> line{std::string(program)};
  std::optional<Error> refusal;
  bool written = false;
  if constexpr (std::is_same_v<T, record_of<Root>>) {
    written = detail::append_record<Root>(line, value, refusal, false);
  } else {
    written = detail::append_choice<*item<Root, choice_index<Root>>.list>(line, Root.node, value,
                                                                          refusal);
  }
  if (!written) return *std::move(refusal);
  return line;
}

// ---- the diagnostic form -----------------------------------------------------------

// The one-line form of records, values, lists and absent values: `Stop { id:
// None, all: true }`, `Some("myid")`, `["a", "b"]`.
class FormWriter {
 public:
  explicit FormWriter(std::string& out) : out_(out) {}

  void flag(bool value) { out_ += value ? "true" : "false"; }
  void absent() { out_ += "None"; }
  template <class T>
  void value(const T& value) {
    append_form(out_, value);
  }
  template <class T>
  void some(const T& value) {
    out_ += "Some(";
    this->value(value);
    out_ += ')';
  }
  template <class T>
  void list(const std::vector<T>& values) {
    out_ += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i != 0) out_ += ", ";
      value(values[i]);
    }
    out_ += ']';
  }
  // The record of the command `Def`.
  template <const auto& Def>
  void record(const record_of<Def>& record) {
    out_ += record_name<record_of<Def>>;
    bool first = true;
    each_item<Def>([&](auto at) {
      constexpr std::size_t k = decltype(at)::value;
      constexpr const auto& declared = item<Def, k>;
      using Item = std::remove_cvref_t<decltype(declared)>;
      if constexpr (is_bound<Item> || is_choice_item<Item>) {
        out_ += first ? " { " : ", ";
        first = false;
        if constexpr (is_bound<Item>) {
          out_ += Def.node.args[position<Def, k>].id;
          out_ += ": ";
          field_shape<typename Item::member_type>::visit(record.*(declared.member), *this);
        } else {
          out_ += "command: ";
          choice<*declared.list>(record.*(declared.member));
        }
      }
    });
    if (!first) out_ += " }";
  }
  // The record chosen among the subcommands of `List`; None when none was.
  template <const auto& List, class Chosen>
  void choice(const Chosen& chosen) {
    using Records = typename detail::choice_of<Chosen>::type;
    if constexpr (!std::is_same_v<Records, Chosen>) {
      if (chosen) {
        choice<List>(*chosen);
      } else {
        absent();
      }
    } else {
      [&]<std::size_t... I>(std::index_sequence<I...>) {
        (void)((chosen.index() == I && (one<List, I>(std::get<I>(chosen)), true)) || ...);
      }
      (std::make_index_sequence<std::variant_size_v<Records>>{});
    }
  }

 private:
  template <const auto& List, std::size_t I, class Record>
  void one(const Record& record) {
    if constexpr (std::is_same_v<Record, External>) {
      out_ += "External { name: ";
      value(record.name);
      out_ += ", words: ";
      list(record.words);
      out_ += " }";
    } else {
      this->record<List.template def<I>()>(record);
    }
  }

  std::string& out_;
};

// The diagnostic form of `value`: the record of the command `Def`, or the
// record it chooses (its choice's variant).
template <const auto& Def, class T>
std::string diagnostic_form(const T& value) {
  std::string out;
  FormWriter writer(out);
  if constexpr (std::is_same_v<T, record_of<Def>>) {
    writer.record<Def>(value);
  } else {
    writer.choice<*item<Def, choice_index<Def>>.list>(value);
  }
  return out;
}

// The diagnostic form of a value of a member's type other than a record.
template <class T>
std::string diagnostic_form(const T& value) {
  std::string out;
  FormWriter writer(out);
  field_shape<T>::visit(value, writer);
  return out;
}

}  // namespace cmdline
