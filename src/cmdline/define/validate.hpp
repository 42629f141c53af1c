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
#include <vector>

#include "definition.hpp"
#include "values.hpp"

namespace cmdline {

// What is wrong with a grammar, as a sentence; empty when nothing is. Its
// only member is the text, so that a compiler showing one names just that.
struct Problem {
  static constexpr std::size_t capacity = 400;
  // Starts as all zeros, which size() and ok() rely on. It has to stay public: a class with
  // private members cannot be a template argument, as `grammar_mistake` needs.
  char text[capacity]{};  // NOLINT(modernize-avoid-c-arrays): shown as a string by compilers

  [[nodiscard]] constexpr std::size_t size() const {
    std::size_t size = 0;
    while (size < capacity && text[size] != '\0') ++size;
    return size;
  }
  [[nodiscard]] constexpr bool ok() const { return text[0] == '\0'; }
  [[nodiscard]] constexpr std::string_view view() const { return {text, size()}; }
  [[nodiscard]] constexpr const char* data() const { return text; }
  // Finds the end by scanning for the first NUL, so parts can be chained. A part should hold no
  // NUL itself, or the next append would overwrite what came after it.
  constexpr Problem& operator<<(std::string_view part) {
    std::size_t size = this->size();
    for (const char& c : part) {
      // Index 199 is never written and stays NUL, so size() stops inside the array even when the
      // sentence was cut.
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
  // Counts the root, so eight levels are checked and a command on a ninth is itself reported as a
  // mistake.
  static constexpr std::size_t depth = 8;
  std::array<std::string_view, depth> names{};
  std::size_t size = 0;
};

// Joins the names with spaces, as in "command 'tool live start'", and leaves the punctuation to
// the caller, which goes on with ": " or with a comma.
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

// With prefix "--", id "session_id" and `upper` false, the length must be 2 + 10 = 12 and '_' must
// appear as '-', which "--session-id" meets. With `upper` true only a to z change and '_' stays.
constexpr bool id_spelled(std::string_view spelled, std::string_view prefix, std::string_view id,
                          bool upper) {
  // The length test also keeps the index into `spelled` in range in the loop below.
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

// "--version" is taken only while the command has a version; a command without one may define that
// spelling itself.
constexpr bool reserved_spelling(const Command& command, std::string_view spelling) {
  return spelling == "--help" || (!command.version.empty() && spelling == "--version");
}

// An argument without a short name passes NUL here, which matches neither letter.
constexpr bool reserved_short(const Command& command, char letter) {
  return letter == 'h' || (!command.version.empty() && letter == 'V');
}

// The first mistake found, and what it is about: the argument, or else the
// command, as the walk over the tree reached it; which tells where it was
// declared.
struct Mistake {
  Problem problem;
  const Arg* arg = nullptr;
  const Command* command = nullptr;
};

inline constexpr std::size_t nowhere = static_cast<std::size_t>(-1);

// A text of a list (an id, a spelling, a name) and its place there. A list
// of them is sorted once, so that equal texts are neighbours, the earliest
// first: the checks that no two are equal take time in step with the list.
struct Named {
  std::string_view text;
  std::size_t at = 0;
  std::size_t order = 0;  // which of the texts of the item at `at`
};

constexpr bool named_before(const Named& a, const Named& b) {
  if (a.text != b.text) return a.text < b.text;
  if (a.at != b.at) return a.at < b.at;
  return a.order < b.order;
}

// Sorts `list`, then calls `repeat(first, later)` for each entry that has
// the text of an earlier one, with the earliest of that text.
template <class Repeat>
constexpr void each_repeat(std::vector<Named>& list, Repeat&& repeat) {
  std::sort(list.begin(), list.end(), named_before);
  std::size_t first = 0;
  for (std::size_t i = 1; i < list.size(); ++i) {
    if (list[i].text != list[first].text) {
      first = i;
    } else {
      repeat(list[first], list[i]);
    }
  }
}

// What the checks of each argument learn from the others of its command,
// found for all of them at once.
struct ArgsSeen {
  struct Of {
    bool id_twice = false;             // its id is an earlier argument's
    bool after_trailing = false;       // it follows the trailing list
    bool after_optional = false;       // it follows an optional positional
    std::size_t clash_with = nowhere;  // the earliest argument spelled as it is
    std::size_t clash_order = 0;       // its spelling they share: long, negation, deprecated, short
  };
  std::vector<Named> ids;  // sorted
  std::vector<Of> of;

  // The first argument of `args` with the id `id`, or nullptr.
  [[nodiscard]] constexpr const Arg* find(const ArgList& args, std::string_view id) const {
    const auto found = std::lower_bound(ids.begin(), ids.end(), Named{id, 0, 0}, named_before);
    return found != ids.end() && found->text == id ? &args[found->at] : nullptr;
  }
};

constexpr ArgsSeen see_args(const ArgList& args) {
  ArgsSeen seen;
  seen.of.resize(args.size());
  const auto clash = [&seen](std::size_t at, std::size_t with, std::size_t order) {
    ArgsSeen::Of& of = seen.of[at];
    if (with < of.clash_with || (with == of.clash_with && order < of.clash_order)) {
      of.clash_with = with;
      of.clash_order = order;
    }
  };
  std::vector<Named> spellings;
  std::array<std::size_t, 256> first_short{};
  first_short.fill(nowhere);
  bool trailing = false;
  bool optional = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Arg& arg = args[i];
    seen.ids.push_back({arg.id, i, 0});
    seen.of[i].after_trailing = trailing;
    seen.of[i].after_optional = optional;
    trailing = trailing || arg.kind == ArgKind::trailing;
    optional = optional || (arg.kind == ArgKind::positional && !arg.required);
    const std::array<std::string_view, 3> longs{arg.long_name, arg.negation, arg.deprecated};
    for (std::size_t order = 0; order < longs.size(); ++order) {
      if (!longs[order].empty()) spellings.push_back({longs[order], i, order});
    }
    if (arg.short_name != '\0') {
      std::size_t& first = first_short[static_cast<unsigned char>(arg.short_name)];
      if (first == nowhere) {
        first = i;
      } else {
        clash(i, first, 3);
      }
    }
  }
  each_repeat(seen.ids, [&seen](const Named& /*first*/, const Named& later) {
    seen.of[later.at].id_twice = true;
  });
  each_repeat(spellings, [&clash](const Named& first, const Named& later) {
    if (first.at < later.at) clash(later.at, first.at, later.order);
  });
  return seen;
}

constexpr bool check_arg(const Command& command, const CommandPath& path, std::size_t index,
                         Conventions conventions, const ArgsSeen& seen, Mistake& out) {
  const ArgList& args = command.args;
  const Arg& arg = args[index];
  const ArgsSeen::Of& of = seen.of[index];
  const auto start = [&]() -> Problem& {
    out.problem = at_argument(path, arg);
    out.arg = &arg;
    return out.problem;
  };
  const auto mistake = [&](std::string_view what) {
    start() << what;
    return false;
  };
  if (arg.id.empty()) return mistake("the id is empty");
  if (of.id_twice) return mistake("the id is declared twice");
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
  const auto find = [&](std::string_view id) { return seen.find(args, id); };
  const auto rule_mistake = [&](const rules::Mistake& found) {
    start() << found.text << found.named << found.rest;
    return false;
  };
  if (const rules::Mistake found = rules::check_references(arg, find); !found.ok()) {
    return rule_mistake(found);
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
    if (of.clash_with != nowhere) {
      const char letter[2] = {'-', arg.short_name};
      const std::array<std::string_view, 4> spellings{arg.long_name, arg.negation, arg.deprecated,
                                                      std::string_view(letter, 2)};
      start() << "its spelling '" << spellings[of.clash_order] << "' is also that of argument '"
              << args[of.clash_with].id << "'";
      return false;
    }
  }
  if (is_flag != arg.value_name.empty()) {
    return mistake(is_flag ? "a flag has no value name" : "the value name is empty");
  }
  if (!is_flag && conventions.value_name_from_id && !id_spelled(arg.value_name, "", arg.id, true)) {
    return mistake("its value name is not its id in upper case");
  }
  // Every argument before this one passed its checks, so an optional
  // positional before it comes before the trailing list too.
  if (arg.is_positional()) {
    if (arg.required && of.after_optional) {
      return mistake("a required positional follows an optional one");
    }
    if (of.after_trailing) return mistake("a positional follows the trailing list");
  }
  if (arg.default_in_help) {
    if (!arg.has_default) {
      return mistake("its help is declared to state its default, but it has none");
    }
    if (arg.help.find(arg.default_value) == std::string_view::npos) {
      start() << "its help is declared to state its default, but '" << arg.default_value
              << "' is not in it";
      return false;
    }
    if (!arg.long_help.empty() && arg.long_help.find(arg.default_value) == std::string_view::npos) {
      start() << "its help is declared to state its default, but '" << arg.default_value
              << "' is not in its long help";
      return false;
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
      Problem& problem = start();
      problem << "the default '" << arg.default_value << "' ";
      if (!arg.type->range.empty() && is_whole_number(arg.default_value)) {
        problem << "is out of the range " << arg.type->range;
      } else {
        problem << "does not parse as " << arg.type->name;
      }
      return false;
    }
  }
  if (!arg.possible_values.empty()) {
    if (arg.possible_values.data() != arg.type->possible_values.data() &&
        arg.type != type<std::string>) {
      return mistake("possible values of its own are for a text; a type of its own lists them");
    }
    const std::span<const std::string_view> values = arg.possible_values;
    std::size_t invalid = nowhere;
    for (std::size_t i = 0; i < values.size() && invalid == nowhere; ++i) {
      if (values[i].empty() || !is_valid_utf8(values[i])) invalid = i;
    }
    std::size_t twice = nowhere;  // the first that repeats an earlier one
    std::vector<Named> sorted;
    for (std::size_t i = 0; i < values.size(); ++i) sorted.push_back({values[i], i, 0});
    each_repeat(sorted, [&twice](const Named& /*first*/, const Named& later) {
      twice = std::min(twice, later.at);
    });
    if (invalid != nowhere && invalid <= twice) {
      return mistake("a possible value is empty or not UTF-8");
    }
    if (twice != nowhere) return mistake("a possible value is listed twice");
  }
  if (const rules::Mistake found = rules::Conflicts::check(arg, find); !found.ok()) {
    return rule_mistake(found);
  }
  return true;
}

// The first mistake of `command`, reached by `path`, and (when `recurse`)
// of the commands under it.
constexpr bool check_command(const Command& command, CommandPath path, Conventions conventions,
                             Mistake& out, bool recurse = true) {
  const auto command_mistake = [&](std::string_view what) {
    out.problem = at_command(path);
    out.problem << ": " << what;
    out.command = &command;
    return false;
  };
  if (path.size == CommandPath::depth) {
    return command_mistake("the tree is deeper than the checks follow");
  }
  path.names[path.size++] = command.name;
  if (command.name.empty()) return command_mistake("a command has no name");
  const ArgsSeen seen = see_args(command.args);
  for (std::size_t i = 0; i < command.args.size(); ++i) {
    if (!check_arg(command, path, i, conventions, seen, out)) return false;
  }
  const auto find = [&](std::string_view id) { return seen.find(command.args, id); };
  if (const rules::Mistake found = rules::Groups::check(command.args, find); !found.ok()) {
    return command_mistake(found.text);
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
    const Arg* named = seen.find(command.args, command.config_option);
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
  // Which subcommands have a name or alias that is 'help', an earlier
  // one's, or (an alias) their own name.
  const CommandList& subs = command.subcommands;
  std::vector<Named> names;
  std::vector<std::size_t> clashes(subs.size(), 0);
  for (std::size_t i = 0; i < subs.size(); ++i) {
    const Command& sub = subs[i];
    names.push_back({sub.name, i, 0});
    for (const std::span<const std::string_view> list : {sub.aliases, sub.visible_aliases}) {
      for (const std::string_view& alias : list) names.push_back({alias, i, 1});
    }
  }
  for (const Named& name : names) {
    if (name.text == "help") clashes[name.at] = 1;
  }
  each_repeat(names, [&clashes](const Named& first, const Named& later) {
    if (later.at != first.at || (first.order == 0 && later.order == 1)) clashes[later.at] = 1;
  });
  for (std::size_t i = 0; i < subs.size(); ++i) {
    const Command& sub = subs[i];
    if (clashes[i] != 0) {
      out.problem = at_command(path);
      out.problem << ", subcommand '" << sub.name
                  << "': its name or an alias is 'help' or another subcommand's";
      out.command = &sub;
      return false;
    }
    if (recurse && !check_command(sub, path, conventions, out)) return false;
  }
  return true;
}

}  // namespace detail

// The first mistake in the tree under `root`, or an empty Problem.
constexpr Problem validate(const Command& root, Conventions conventions = {}) {
  detail::Mistake mistake;
  detail::check_command(root, {}, conventions, mistake);
  return mistake.problem;
}

// Named for a grammar with a mistake, which it is not defined for: a compile
// error whose first line shows the mistake. Its arguments are the sentence
// in the form each compiler shows as text: g++ a Problem, whole, as in
//   error: incomplete type 'cmdline::grammar_mistake<cmdline::Problem{"tool.cpp:21:
//   command 'tool run', argument 'timeout': the default '5x' does not parse
//   as an unsigned 64-bit integer"}>' used in nested name specifier
// clang from 19 in parts it shows whole (it cuts a longer text short),
//   error: implicit instantiation of undefined template 'cmdline::grammar_mistake<
//   Part<28>{"tool.cpp:21: command \'tool "}, Part<32>{"run\', argument \'timeout\': the "}, ...>'
// and an older clang, which shows a Problem as character codes, letter by
// letter: 'cmdline::grammar_mistake<'t', 'o', 'o', 'l', '.', ...>'.
#if defined(__clang__)
template <auto... Text>
struct grammar_mistake;
#else
template <Problem P>
struct grammar_mistake;

template <Problem P>
requires(P.ok()) struct grammar_mistake<P> {
  static constexpr bool none = true;
};
#endif

namespace detail {

// The parts of the text of a Problem as clang shows them: each ends after a
// space where it can, and is at most 31 characters long, but neither 8 nor
// 16 (clang 19 shows a text of 8, 16, 32 or more characters otherwise).
constexpr std::size_t part_end(const Problem& problem, std::size_t from) {
  constexpr std::size_t longest = 31;
  const std::size_t size = problem.size();
  std::size_t end = size;
  if (size - from > longest) {
    end = from + longest;
    for (std::size_t space = end; space > from + 1; --space) {
      if (problem.text[space - 1] == ' ') {
        end = space;
        break;
      }
    }
  }
  return end - from == 8 || end - from == 16 ? end - 1 : end;
}

constexpr std::size_t part_start(const Problem& problem, std::size_t part) {
  std::size_t from = 0;
  for (std::size_t k = 0; k < part; ++k) from = part_end(problem, from);
  return from;
}

constexpr std::size_t part_count(const Problem& problem) {
  std::size_t count = 0;
  for (std::size_t from = 0; from < problem.size(); from = part_end(problem, from)) ++count;
  return count;
}

template <int N>
struct Part {
  char text[N + 1]{};  // NOLINT(modernize-avoid-c-arrays): shown as a string by compilers
};

template <Problem P, std::size_t K, std::size_t From = part_start(P, K),
          int N = static_cast<int>(part_end(P, From) - From)>
constexpr Part<N> part() {
  Part<N> out;
  for (std::size_t i = 0; i < static_cast<std::size_t>(N); ++i) out.text[i] = P.text[From + i];
  return out;
}

template <Problem P, std::size_t... K>
constexpr bool shown(std::index_sequence<K...> /*parts*/) {
#if defined(__clang__) && __clang_major__ >= 19
  return grammar_mistake<part<P, K>()...>::none;
#elif defined(__clang__)
  return grammar_mistake<P.text[K]...>::none;
#else
  return grammar_mistake<P>::none;
#endif
}

}  // namespace detail

// True when `P` is no problem; otherwise a compile error that names it.
template <Problem P>
constexpr bool no_mistake() {
  if constexpr (P.ok()) {
    return true;
  } else {
#if defined(__clang__) && __clang_major__ >= 19
    return detail::shown<P>(std::make_index_sequence<detail::part_count(P)>{});
#else
    return detail::shown<P>(std::make_index_sequence<P.size()>{});
#endif
  }
}

}  // namespace cmdline
