// Declarative command and argument definitions.
//
// A grammar is constant data. Arguments and subcommands are declared in
// `inline constexpr` lists made by `cmdline::arguments(...)` and
// `cmdline::subcommands(...)`, which also build, at compile time, the hash
// tables the parser looks names and spellings up in: the cost of a look-up
// does not grow with the number of commands or options. A command node is a
// small aggregate of views over that data, meant for designated initialisers.
//
// Plain arrays of arguments or commands work as well (`.args = some_array`);
// their look-ups are scans.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "index.hpp"
#include "values.hpp"

namespace cmdline {

// How an argument appears on the command line.
enum class ArgKind : std::uint8_t {
  positional,  // a free word, filled in declaration order
  option,      // `--name VALUE` or `--name=VALUE` (and `-x VALUE` when it has a short name)
  flag,        // `--name`, no value; true when given
  trailing,    // the last positional: from its first word on, every word belongs to it
};

// Whether a word is read as an option (or as `--`) rather than as a value:
// it begins with '-' and is more than that. A lone "-" is an ordinary word.
constexpr bool looks_like_option(std::string_view word) {
  return word.size() >= 2 && word.front() == '-';
}

inline constexpr std::size_t max_conflicts = 4;

struct Candidate;         // complete.hpp
class CompletionRequest;  // complete.hpp
// A function of the program's that finds the values completion offers for
// an argument: see complete.hpp.
using Completer = std::vector<Candidate> (*)(const CompletionRequest& request);

struct Arg;

// The calls that declare an argument, each giving a changed copy: shared by
// an argument on its own (`Arg`) and one bound to the member of a record it
// fills (`Bound`, declare.hpp).
template <class Self>
struct ArgBuilder {
  [[nodiscard]] constexpr Self make_required() const {
    Self out = self();
    auto& copy = definition_of(out);
    copy.required = true;
    return out;
  }
  [[nodiscard]] constexpr Self with_default(std::string_view value) const {
    Self out = self();
    auto& copy = definition_of(out);
    copy.has_default = true;
    copy.default_value = value;
    return out;
  }
  // Declares that the help text already states the default, as in
  // "(default: 500)", so that help, the man page and completions do not add
  // "[default: 500]" after it. Only for an argument with a default, whose
  // help holds the value (checked by `validate`).
  [[nodiscard]] constexpr Self default_stated_in_help() const {
    Self out = self();
    auto& copy = definition_of(out);
    copy.default_in_help = true;
    return out;
  }
  // Its id otherwise than by default (a member's name): what records,
  // JSON and rules name it by.
  [[nodiscard]] constexpr Self with_id(std::string_view id) const {
    Self out = self();
    auto& copy = definition_of(out);
    copy.id = id;
    return out;
  }
  // Names its value otherwise than by default: `--max-count <N>`.
  [[nodiscard]] constexpr Self with_value_name(std::string_view name) const {
    Self out = self();
    auto& copy = definition_of(out);
    copy.value_name = name;
    return out;
  }
  [[nodiscard]] constexpr Self with_help(std::string_view text) const {
    Self out = self();
    auto& copy = definition_of(out);
    copy.help = text;
    return out;
  }
  [[nodiscard]] constexpr Self with_short(char letter) const {
    Self out = self();
    auto& copy = definition_of(out);
    copy.short_name = letter;
    return out;
  }
  [[nodiscard]] constexpr Self with_equals_required() const {
    Self out = self();
    auto& copy = definition_of(out);
    copy.require_equals = true;
    copy.special_value = true;
    return out;
  }
  // Only these texts are accepted (a text value); help, completions and
  // failures list them. `values` must be static data, e.g. a
  // `static constexpr std::string_view modes[] = {"fast", "slow"};`.
  [[nodiscard]] constexpr Self with_possible_values(
      std::span<const std::string_view> values) const {
    Self out = self();
    auto& copy = definition_of(out);
    copy.possible_values = values;
    return out;
  }
  // Declares that this argument may not be given together with `other`.
  // At most `max_conflicts` per argument; a further one is a compile error
  // in a constant expression.
  [[nodiscard]] constexpr Self conflicts_with(std::string_view other) const;  // rules/conflicts.hpp
  // An option that may be given bare, when it takes `value`; with a value
  // that only after `=`: `--color` or `--color=never`.
  [[nodiscard]] constexpr Self with_optional_value(std::string_view value) const {
    Self out = self();
    auto& copy = definition_of(out);
    copy.require_equals = true;
    copy.special_value = true;
    copy.has_implicit = true;
    copy.implicit_value = value;
    return out;
  }
  // An option given again adds a value: a list in the order given.
  [[nodiscard]] constexpr Self make_repeatable() const {
    Self out = self();
    auto& copy = definition_of(out);
    copy.repeatable = true;
    return out;
  }
  // A flag that counts: `-v -v`, `-vv` and `--verbose --verbose` give 2;
  // 0 when not given. Its type is the number it counts in.
  [[nodiscard]] constexpr Self make_counted(const ValueType* number = nullptr) const {
    Self out = self();
    auto& copy = definition_of(out);
    copy.counted = true;
    // Bound to a member, it counts in the member's type; else in `number`,
    // by default an unsigned 32-bit integer.
    if (number != nullptr) {
      copy.type = number;
    } else if (copy.type == cmdline::type<bool>) {
      copy.type = cmdline::type<std::uint32_t>;
    }
    copy.has_default = true;
    copy.default_value = "0";
    return out;
  }
  // A flag with a spelling that sets it false ("--no-verify"); the last one
  // given wins.
  [[nodiscard]] constexpr Self with_negation(std::string_view spelling) const {
    Self out = self();
    auto& copy = definition_of(out);
    copy.negation = spelling;
    return out;
  }
  // Falls back on the environment variable `name` when not given; an empty
  // variable counts as unset.
  [[nodiscard]] constexpr Self with_env(std::string_view name) const {
    Self out = self();
    auto& copy = definition_of(out);
    copy.env = name;
    return out;
  }
  // An old long spelling, still read with the same effect and a warning.
  [[nodiscard]] constexpr Self with_deprecated_spelling(std::string_view spelling) const {
    Self out = self();
    auto& copy = definition_of(out);
    copy.deprecated = spelling;
    return out;
  }
  // Required unless the argument `other` is given.
  [[nodiscard]] constexpr Self required_unless_given(
      std::string_view other) const;  // rules/required_unless.hpp
  // Several values, named in `names` (static data): `--set <KEY> <VALUE>`.
  [[nodiscard]] constexpr Self with_value_names(std::span<const std::string_view> names) const {
    Self out = self();
    auto& copy = definition_of(out);
    copy.value_names = names;
    if (!names.empty()) copy.value_name = names.front();
    copy.special_value = copy.special_value || names.size() > 1;
    return out;
  }
  [[nodiscard]] constexpr Self make_global() const {
    Self out = self();
    auto& copy = definition_of(out);
    copy.global = true;
    return out;
  }
  [[nodiscard]] constexpr Self make_hidden() const {
    Self out = self();
    auto& copy = definition_of(out);
    copy.hidden = true;
    return out;
  }
  // Listed in help under a heading of its own ("Output options").
  [[nodiscard]] constexpr Self with_heading(std::string_view title) const {
    Self out = self();
    auto& copy = definition_of(out);
    copy.heading = title;
    return out;
  }
  // A longer text than `with_help`'s, for `--help`, the man page and the
  // Markdown; `-h` and completion show the short one.
  [[nodiscard]] constexpr Self with_long_help(std::string_view text) const {
    Self out = self();
    auto& copy = definition_of(out);
    copy.long_help = text;
    return out;
  }
  // Given, it needs the argument `other` too (given, or from the
  // environment or a configuration file).
  [[nodiscard]] constexpr Self requires_given(std::string_view other) const;  // rules/requires.hpp
  // Required when the argument `other` has the value `value`, from
  // wherever it came.
  [[nodiscard]] constexpr Self required_if_equals(
      std::string_view other, std::string_view value) const;  // rules/required_if.hpp
  // Its default is `value` instead when the argument `other` is given.
  [[nodiscard]] constexpr Self with_default_if_given(
      std::string_view other, std::string_view value) const;  // rules/default_if.hpp
  // Each value given is a list split at `delimiter`: `--author ann,bob`.
  [[nodiscard]] constexpr Self with_value_delimiter(char delimiter) const {
    Self out = self();
    auto& copy = definition_of(out);
    copy.delimiter = delimiter;
    return out;
  }
  // A word after it that begins with '-' is its value, not an option.
  [[nodiscard]] constexpr Self allow_hyphen_values() const {
    Self out = self();
    auto& copy = definition_of(out);
    copy.hyphen_values = true;
    return out;
  }
  // Completion offers what the program's `completer` finds (complete.hpp);
  // it is called only while a completion request is answered.
  [[nodiscard]] constexpr Self with_completer(Completer function) const {
    Self out = self();
    auto& copy = definition_of(out);
    copy.completer = function;
    return out;
  }

