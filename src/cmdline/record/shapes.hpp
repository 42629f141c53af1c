// The shapes of a record's members: for each, why it cannot hold an
// argument, how it is filled from a parse, written back as words and shown.
// What a conversion reads from (a level of a parse) and why it stops; the
// words of one level of the canonical command line.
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

#include "../fail/error.hpp"
#include "../read/matches.hpp"
#include "walk.hpp"

namespace cmdline {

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
  // What each argument of the command holds, as the rules see it; the
  // words of counts are kept in `counts`.
  [[nodiscard]] std::vector<detail::rules::Held> held(std::vector<std::string>& counts) const;
  // Conflicts, groups and requirements that depend on another argument.
  void check_rules();

  const Command& command_;
  std::vector<std::string> named_;       // options and flags, in field order
  std::vector<std::string> positional_;  // positional words, in order
  std::vector<std::string> trailing_;    // the trailing list
  std::vector<std::string_view> given_;  // ids of the arguments written
  std::vector<std::pair<std::string_view, std::string>> written_;  // ids and their words
  std::vector<std::string_view> negated_;                          // ids of the flags written false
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

}  // namespace cmdline
