// Records: the typed values a command line becomes, and everything written
// once against them: their conversion from a parse, the check that they
// match their commands, their canonical command line and their diagnostic
// form.
//
// A record is a plain struct with a static `fields()` that lists its fields
// in the order of its command's arguments, and the name of its command:
//
//   struct Send {
//     static constexpr std::string_view variant_name = "Send", command_name = "send";
//     std::string target;
//     std::optional<std::string> from;
//     bool deferred = false;
//     static constexpr auto fields() {
//       return std::tuple{cmdline::field("target", &Send::target),
//                         cmdline::field("from", &Send::from),
//                         cmdline::field("deferred", &Send::deferred)};
//     }
//   };
//
// The subcommands of a command are a `std::variant` of their records in the
// order of its subcommands, held by a field of the parent's record (an
// optional variant when none may be chosen). A field's type gives its shape,
// and each shape is one specialisation of `field_shape` below:
//   bool                      a flag: true when given
//   T                         a value that is always there: required, or defaulted
//   std::optional<T>          a value that may be absent
//   std::vector<T>            a trailing list; empty when not given
//   std::variant<R...>        the chosen subcommand's record
//   std::optional<variant>    the same, absent when none was chosen
// where T is any type with `value_traits` (values.hpp).
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "../define/definition.hpp"
#include "../define/validate.hpp"
#include "../define/values.hpp"
#include "../fail/error.hpp"
#include "../read/matches.hpp"

namespace cmdline {

template <class Record, class T>
struct Field {
  using type = T;
  std::string_view name;  // the id of the argument that fills it
  T Record::*member;
};

template <class Record, class T>
constexpr Field<Record, T> field(std::string_view name, T Record::*member) {
  return {name, member};
}

// Calls `visit(field)` for each field of `Record` in order; a visit that
// returns false stops the walk, which then gives false.
template <class Record, class Visit>
constexpr bool each_field(Visit&& visit) {
  return std::apply(
      [&visit](const auto&... fields) {
        const auto one = [&visit](const auto& field) {
          if constexpr (std::is_void_v<decltype(visit(field))>) {
            visit(field);
            return true;
          } else {
            return static_cast<bool>(visit(field));
          }
        };
        (void)one;  // a record may have no fields
        return (true && ... && one(fields));
      },
      Record::fields());
}

// The record of another program's command, in a grammar that lets an
// unknown word name one (`Command::external_subcommands`): that word, and
// every word after it as given. The last alternative of its parent's
// variant of records.
struct External {
  static constexpr std::string_view variant_name = "External", command_name{};
  std::string name;
  std::vector<std::string> words;
  bool operator==(const External&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("name", &External::name), field("words", &External::words)};
  }
};

// Whether a variant of records ends with the record of another program's command.
template <class Variant>
constexpr bool ends_with_external = false;
template <class... Records>
constexpr bool ends_with_external<std::variant<Records...>> =
    std::is_same_v<std::tuple_element_t<sizeof...(Records) - 1, std::tuple<Records...>>, External>;

// Whether a record's field type holds a chosen subcommand.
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

// ---- reading a parse ---------------------------------------------------------------

// Why a conversion stopped, made into an Error only when it happens.
struct ConversionStop {
  enum class Why : std::uint8_t { none, missing_argument, no_subcommand, unknown_subcommand };
  Why why = Why::none;
  std::string_view name{};  // the id missing, or the subcommand unknown

  explicit operator bool() const { return why != Why::none; }
};

// The failure a conversion stop stands for.
Error conversion_error(const ConversionStop& stop);

// One level of a parse as a record reads it. A level of the tree the
// records were checked against is read by position: field i is argument i.
struct ByPosition {
  static constexpr bool own = true;
  MatchView view;

  // The position of the argument that fills the field declared at
  // `position` with id `id`; -1 when the command has none.
  template <class Value>
  [[nodiscard]] int position(std::size_t position, std::string_view /*id*/, bool /*list*/) const {
    return static_cast<int>(position);
  }
  [[nodiscard]] ByPosition child() const { return {view.child()}; }
};

// A level of any other tree is read by id, and an argument whose type
// disagrees with its field is the definition/access mismatch.
struct ById {
  static constexpr bool own = false;
  MatchView view;

