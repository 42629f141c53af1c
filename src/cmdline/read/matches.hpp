// The result of parsing: what each level of the chosen command chain got.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "../define/definition.hpp"
#include "../define/values.hpp"

namespace cmdline {

struct Subcommand;
class MatchView;

// How messages name the type of a trailing list.
inline constexpr std::string_view list_type_name = "a list of text";

// Reading an argument as another type than its definition's is a
// programming fault, not a failure of a command line: it stops the program
// with "Mismatch between definition and access of `ID`. Could not read it as
// ACCESS, it is defined as DEFINED".
[[noreturn]] void definition_mismatch(std::string_view id, std::string_view access,
                                      std::string_view defined);
// How the mismatch names what an argument holds, of the type named `name`:
// that name, or for a list "a list of text", or "a list, each value NAME"
// of another type.
std::string held_type_name(std::string_view name, bool list);

// Values found for the arguments of one command, keyed by argument id, and
// the chosen subcommand with its own MatchSet.
//
// A MatchSet holds the whole chain of chosen commands in fixed inline room
// (a grammar deeper or wider than that spills to the heap), and refers to
// the parsed words and to the definitions: it must not outlive the argument
// vector it was parsed from.
//
// Reading an id as another type than its definition is a programming fault
// and aborts with "Mismatch between definition and access of `ID`...".
// An id the command does not define reads as absent.
class MatchSet {
 public:
  // Where an argument's value came from. A flag is true exactly when its
  // source is odd: given, or on by default.
  enum class Source : std::uint8_t {
    absent = 0,
    given = 1,        // on the command line
    defaulted = 2,    // the definition's default; a flag not given
    on = 3,           // a flag true unless given false, not given
    negated = 4,      // a flag given false: `--no-verify`
    environment = 6,  // its environment variable
    implicit = 8,     // an option given bare: its implicit value
    counted = 10,     // a counting flag given: `word` holds how often
    file = 12,        // the configuration file; a flag it sets false
    file_on = 13,     // a flag the configuration file sets true, or counts above 0
    // The default it takes when another argument is given
    // (`Arg::default_if_value`).
    conditional_default = 14,
  };

  // Where one argument's value is: a word of the vector (after the program
  // name), past `offset` bytes of spelling (`--name=`, `-m`), or the
  // definition's default. A trailing list runs from its word to the end; an
  // option of several values takes the words after its first. A value from
  // the environment or the configuration file is the `word`-th one this
  // parse read in either.
  // Trivial, so that the inline room costs nothing until used: Value{} is
  // an absent value.
  struct Value {
    std::uint32_t word;
    std::uint16_t offset;
    Source source;
  };

  static constexpr std::size_t inline_levels = 6;
  static constexpr std::size_t inline_values = 32;
  static constexpr std::size_t inline_repeats = 8;
  static constexpr std::uint16_t none = 0xFFFF;
  static constexpr std::uint16_t external = 0xFFFE;  // chosen: another program's command
  // Chosen, read for another tree (`read_as`): a subcommand that tree lacks.
  static constexpr std::uint16_t unknown = 0xFFFD;

  // Provided, not defaulted: a value-initialised MatchSet (as a variant
  // makes one) then leaves its inline room untouched instead of zeroing it.
  MatchSet() {}  // NOLINT(modernize-use-equals-default)
  // The root level of a parse of `words` (the vector after the program name).
  MatchSet(const Command& root, std::span<const std::string> words);
  MatchSet(MatchSet&&) noexcept;
  MatchSet& operator=(MatchSet&&) noexcept;
  MatchSet(const MatchSet&) = delete;
  MatchSet& operator=(const MatchSet&) = delete;
  ~MatchSet() = default;

  // Canonical name of the chosen subcommand, if any.
  [[nodiscard]] std::optional<std::string_view> subcommand_name() const;
  // Moves the chosen subcommand (name and MatchSet) out; afterwards none is chosen.
  [[nodiscard]] std::optional<Subcommand> take_subcommand();

  // True when the id has a value, given or defaulted (flags always have one).
  [[nodiscard]] bool contains(std::string_view id) const;
  [[nodiscard]] Source source(std::string_view id) const;