 private:
  [[nodiscard]] constexpr Self self() const { return static_cast<const Self&>(*this); }
};

// What the engine knows of an argument.
struct Arg : ArgBuilder<Arg> {
  std::string_view id{};
  std::string_view long_name{};   // as written, e.g. "--session-id"; empty for positionals
  std::string_view value_name{};  // e.g. "SESSION_ID"; empty for flags
  std::string_view default_value{};
  std::string_view help{};
  std::array<std::string_view, max_conflicts> conflicts{};  // ids; the relation is symmetric
  std::span<const std::string_view> possible_values{};      // empty: any value of the type
  // What growing grammars declare; all empty for an argument that uses none.
  std::span<const std::string_view> value_names{};  // an option of several values, e.g. KEY VALUE
  std::string_view env{};                           // the environment variable it falls back on
  std::string_view implicit_value{};                // the value of the option given bare: `--color`
  std::string_view negation{};           // the spelling that sets a flag false: "--no-verify"
  std::string_view deprecated{};         // an old spelling still read, with a warning
  std::string_view required_unless{};    // the id of an argument that makes it not required
  std::string_view heading{};            // the help section it is listed under
  std::string_view long_help{};          // the longer help text, for --help and the documents
  std::string_view requires_arg{};       // the id of an argument it needs, given
  std::string_view required_if_arg{};    // required when the argument of this id...
  std::string_view required_if_value{};  // ...has this value
  std::string_view default_if_arg{};     // its default is another when the argument of this id...
  std::string_view default_if_value{};   // ...is given: this one
  Completer completer = nullptr;         // the program's completer of its values, if any
  ArgKind kind = ArgKind::positional;
  const ValueType* type = cmdline::type<std::string>;  // see values.hpp
  char short_name = '\0';                              // e.g. 'm' for "-m"; '\0' when none
  bool required = false;
  bool require_equals = false;  // an option that only accepts `--name=VALUE`
  bool has_default = false;
  bool default_in_help = false;  // the help text states the default: no "[default: ...]" added
  bool has_implicit = false;     // given bare, it takes `implicit_value`
  bool repeatable = false;       // may be given again: a list of values in order
  bool counted = false;          // a flag that counts how often it is given
  bool global = false;           // declared on the root, read at every level below it too
  bool hidden = false;           // read, but in no help, man page or completion
  bool special_value = false;    // its value is read the long way: `=` needed, or several words
  bool hyphen_values = false;    // a word after it beginning with '-' is its value
  char delimiter = '\0';         // each value given splits at it; '\0': none

