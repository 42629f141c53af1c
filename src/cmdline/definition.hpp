// Declarative command and argument definitions.
//
// Arguments are literal data: a grammar declares them in `static constexpr`
// arrays, so a command tree built per call only holds views of static
// storage. Commands are plain aggregates meant for designated initialisers.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace cmdline {

// How an argument appears on the command line.
enum class ArgKind : std::uint8_t {
  positional,  // a free word, filled in declaration order
  option,      // `--name VALUE` or `--name=VALUE` (and `-x VALUE` when it has a short name)
  flag,        // `--name`, no value; true when given
  trailing,    // the last positional: from its first word on, every word belongs to it
};

// What a value must look like.
enum class ValueType : std::uint8_t {
  text,  // valid UTF-8, taken as given
  u64,   // decimal digits, optional leading '+', 0..2^64-1
  u32,   // decimal digits, optional leading '+', 0..2^32-1
  path,  // any bytes, but never empty
  flag,  // no value at all
};

inline constexpr std::size_t max_conflicts = 4;

struct Arg {
  std::string_view id{};
  std::string_view long_name{};   // as written, e.g. "--session-id"; empty for positionals
  std::string_view value_name{};  // e.g. "SESSION_ID"; empty for flags
  std::string_view default_value{};
  std::string_view help{};
  std::array<std::string_view, max_conflicts> conflicts{};  // ids; the relation is symmetric
  ArgKind kind = ArgKind::positional;
  ValueType type = ValueType::text;
  char short_name = '\0';  // e.g. 'm' for "-m"; '\0' when none
  bool required = false;
  bool require_equals = false;  // an option that only accepts `--name=VALUE`
  bool has_default = false;

  [[nodiscard]] constexpr Arg make_required() const {
    Arg copy = *this;
    copy.required = true;
    return copy;
  }
  [[nodiscard]] constexpr Arg with_default(std::string_view value) const {
    Arg copy = *this;
    copy.has_default = true;
    copy.default_value = value;
    return copy;
  }
  [[nodiscard]] constexpr Arg with_help(std::string_view text) const {
    Arg copy = *this;
    copy.help = text;
    return copy;
  }
  [[nodiscard]] constexpr Arg with_short(char letter) const {
    Arg copy = *this;
    copy.short_name = letter;
    return copy;
  }
  [[nodiscard]] constexpr Arg with_equals_required() const {
    Arg copy = *this;
    copy.require_equals = true;
    return copy;
  }
  // Declares that this argument may not be given together with `other`.
  // At most `max_conflicts` per argument; a further one is a compile error
  // in a constant expression.
  [[nodiscard]] constexpr Arg conflicts_with(std::string_view other) const {
    Arg copy = *this;
    for (auto& slot : copy.conflicts) {
      if (slot.empty()) {
        slot = other;
        return copy;
      }
    }
    throw "too many conflicts declared for one argument";  // NOLINT: constant-evaluation error
  }
  [[nodiscard]] constexpr bool takes_value() const { return kind != ArgKind::flag; }
  [[nodiscard]] constexpr bool is_positional() const {
    return kind == ArgKind::positional || kind == ArgKind::trailing;
  }
};

// A positional word: `<VALUE_NAME>` when required, `[VALUE_NAME]` otherwise.
constexpr Arg positional(std::string_view id, std::string_view value_name,
                         ValueType type = ValueType::text) {
  return Arg{.id = id, .value_name = value_name, .kind = ArgKind::positional, .type = type};
}

// The last positional, collecting every remaining word.
constexpr Arg trailing(std::string_view id, std::string_view value_name) {
  return Arg{
      .id = id, .value_name = value_name, .kind = ArgKind::trailing, .type = ValueType::text};
}

// `--long VALUE` / `--long=VALUE`.
constexpr Arg option(std::string_view id, std::string_view long_name, std::string_view value_name,
                     ValueType type = ValueType::text) {
  return Arg{.id = id,
             .long_name = long_name,
             .value_name = value_name,
             .kind = ArgKind::option,
             .type = type};
}

// `--long`, no value.
constexpr Arg flag(std::string_view id, std::string_view long_name) {
  return Arg{.id = id, .long_name = long_name, .kind = ArgKind::flag, .type = ValueType::flag};
}

// One node of a command tree. Texts and arguments are views of static data,
// and subcommands a view of nodes kept by whoever builds the tree, so a node
// is a small value that costs nothing to copy or to throw away.
struct Command {
  std::string_view name{};
  std::string_view about{};
  bool hidden = false;
  std::span<const std::string_view> aliases{};  // hidden aliases; never listed in help
  std::string_view version{};                   // empty: no -V/--version at this level
  bool help_when_empty = false;                 // no value and no subcommand: fail with the help
  bool subcommand_required = false;             // fail when no subcommand was chosen
  std::span<const Arg> args{};
  std::span<const Command> subcommands{};

  [[nodiscard]] const Command* find_subcommand(std::string_view word) const;
  [[nodiscard]] const Arg* find_arg(std::string_view id) const;
};

}  // namespace cmdline
