#include "docs/manpage.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <string>
#include <utility>

#include "cmdline/text.hpp"

namespace cmdline {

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

// `text` as roff text, safe both in a text line (see `text_line`) and in a
// quoted macro argument. The hyphens of a word that starts like an option
// ("--all", "`-m`") become minus signs; other hyphens stay hyphens.
std::string roff(std::string_view text) {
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
      append_ascii(out, c, option_word);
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

std::string font(std::string_view letter, std::string_view text) {
  std::string out = "\\f";
  out += letter;
  out += roff(text);
  out += "\\fR";
  return out;
}

std::string bold(std::string_view text) { return font("B", text); }
std::string italic(std::string_view text) { return font("I", text); }

// An option's name part: "\fB\-\-name\fR" or "\fB\-n\fR, \fB\-\-name\fR".
std::string option_names(const Arg& arg) {
  std::string out;
  if (arg.short_name != '\0') out += bold(std::string{'-', arg.short_name});
  if (arg.short_name != '\0' && !arg.long_name.empty()) out += ", ";
  out += bold(arg.long_name);
  return out;
}

// How an argument is written in a usage line; `with_short` adds the short
// spelling of an option.
std::string arg_label(const Arg& arg, bool with_short) {
  switch (arg.kind) {
    case ArgKind::flag:
      return with_short ? option_names(arg) : bold(arg.long_name);
    case ArgKind::option:
      return (with_short ? option_names(arg) : bold(arg.long_name)) +
             (arg.require_equals ? "=" : " ") + italic(arg.value_name);
    case ArgKind::positional:
      return arg.required ? italic(arg.value_name)
                          : text::concat({"[", italic(arg.value_name), "]"});
    case ArgKind::trailing:
      return arg.required ? text::concat({italic(arg.value_name), "\\&..."})
                          : text::concat({"[", italic(arg.value_name), "\\&...]"});
  }
  return {};
}

std::string usage(const Command& command, std::string_view path) {
  std::string out = bold(path);
  if (std::ranges::any_of(command.args,
                          [](const Arg& arg) { return !arg.is_positional() && !arg.required; })) {
    out += text::concat({" [", italic("OPTIONS"), "]"});
  }
  for (const Arg& arg : command.args) {
    if (!arg.is_positional() && arg.required) out += ' ' + arg_label(arg, false);
  }
  for (const Arg& arg : command.args) {
    if (arg.is_positional()) out += ' ' + arg_label(arg, false);
  }
  if (!command.subcommands.empty()) {
    out += command.subcommand_required ? text::concat({" ", italic("COMMAND")})
                                       : text::concat({" [", italic("COMMAND"), "]"});
  }
  return out + '\n';
}

// A tagged paragraph: `tag` is roff already, `description` plain text.
std::string item(std::string_view tag, std::string_view description) {
  std::string out = ".TP\n";
  out += tag;
  out += '\n';
  if (!description.empty()) out += text_line(description);
  return out;
}

std::string arg_description(const Arg& arg) {
  std::string out(arg.help);
  if (arg.has_default) {
    if (!out.empty()) out += ' ';
    out += "[default: ";
    out += arg.default_value;
    out += ']';
  }
  return out;
}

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

// One command's subsection: about text, usage, arguments.
std::string command_entry(const Command& command, const std::string& path) {
  std::string out = ".SS \"" + roff(path) + "\"\n";
  if (!command.about.empty()) out += text_line(command.about) + ".PP\n";
  out += usage(command, path);
  for (const Arg& arg : command.args) {
    out += item(arg.is_positional() ? arg_label(arg, false) : arg_label(arg, true),
                arg_description(arg));
  }
  if (has_visible_subcommands(command)) {
    out += ".PP\n" + text_line("Its subcommands are described under") + ".B \"" +
           roff(group_title(path)) + "\"\n" + text_line("below.");
  }
  return out;
}

}  // namespace

std::string man_page(const Command& root, const ManPageHeader& header) {
  const std::string name(root.name);
  std::string source = name;
  if (!root.version.empty()) source.append(" ").append(root.version);

  std::string out;
  out += ".TH \"" + roff(upper(name)) + "\" \"" + roff(header.section) + "\" \"" +
         roff(header.date) + "\" \"" + roff(source) + "\" \"" + roff(header.manual) + "\"\n";
  out += ".SH NAME\n";
  out += roff(name) + " \\- " + roff(root.about) + '\n';
  out += ".SH SYNOPSIS\n" + usage(root, name);
  out += ".SH DESCRIPTION\n";
  if (!root.about.empty()) out += text_line(root.about);
  out += ".PP\n" + text_line("Every command prints its help when given") + bold("-h") + " or " +
         bold("--help") + ".\n";
  if (!root.subcommands.empty()) {
    out += bold(name + " help") + " [" + italic("COMMAND") + "]\\&...\n" +
           text_line("prints the help of the command those words name.");
  }

  out += ".SH OPTIONS\n";
  for (const Arg& arg : root.args) {
    out += item(arg.is_positional() ? arg_label(arg, false) : arg_label(arg, true),
                arg_description(arg));
  }
  out += item(bold("-h") + ", " + bold("--help"), "Print help");
  if (!root.version.empty()) out += item(bold("-V") + ", " + bold("--version"), "Print version");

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
      out += command_entry(sub, sub_path);
      groups.emplace_back(&sub, sub_path);
    }
  }
  return out;
}

}  // namespace cmdline