  // How many words its value takes (an option's): 1 unless named otherwise.
  [[nodiscard]] constexpr std::size_t value_count() const {
    return value_names.size() > 1 ? value_names.size() : 1;
  }
  [[nodiscard]] constexpr bool takes_value() const { return kind != ArgKind::flag; }
  // Whether its values are a list: a trailing list, a repeatable argument,
  // or an option of several values.
  [[nodiscard]] constexpr bool is_list() const {
    return kind == ArgKind::trailing || repeatable || value_count() > 1;
  }
  [[nodiscard]] constexpr bool is_positional() const {
    return kind == ArgKind::positional || kind == ArgKind::trailing;
  }
};

// The definition a declaration call changes: an argument's own.
constexpr Arg& definition_of(Arg& arg) { return arg; }

// A positional word: `<VALUE_NAME>` when required, `[VALUE_NAME]` otherwise.
constexpr Arg positional(std::string_view id, std::string_view value_name,
                         const ValueType* type = cmdline::type<std::string>) {
  Arg arg;
  arg.id = id;
  arg.value_name = value_name;
  arg.possible_values = type->possible_values;
  arg.kind = ArgKind::positional;
  arg.type = type;
  return arg;
}

// The last positional, collecting every remaining word.
constexpr Arg trailing(std::string_view id, std::string_view value_name) {
  Arg arg;
  arg.id = id;
  arg.value_name = value_name;
  arg.kind = ArgKind::trailing;
  return arg;
}

// `--long VALUE` / `--long=VALUE`.
constexpr Arg option(std::string_view id, std::string_view long_name, std::string_view value_name,
                     const ValueType* type = cmdline::type<std::string>) {
  Arg arg = positional(id, value_name, type);
  arg.long_name = long_name;
  arg.kind = ArgKind::option;
  return arg;
}

// `--long`, no value.
constexpr Arg flag(std::string_view id, std::string_view long_name) {
  Arg arg;
  arg.id = id;
  arg.long_name = long_name;
  arg.kind = ArgKind::flag;
  arg.type = cmdline::type<bool>;
  return arg;
}

// ---- lists of arguments -------------------------------------------------------

// Which name of a subcommand an index slot holds: 0 its name, 1 + i its
// hidden alias i, this + i its visible alias i.
inline constexpr std::uint16_t visible_alias_variant = 0x8000;

// The variants of an argument's spellings in its index; built-ins that every
// command reads have targets of their own.
enum class SpellingOf : std::uint16_t { long_name = 0, short_name = 1 };
inline constexpr std::uint16_t help_target = 0xFFFE;  // `-h`, `--help`
// Spellings that mean more than their argument: a target at or above
// `special_target`. The argument's position is added to these.
inline constexpr std::uint16_t special_target = 0x4000;
inline constexpr std::uint16_t negation_target = 0x4000;    // "--no-verify"
inline constexpr std::uint16_t deprecated_target = 0x8000;  // "--recursive"

// Arguments of a command that go together: one of `members` (ids) at most,
// or any number when `multiple`; at least one when `required`. "Exactly
// one of" is required and not multiple.
struct ArgGroup {
  std::string_view id{};
  std::span<const std::string_view> members{};
  bool required = false;
  bool multiple = false;
};

// Sets of a command's arguments, one bit each, for the checks at the end of
// a command: a quick look at them finds the commands with nothing to report.
// Each rule sets the bits it needs (cmdline/rules/).
struct ArgMasks {
  // The bit of the argument `id` among the first 64 of `args`, or none.
  static constexpr std::uint64_t bit_of(std::span<const Arg> args, std::string_view id) {
    for (std::size_t i = 0; i < args.size() && i < 64; ++i) {
      if (args[i].id == id) return std::uint64_t{1} << i;
    }
    return 0;
  }