  template <class Value>
  [[nodiscard]] int position(std::size_t /*position*/, std::string_view id, bool list) const {
    return position_of(id, &detail::type_identity<Value>, list, value_traits<Value>::name);
  }
  [[nodiscard]] ById child() const { return {view.child()}; }

 private:
  [[nodiscard]] int position_of(std::string_view id, const void* type, bool list,
                                std::string_view access) const;
};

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
  std::optional<Error> refusal_;
  bool gap_ = false;  // an optional positional was left out
};

// ---- shapes ------------------------------------------------------------------------

// Everything done to a field of type T, by its shape: whether an argument
// fills it (`fills`), filling it from a parse (`fill`), writing it back as
// words (`write`), and showing it to a visitor (`visit`) that has
//   flag(bool), value(const V&) and some(const V&) (a present optional) for
//   any value type V, absent(), list(const std::vector<V>&), and
//   record(const R&) for a chosen subcommand's record.
template <class T>
struct field_shape;

template <class Record, class Source>
ConversionStop fill_record(Record& record, const Source& source);
template <class Variant, class Source>
ConversionStop fill_choice(Variant& target, const Source& source);

// A value that is always there; or how often a counting flag was given.
template <class T>
struct field_shape {
  static constexpr bool takes_argument = true;
  static constexpr bool fills(const Arg& arg) {
    if (arg.counted) return std::is_integral_v<T> && arg.type->reads_as<T>();
    return (arg.kind == ArgKind::positional || arg.kind == ArgKind::option) &&
           arg.type->reads_as<T>() && (arg.required || arg.has_default) && !arg.is_list();
  }
  template <class Source>
  [[gnu::always_inline]] static ConversionStop fill(T& target, const Source& source,
                                                    std::size_t position, std::string_view id) {
    const int at = source.template position<T>(position, id, false);
    if (at < 0) return {.why = ConversionStop::Why::missing_argument, .name = id};
    const MatchSet::Source from = source.view.source(static_cast<std::size_t>(at));
    if (from == MatchSet::Source::absent) {
      return {.why = ConversionStop::Why::missing_argument, .name = id};
    }
    if constexpr (std::is_integral_v<T>) {
      if (from == MatchSet::Source::counted) {
        target = static_cast<T>(source.view.count(static_cast<std::size_t>(at)));
        return {};
      }
    }
    read_into(target, source.view.word(static_cast<std::size_t>(at)));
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
  static constexpr bool takes_argument = true;
  static constexpr bool fills(const Arg& arg) { return arg.kind == ArgKind::flag; }
  template <class Source>
  [[gnu::always_inline]] static ConversionStop fill(bool& target, const Source& source,
                                                    std::size_t position, std::string_view id) {
    const int at = source.template position<bool>(position, id, false);
    // Given, or on by default; not negated, nor defaulted off.
    target = at >= 0 &&
             (static_cast<unsigned>(source.view.source(static_cast<std::size_t>(at))) & 1U) != 0;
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
  static constexpr bool takes_argument = true;
  static constexpr bool fills(const Arg& arg) {
    return (arg.kind == ArgKind::positional || arg.kind == ArgKind::option) &&
           arg.type->reads_as<T>() && !arg.required && !arg.has_default;
  }
  template <class Source>
  [[gnu::always_inline]] static ConversionStop fill(std::optional<T>& target, const Source& source,
                                                    std::size_t position, std::string_view id) {
    const int at = source.template position<T>(position, id, false);
    if (at >= 0 && source.view.source(static_cast<std::size_t>(at)) != MatchSet::Source::absent) {
      const std::string_view word = source.view.word(static_cast<std::size_t>(at));
      if constexpr (std::is_same_v<T, std::string>) {
        target.emplace(word);
      } else {
        read_into(target.emplace(), word);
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
  static constexpr bool takes_argument = true;
  static constexpr bool fills(const Arg& arg) {
    if (arg.kind == ArgKind::trailing || arg.value_count() > 1) {
      return std::is_same_v<T, std::string> && arg.type->reads_as<T>();
    }
    return arg.repeatable && arg.type->reads_as<T>();
  }
  template <class Source>
  [[gnu::always_inline]] static ConversionStop fill(std::vector<T>& target, const Source& source,
                                                    std::size_t position, std::string_view id) {
    const int at = source.template position<T>(position, id, true);
    if (at < 0 || source.view.source(static_cast<std::size_t>(at)) == MatchSet::Source::absent) {
      return {};
    }
    const auto index = static_cast<std::size_t>(at);
    if (source.view.command().args[index].kind == ArgKind::trailing) {
      if constexpr (std::is_same_v<T, std::string>) {
        const auto words = source.view.words(index);
        target.assign(words.begin(), words.end());
      }
      return {};
    }
    for (const std::string_view word : source.view.values(index)) {
      read_into(target.emplace_back(), word);
    }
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

template <class... Records>
struct field_shape<std::variant<Records...>> {
  static constexpr bool takes_argument = false;
  template <class Visitor>
  static void visit(const std::variant<Records...>& value, Visitor&& visitor) {
    std::visit([&visitor](const auto& record) { visitor.record(record); }, value);
  }
};

template <class... Records>
struct field_shape<std::optional<std::variant<Records...>>> {
  static constexpr bool takes_argument = false;
  template <class Visitor>
  static void visit(const std::optional<std::variant<Records...>>& value, Visitor&& visitor) {
    if (value) {
      field_shape<std::variant<Records...>>::visit(*value, visitor);
    } else {
      visitor.absent();
    }
  }
};

template <class F>
using field_type = typename std::remove_cvref_t<F>::type;

// ---- conversion --------------------------------------------------------------------

namespace detail {

template <class T>
struct choice_of {
  using type = T;
};
template <class T>
struct choice_of<std::optional<T>> {
  using type = T;
};

template <class Variant, std::size_t... I>
constexpr std::size_t index_of_command(std::string_view name,
                                       std::index_sequence<I...> /*unused*/) {
  std::size_t index = sizeof...(I);
  (void)((name == std::variant_alternative_t<I, Variant>::command_name && (index = I, true)) ||
         ...);
  return index;
}

// Makes `target` hold alternative `index`, filled from `source`.
template <class Target, class Variant, class Source, std::size_t... I>
ConversionStop emplace_record(Target& target, std::size_t index, const Source& source,
                              std::index_sequence<I...> /*unused*/) {
  using Filler = ConversionStop (*)(Target&, const Source&);
  static constexpr Filler fillers[] = {[](Target& into, const Source& from) {
    auto& record = [&into]() -> auto& {
      if constexpr (std::is_same_v<Target, Variant>) {
        return into.template emplace<I>();
      } else {
        return std::get<I>(into.emplace(std::in_place_index<I>));
      }
    }
    ();
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(record)>, External>) {
      // `from` is the level that chose it: its words are the command's.
      const auto words = from.view.external_words();
      record.name = words.front();
      record.words.assign(words.begin() + 1, words.end());
      return ConversionStop{};
    } else {
      return fill_record(record, from);
    }
  }...};
  return fillers[index](target, source);
}

}  // namespace detail

// Fills `record` from the level `source`: field i from argument i, and a
// field of subcommands from the subcommand chosen there.
template <class Record, class Source>
ConversionStop fill_record(Record& record, const Source& source) {
  ConversionStop stop;
  std::size_t position = 0;
  each_field<Record>([&](const auto& field) {
    using T = field_type<decltype(field)>;
    if constexpr (is_choice<T>::value) {
      stop = fill_choice(record.*field.member, source);
    } else {
      stop = field_shape<T>::fill(record.*field.member, source, position++, field.name);
    }
    return !stop;
  });
  return stop;
}

// Fills `target` (a variant of records, or an optional one) with the
// record of the subcommand chosen at `source`. An optional one is left
// absent when none was chosen, or one that is not among its records.
template <class Variant, class Source>
ConversionStop fill_choice(Variant& target, const Source& source) {
  using Records = typename detail::choice_of<Variant>::type;
  constexpr bool optional = !std::is_same_v<Records, Variant>;
  constexpr auto all = std::make_index_sequence<std::variant_size_v<Records>>{};
  const MatchView& view = source.view;
  const std::uint16_t chosen = view.chosen();
  if (chosen == MatchSet::none) {
    if constexpr (optional) return {};
    return {.why = ConversionStop::Why::no_subcommand};
  }
  if (chosen == MatchSet::external) {
    if constexpr (ends_with_external<Records>) {
      return detail::emplace_record<Variant, Records>(target, std::variant_size_v<Records> - 1,
                                                      source, all);
    }
    if constexpr (optional) return {};
    return {.why = ConversionStop::Why::unknown_subcommand, .name = view.external_words().front()};
  }
  std::size_t index = chosen;
  if constexpr (!Source::own) {
    const std::string_view name = view.command().subcommands[chosen].name;
    index = detail::index_of_command<Records>(name, all);
    if (index == std::variant_size_v<Records>) {
      if constexpr (optional) return {};
      return {.why = ConversionStop::Why::unknown_subcommand, .name = name};
    }
  }
  return detail::emplace_record<Variant, Records>(target, index, source.child(), all);
}

// Fills `target`, a record or a choice of records of the command `node`,
// from `view`: by position when `view` was read for `node`, else by id.
template <class Target>
ConversionStop fill_from(Target& target, const MatchView& view, const Command& node) {
  const auto fill = [&target](const auto& source) {
    if constexpr (is_choice<Target>::value) {
      return fill_choice(target, source);
    } else {
      return fill_record(target, source);
    }
  };
  return &view.command() == &node ? fill(ByPosition{view}) : fill(ById{view});
}

// Takes the subcommand chosen in `matches` out, as a record of `Variant`.
// Its records are those of the subcommands of `node`: `matches` read for
// `node` is read by position; matches of another tree by name and id.
template <class Variant>
std::variant<Variant, Error> take_choice(MatchSet& matches, const Command& node) {
  const MatchView view = matches.view();
  if (!view.valid()) return conversion_error({.why = ConversionStop::Why::no_subcommand});
  std::variant<Variant, Error> result;
  const ConversionStop stop = fill_from(std::get<Variant>(result), view, node);
  matches.drop_subcommand();
  if (stop) result = conversion_error(stop);
  return result;
}

// ---- checks ---------------------------------------------------------------------------

namespace detail {

template <class Variant>
constexpr Problem records_match(const CommandList& nodes, const CommandPath& path);

template <class Record>
constexpr Problem record_matches(const Command& command, CommandPath path) {
  path.names[path.size++] = command.name;
  Problem problem;
  const auto mistake = [&](std::string_view what, std::string_view field) -> Problem& {
    problem = at_command(path);
    problem << ", record " << Record::variant_name;
    if (!field.empty()) problem << ", field '" << field << "'";
    problem << ": " << what;
    return problem;
  };
  if (command.name != Record::command_name) return mistake("names another command", {});
  std::size_t position = 0;
  each_field<Record>([&](const auto& field) {
    using T = field_type<decltype(field)>;
    if constexpr (is_choice<T>::value) {
      using Records = typename choice_of<T>::type;
      if (command.subcommands.empty()) {
        mistake("a field of subcommands belongs to a command of subcommands only", field.name);
      } else if (position != command.args.size()) {
        mistake("the field of subcommands comes after the fields of every argument", field.name);
      } else if (!is_optional<T>::value && !command.subcommand_required &&
                 !(command.help_when_empty && command.args.empty())) {
        mistake("the command may be run without a subcommand, so the field is a std::optional",
                field.name);
      } else if (ends_with_external<Records> != command.external_subcommands) {
        mistake(command.external_subcommands
                    ? "its records end with cmdline::External, for another program's command"
                    : "cmdline::External is for a command with external subcommands",
                field.name);
      } else {
        problem = records_match<Records>(command.subcommands, path);
      }
    } else {
      if (position >= command.args.size()) {
        mistake("the command has no argument in this position", field.name);
      } else if (command.args[position].id != field.name) {
        mistake("the argument in this position has another id", field.name);
      } else if (!field_shape<T>::fills(command.args[position])) {
        mistake("the argument does not fill a field of this type", field.name);
      }
      ++position;
    }
    return problem.ok();
  });
  if (problem.ok() && position != command.args.size()) {
    mistake("the command has more arguments than the record has fields", {});
  }
  return problem;
}

// The i-th alternative of `Variant` is the record of the i-th node.
template <class Variant>
constexpr Problem records_match(const CommandList& nodes, const CommandPath& path) {
  Problem problem;
  constexpr std::size_t records =
      std::variant_size_v<Variant> - (ends_with_external<Variant> ? 1 : 0);
  if (nodes.size() != records) {
    problem = at_command(path);
    problem << ": its subcommands are not one for each record";
    return problem;
  }
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (void)((problem = record_matches<std::variant_alternative_t<I, Variant>>(nodes[I], path),
            problem.ok()) &&
           ...);
  }
  (std::make_index_sequence<records>{});
  return problem;
}

}  // namespace detail

// The first mismatch between `Record` and the command `node`, and between
// the records of its subcommands and theirs: names, order, ids and field
// types.
template <class Record>
constexpr Problem check_record(const Command& node) {
  return detail::record_matches<Record>(node, {});
}

// ---- the canonical command line -------------------------------------------------------

namespace detail {

template <class Record>
bool append_record(std::vector<std::string>& line, const Command& command, const Record& record,
                   std::optional<Error>& refusal, bool named = true);

template <class Variant>
bool append_choice(std::vector<std::string>& line, const Command& parent, const Variant& chosen,
                   std::optional<Error>& refusal) {
  if constexpr (is_choice<Variant>::value &&
                !std::is_same_v<typename choice_of<Variant>::type, Variant>) {
    return !chosen || append_choice(line, parent, *chosen, refusal);
  } else {
    return std::visit(
        [&](const auto& record) {
          if constexpr (std::is_same_v<std::remove_cvref_t<decltype(record)>, External>) {
            // Another program's command, as it was given.
            line.push_back(record.name);
            line.insert(line.end(), record.words.begin(), record.words.end());
            return true;
          } else {
            return append_record(line, parent.subcommands[chosen.index()], record, refusal);
          }
        },
        chosen);
  }
}

template <class Record>
bool append_record(std::vector<std::string>& line, const Command& command, const Record& record,
                   std::optional<Error>& refusal, bool named) {
  ArgvLevel level(command);
  std::size_t position = 0;
  each_field<Record>([&](const auto& field) {
    using T = field_type<decltype(field)>;
    if constexpr (!is_choice<T>::value) {
      field_shape<T>::write(level, command.args[position++], record.*field.member);
    }
  });
  if (named) line.emplace_back(command.name);
  if (!level.append_to(line, refusal)) return false;
  // The chosen subcommand, after this level's words.
  return each_field<Record>([&](const auto& field) {
    using T = field_type<decltype(field)>;
    if constexpr (is_choice<T>::value) {
      return append_choice(line, command, record.*field.member, refusal);
    } else {
      return true;
    }
  });
}

}  // namespace detail

// The canonical command line of `chosen`, a record of a subcommand of
// `root` (its first word `program`), which parsing reads back into an equal
// record: flags only when set; options with a value, a default one
// included, as the single word `--name=VALUE`; absent optionals not at all.
// Positional words keep their order, after them come options and flags,
// then the trailing list. When a positional or trailing word begins with
// '-', options and flags come first, then `--`, then the other words.
// A record no command line gives (a text that is not UTF-8, an empty path,
// conflicting flags both set, an absent optional positional before a given
// one) gives the failure its command line would meet.
// `chosen` may also be the record of `root` itself, with its own fields
// (global arguments) and its choice of subcommand.
template <class Variant>
std::variant<std::vector<std::string>, Error> to_argv(const Command& root, std::string_view program,
                                                      const Variant& chosen) {
  std::vector<std::string> line{std::string(program)};
  std::optional<Error> refusal;
  bool written = false;
  if constexpr (is_choice<Variant>::value) {
    written = detail::append_choice(line, root, chosen, refusal);
  } else {
    written = detail::append_record(line, root, chosen, refusal, false);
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
  template <class Record>
  void record(const Record& record) {
    out_ += Record::variant_name;
    bool first = true;
    each_field<Record>([&](const auto& field) {
      out_ += first ? " { " : ", ";
      first = false;
      out_ += field.name;
      out_ += ": ";
      field_shape<field_type<decltype(field)>>::visit(record.*field.member, *this);
    });
    if (!first) out_ += " }";
  }

 private:
  std::string& out_;
};

// The diagnostic form of a record, or of a value of any field's type.
template <class T>
std::string diagnostic_form(const T& value) {
  std::string out;
  FormWriter writer(out);
  if constexpr (requires { T::fields(); }) {
    writer.record(value);
  } else {
    field_shape<T>::visit(value, writer);
  }
  return out;
}

}  // namespace cmdline
