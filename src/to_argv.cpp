// The canonical command line of a record.
//
// Written once against each record's field list: every field is looked up
// by name among the arguments of the record's command in the command tree,
// and written the way that argument is read. A field without a matching
// argument of a fitting kind and type is a drift between records and
// grammar and fails loudly instead of producing a line.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "cli.hpp"
#include "cmdline/parser.hpp"

namespace quorl {

namespace {

using cmdline::Arg;
using cmdline::ArgKind;
using cmdline::ValueType;

template <class T>
struct unwrapped {
  using type = T;
};
template <class T>
struct unwrapped<std::optional<T>> {
  using type = T;
};

// The value type an argument must have to fill a field of type T.
template <class T>
constexpr ValueType value_type_of() {
  using V = typename unwrapped<T>::type;
  if constexpr (std::is_same_v<V, bool>) {
    return ValueType::flag;
  } else if constexpr (std::is_same_v<V, std::uint64_t>) {
    return ValueType::u64;
  } else if constexpr (std::is_same_v<V, std::uint32_t>) {
    return ValueType::u32;
  } else if constexpr (std::is_same_v<V, std::filesystem::path>) {
    return ValueType::path;
  } else {
    static_assert(std::is_same_v<V, std::string> || std::is_same_v<V, std::vector<std::string>>,
                  "a record field of a type no argument can fill");
    return ValueType::text;
  }
}

std::string word_of(const std::string& value) { return value; }
std::string word_of(std::uint64_t value) { return std::to_string(value); }
std::string word_of(std::uint32_t value) { return std::to_string(value); }
std::string word_of(const std::filesystem::path& value) { return value.native(); }

[[noreturn]] void drift(const Command& command, std::string_view field, std::string_view what) {
  throw std::logic_error("record field '" + std::string(field) + "' of '" +
                         std::string(command.name) + "' " + std::string(what));
}

[[noreturn]] void inexpressible(const Command& command, const Arg& arg, std::string_view why) {
  throw std::invalid_argument("no command line gives this '" + std::string(command.name) +
                              "' record: argument '" + std::string(arg.id) + "' " +
                              std::string(why));
}

// The argument that fills field `name` of type T, checked against the field.
template <class T>
const Arg& definition(const Command& command, std::string_view name) {
  const Arg* arg = command.find_arg(name);
  if (arg == nullptr) drift(command, name, "has no argument");
  bool fits = arg->type == value_type_of<T>();
  if constexpr (std::is_same_v<T, bool>) {
    fits = fits && arg->kind == ArgKind::flag;
  } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
    fits = fits && arg->kind == ArgKind::trailing;
  } else {
    fits = fits && (arg->kind == ArgKind::positional || arg->kind == ArgKind::option);
  }
  if (arg->kind == ArgKind::option || arg->kind == ArgKind::flag) {
    fits = fits && arg->long_name.starts_with("--");
  }
  if (!fits) drift(command, name, "does not fit its argument's kind or type");
  return *arg;
}

bool option_like(std::string_view word) { return word.starts_with('-'); }

// The words of one command level, kept apart so that they can be ordered.
struct Level {
  std::vector<std::string> named;       // options and flags, in field order
  std::vector<std::string> positional;  // positional words, in order
  std::vector<std::string> trailing;    // the trailing list
  std::vector<std::string_view> given;  // ids of the arguments written
  bool gap = false;                     // an optional positional was left out

  void add_value(const Command& command, const Arg& arg, std::string word) {
    std::uint64_t number = 0;
    if (cmdline::check_value(arg.type, word, number) != cmdline::ValueCheck::ok) {
      inexpressible(command, arg, "holds a value it never accepts");
    }
    if (arg.kind == ArgKind::option) {
      named.push_back(std::string(arg.long_name) + "=" + word);
    } else if (!gap) {
      positional.push_back(std::move(word));
    } else if (arg.has_default && word == arg.default_value) {
      return;  // implied by leaving it out as well
    } else {
      inexpressible(command, arg, "is given after an optional positional left out");
    }
    given.push_back(arg.id);
  }