  std::uint64_t required = 0;     // must be given
  std::uint64_t defaulted = 0;    // has a default, or is a flag (false when absent)
  std::uint64_t on = 0;           // a flag on by default
  std::uint64_t negatable = 0;    // a flag with a spelling that gives it false
  std::uint64_t conflicting = 0;  // declares a conflict
  std::uint64_t partners = 0;     // named by a conflict
  // The declared conflicts, both bits of each, when there are few.
  static constexpr std::size_t quick_pairs = 4;
  std::array<std::uint64_t, quick_pairs> pairs{};
  // The positions of each pair: the argument that declares the conflict,
  // and the one it names (when both are among the first 64).
  std::array<std::uint8_t, quick_pairs> declarer{};
  std::array<std::uint8_t, quick_pairs> named{};
  std::size_t pair_count = 0;
  std::uint64_t conditional = 0;           // required unless another is given
  std::uint64_t rules = 0;                 // requires another, or required when another has a value
  std::uint64_t conditional_defaults = 0;  // defaults to another value when another is given
  std::uint64_t excuses = 0;  // the argument whose presence excuses the one conditional
  // The argument each rule of the first few arguments with rules names,
  // by position: the reading finds it without a search by id. The last
  // ones are never linked so.
  enum class Rule : std::uint8_t { requires_arg, required_if, default_if, required_unless };
  static constexpr std::size_t quick_links = 4;
  static constexpr std::uint8_t unlinked = 0xFF;
  struct Link {
    std::uint8_t arg = unlinked;
    std::array<std::uint8_t, 3> other{unlinked, unlinked, unlinked};
  };
  std::array<Link, quick_links> links{};
  std::uint64_t environment = 0;   // falls back on the environment
  std::uint64_t grouped = 0;       // member of a group
  std::uint64_t group_needed = 0;  // members of the one group that is required
  // The arguments that, holding a value, may break a rule (`rule_triggers`)
  // or bring another default (`default_triggers`); rules that may break
  // whatever is given (`rules_always`): a rule whose other argument's
  // default is the value it is required at, or one named by id.
  std::uint64_t rule_triggers = 0;
  std::uint64_t default_triggers = 0;
  bool rules_always = false;
  // Checked the long way always: more than 64 arguments, more than one
  // required group, or a group member the list lacks.
  bool slow = false;
  // Any of conditional, environment, grouped, on, rules or conditional
  // defaults: more to see to.
  bool more = false;

