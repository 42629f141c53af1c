// The model of a command that help and the documents are written from.
// Described for help and failures, once in a process: its entry points are
// compiled for size ([[gnu::cold]]).
#include "cmdline/output/doc.hpp"

#include <algorithm>
#include <array>

#include "cmdline/define/values.hpp"
#include "cmdline/output/text.hpp"
#include "cmdline/rules/rules.hpp"

namespace cmdline {

namespace {

void add(Pieces& pieces, std::string_view text, Role role = Role::text) {
  if (!pieces.empty() && pieces.back().role == role) {
    pieces.back().text += text;
  } else {
    pieces.push_back(Piece{std::string(text), role});
  }
}

void append(Pieces& pieces, const Pieces& more) {
  for (const Piece& piece : more) add(pieces, piece.text, piece.role);
}

// Where the writers below put what they write: pieces, or plain text.
struct ToPieces {
  Pieces& pieces;
  void operator()(std::string_view text, Role role = Role::text) const { add(pieces, text, role); }
};
struct ToText {
  std::string& text;
  void operator()(std::string_view more, Role /*role*/ = Role::text) const { text += more; }
};

// "<NAME>" for a required value, "[NAME]" for an optional one, and "..." after
// a trailing list.
template <class Out>
void write_positional(const Out& out, const Arg& arg) {
  out(arg.required ? "<" : "[");
  out(arg.value_name, Role::placeholder);
  out(arg.required ? ">" : "]");
  if (arg.kind == ArgKind::trailing) out("...");
}

// "--name <NAME>", "--name=<NAME>" when the option demands `=`,
// "--name[=<NAME>]" when it may be given bare, "--name <KEY> <VALUE>" for
// several values, "--name" for a flag; `spelling` is the long or the short
// one.
template <class Out>
void write_option(const Out& out, const Arg& arg, std::string_view spelling) {
  out(spelling, Role::literal);
  if (arg.kind != ArgKind::option) return;
  if (arg.has_implicit) {
    out("[=<");
    out(arg.value_name, Role::placeholder);
    out(">]");
    return;
  }
  out(arg.require_equals ? "=<" : " <");
  out(arg.value_name, Role::placeholder);
  out(">");
  for (std::size_t i = 1; i < arg.value_names.size(); ++i) {
    out(" <");
    out(arg.value_names[i], Role::placeholder);
    out(">");
  }
}

Pieces positional_label(const Arg& arg) {
  Pieces out;
  write_positional(ToPieces{out}, arg);
  return out;
}

Pieces option_usage(const Arg& arg, std::string_view spelling) {
  Pieces out;
  write_option(ToPieces{out}, arg, spelling);
  return out;
}

// The spelling usage lines give an option: its long one, else its short one.
std::string long_or_short(const Arg& arg) {
  if (!arg.long_name.empty()) return std::string(arg.long_name);
  return std::string{'-', arg.short_name};
}

// How a fact names an argument: as it is typed, "--all", "-v" or "[BRANCH]".
std::string fact_name(const Arg& arg) {
  return arg.is_positional() ? argument_label(arg) : long_or_short(arg);
}

// The path, [OPTIONS] when any option is optional, the required options,
// the positionals, and the subcommand.
template <class Out>
void write_synopsis(const Out& out, const Command& command, std::string_view path,
                    const Command* root, bool as_given = false) {
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t space = path.find(' ', start);
    const std::size_t end = space == std::string_view::npos ? path.size() : space;
    if (start != 0) out(" ");
    // The program's name is as it was started: shown escaped, like any word.
    const std::string_view word = path.substr(start, end - start);
    out(as_given ? std::string(word) : text::shown(word), Role::literal);
    start = end + 1;
  }
  const auto optional = [](const Arg& arg) {
    return !arg.is_positional() && !arg.required && !arg.hidden;
  };
  const bool has_options =
      std::ranges::any_of(command.args, optional) ||
      (root != nullptr && root != &command && std::ranges::any_of(root->args, [&](const Arg& arg) {
         return arg.global && optional(arg);
       }));
  if (has_options) {
    out(" [");
    out("OPTIONS", Role::placeholder);
    out("]");
  }
  for (const Arg& arg : command.args) {
    if (arg.is_positional() || !arg.required || arg.hidden) continue;
    out(" ");
    write_option(out, arg, long_or_short(arg));
  }
  for (const Arg& arg : command.args) {
    if (!arg.is_positional() || arg.hidden) continue;
    out(" ");
    write_positional(out, arg);
  }
  if (!command.subcommands.empty()) {
    // A command with a default subcommand runs without one.
    const bool required = command.subcommand_required && command.default_subcommand.empty();
    out(required ? " <" : " [");
    out("COMMAND", Role::placeholder);
    out(required ? ">" : "]");
  }
}

std::string nature_of(const Arg& arg) {
  std::string out;
  switch (arg.kind) {
    case ArgKind::flag:
      if (arg.counted) return "A flag: counts how often it is given.";
      if (!arg.negation.empty()) {
        return arg.default_value == "true"
                   ? "A flag: true unless given as " + std::string(arg.negation) + "."
                   : "A flag: true when given, false when given as " + std::string(arg.negation) +
                         ".";
      }
      return "A flag: true when given.";
    case ArgKind::trailing:
      out = "Optional; takes this word and every one after it.";
      break;
    case ArgKind::positional:
    case ArgKind::option:
      out = arg.required ? "Required." : "Optional.";
      if (arg.repeatable) out += " It may be given again: every value is kept, in order.";
      break;
  }
  if (const std::string_view description = arg.type->description; !description.empty()) {
    out += ' ';
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(description.front())));
    out += description.substr(1);
    out += '.';
  }
  return out;
}

}  // namespace

