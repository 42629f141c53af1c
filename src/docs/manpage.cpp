#include "docs/manpage.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "cmdline/output/doc.hpp"
#include "cmdline/output/text.hpp"

namespace docs {

using cmdline::Arg;
using cmdline::ArgKind;
using cmdline::Command;
using cmdline::Piece;
using cmdline::Pieces;
using cmdline::Role;

namespace {

// Characters that may open a word before its first hyphen in an option
// name, as in "(--all" or "`--reply-to`".
constexpr std::string_view option_openers = "`([{\"'<";

void append_code_point(std::string& out, utf8proc_int32_t code_point) {
  switch (code_point) {
    case 0x2013:
      out += "\\[en]";
      return;
    case 0x2014:
      out += "\\[em]";
      return;
    case 0x2018:
      out += "\\[oq]";
      return;
    case 0x2019:
      out += "\\[cq]";
      return;
    case 0x201C:
      out += "\\[lq]";
      return;
    case 0x201D:
      out += "\\[rq]";
      return;
    case 0x2190:
      out += "\\[<-]";
      return;
    case 0x2192:
      out += "\\[->]";
      return;
    default:
      break;
  }
  std::array<char, 16> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "\\[u%04X]", static_cast<unsigned>(code_point));
  out += buffer.data();
}

// One ASCII character as roff text. `minus` writes a hyphen as a minus
// sign, as option names need.
void append_ascii(std::string& out, char c, bool minus) {
  switch (c) {
    case '\\':
      out += "\\e";
      return;
    case '-':
      out += minus ? "\\-" : "-";
      return;
    case '"':
      out += "\\(dq";
      return;
    case '\'':
      out += "\\(aq";
      return;
    case '`':
      out += "\\(ga";
      return;
    case '^':
      out += "\\(ha";
      return;
    case '~':
      out += "\\(ti";
      return;
    default:
      break;
  }
  const auto byte = static_cast<unsigned char>(c);
  out += byte < 0x20 || byte == 0x7f ? ' ' : c;
}

// How `roff` writes hyphens.
enum class Hyphens : unsigned char {
  options,  // as minus signs in a word that starts like an option ("--all",
            // "`-m`"), elsewhere as hyphens
  minus,    // all as minus signs: a name to type as it stands
};

// `text` as roff text, safe both in a text line (see `text_line`) and in a
// quoted macro argument.
std::string roff(std::string_view text, Hyphens hyphens = Hyphens::options) {
  std::string out;
  bool word_start = true;
  bool option_word = false;
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  auto remaining = static_cast<utf8proc_ssize_t>(text.size());
  while (remaining > 0) {
    const auto byte = static_cast<unsigned char>(*bytes);
    if (byte < 0x80) {
      const char c = static_cast<char>(byte);
      if (c == ' ') {
        word_start = true;
        option_word = false;
      } else if (word_start && c == '-') {
        option_word = true;
        word_start = false;
      } else if (word_start && option_openers.find(c) == std::string_view::npos) {
        word_start = false;
      }
      append_ascii(out, c, option_word || hyphens == Hyphens::minus);
      ++bytes;
      --remaining;
      continue;
    }
    word_start = false;
    utf8proc_int32_t code_point = 0;
    utf8proc_ssize_t length = utf8proc_iterate(bytes, remaining, &code_point);
    if (length <= 0 || code_point < 0) {
      code_point = 0xFFFD;
      length = 1;
    }
    append_code_point(out, code_point);
    bytes += length;
    remaining -= length;
  }
  return out;
}

// A line of running text: a leading control character ('.' after escaping)
// is guarded, leading spaces dropped.
std::string text_line(std::string_view text) {
  std::string line = roff(text);
  line.erase(0, line.find_first_not_of(' '));
  if (line.starts_with('.')) line.insert(0, "\\&");
  return line + '\n';
}

// A line shown as it stands, in an example: its spaces kept.
std::string literal_line(std::string_view text) {
  std::string line = roff(text);
  if (line.starts_with('.')) line.insert(0, "\\&");
  return line + '\n';
}

// Pieces in the fonts of a synopsis: what is typed in bold, what stands for
// a value in italics. Every hyphen of a typed name is a minus sign, which
// renders as the character to type and never breaks a line.
std::string fonts(std::span<const Piece> pieces) {
  std::string out;
  for (const Piece& piece : pieces) {
    switch (piece.role) {
      case Role::literal:
        out += "\\fB" + roff(piece.text, Hyphens::minus) + "\\fR";
        break;
      case Role::placeholder:
        out += "\\fI" + roff(piece.text) + "\\fR";
        break;
      case Role::text:
        out += roff(piece.text);
        break;
    }
  }
  return out;
}

// A usage line as a synopsis block (.SY, an-ext's macro that mandoc knows
// too): the command's path in bold, then its arguments, which continue on
// lines indented under the first of them when the page is too narrow.
// `synopsis` begins with the words of `path` and the spaces between them.
std::string synopsis_block(const Pieces& synopsis, std::string_view path) {
  const auto path_pieces = static_cast<std::size_t>(2 * std::ranges::count(path, ' ') + 1);
  std::string out = ".SY \"" + roff(path, Hyphens::minus) + "\"\n";
  std::string arguments =
      fonts(std::span(synopsis).subspan(std::min(path_pieces, synopsis.size())));
  arguments.erase(0, arguments.find_first_not_of(' '));
  if (!arguments.empty()) out += arguments + '\n';
  return out;
}

// The end of synopsis blocks. groff's .YS turns hyphenation back on, so
// it is turned off again.
constexpr std::string_view end_of_synopsis = ".YS\n.nh\n";

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool has_visible_subcommands(const Command& command) {
  return std::ranges::any_of(command.subcommands, [](const Command& sub) { return !sub.hidden; });
}

// The title of the section that lists the subcommands of the command at
// `path` below the root: "LIVE COMMANDS" for "prog live".
std::string group_title(std::string_view path) {
  const auto space = path.find(' ');
  return upper(path.substr(space + 1)) + " COMMANDS";
}

// A tagged paragraph of an argument: its label, then its description, or
// what it is when it has none.
std::string argument_item(const cmdline::ArgumentDoc& arg) {
  std::string out = ".TP\n" + fonts(arg.label) + '\n';
  std::string about = arg.long_description.empty() ? arg.nature : arg.long_description;
  const bool deprecated = !arg.deprecated.empty();
  // A sentence follows: the help text ends as one.
  if (deprecated && !about.empty() && about.back() != '.' && about.back() != '!' &&
      about.back() != '?') {
    about += '.';
  }
  out += text_line(about);
  if (deprecated) {
    out += text_line("Also read under its deprecated spelling") + "\\fB" +
           roff(arg.deprecated, Hyphens::minus) + "\\fR,\n" + text_line("with a warning.");
  }
  return out;
}

// The tagged paragraphs of `lists` of arguments: those without a heading
// first, then those of each heading under it, in the order of `headings`
// and then of the first argument of each; the built-in help and version
// options only when `built_in`.
std::string argument_items(std::initializer_list<const std::vector<cmdline::ArgumentDoc>*> lists,
                           const std::vector<std::string>& headings_first, bool built_in = true) {
  std::vector<const cmdline::ArgumentDoc*> all;
  for (const auto* list : lists) {
    for (const cmdline::ArgumentDoc& arg : *list) {
      if (built_in || arg.arg != nullptr) all.push_back(&arg);
    }
  }
  std::string out;
  std::vector<std::string_view> headings{{}};
  headings.insert(headings.end(), headings_first.begin(), headings_first.end());
  for (const cmdline::ArgumentDoc* arg : all) {
    if (std::ranges::find(headings, arg->heading) == headings.end()) {
      headings.push_back(arg->heading);
    }
  }
  for (const std::string_view heading : headings) {
    if (!heading.empty()) out += ".PP\n\\fB" + roff(heading) + ":\\fR\n";
    for (const cmdline::ArgumentDoc* arg : all) {
      if (arg->heading == heading) out += argument_item(*arg);
    }
  }
  return out;
}

// The about text the documents show: the long one, if any.
std::string_view long_about(const Command& command) {
  return command.long_about.empty() ? command.about : command.long_about;
}

// The examples of a command: what each does, then the line.
std::string example_items(const std::vector<cmdline::ExampleDoc>& examples) {
  std::string out;
  for (const cmdline::ExampleDoc& example : examples) {
    out += ".PP\n" + text_line(example.about) + ".PP\n.EX\n" + literal_line(example.line) + ".EE\n";
  }
  return out;
}

// A command's path in bold, as it is typed.
std::string bold_path(std::string_view path) {
  return "\\fB" + roff(path, Hyphens::minus) + "\\fR";
}

// "Given alone, \fBvc remote\fR runs \fBvc remote list\fR.", for a command
// with a default subcommand; else nothing.
std::string default_sentence(const cmdline::CommandDoc& doc) {
  if (doc.default_subcommand.empty()) return {};
  return text_line("Given alone,") + bold_path(doc.path) + " runs " +
         bold_path(doc.path + " " + doc.default_subcommand) + ".\n";
}

// One command's subsection: about text and the other names it is given
// as, usage, arguments.
std::string command_entry(const Command& command, const std::string& path, const Command& root) {
  const cmdline::CommandDoc doc = cmdline::describe(command, path);
  std::string out = ".SS \"" + roff(path) + "\"\n";
  if (!long_about(command).empty()) out += text_line(long_about(command));
  if (!command.visible_aliases.empty()) {
    if (!long_about(command).empty()) out += ".PP\n";
    const std::string parent = path.substr(0, path.rfind(' ') + 1);
    out += text_line("Also given as");
    const std::size_t count = command.visible_aliases.size();
    for (std::size_t i = 0; i < count; ++i) {
      out += bold_path(parent + std::string(command.visible_aliases[i]));
      out += i + 1 == count ? ".\n" : (i + 2 == count ? " or\n" : ",\n");
    }
  }
  out += synopsis_block(cmdline::synopsis_of(command, path, &root), path);
  out += end_of_synopsis;
  out += argument_items({&doc.positionals, &doc.options}, doc.headings, false);
  out += example_items(doc.examples);
  if (has_visible_subcommands(command)) {
    out += ".PP\n" + text_line("Its subcommands are described under") + ".B \"" +
           roff(group_title(path)) + "\"\n" + text_line("below.") + default_sentence(doc);
  }
  return out;
}

// The synopsis of every visible command below `command`, depth first.
void synopses(const Command& root, const Command& command, const std::string& path,
              std::string& out) {
  for (const Command& sub : command.subcommands) {
    if (sub.hidden) continue;
    const std::string sub_path = path + " " + std::string(sub.name);
    out += synopsis_block(cmdline::synopsis_of(sub, sub_path, &root), sub_path);
    synopses(root, sub, sub_path, out);
  }
}

std::string items(const std::vector<ManPage::Item>& list) {
  std::string out;
  for (const ManPage::Item& item : list) {
    out += ".TP\n\\fB" + roff(item.term) + "\\fR\n" + text_line(item.text);
  }
  return out;
}

// The variables of the tree below `command`, reached as `path`, into `out`.
void environment_items(const Command& command, const std::string& path,
                       std::vector<std::pair<std::string, std::string>>& out) {
  for (const cmdline::Arg& arg : command.args) {
    if (arg.env.empty() || arg.hidden) continue;
    if (std::ranges::any_of(out, [&](const auto& item) { return item.first == arg.env; })) continue;
    out.emplace_back(std::string(arg.env),
                     "The value of " + cmdline::argument_label(arg) +
                         (path.find(' ') == std::string::npos ? std::string() : " of " + path) +
                         " when it is not given; empty counts as unset.");
  }
  for (const Command& sub : command.subcommands) {
    if (!sub.hidden) environment_items(sub, path + " " + std::string(sub.name), out);
  }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> environment_of(const Command& root) {
  std::vector<std::pair<std::string, std::string>> variables;
  environment_items(root, std::string(root.name), variables);
  return variables;
}

std::string man_page(const Command& root, const ManPage& page) {
  const std::string name(root.name);
  std::string source = name;
  if (!root.version.empty()) source.append(" ").append(root.version);
  const cmdline::CommandDoc doc = cmdline::describe(root, name);

  std::string out;
  out += ".TH \"" + roff(upper(name)) + "\" \"" + roff(page.section) + "\" \"" + roff(page.date) +
         "\" \"" + roff(source) + "\" \"" + roff(page.manual) + "\"\n";
  // Names, spellings and paths stay whole at the ends of lines, and lines
  // are not stretched around the long ones.
  out += ".nh\n.ad l\n";
  out += ".SH NAME\n";
  out += roff(name) + " \\- " + roff(root.about) + '\n';

  out += ".SH SYNOPSIS\n" + synopsis_block(doc.synopsis, name);
  synopses(root, root, name, out);
  out += end_of_synopsis;

  out += ".SH DESCRIPTION\n";
  if (!long_about(root).empty()) out += text_line(long_about(root));
  out += ".PP\n" + text_line("Every command prints its help when given") + R"(\fB\-h\fR or )" +
         R"(\fB\-\-help\fR.)" + "\n";
  if (!root.subcommands.empty()) {
    out += "\\fB" + roff(name) + " help\\fR [\\fICOMMAND\\fR]...\n" +
           text_line("prints the help of the command those words name.");
  }
  for (const std::string& note : doc.notes) out += ".PP\n" + text_line(note);
  if (!doc.default_subcommand.empty()) out += ".PP\n" + default_sentence(doc);

  out += ".SH OPTIONS\n";
  out += argument_items({&doc.positionals, &doc.options}, doc.headings);
  if (!doc.global_options.empty()) {
    out += ".SH \"GLOBAL OPTIONS\"\n" +
           text_line("These are read before or after any command, at every level.");
    out += argument_items({&doc.global_options}, {});
  }
  out += example_items(doc.examples);

  // COMMANDS for the root's subcommands, then a section per group below it.
  std::deque<std::pair<const Command*, std::string>> groups{{&root, name}};
  while (!groups.empty()) {
    const auto [group, path] = std::move(groups.front());
    groups.pop_front();
    if (!has_visible_subcommands(*group)) continue;
    out += group == &root ? std::string(".SH COMMANDS\n")
                          : ".SH \"" + roff(group_title(path)) + "\"\n";
    for (const Command& sub : group->subcommands) {
      if (sub.hidden) continue;
      const std::string sub_path = path + " " + std::string(sub.name);
      out += command_entry(sub, sub_path, root);
      groups.emplace_back(&sub, sub_path);
    }
  }

  if (!page.exit_status.empty()) out += ".SH \"EXIT STATUS\"\n" + items(page.exit_status);
  const std::vector<std::pair<std::string, std::string>> variables = environment_of(root);
  if (!variables.empty() || !page.environment.empty()) {
    out += ".SH ENVIRONMENT\n";
    for (const auto& [variable, text] : variables) {
      out += ".TP\n\\fB" + roff(variable) + "\\fR\n" + text_line(text);
    }
    out += items(page.environment);
  }
  if (!page.files.empty()) out += ".SH FILES\n" + items(page.files);
  if (!page.examples.empty()) {
    out += ".SH EXAMPLES\n";
    for (const ManPage::Example& example : page.examples) {
      if (&example != &page.examples.front()) out += ".PP\n";
      out += text_line(example.text) + ".PP\n.EX\n";
      for (const std::string_view line : example.lines) out += literal_line(line);
      out += ".EE\n";
    }
  }
  if (!page.see_also.empty()) {
    out += ".SH \"SEE ALSO\"\n";
    for (std::size_t i = 0; i < page.see_also.size(); ++i) {
      const ManPage::Reference& reference = page.see_also[i];
      out += ".BR " + roff(reference.name) + " (" + roff(reference.section) + ")";
      out += i + 1 < page.see_also.size() ? ",\n" : "\n";
    }
  }
  return out;
}

}  // namespace docs