  // Whether a conflict may be among the `given`: a cheap look, the long way
  // when it says yes.
  [[nodiscard]] constexpr bool may_conflict(std::uint64_t given) const {
    if ((conflicting & given) == 0 || (partners & given) == 0) return false;
    if (pair_count > quick_pairs) return true;
    for (std::size_t i = 0; i < pair_count; ++i) {
      if ((given & pairs[i]) == pairs[i]) return true;
    }
    return false;
  }
  // The position of the argument that rule `rule` of argument `index`
  // names, or -1 when the list does not say (then it is found by id).
  [[nodiscard]] constexpr int linked(std::size_t index, Rule rule) const {
    for (const Link& link : links) {
      if (link.arg == index) {
        const auto slot = static_cast<std::size_t>(rule);
        if (slot >= link.other.size()) return -1;
        const std::uint8_t other = link.other[slot];
        return other == unlinked ? -1 : other;
      }
    }
    return -1;
  }
  // Whether an argument required unless another is given may be missing.
  [[nodiscard]] constexpr bool may_miss(std::uint64_t given) const {
    return (conditional & ~given) != 0 && (excuses & given) == 0;
  }

  // Made from the rules: see cmdline/rules/rules.hpp.
  static constexpr ArgMasks of(std::span<const Arg> args, std::span<const ArgGroup> groups = {});
};

// A command's arguments: a view of the definitions, and when declared with
// `arguments(...)` an index of their spellings.
class ArgList {
 public:
  constexpr ArgList() = default;
  constexpr ArgList(std::span<const Arg> args)  // NOLINT: implicit by design
      : args_(args), masks_(ArgMasks::of(args)) {}
  template <std::size_t N>
  constexpr ArgList(const Arg (&args)[N])  // NOLINT: implicit by design
      : args_(args), masks_(ArgMasks::of(args_)) {}
  constexpr ArgList(std::span<const Arg> args, Index index, std::span<const ArgGroup> groups = {})
      : args_(args), index_(index), groups_(groups), masks_(ArgMasks::of(args, groups)) {}

  [[nodiscard]] constexpr auto begin() const { return args_.begin(); }
  [[nodiscard]] constexpr auto end() const { return args_.end(); }
  [[nodiscard]] constexpr std::size_t size() const { return args_.size(); }
  [[nodiscard]] constexpr bool empty() const { return args_.empty(); }
  [[nodiscard]] constexpr const Arg* data() const { return args_.data(); }
  [[nodiscard]] constexpr const Arg& operator[](std::size_t i) const { return args_[i]; }
  [[nodiscard]] constexpr std::span<const Arg> span() const { return args_; }
  constexpr operator std::span<const Arg>() const { return args_; }  // NOLINT: implicit by design
  [[nodiscard]] constexpr const Index& index() const { return index_; }
  [[nodiscard]] constexpr const ArgMasks& masks() const { return masks_; }
  // The groups its arguments form.
  [[nodiscard]] constexpr std::span<const ArgGroup> groups() const { return groups_; }

 private:
  std::span<const Arg> args_{};
  Index index_{};
  std::span<const ArgGroup> groups_{};
  ArgMasks masks_{};
};

template <std::size_t N, std::size_t Room>
struct Arguments {
  std::array<Arg, N> list{};
  std::array<IndexSlot, Room> slots{};
  std::uint64_t seed = 0;
  std::span<const ArgGroup> groups{};
  ShortSpellings shorts{};
  bool has_shorts = false;