std::string plain(const Pieces& pieces) {
  std::size_t size = 0;
  for (const Piece& piece : pieces) size += piece.text.size();
  std::string out;
  out.reserve(size);
  for (const Piece& piece : pieces) out += piece.text;
  return out;
}

[[gnu::cold]] ArgumentDoc describe_argument(const Command& command, const Arg& arg) {
  ArgumentDoc doc{.arg = &arg,
                  .help = std::string(arg.help),
                  .long_help = std::string(arg.long_help),
                  .nature = nature_of(arg)};
  if (arg.is_positional()) {
    doc.label = positional_label(arg);
    doc.usage = doc.label;
  } else {
    // "-m, --message <MESSAGE>"; "    --reply-to <REPLY_TO>" lines up with it.
    if (arg.short_name != '\0') doc.spellings.push_back(std::string{'-', arg.short_name});
    if (!arg.long_name.empty()) doc.spellings.emplace_back(arg.long_name);
    doc.usage = option_usage(arg, long_or_short(arg));
    if (arg.short_name != '\0' && !arg.long_name.empty()) {
      add(doc.label, doc.spellings.front(), Role::literal);
      add(doc.label, ", ");
    } else if (arg.short_name == '\0') {
      add(doc.label, "    ");
    }
    append(doc.label, doc.usage);
  }
  if (!arg.negation.empty()) {
    // "--[no-]verify": both spellings in one.
    doc.spellings.emplace_back(arg.negation);
    doc.label.clear();
    if (arg.short_name != '\0') {
      add(doc.label, doc.spellings.front(), Role::literal);
      add(doc.label, ", ");
    } else {
      add(doc.label, "    ");
    }
    add(doc.label, "--[no-]", Role::literal);
    add(doc.label, arg.long_name.substr(2), Role::literal);
  }
  doc.heading = arg.heading;
  doc.env = arg.env;
  doc.deprecated = arg.deprecated;
  if (!arg.env.empty()) doc.facts = "[env: " + std::string(arg.env) + "]";
  // How another argument is named in a fact: as it is typed.
  const auto named = [&command](std::string_view id) {
    const Arg* other = command.find_arg(id);
    return other == nullptr ? std::string(id) : fact_name(*other);
  };
  const auto fact = [&doc](const std::string& text) {
    if (!doc.facts.empty()) doc.facts += ' ';
    doc.facts += text;
  };
  if (arg.has_default && !arg.default_in_help && arg.kind != ArgKind::flag) {
    fact("[default: " + std::string(arg.default_value) +
         detail::rules::DefaultIf::fact(arg, named) + "]");
  }
  if (arg.type->range_in_help && arg.kind != ArgKind::flag) {
    fact("[range: " + std::string(arg.type->range) + "]");
  }
  if (!arg.possible_values.empty()) fact("[possible values: " + possible_values_text(arg) + "]");
  for (const std::string& text : detail::rules::facts(arg, named)) fact(text);
  // The relation holds both ways, whichever side declares it.
  for (const Arg* other : detail::rules::Conflicts::partners(command.args, arg)) {
    if (!other->hidden) doc.conflicts.push_back(fact_name(*other));
  }
  if (!doc.conflicts.empty()) {
    std::string text(detail::rules::Conflicts::fact_opening);
    for (const std::string& other : doc.conflicts) {
      if (&other != &doc.conflicts.front()) text += ", ";
      text += other;
    }
    fact(text + "]");
  }
  if (arg.delimiter != '\0') fact(std::string("[values separated by '") + arg.delimiter + "']");
  const auto with_facts = [&doc](std::string text) {
    if (!doc.facts.empty()) {
      if (!text.empty()) text += ' ';
      text += doc.facts;
    }
    return text;
  };
  doc.description = with_facts(doc.help);
  doc.long_description = doc.long_help.empty() ? doc.description : with_facts(doc.long_help);
  return doc;
}

