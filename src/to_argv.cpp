// The canonical command line of a record.
//
// Written once against each record's field list: field i of a record is
// argument i of its command, and the record's index in its variant is the
// command's position among its siblings (checked at compile time), so each
// field is written the way its argument is read, words from the value
// type's traits.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "cli.hpp"
#include "cmdline/values.hpp"
#include "grammar/tree.hpp"

namespace quorl {

namespace {

using cmdline::Arg;
using cmdline::ArgKind;

[[noreturn]] void inexpressible(const Command& command, const Arg& arg, std::string_view why) {
  throw std::invalid_argument("no command line gives this '" + std::string(command.name) +
                              "' record: argument '" + std::string(arg.id) + "' " +
                              std::string(why));
}

bool option_like(std::string_view word) { return word.starts_with('-'); }

// The words of one command level, kept apart so that they can be ordered.
struct Level {
  std::vector<std::string> named;       // options and flags, in field order
  std::vector<std::string> positional;  // positional words, in order
  std::vector<std::string> trailing;    // the trailing list
  std::vector<std::string_view> given;  // ids of the arguments written
  bool gap = false;                     // an optional positional was left out

  template <class T>
  void add_value(const Command& command, const Arg& arg, const T& value) {
    std::string word;
    cmdline::traits_of<T>::append_word(word, value);
    if (cmdline::check_value(arg.type, word) != cmdline::ValueCheck::ok) {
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
  void add_field(const Command& command, const Arg& arg, const T& value) {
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
        if (!cmdline::is_valid_utf8(word))
          inexpressible(command, arg, "holds a word it never accepts");
      }
      trailing = value;
      given.push_back(arg.id);
    } else if constexpr (is_optional<T>::value) {
      if (value) {
        add_value(command, arg, *value);
      } else if (arg.required || arg.has_default) {
        inexpressible(command, arg, "is absent but always has a value");
      } else if (arg.kind == ArgKind::positional) {
        gap = true;
      }
    } else {
      add_value(command, arg, value);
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

template <class Record>
void append_record(std::vector<std::string>& line, const Command& command, const Record& record) {
  Level level;
  std::size_t position = 0;
  std::apply(
      [&](const auto&... fields) {
        const auto one = [&](const auto& field) {
          const auto& value = record.*field.member;
          if constexpr (!is_variant<std::remove_cvref_t<decltype(value)>>::value) {
            level.add_field(command, command.args[position++], value);
          }
        };
        (void)one;  // a record may have no fields
        (one(fields), ...);
      },
      Record::fields());
  level.check_conflicts(command);
  line.emplace_back(command.name);
  level.append_to(line);
  // The chosen subcommand, after this level's words (only the `live` group
  // has one, and no words of its own).
  std::apply(
      [&](const auto&... fields) {
        const auto one = [&](const auto& field) {
          const auto& value = record.*field.member;
          if constexpr (is_variant<std::remove_cvref_t<decltype(value)>>::value) {
            append_chosen(line, command, value);
          }
        };
        (void)one;  // a record may have no fields
        (one(fields), ...);
      },
      Record::fields());
}

template <class Variant>
void append_chosen(std::vector<std::string>& line, const Command& parent, const Variant& chosen) {
  const Command& command = parent.subcommands[chosen.index()];
  std::visit([&](const auto& record) { append_record(line, command, record); }, chosen);
}

}  // namespace

std::vector<std::string> to_argv(const Commands& command) {
  std::vector<std::string> line{std::string(grammar::program)};
  append_chosen(line, grammar::root, command);
  return line;
}

}  // namespace quorl