  constexpr operator ArgList() const {  // NOLINT: implicit by design
    return ArgList(std::span<const Arg>(list),
                   Index{.slots = slots,
                         .seed = seed,
                         .shift = index_shift(Room),
                         .shorts = has_shorts ? &shorts : nullptr},
                   groups);
  }
  // The same arguments, forming `groups` (static data):
  // `arguments({...}).with_groups(config_groups)`.
  [[nodiscard]] constexpr Arguments with_groups(std::span<const ArgGroup> more) const {
    Arguments copy = *this;
    copy.groups = more;
    return copy;
  }
  [[nodiscard]] constexpr auto begin() const { return list.begin(); }
  [[nodiscard]] constexpr auto end() const { return list.end(); }
  [[nodiscard]] constexpr std::size_t size() const { return N; }
  [[nodiscard]] constexpr const Arg& operator[](std::size_t i) const { return list[i]; }
};

namespace detail {

// Fills `slots` with the spellings of `list` (and `-h`/`--help`); the seed.
// The short ones only when `shorts` is false: a list that has them by
// their letter (`short_spellings`) looks them up there.
constexpr std::uint64_t index_arguments(std::span<const Arg> list, std::span<IndexSlot> slots,
                                        bool shorts = false) {
  return build_index(slots, [list, shorts](auto&& insert) {
    insert("--help", help_target, 0);
    if (!shorts) insert("-h", help_target, 1);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Arg& arg = list[i];
      if (arg.is_positional()) continue;
      const auto target = static_cast<std::uint16_t>(i);
      if (!arg.long_name.empty()) {
        insert(arg.long_name, target, static_cast<std::uint16_t>(SpellingOf::long_name));
      }
      if (arg.short_name != '\0' && !shorts) {
        // The spelling "-x" lives in no string: hashed from a local copy.
        const char spelled[2] = {'-', arg.short_name};
        insert(std::string_view(spelled, 2), target,
               static_cast<std::uint16_t>(SpellingOf::short_name));
      }
      if (!arg.negation.empty()) {
        insert(arg.negation, static_cast<std::uint16_t>(negation_target + target), 0);
      }
      if (!arg.deprecated.empty()) {
        insert(arg.deprecated, static_cast<std::uint16_t>(deprecated_target + target), 0);
      }
    }
  });
}

// Fills `out` with the short spellings of `list` (and `-h`). False, for a
// list that cannot have them: one too long to number its arguments by a
// byte, or one spelling a byte beyond ASCII.
constexpr bool short_spellings(std::span<const Arg> list, ShortSpellings& out) {
  for (std::uint8_t& slot : out) slot = no_short;
  out['h'] = short_help;
  if (list.size() >= short_help) return false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto letter = static_cast<unsigned char>(list[i].short_name);
    if (list[i].is_positional() || letter == 0) continue;
    if (letter >= short_letters) return false;
    out[letter] = static_cast<std::uint8_t>(i);
  }
  return true;
}

}  // namespace detail

// Room in the index of the spellings of `count` arguments: a long one, a
// negation and a deprecated one each, and `--help`; their short ones too
// when the list is too long to have them by their letter. (A list of short
// letters beyond ASCII has them in its index as well, and room enough
// still: the room is twice the keys.)
constexpr std::size_t argument_index_room(std::size_t count) {
  return index_room(count < short_help ? 3 * count + 2 : 4 * count + 2);
}

// The arguments of one command, in declaration order, with the index of
// their spellings (and of `-h`/`--help`): `arguments({positional(...), ...})`.
// For a grammar made without records; see declare.hpp for one bound to them.
template <std::size_t count>
constexpr auto arguments(const Arg (&args)[count]) {
  Arguments<count, argument_index_room(count)> out{};
  for (std::size_t i = 0; i < count; ++i) out.list[i] = args[i];
  out.has_shorts = detail::short_spellings(out.list, out.shorts);
  out.seed = detail::index_arguments(out.list, out.slots, out.has_shorts);
  return out;
}

// ---- commands -----------------------------------------------------------------

struct Command;

// A command line shown in help and the man page, and what it does.
struct Example {
  std::string_view line{};  // without the program name: `commit -am "Fix the parser"`
  std::string_view about{};
};

// A command's subcommands: a view of their nodes, and when declared with
// `subcommands(...)` an index of their names and aliases.
class CommandList {
 public:
  constexpr CommandList() = default;
  constexpr CommandList(std::span<const Command> commands)  // NOLINT: implicit by design
      : commands_(commands) {}
  template <std::size_t N>
  constexpr CommandList(const Command (&commands)[N])  // NOLINT: implicit by design
      : commands_(commands) {}
  constexpr CommandList(std::span<const Command> commands, Index index)
      : commands_(commands), index_(index) {}