  // The value of `id` read as a T, the C++ type of its value type
  // (std::string for text, std::uint64_t, bool for a flag, ...).
  template <class T>
  [[nodiscard]] std::optional<T> get_one(std::string_view id) const {
    const int position = checked(id, &detail::type_identity<T>, false, value_traits<T>::name);
    if (position < 0) return std::nullopt;
    return view_get<T>(static_cast<std::size_t>(position));
  }

  // Every value of a list, in order: the words of a trailing list, or the
  // values of a repeated option or an option of several values, wherever
  // they came from; nothing when it has none.
  [[nodiscard]] std::optional<std::vector<std::string>> get_many(std::string_view id) const;

  // What the command line said that still works but should change: "'--recursive' is
  // deprecated; use '--recurse-submodules'", one line each, in the order given.
  [[nodiscard]] std::vector<std::string> warnings() const;

  // The arguments of this level's command.
  [[nodiscard]] std::span<const Arg> args() const;

  // Reading by position, for converters that know the grammar at compile time.
  [[nodiscard]] MatchView view() const;  // defined below MatchView

  // This parse from the level it presents, as the tree under `to` would
  // hold it: `MatchView::read_as`.
  [[nodiscard]] MatchSet read_as(const Command& to) const;
  // Forgets the chosen subcommand, as take_subcommand does, without moving it.
  void drop_subcommand() {
    if (level_ < count_) levels()[level_].chosen = none;
  }

  // ---- engine side --------------------------------------------------------
  // Levels are numbered from the root (0) down the chain of chosen commands.
  // Starts over with the root level for `root`, reading `words`.
  void start(const Command& root, std::span<const std::string> words) {
    words_ = words;
    level_ = 0;
    count_ = 0;
    used_ = 0;
    repeat_count_ = 0;
    if (spill_ || more_) [[unlikely]] {
      spill_.reset();
      more_.reset();
      repoint();
    }
    add_level(root);
  }
  // Adds a level for `command`, chosen as subcommand `position` of the
  // deepest level so far; returns its number.
  std::size_t push(const Command& command, std::uint16_t position) {
    levels()[count_ - 1].chosen = position;
    return add_level(command);
  }
  [[nodiscard]] Value& value(std::size_t level, std::size_t index) {
    return values()[levels()[level].first + index];
  }
  [[nodiscard]] bool has_chosen(std::size_t level) const { return levels()[level].chosen != none; }
  // The single value of argument `index` of `level`, as written, or its default.
  [[nodiscard]] std::string_view word_at(std::size_t level, std::size_t index) const {
    return word_of(levels()[level].command->args[index], values()[levels()[level].first + index]);
  }
  [[nodiscard]] const Command& command_at(std::size_t level) const {
    return *levels()[level].command;
  }
  [[nodiscard]] std::size_t levels_used() const { return count_; }
  // What the reader noted of a level: the arguments given (the first 64, one
  // bit each), and whether any value or option was given at all.
  void note(std::size_t level, std::uint64_t given, bool any_given) {
    levels()[level].given = given;
    levels()[level].any_given = any_given;
  }
  [[nodiscard]] std::uint64_t given_at(std::size_t level) const { return levels()[level].given; }
  [[nodiscard]] bool any_given_at(std::size_t level) const { return levels()[level].any_given; }
  // A further value of a repeatable argument, after the one in its Value:
  // in inline room for the first few, then on the heap.
  void add_repeat(std::size_t level, std::size_t index, Value value) {
    const Repeat repeat{static_cast<std::uint16_t>(level), static_cast<std::uint16_t>(index),
                        value};
    if (repeat_count_ < inline_repeats) {
      repeat_room_[repeat_count_] = repeat;
    } else {
      more().repeats.push_back(repeat);
    }
    ++repeat_count_;
  }
  // Records a value from the environment, or (`source` file or file_on)
  // from the configuration file; gives its Value.
  Value add_environment(std::string_view text, Source source = Source::environment) {
    auto& values = more().environment;
    values.push_back(text);
    return Value{
        .word = static_cast<std::uint32_t>(values.size() - 1), .offset = 0, .source = source};
  }
  // Records that word `word` used the deprecated spelling of `arg`.
  void add_warning(const Arg& arg, std::size_t word) {
    more().warnings.push_back(Warning{&arg, static_cast<std::uint32_t>(word)});
  }
  // The deepest level chose another program's command, named by word `word`.
  void choose_external(std::size_t word) {
    more().external_word = static_cast<std::uint32_t>(word);
    levels()[count_ - 1].chosen = external;
  }
  // The word (after the program name) that names another program's
  // command, when the deepest level chose one.
  [[nodiscard]] std::optional<std::size_t> external_word() const {
    if (count_ == 0 || levels()[count_ - 1].chosen != external) return std::nullopt;
    return more_->external_word;
  }