Pieces synopsis_of(const Command& command, std::string_view path, const Command* root) {
  Pieces synopsis;
  synopsis.reserve(8 + 4 * command.args.size());
  write_synopsis(ToPieces{synopsis}, command, path, root);
  return synopsis;
}

[[gnu::cold]] std::string synopsis_text(const Command& command, std::string_view path,
                                        const Command* root, bool as_given) {
  std::string text;
  text.reserve(path.size() + 16 + 16 * command.args.size());
  write_synopsis(ToText{text}, command, path, root, as_given);
  return text;
}

std::string possible_values_text(const Arg& arg) {
  std::string out;
  for (const std::string_view value : arg.possible_values) {
    if (!out.empty()) out += ", ";
    out += value;
  }
  return out;
}

namespace detail {

void append_argument_label(std::string& out, const Arg& arg) {
  if (arg.is_positional()) {
    write_positional(ToText{out}, arg);
    return;
  }
  const std::array<char, 2> short_spelling{'-', arg.short_name};
  write_option(ToText{out}, arg,
               arg.long_name.empty() ? std::string_view(short_spelling.data(), 2) : arg.long_name);
}

}  // namespace detail

std::string argument_label(const Arg& arg) {
  std::string text;
  detail::append_argument_label(text, arg);
  return text;
}

[[gnu::cold]] CommandDoc describe(const Command& command, std::string_view path,
                                  const Command* root) {
  CommandDoc doc{
      .command = &command, .path = std::string(path), .synopsis = synopsis_of(command, path, root)};

  for (const Command& sub : command.subcommands) {
    if (!sub.hidden) {
      doc.subcommands.push_back(
          SubcommandDoc{.command = &sub,
                        .name = std::string(sub.name),
                        .about = std::string(sub.about),
                        .aliases = {sub.visible_aliases.begin(), sub.visible_aliases.end()}});
    }
  }
  if (!command.subcommands.empty()) {
    doc.subcommands.push_back(SubcommandDoc{.name = "help", .about = std::string(help_about)});
  }
  doc.default_subcommand = command.default_subcommand;
  const bool is_root = root == nullptr || root == &command;
  if (is_root && command.response_files) {
    doc.notes.emplace_back(
        command.takes_external()
            ? "A word @FILE stands for the words of FILE, one a line, unless it comes after -- "
              "or is among another program's words."
            : "A word @FILE stands for the words of FILE, one a line, unless it comes after --.");
  }
  if (is_root && !command.config_file.empty()) {
    const Arg* naming =
        command.config_option.empty() ? nullptr : command.find_arg(command.config_option);
    constexpr std::string_view read_from =
        "An option or flag not given, nor set in the environment, is read from the configuration "
        "file ";
    doc.notes.push_back(
        text::concat({read_from, command.config_file, naming == nullptr ? "" : ", or from the one ",
                      naming == nullptr ? "" : argument_label(*naming),
                      naming == nullptr ? "" : " names", "."}));
  }
  if (command.external_subcommands) {
    const std::string_view program = is_root ? command.name : root->name;
    doc.notes.push_back(text::concat({"Another COMMAND runs the program ", program,
                                      "-COMMAND found on PATH, with the words after it."}));
  }

  for (const Arg& arg : command.args) {
    if (arg.hidden) continue;
    if (!arg.global && !arg.heading.empty() &&
        std::ranges::find(doc.headings, arg.heading) == doc.headings.end()) {
      doc.headings.emplace_back(arg.heading);
    }
    if (arg.global) {
      doc.global_options.push_back(describe_argument(command, arg));
    } else {
      (arg.is_positional() ? doc.positionals : doc.options)
          .push_back(describe_argument(command, arg));
    }
  }
  if (root != nullptr && root != &command) {
    for (const Arg& arg : root->args) {
      if (arg.global && !arg.hidden) doc.global_options.push_back(describe_argument(*root, arg));
    }
  }
  // The program's name begins the path; the example lines begin with it too.
  const std::string program = text::shown(path.substr(0, path.find(' ')));
  for (const Example& example : command.examples) {
    doc.examples.push_back(ExampleDoc{.line = program + " " + std::string(example.line),
                                      .about = std::string(example.about)});
  }
  const auto built_in = [&doc](std::string_view short_name, std::string_view long_name,
                               std::string_view description) {
    ArgumentDoc entry{.spellings = {std::string(short_name), std::string(long_name)},
                      .help = std::string(description),
                      .description = std::string(description),
                      .long_description = std::string(description)};
    add(entry.label, short_name, Role::literal);
    add(entry.label, ", ");
    add(entry.label, long_name, Role::literal);
    add(entry.usage, long_name, Role::literal);
    doc.options.push_back(std::move(entry));
  };
  built_in("-h", "--help", "Print help");
  if (!command.version.empty()) built_in("-V", "--version", "Print version");
  return doc;
}

}  // namespace cmdline