  // Defined below, where Command is complete.
  [[nodiscard]] constexpr const Command* begin() const;
  [[nodiscard]] constexpr const Command* end() const;
  [[nodiscard]] constexpr const Command& operator[](std::size_t i) const;
  [[nodiscard]] constexpr std::size_t size() const { return commands_.size(); }
  [[nodiscard]] constexpr bool empty() const { return commands_.empty(); }
  [[nodiscard]] constexpr const Command* data() const { return commands_.data(); }
  [[nodiscard]] constexpr std::span<const Command> span() const { return commands_; }
  constexpr operator std::span<const Command>() const {  // NOLINT: implicit by design
    return commands_;
  }
  [[nodiscard]] constexpr const Index& index() const { return index_; }

 private:
  std::span<const Command> commands_{};
  Index index_{};
};

// One node of a command tree. Texts, arguments and subcommands are views of
// constant data, so a node is a small value that costs nothing to copy.
struct Command {
  std::string_view name{};
  std::string_view about{};
  bool hidden = false;
  std::span<const std::string_view> aliases{};  // hidden aliases; never listed in help
  std::string_view version{};                   // empty: no -V/--version at this level
  bool help_when_empty = false;                 // no value and no subcommand: fail with the help
  bool subcommand_required = false;             // fail when no subcommand was chosen
  ArgList args{};
  CommandList subcommands{};
  // What growing grammars declare; empty for a command that uses none.
  std::span<const std::string_view> visible_aliases{};  // accepted, and listed in help
  std::span<const Example> examples{};                  // shown in help and the man page
  std::string_view long_about{};  // a longer text than `about`, for --help and the documents
  // Chosen when none is given ("list" for `remote`); only with
  // `subcommand_required`, which it then always meets.
  std::string_view default_subcommand{};
  bool external_subcommands = false;  // an unknown word is another program's command
  // The program reads a word `@FILE` as the lines of FILE (its front end
  // calls `expand_response_files` before parsing): help, the man page and
  // completion say so. Of the root only.
  bool response_files = false;
  // The program reads a configuration file (its front end calls
  // `read_configuration` and hands the parse what it says): the file as
  // help and the documents name it, "${XDG_CONFIG_HOME:-~/.config}/vc/config.toml".
  // Of the root only.
  std::string_view config_file{};
  // The id of the root's option that names another configuration file,
  // which no configuration file may set; empty when none does.
  std::string_view config_option{};

  // The subcommand named or aliased `word`, or nullptr.
  [[nodiscard]] const Command* find_subcommand(std::string_view word) const {
    const int position = subcommand_position(word);
    return position < 0 ? nullptr : &subcommands[static_cast<std::size_t>(position)];
  }
  // Its position among the subcommands, or -1.
  [[nodiscard]] int subcommand_position(std::string_view word) const;
  // Whether it, or a command under it, takes other programs' commands.
  [[nodiscard]] bool takes_external() const;
  // The argument with id `id`, or nullptr.
  [[nodiscard]] const Arg* find_arg(std::string_view id) const;
  // The position of the argument spelled `spelling` ("--name" or "-x"),
  // `help_target` for `-h`/`--help`, its position plus `negation_target` or
  // `deprecated_target` for those spellings, or -1.
  [[nodiscard]] int find_spelling(std::string_view spelling) const;
  // The long spelling a target of `find_spelling` stands for.
  [[nodiscard]] constexpr std::string_view spelling_of(std::uint16_t target) const {
    if (target == help_target) return "--help";
    if (target >= deprecated_target) return args[target - deprecated_target].deprecated;
    if (target >= negation_target) return args[target - negation_target].negation;
    return args[target].long_name;
  }

 private:
  // The same for lists without an index.
  [[nodiscard]] int scan_subcommands(std::string_view word) const;
  [[nodiscard]] int scan_spellings(std::string_view spelling) const;
};

constexpr const Command* CommandList::begin() const { return commands_.data(); }
constexpr const Command* CommandList::end() const { return commands_.data() + commands_.size(); }
constexpr const Command& CommandList::operator[](std::size_t i) const {
  return commands_.data()[i];
}

