// Help, usage and version texts.
#include <algorithm>
#include <string>
#include <vector>

#include "cmdline/parser.hpp"
#include "cmdline/text.hpp"

namespace cmdline {

namespace {

// Wrapped text fills at most this many columns, except where a deep indent or a single long word
// pushes past it.
constexpr std::size_t line_width = 100;
// Keeps descriptions readable beside long labels. When the indent leaves fewer than 30 of the 100
// columns, the limit grows instead of squeezing the text.
constexpr std::size_t min_description_width = 30;
// Joins words that wrapping must keep on one line; written out as a space.
constexpr char unbreakable_space = '\x1f';
constexpr std::string_view help_subcommand_about =
    "Print this message or the help of the given subcommand(s)";

// Appends `words` wrapped to `line_width`; continuation lines start with
// `indent` spaces. `column` is where the first line's text begins.
void append_wrapped(std::string& out, std::string_view words, std::size_t column,
                    std::size_t indent) {
  // With an indent of 24 the limit stays 100; with an indent of 80 it becomes 110, so 30 columns
  // remain for the text.
  const std::size_t limit = std::max(line_width, indent + min_description_width);
  std::size_t at = column;
  bool line_has_word = false;
  while (!words.empty()) {
    const auto space = words.find(' ');
    const std::string_view word = words.substr(0, space);
    // The last word has no space after it, so the remainder becomes empty and the loop ends.
    words = space == std::string_view::npos ? std::string_view{} : words.substr(space + 1);
    // Runs of spaces produce empty words; skipping them collapses the run to one space.
    if (word.empty()) continue;
    const std::size_t width = text::columns(word);
    // The extra 1 is the space before the word. At column 90 a word of 9 columns ends exactly at a
    // limit of 100 and stays, while one of 10 moves down. A word longer than the line is never
    // split: it goes out whole once the line is empty.
    if (line_has_word && at + 1 + width > limit) {
      out += '\n';
      out.append(indent, ' ');
      at = indent;
      line_has_word = false;
    }
    if (line_has_word) {
      out += ' ';
      ++at;
    }
    // The marker turns into a space only here, after splitting on real spaces, so no line break
    // can fall at it.
    for (const char c : word) out += c == unbreakable_space ? ' ' : c;
    at += width;
    line_has_word = true;
  }
}

struct Entry {
  std::string label;
  std::string description;
};

struct Section {
  std::string_view title;
  std::vector<Entry> entries;
};

std::string option_label(const Arg& arg) {
  std::string out;
  if (arg.short_name != '\0') {
    out += '-';
    out += arg.short_name;
    out += ", ";
  } else {
    // Four spaces take the place of "-x, ", so long names line up whether or not there is a short
    // one.
    out += "    ";
  }
  out += arg.long_name;
  if (arg.kind == ArgKind::option) {
    out += " <";
    out += arg.value_name;
    out += '>';
  }
  return out;
}

// Joins the help text and the bracketed facts with single spaces, and without a leading space when
// the help is empty. Help "Speed" with default "500" gives "Speed [default: 500]", where the
// marker keeps "[default:" on the same line as the start of the value.
std::string description(const Arg& arg) {
  std::string out(arg.help);
  if (arg.has_default) {
    if (!out.empty()) out += ' ';
    out += "[default:";
    out += unbreakable_space;
    out += arg.default_value;
    out += ']';
  }
  if (!arg.possible_values.empty()) {
    if (!out.empty()) out += ' ';
    out += "[possible values: ";
    out += possible_values_text(arg);
    out += ']';
  }
  return out;
}

}  // namespace

std::string possible_values_text(const Arg& arg) {
  std::string out;
  for (const std::string_view value : arg.possible_values) {
    if (!out.empty()) out += ", ";
    out += value;
  }
  return out;
}

std::string argument_label(const Arg& arg) {
  std::string out;
  // The 6 spare characters cover the punctuation: at most five are added, for a positional with
  // brackets and "...".
  out.reserve(arg.long_name.size() + arg.value_name.size() + 6);
  if (!arg.is_positional()) {
    out.append(arg.long_name);
    if (arg.kind == ArgKind::flag) return out;
    out.append(" <").append(arg.value_name).push_back('>');
    return out;
  }
  out.push_back(arg.required ? '<' : '[');
  out.append(arg.value_name);
  out.push_back(arg.required ? '>' : ']');
  if (arg.kind == ArgKind::trailing) out.append("...");
  return out;
}

// Optional options collapse into a single [OPTIONS], while required ones are spelled out before
// the positionals. A path "app run" with an optional flag, a required --mode and a required ID
// gives "app run [OPTIONS] --mode <MODE> <ID>". The built-in help and version options do not count
// towards [OPTIONS].
std::string render_usage(const Command& command, std::string_view path) {
  std::string out(path);
  const bool has_options = std::ranges::any_of(
      command.args, [](const Arg& arg) { return !arg.is_positional() && !arg.required; });
  if (has_options) out += " [OPTIONS]";
  for (const Arg& arg : command.args) {
    if (arg.is_positional() || !arg.required) continue;
    out += ' ';
    out += argument_label(arg);
  }
  for (const Arg& arg : command.args) {
    if (!arg.is_positional()) continue;
    out += ' ';
    out += argument_label(arg);
  }
  if (!command.subcommands.empty()) {
    out += command.subcommand_required ? " <COMMAND>" : " [COMMAND]";
  }
  return out;
}

std::string render_version(const Command& command) {
  std::string out(command.name);
  out += ' ';
  out += command.version;
  return out;
}

// Gathers the sections first and writes them afterwards, because the description column depends on
// the widest label in any section.
std::string render_help(const Command& command, std::string_view path) {
  std::vector<Section> sections;
  if (!command.subcommands.empty()) {
    // This reference is valid only until `sections` grows again, so the entries are filled in
    // before the later push_back calls.
    Section& commands = sections.emplace_back(Section{"Commands:", {}});
    for (const Command& sub : command.subcommands) {
      if (!sub.hidden) commands.entries.push_back({std::string(sub.name), std::string(sub.about)});
    }
    commands.entries.push_back({"help", std::string(help_subcommand_about)});
  }
  Section arguments{"Arguments:", {}};
  Section options{"Options:", {}};
  for (const Arg& arg : command.args) {
    if (arg.is_positional()) {
      arguments.entries.push_back({argument_label(arg), description(arg)});
    } else {
      options.entries.push_back({option_label(arg), description(arg)});
    }
  }
  options.entries.push_back({"-h, --help", "Print help"});
  if (!command.version.empty()) options.entries.push_back({"-V, --version", "Print version"});
  // Moved in only when there are positionals, so no empty heading is printed. Options needs no
  // such check, since it holds at least the help entry.
  if (!arguments.entries.empty()) sections.push_back(std::move(arguments));
  sections.push_back(std::move(options));

  std::size_t label_width = 0;
  for (const Section& section : sections) {
    for (const Entry& entry : section.entries) {
      label_width = std::max(label_width, text::columns(entry.label));
    }
  }
  // Two spaces before the label and two after the widest one: a widest label of 20 columns puts
  // descriptions at column 24.
  const std::size_t description_column = 2 + label_width + 2;

  std::string out;
  if (!command.about.empty()) {
    append_wrapped(out, command.about, 0, 0);
    out += "\n\n";
  }
  out += "Usage: ";
  out += render_usage(command, path);
  for (const Section& section : sections) {
    out += "\n\n";
    out += section.title;
    for (const Entry& entry : section.entries) {
      out += "\n  ";
      out += entry.label;
      // Leaving before the padding keeps trailing spaces off entries without a description.
      if (entry.description.empty()) continue;
      // The two columns already written before the label are taken off. With the column at 24, a
      // label of 10 gets 12 spaces, and the widest one, 20, gets 2.
      out.append(description_column - 2 - text::columns(entry.label), ' ');
      append_wrapped(out, entry.description, description_column, description_column);
    }
  }
  return out;
}

}  // namespace cmdline