  template <class T>
  void add_field(const Command& command, std::string_view name, const T& value) {
    if constexpr (is_variant<T>::value) {
      // The chosen subcommand: written after this level's words.
    } else {
      const Arg& arg = definition<T>(command, name);
      if constexpr (std::is_same_v<T, bool>) {
        if (value) {
          named.emplace_back(arg.long_name);
          given.push_back(arg.id);
        }
      } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
        if (value.empty()) {
          if (arg.required) inexpressible(command, arg, "is required but empty");
          return;
        }
        if (gap) inexpressible(command, arg, "is given after an optional positional left out");
        for (const std::string& word : value) {
          std::uint64_t number = 0;
          if (cmdline::check_value(ValueType::text, word, number) != cmdline::ValueCheck::ok) {
            inexpressible(command, arg, "holds a word it never accepts");
          }
        }
        trailing = value;
        given.push_back(arg.id);
      } else if constexpr (is_optional<T>::value) {
        if (value) {
          add_value(command, arg, word_of(*value));
        } else if (arg.required || arg.has_default) {
          inexpressible(command, arg, "is absent but always has a value");
        } else if (arg.kind == ArgKind::positional) {
          gap = true;
        }
      } else {
        add_value(command, arg, word_of(value));
      }
    }
  }

  // Arguments the definition says cannot be given together.
  void check_conflicts(const Command& command) const {
    for (const std::string_view id : given) {
      const Arg& arg = *command.find_arg(id);
      for (const std::string_view other : arg.conflicts) {
        if (!other.empty() && std::ranges::find(given, other) != given.end()) {
          inexpressible(command, arg, "is set together with '" + std::string(other) + "'");
        }
      }
    }
  }

  // Positionals, options and flags, then the trailing list. When a free
  // word begins with '-': options and flags, then `--`, then the free words.
  void append_to(std::vector<std::string>& line) const {
    const bool guarded =
        std::ranges::any_of(positional, option_like) || std::ranges::any_of(trailing, option_like);
    if (guarded) {
      line.insert(line.end(), named.begin(), named.end());
      line.emplace_back("--");
      line.insert(line.end(), positional.begin(), positional.end());
    } else {
      line.insert(line.end(), positional.begin(), positional.end());
      line.insert(line.end(), named.begin(), named.end());
    }
    line.insert(line.end(), trailing.begin(), trailing.end());
  }
};

template <class Variant>
void append_chosen(std::vector<std::string>& line, const Command& parent, const Variant& chosen);

// Writes the subcommand chosen in a field that holds one; other fields are
// written by Level.
template <class T>
void append_subcommand(std::vector<std::string>& line, const Command& command, const Level& level,
                       std::string_view name, const T& value) {
  if constexpr (is_variant<T>::value) {
    // A subcommand is only recognised before any positional word.
    if (!level.positional.empty() || !level.trailing.empty()) {
      drift(command, name, "follows positionals");
    }
    append_chosen(line, command, value);
  }
}

template <class Record>
void append_record(std::vector<std::string>& line, const Command& command, const Record& record) {
  Level level;
  std::apply(
      [&](const auto&... fields) {
        (level.add_field(command, fields.name, record.*fields.member), ...);
      },
      Record::fields());
  level.check_conflicts(command);
  line.emplace_back(command.name);
  level.append_to(line);
  std::apply(
      [&](const auto&... fields) {
        (append_subcommand(line, command, level, fields.name, record.*fields.member), ...);
      },
      Record::fields());
}

template <class Variant>
void append_chosen(std::vector<std::string>& line, const Command& parent, const Variant& chosen) {
  std::visit(
      [&](const auto& record) {
        using Record = std::decay_t<decltype(record)>;
        const Command* command = parent.find_subcommand(Record::command_name);
        if (command == nullptr || command->name != Record::command_name) {
          drift(parent, Record::command_name, "names no subcommand");
        }
        append_record(line, *command, record);
      },
      chosen);
}

}  // namespace

std::vector<std::string> to_argv(const Commands& command) {
  const CommandTree tree = build_command_tree();
  std::vector<std::string> line{std::string(program)};
  append_chosen(line, tree.root(), command);
  return line;
}

}  // namespace quorl