inline int Command::subcommand_position(std::string_view word) const {
  const Index& index = subcommands.index();
  if (index.slots.empty()) return scan_subcommands(word);
  const IndexSlot* slot = index.find(word, [this](const IndexSlot& candidate) {
    const Command& command = subcommands[candidate.target];
    if (candidate.variant == 0) return command.name;
    if (candidate.variant >= visible_alias_variant) {
      return command.visible_aliases[candidate.variant - visible_alias_variant];
    }
    return command.aliases[candidate.variant - 1U];
  });
  return slot == nullptr ? -1 : static_cast<int>(slot->target);
}

inline int Command::find_spelling(std::string_view spelling) const {
  // A short spelling by its letter, where the list has them so.
  const ShortSpellings* shorts = args.index().shorts;
  if (shorts != nullptr && spelling.size() == 2 && spelling[0] == '-') {
    const auto letter = static_cast<unsigned char>(spelling[1]);
    if (letter >= short_letters) return -1;
    const std::uint8_t position = (*shorts)[letter];
    return position == no_short ? -1 : position == short_help ? help_target : position;
  }
  const Index& index = args.index();
  if (index.slots.empty()) return scan_spellings(spelling);
  // Only a name longer than sixteen bytes is compared in full: a long spelling.
  const IndexSlot* slot = index.find(
      spelling, [this](const IndexSlot& candidate) { return spelling_of(candidate.target); });
  return slot == nullptr ? -1 : static_cast<int>(slot->target);
}

template <std::size_t N, std::size_t Room>
struct Subcommands {
  std::array<Command, N> list{};
  std::array<IndexSlot, Room> slots{};
  std::uint64_t seed = 0;

  constexpr operator CommandList() const {  // NOLINT: implicit by design
    return CommandList(std::span<const Command>(list),
                       Index{.slots = slots, .seed = seed, .shift = index_shift(Room)});
  }
  [[nodiscard]] constexpr auto begin() const { return list.begin(); }
  [[nodiscard]] constexpr auto end() const { return list.end(); }
  [[nodiscard]] constexpr std::size_t size() const { return N; }
  [[nodiscard]] constexpr const Command& operator[](std::size_t i) const { return list[i]; }
};

// Keys of one list of subcommands: names, aliases and visible aliases.
template <std::size_t N, std::size_t Room>
constexpr std::uint64_t index_commands(const std::array<Command, N>& list,
                                       std::array<IndexSlot, Room>& slots) {
  return detail::build_index(std::span<IndexSlot>(slots), [&list](auto&& insert) {
    for (std::size_t i = 0; i < N; ++i) {
      const auto target = static_cast<std::uint16_t>(i);
      insert(list[i].name, target, 0);
      for (std::size_t a = 0; a < list[i].aliases.size(); ++a) {
        insert(list[i].aliases[a], target, static_cast<std::uint16_t>(a + 1));
      }
      for (std::size_t a = 0; a < list[i].visible_aliases.size(); ++a) {
        insert(list[i].visible_aliases[a], target,
               static_cast<std::uint16_t>(visible_alias_variant + a));
      }
    }
  });
}

// Subcommands in declaration order (also their order in help), with the
// index of their names and aliases: `subcommands({setup, poll, ...})`. Room
// is kept for as many aliases as commands; more aliases than that is a
// compile error.
template <std::size_t count>
constexpr auto subcommands(const Command (&commands)[count]) {
  Subcommands<count, index_room(2 * count)> out{};
  for (std::size_t i = 0; i < count; ++i) out.list[i] = commands[i];
  std::size_t keys = 0;
  for (const Command& command : out.list) {
    keys += 1 + command.aliases.size() + command.visible_aliases.size();
  }
  if (keys > 2 * count) throw "more aliases than subcommands: the index has no room";  // NOLINT
  out.seed = index_commands(out.list, out.slots);
  return out;
}

// The same, from an array of nodes made elsewhere (a generated grammar).
template <std::size_t N>
constexpr auto subcommands_of(const std::array<Command, N>& commands) {
  Subcommands<N, index_room(2 * N)> out{.list = commands};
  out.seed = index_commands(out.list, out.slots);
  return out;
}

}  // namespace cmdline

// The masks, made from the rules, which need the definitions above.
#include "../rules/rules.hpp"  // IWYU pragma: export