 private:
  friend class MatchView;
  struct Level {
    const Command* command;
    std::uint64_t given;   // see note()
    std::uint16_t first;   // its first value in the value list
    std::uint16_t chosen;  // position of its chosen subcommand, or none
    bool any_given;
  };
  struct Spill {
    std::vector<Level> levels;
    std::vector<Value> values;
  };
  struct Repeat {
    std::uint16_t level;
    std::uint16_t index;
    Value value;
  };
  struct Warning {
    const Arg* arg;
    std::uint32_t word;
  };
  // What only some grammars' parses have: made when first needed.
  struct More {
    std::vector<Repeat> repeats;                // beyond the inline room, in the order given
    std::vector<std::string_view> environment;  // values read there, or in the configuration file
    std::vector<Warning> warnings;
    std::uint32_t external_word = 0;
    std::string_view unknown_name;  // chosen `unknown`: the subcommand's name
  };
  More& more() {
    if (!more_) more_ = std::make_unique<More>();
    return *more_;
  }

  [[nodiscard]] const Level* levels() const { return level_room_; }
  [[nodiscard]] Level* levels() { return level_room_; }
  [[nodiscard]] const Value* values() const { return value_room_; }
  [[nodiscard]] Value* values() { return value_room_; }
  // Points the rooms at the inline arrays, or at the spilled ones.
  void repoint() {
    level_room_ = spill_ ? spill_->levels.data() : levels_.data();
    value_room_ = spill_ ? spill_->values.data() : values_.data();
  }
  [[nodiscard]] const Level& own() const { return levels()[level_]; }
  std::size_t add_level(const Command& command) {
    const std::size_t count = command.args.size();
    if (spill_ || count_ == inline_levels || used_ + count > inline_values) {
      return add_spilled_level(command);
    }
    // All zero is absent; zeroed four at a time (the room has slack for it).
    for (std::size_t i = 0; i < count; i += 4) {
      std::memset(static_cast<void*>(values_.data() + used_ + i), 0, 4 * sizeof(Value));
    }
    levels_[count_] =
        Level{.command = &command, .given = 0, .first = used_, .chosen = none, .any_given = false};
    used_ = static_cast<std::uint16_t>(used_ + count);
    return count_++;
  }
  std::size_t add_spilled_level(const Command& command);
  [[nodiscard]] int position_of(std::string_view id) const;
  // The position of `id` when it has a value, else -1; aborts when it is
  // not of the type (or list) the access reads.
  [[nodiscard]] int checked(std::string_view id, const void* type, bool list,
                            std::string_view access) const;
  template <class T>
  [[nodiscard]] std::optional<T> view_get(std::size_t position) const;
  [[nodiscard, gnu::always_inline]] std::string_view word_of(const Arg& arg,
                                                             const Value& value) const {
    if (value.source == Source::given) {
      const std::string& word = words_[value.word];
      return {word.data() + value.offset, word.size() - value.offset};
    }
    if (value.source == Source::defaulted) return arg.default_value;
    return other_word(arg, value);
  }
  // The value of an argument from the environment, the configuration file
  // or given bare.
  [[nodiscard]] std::string_view other_word(const Arg& arg, const Value& value) const;
  [[nodiscard]] MatchSet copy_from(std::uint8_t level) const;

