// Checks of a grammar, meant for compile time:
//
//   static_assert(cmdline::no_mistake<cmdline::validate(root)>());
//
// A grammar mistake then stops the build with a sentence that names the
// command and the argument (see `grammar_mistake` below). `validate` works
// at run time too, for trees built there.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "definition.hpp"
#include "values.hpp"

namespace cmdline {

// What is wrong with a grammar, as a sentence; empty when nothing is. Its
// only member is the text, so that a compiler showing one names just that.
struct Problem {
  static constexpr std::size_t capacity = 200;
  char text[capacity]{};  // NOLINT(modernize-avoid-c-arrays): shown as a string by compilers

  [[nodiscard]] constexpr std::size_t size() const {
    std::size_t size = 0;
    while (size < capacity && text[size] != '\0') ++size;
    return size;
  }
  [[nodiscard]] constexpr bool ok() const { return text[0] == '\0'; }
  [[nodiscard]] constexpr std::string_view view() const { return {text, size()}; }
  constexpr Problem& operator<<(std::string_view part) {
    std::size_t size = this->size();
    for (const char& c : part) {
      if (size + 1 < capacity) text[size++] = c;
    }
    return *this;
  }
};

// Rules a grammar may adopt on top of the ones every grammar keeps.
struct Conventions {
  bool long_name_from_id = false;   // `--session-id` for the id `session_id`
  bool value_name_from_id = false;  // `SESSION_ID` for the id `session_id`
};

namespace detail {

// The path of the command being checked, "tool live start", kept as views.
struct CommandPath {
  static constexpr std::size_t depth = 8;
  std::array<std::string_view, depth> names{};
  std::size_t size = 0;
};

constexpr Problem at_command(const CommandPath& path) {
  Problem problem;
  problem << "command '";
  for (std::size_t i = 0; i < path.size; ++i) {
    if (i != 0) problem << " ";
    problem << path.names[i];
  }
  problem << "'";
  return problem;
}

constexpr Problem at_argument(const CommandPath& path, const Arg& arg) {
  Problem problem = at_command(path);
  problem << ", argument '" << arg.id << "': ";
  return problem;
}

constexpr bool id_spelled(std::string_view spelled, std::string_view prefix, std::string_view id,
                          bool upper) {
  if (spelled.size() != prefix.size() + id.size() || !spelled.starts_with(prefix)) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    char want = id[i];
    if (upper) {
      if (want >= 'a' && want <= 'z') want = static_cast<char>(want - 'a' + 'A');
    } else if (want == '_') {
      want = '-';
    }
    if (spelled[prefix.size() + i] != want) return false;
  }
  return true;
}

// Whether `word` is a whole decimal number: digits after an optional sign.
constexpr bool is_whole_number(std::string_view word) {
  if (word.starts_with('+') || word.starts_with('-')) word.remove_prefix(1);
  return !word.empty() && std::ranges::all_of(word, [](char c) { return c >= '0' && c <= '9'; });
}

constexpr bool reserved_spelling(const Command& command, std::string_view spelling) {
  return spelling == "--help" || (!command.version.empty() && spelling == "--version");
}

constexpr bool reserved_short(const Command& command, char letter) {
  return letter == 'h' || (!command.version.empty() && letter == 'V');
}

constexpr Problem check_arg(const Command& command, const CommandPath& path, std::size_t index,
                            Conventions conventions) {
  const ArgList& args = command.args;
  const Arg& arg = args[index];
  const auto mistake = [&](std::string_view what) {
    Problem problem = at_argument(path, arg);
    problem << what;
    return problem;
  };
  if (arg.id.empty()) return mistake("the id is empty");
  for (std::size_t i = 0; i < index; ++i) {
    if (args[i].id == arg.id) return mistake("the id is declared twice");
  }
  const bool is_flag = arg.kind == ArgKind::flag;
  if (arg.counted) {
    if (!is_flag || !arg.type->numeric)
      return mistake("a counting argument is a flag, counted in a number");
  } else if (is_flag != arg.type->reads_as<bool>()) {
    return mistake("a flag, and only a flag, has the value type flag");
  }
  if (arg.repeatable && arg.kind != ArgKind::option) {
    return mistake("only an option is repeatable (a flag may count instead)");
  }
  if (arg.value_names.size() > 1 &&
      (arg.kind != ArgKind::option || arg.repeatable || arg.type != type<std::string>)) {
    return mistake("an option of several values takes text, and is not repeatable");
  }
  if (arg.global && (path.size != 1 || arg.is_positional())) {
    return mistake("a global argument is an option or flag of the root");
  }
  if (!arg.negation.empty()) {
    if (!is_flag || arg.counted || arg.long_name.empty() ||
        arg.negation.size() != arg.long_name.size() + 3 || !arg.negation.starts_with("--no-") ||
        arg.negation.substr(5) != arg.long_name.substr(2)) {
      return mistake("its negation is \"--no-\" and its long name, of a flag");
    }
  }
  if (!arg.deprecated.empty() && (arg.is_positional() || !arg.deprecated.starts_with("--") ||
                                  arg.deprecated.size() < 3 || arg.deprecated == arg.long_name)) {
    return mistake("its deprecated spelling is another long one");
  }
  if (arg.has_implicit) {
    if (arg.kind != ArgKind::option) return mistake("only an option may be given bare");
    if (arg.type->check(arg.implicit_value) != ValueCheck::ok) {
      return mistake("the value it takes given bare does not parse as its type");
    }
  }
  if (!arg.required_unless.empty()) {
    bool found = false;
    for (const Arg& candidate : args) found = found || candidate.id == arg.required_unless;
    if (!found || arg.required || arg.required_unless == arg.id) {
      return mistake("it is required unless an argument the command defines, not itself, is given");
    }
  }
  const auto find = [&args](std::string_view id) -> const Arg* {
    for (const Arg& candidate : args) {
      if (candidate.id == id) return &candidate;
    }
    return nullptr;
  };
  const auto accepts = [](const Arg& target, std::string_view value) {
    bool listed = target.possible_values.empty();
    for (const std::string_view& possible : target.possible_values) {
      listed = listed || possible == value;
    }
    return listed && (target.kind == ArgKind::flag ? value == "true" || value == "false"
                                                   : target.type->check(value) == ValueCheck::ok);
  };
  if (!arg.requires_arg.empty()) {
    if (find(arg.requires_arg) == nullptr || arg.requires_arg == arg.id) {
      return mistake("it requires an argument the command defines, not itself");
    }
  }
  if (!arg.required_if_arg.empty()) {
    const Arg* other = find(arg.required_if_arg);
    if (other == nullptr || other == &arg) {
      return mistake(
          "it is required when an argument the command defines, not itself, has a value");
    }
    if (arg.required || arg.has_default) {
      return mistake(
          "an argument required when another has a value is not required otherwise, "
          "and has no default");
    }
    if (!accepts(*other, arg.required_if_value)) {
      return mistake("the value it is required at is not one the other argument takes");
    }
  }
  if (!arg.default_if_arg.empty()) {
    const Arg* other = find(arg.default_if_arg);
    if (other == nullptr || other == &arg) {
      return mistake("its default depends on an argument the command defines, not itself");
    }
    if (!arg.has_default || is_flag) {
      return mistake("only an argument with a default has another when one is given");
    }
    if (!accepts(arg, arg.default_if_value)) {
      return mistake("the default it takes when another is given does not parse as its type");
    }
  }
  if (arg.delimiter != '\0') {
    if (arg.kind != ArgKind::option || !arg.repeatable || arg.value_count() > 1 ||
        arg.delimiter == '-' || arg.delimiter == '=' ||
        static_cast<unsigned char>(arg.delimiter) < 0x21 ||
        static_cast<unsigned char>(arg.delimiter) > 0x7E) {
      return mistake(
          "a value delimiter is a printable character other than '-' and '=', of a "
          "repeatable option");
    }
  }
  if (arg.hyphen_values && arg.kind != ArgKind::option) {
    return mistake("only an option takes values that begin with '-'");
  }
  if (arg.kind == ArgKind::trailing && arg.type != type<std::string>) {
    return mistake("a trailing list holds text");
  }
  if (arg.is_positional()) {
    if (!arg.long_name.empty() || arg.short_name != '\0') {
      return mistake("a positional has no spelling");
    }
  } else {
    if (arg.long_name.empty() && arg.short_name == '\0') return mistake("it has no spelling");
    if (!arg.long_name.empty() && (!arg.long_name.starts_with("--") || arg.long_name.size() < 3)) {
      return mistake("its long spelling does not begin with '--' and a name");
    }
    if (conventions.long_name_from_id && !id_spelled(arg.long_name, "--", arg.id, false)) {
      return mistake("its long spelling is not its id with '-' for '_' after '--'");
    }
    if (reserved_spelling(command, arg.long_name) || reserved_short(command, arg.short_name)) {
      return mistake("its spelling is one the parser reserves for help or version");
    }
    for (std::size_t i = 0; i < index; ++i) {
      const Arg& other = args[i];
      const auto taken = [&other](std::string_view spelling) {
        return !spelling.empty() && (other.long_name == spelling || other.negation == spelling ||
                                     other.deprecated == spelling);
      };
      std::string_view clash;
      for (const std::string_view spelling : {arg.long_name, arg.negation, arg.deprecated}) {
        if (clash.empty() && taken(spelling)) clash = spelling;
      }
      const char letter[2] = {'-', arg.short_name};
      if (clash.empty() && arg.short_name != '\0' && other.short_name == arg.short_name) {
        clash = std::string_view(letter, 2);
      }
      if (!clash.empty()) {
        Problem problem = at_argument(path, arg);
        problem << "its spelling '" << clash << "' is also that of argument '" << other.id << "'";
        return problem;
      }
    }
  }
  if (is_flag != arg.value_name.empty()) {
    return mistake(is_flag ? "a flag has no value name" : "the value name is empty");
  }
  if (!is_flag && conventions.value_name_from_id && !id_spelled(arg.value_name, "", arg.id, true)) {
    return mistake("its value name is not its id in upper case");
  }
  if (arg.is_positional()) {
    for (std::size_t i = 0; i < index; ++i) {
      const Arg& before = args[i];
      if (before.kind == ArgKind::trailing)
        return mistake("a positional follows the trailing list");
      if (before.kind == ArgKind::positional && !before.required && arg.required) {
        return mistake("a required positional follows an optional one");
      }
    }
  }
  if (arg.default_in_help) {
    if (!arg.has_default) {
      return mistake("its help is declared to state its default, but it has none");
    }
    if (arg.help.find(arg.default_value) == std::string_view::npos) {
      Problem problem = at_argument(path, arg);
      problem << "its help is declared to state its default, but '" << arg.default_value
              << "' is not in it";
      return problem;
    }
    if (!arg.long_help.empty() && arg.long_help.find(arg.default_value) == std::string_view::npos) {
      Problem problem = at_argument(path, arg);
      problem << "its help is declared to state its default, but '" << arg.default_value
              << "' is not in its long help";
      return problem;
    }
  }
  if (is_flag && !arg.counted && arg.has_default) {
    // A flag on by default is turned off by its negation.
    if (arg.default_value != "true" || arg.negation.empty()) {
      return mistake("a flag has no default but \"true\", with a negation to turn it off");
    }
  } else if (arg.has_default) {
    if ((is_flag && arg.default_value != "0") || arg.kind == ArgKind::trailing) {
      return mistake("a flag or a trailing list has no default");
    }
    if (arg.required) return mistake("a required argument has no default");
    bool listed = arg.possible_values.empty();
    for (const std::string_view& value : arg.possible_values) {
      listed = listed || value == arg.default_value;
    }
    if (!listed) return mistake("the default is not one of the possible values");
    if (arg.type->check(arg.default_value) != ValueCheck::ok) {
      Problem problem = at_argument(path, arg);
      problem << "the default '" << arg.default_value << "' ";
      if (!arg.type->range.empty() && is_whole_number(arg.default_value)) {
        problem << "is out of the range " << arg.type->range;
      } else {
        problem << "does not parse as " << arg.type->name;
      }
      return problem;
    }
  }
  if (!arg.possible_values.empty()) {
    if (arg.possible_values.data() != arg.type->possible_values.data() &&
        arg.type != type<std::string>) {
      return mistake("possible values of its own are for a text; a type of its own lists them");
    }
    for (std::size_t i = 0; i < arg.possible_values.size(); ++i) {
      const std::string_view value = arg.possible_values[i];
      if (value.empty() || !is_valid_utf8(value)) {
        return mistake("a possible value is empty or not UTF-8");
      }
      for (std::size_t j = 0; j < i; ++j) {
        if (arg.possible_values[j] == value) return mistake("a possible value is listed twice");
      }
    }
  }
  for (const std::string_view& other : arg.conflicts) {
    if (other.empty()) continue;
    if (other == arg.id) return mistake("it conflicts with itself");
    bool found = false;
    for (const Arg& candidate : args) found = found || candidate.id == other;
    if (!found) {
      Problem problem = at_argument(path, arg);
      problem << "it conflicts with '" << other << "', which the command does not define";
      return problem;
    }
  }
  return {};
}

constexpr Problem check_command(const Command& command, CommandPath path, Conventions conventions) {
  if (path.size == CommandPath::depth) {
    Problem problem = at_command(path);
    problem << ": the tree is deeper than the checks follow";
    return problem;
  }
  path.names[path.size++] = command.name;
  if (command.name.empty()) {
    Problem problem = at_command(path);
    problem << ": a command has no name";
    return problem;
  }
  for (std::size_t i = 0; i < command.args.size(); ++i) {
    if (Problem problem = check_arg(command, path, i, conventions); !problem.ok()) return problem;
  }
  const auto command_mistake = [&](std::string_view what) {
    Problem problem = at_command(path);
    problem << ": " << what;
    return problem;
  };
  for (const ArgGroup& group : command.args.groups()) {
    if (group.members.size() < 2) return command_mistake("a group has fewer than two members");
    for (const std::string_view member : group.members) {
      bool found = false;
      for (const Arg& arg : command.args)
        found = found || (arg.id == member && !arg.is_positional());
      if (!found) return command_mistake("a group names an id that is no option or flag of it");
    }
  }
  if (!command.default_subcommand.empty()) {
    bool found = false;
    for (const Command& sub : command.subcommands) {
      found = found || sub.name == command.default_subcommand;
    }
    if (!found || !command.subcommand_required) {
      return command_mistake(
          "its default subcommand is one of its subcommands, and it requires one");
    }
  }
  if (command.response_files && path.size != 1) {
    return command_mistake("only the root reads response files");
  }
  if ((!command.config_file.empty() || !command.config_option.empty()) && path.size != 1) {
    return command_mistake("only the root reads a configuration file");
  }
  if (!command.config_option.empty()) {
    const Arg* named = nullptr;
    for (const Arg& arg : command.args) {
      if (arg.id == command.config_option) named = &arg;
    }
    if (named == nullptr || named->kind != ArgKind::option || named->is_list() ||
        command.config_file.empty()) {
      return command_mistake(
          "the option that names the configuration file is one option of a single value, of a "
          "root that names its usual file");
    }
  }
  if (command.external_subcommands && command.subcommands.empty()) {
    return command_mistake("only a command of subcommands takes another program's command");
  }
  const CommandList& subs = command.subcommands;
  for (std::size_t i = 0; i < subs.size(); ++i) {
    const Command& sub = subs[i];
    const auto clash = [&](std::string_view name) {
      if (name == "help") return true;
      for (std::size_t j = 0; j < i; ++j) {
        if (subs[j].name == name) return true;
        for (const std::string_view& alias : subs[j].aliases) {
          if (alias == name) return true;
        }
        for (const std::string_view& alias : subs[j].visible_aliases) {
          if (alias == name) return true;
        }
      }
      return false;
    };
    bool clashes = clash(sub.name);
    for (std::size_t a = 0; a < sub.aliases.size(); ++a) {
      clashes = clashes || clash(sub.aliases[a]) || sub.aliases[a] == sub.name;
    }
    for (std::size_t a = 0; a < sub.visible_aliases.size(); ++a) {
      clashes = clashes || clash(sub.visible_aliases[a]) || sub.visible_aliases[a] == sub.name;
    }
    if (clashes) {
      Problem problem = at_command(path);
      problem << ", subcommand '" << sub.name
              << "': its name or an alias is 'help' or another subcommand's";
      return problem;
    }
    if (Problem problem = check_command(sub, path, conventions); !problem.ok()) return problem;
  }
  return {};
}

}  // namespace detail

// The first mistake in the tree under `root`, or an empty Problem.
constexpr Problem validate(const Command& root, Conventions conventions = {}) {
  return detail::check_command(root, {}, conventions);
}

// Defined for a grammar without a mistake only: naming it for one with a
// mistake is a compile error whose first line shows the mistake, as in
//   error: incomplete type 'cmdline::grammar_mistake<cmdline::Problem{"command
//   'tool run', argument 'timeout': the default '5x' does not parse as an
//   unsigned 64-bit integer"}>' used in nested name specifier
template <Problem P>
struct grammar_mistake;

template <Problem P>
requires(P.ok()) struct grammar_mistake<P> {
  static constexpr bool none = true;
};

// True when `P` is no problem; otherwise a compile error that names it.
template <Problem P>
constexpr bool no_mistake() {
  return grammar_mistake<P>::none;
}

}  // namespace cmdline