  std::span<const std::string> words_{};
  std::uint8_t level_ = 0;          // the level this MatchSet presents
  std::uint8_t count_ = 0;          // levels recorded
  std::uint16_t used_ = 0;          // values recorded
  std::uint32_t repeat_count_ = 0;  // further values of repeatable arguments, in order
  std::array<Repeat, inline_repeats> repeat_room_;  // the first of them
  // Only the first count_ levels and used_ values hold anything.
  std::array<Level, inline_levels> levels_;
  std::array<Value, inline_values + 3> values_;
  std::unique_ptr<Spill> spill_;
  std::unique_ptr<More> more_;
  Level* level_room_ = levels_.data();
  Value* value_room_ = values_.data();
};

struct Subcommand {
  std::string_view name;
  MatchSet matches;
};

// One level of a MatchSet, read by position: argument `i` of the level's
// command, the chosen subcommand by its position in the command's list.
// A view into its MatchSet: valid while that lives and is not moved.
class MatchView {
 public:
  // False for the view of an empty MatchSet.
  [[nodiscard]] bool valid() const { return at_ < set_->count_; }
  [[nodiscard]] const Command& command() const { return *level().command; }
  // Position of the chosen subcommand in command().subcommands, or none,
  // external or unknown.
  [[nodiscard]] std::uint16_t chosen() const { return level().chosen; }
  // When chosen() is `MatchSet::unknown`: the name of the subcommand.
  [[nodiscard]] std::string_view unknown_name() const {
    return set_->more_ ? set_->more_->unknown_name : std::string_view{};
  }
  // This level and the chain of chosen commands below it, as a parse of the
  // tree under `to` would hold them: each argument of `to`'s commands has
  // the value of the argument with its id (a default as the word it is),
  // none when there is no such argument; a chosen subcommand is `to`'s of
  // the same name, or `MatchSet::unknown` when it has none. For reading the
  // parse of a tree built at run time into records declared at compile
  // time. An argument of another type or shape than its namesake in `to`
  // stops the program with the definition/access mismatch. It refers to
  // what this parse refers to.
  [[nodiscard]] MatchSet read_as(const Command& to) const;
  // The chosen subcommand's level; only when chosen() is not none.
  [[nodiscard]] MatchView child() const { return {*set_, static_cast<std::uint8_t>(at_ + 1)}; }
  [[nodiscard, gnu::always_inline]] MatchSet::Source source(std::size_t index) const {
    return value(index).source;
  }
  // The single value of argument `index` as written, or its default.
  [[nodiscard, gnu::always_inline]] std::string_view word(std::size_t index) const {
    return set_->word_of(command().args[index], value(index));
  }
  // The words of a trailing list argument.
  [[nodiscard]] std::span<const std::string> words(std::size_t index) const {
    return set_->words_.subspan(value(index).word);
  }
  // Every value of argument `index`, in the order given: one, or those of
  // a repeatable argument, or the words of an option of several values.
  [[nodiscard]] std::vector<std::string_view> values(std::size_t index) const;
  // The same, each given to `take(std::string_view)`, without a list.
  template <class Take>
  void each_value(std::size_t index, Take&& take) const;
  // How many values `values(index)` gives.
  [[nodiscard]] std::size_t value_count(std::size_t index) const;
  // How often a counting flag was given, or the count its environment
  // variable or the configuration file sets.
  [[nodiscard]] std::size_t count(std::size_t index) const {
    const MatchSet::Value& found = value(index);
    switch (found.source) {
      case MatchSet::Source::counted:
        return found.word;
      case MatchSet::Source::given:
        return 1U;
      case MatchSet::Source::environment:
      case MatchSet::Source::file:
      case MatchSet::Source::file_on:
        return static_cast<std::size_t>(read_value<std::uint64_t>(word(index)));
      case MatchSet::Source::absent:
      case MatchSet::Source::defaulted:
      case MatchSet::Source::on:
      case MatchSet::Source::negated:
      case MatchSet::Source::implicit:
      case MatchSet::Source::conditional_default:
        break;
    }
    return 0U;
  }
  // When chosen() is `MatchSet::external`: the word naming the other
  // program's command and every word after it.
  [[nodiscard]] std::span<const std::string> external_words() const {
    return set_->words_.subspan(set_->more_ ? set_->more_->external_word : set_->words_.size());
  }
  // The value of argument `index`, read as its type's C++ type T; absent
  // when the argument has none. The caller knows the type matches.
  template <class T>
  [[nodiscard]] std::optional<T> get(std::size_t index) const {
    const MatchSet::Value& found = value(index);
    if constexpr (std::is_same_v<T, bool>) {
      return (static_cast<unsigned>(found.source) & 1U) != 0;
    } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
      if (found.source == MatchSet::Source::absent) return std::nullopt;
      if (command().args[index].kind == ArgKind::trailing) {
        const auto list = words(index);
        return std::vector<std::string>(list.begin(), list.end());
      }
      std::vector<std::string> out;
      each_value(index, [&out](std::string_view one) { out.emplace_back(one); });
      return out;
    } else {
      if (found.source == MatchSet::Source::absent) return std::nullopt;
      // Read as its value type reads it, which may only tag T.
      const Arg& arg = command().args[index];
      const std::string_view word = set_->word_of(arg, found);
      T value{};
      if (arg.type->read != nullptr && arg.type->reads_as<T>()) {
        arg.type->read(word, &value);
      } else {
        read_into(value, word);
      }
      return value;
    }
  }

 private:
  friend class MatchSet;
  // The level's first value is found once, not at each read.
  MatchView(const MatchSet& set, std::uint8_t at)
      : set_(&set),
        values_(set.values() + (at < set.count_ ? set.levels()[at].first : 0U)),
        at_(at) {}
  [[nodiscard]] const MatchSet::Level& level() const { return set_->levels()[at_]; }
  [[nodiscard]] const MatchSet::Value& value(std::size_t index) const { return values_[index]; }

  const MatchSet* set_;
  const MatchSet::Value* values_;
  std::uint8_t at_;
};

inline MatchView MatchSet::view() const { return {*this, level_}; }

template <class Take>
void MatchView::each_value(std::size_t index, Take&& take) const {
  const MatchSet::Value& first = value(index);
  if (first.source == MatchSet::Source::absent) return;
  const Arg& arg = command().args[index];
  // A word of an argument with a delimiter holds several values.
  const auto give = [&arg, &take](std::string_view word) {
    if (arg.delimiter == '\0') {
      take(word);
      return;
    }
    while (true) {
      const std::size_t end = word.find(arg.delimiter);
      take(word.substr(0, end));
      if (end == std::string_view::npos) break;
      word.remove_prefix(end + 1);
    }
  };
  give(set_->word_of(arg, first));
  if (first.source == MatchSet::Source::given) {
    // The further words of an option of several values.
    for (std::size_t more = 1; more < arg.value_count(); ++more) {
      take(std::string_view(set_->words_[first.word + more]));
    }
  }
  const std::uint32_t repeats = set_->repeat_count_;
  for (std::uint32_t i = 0; i < repeats; ++i) {
    const MatchSet::Repeat& repeat = i < MatchSet::inline_repeats
                                         ? set_->repeat_room_[i]
                                         : set_->more_->repeats[i - MatchSet::inline_repeats];
    if (repeat.level == at_ && repeat.index == index) give(set_->word_of(arg, repeat.value));
  }
}

template <class T>
std::optional<T> MatchSet::view_get(std::size_t position) const {
  return view().get<T>(position);
}

// Where the value of an argument came from, as a program reports it.
enum class Origin : std::uint8_t { command_line, environment, config, default_value };

// How a report names an origin: "command line", "environment", "config" or
// "default".
std::string_view origin_name(Origin origin);

// An argument that has a value, and where the value came from.
struct ValueSource {
  const Arg* arg = nullptr;
  std::size_t level = 0;  // in the chain of chosen commands, from the level reported
  Origin origin = Origin::command_line;
  friend bool operator==(const ValueSource&, const ValueSource&) = default;
};

// Each argument of the chain of chosen commands of `matches` (the level it
// presents, then each chosen subcommand's, down) that has a value, in
// declaration order, and where the value came from: the command line
// (given, negated, counted or given bare), the environment, the
// configuration file, or the default (a declared one, or a flag on by
// default). A flag not given, a counting flag never given and an argument
// absent have none.
std::vector<ValueSource> value_sources(const MatchSet& matches);

}  // namespace cmdline
