#include "docs/markdown.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cmdline/output/doc.hpp"

namespace docs {

using cmdline::ArgumentDoc;
using cmdline::Command;

namespace {

// The longest line the wrapping makes, in UTF-16 code units as
// markdownlint's line-length rule counts.
constexpr std::size_t line_limit = 80;

bool ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `text` with nothing that could break a line or a page: bytes that are not
// UTF-8 become U+FFFD, control characters (C0, DEL, C1) and the line and
// paragraph separators become spaces.
std::string clean(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  auto remaining = static_cast<utf8proc_ssize_t>(text.size());
  while (remaining > 0) {
    utf8proc_int32_t code_point = 0;
    utf8proc_ssize_t length = utf8proc_iterate(bytes, remaining, &code_point);
    if (length <= 0 || code_point < 0) {
      out += "\xEF\xBF\xBD";
      length = 1;
    } else if (code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0) ||
               code_point == 0x2028 || code_point == 0x2029) {
      out += ' ';
    } else {
      out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    }
    bytes += length;
    remaining -= length;
  }
  return out;
}

// The length of valid UTF-8 `text` in UTF-16 code units.
std::size_t units(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0U) != 0x80U) ++count;
    if (byte >= 0xF0U) ++count;  // outside the BMP: a surrogate pair
  }
  return count;
}

// The space-separated words of `text`, empty ones left out.
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    if (space != 0) words.push_back(text.substr(0, space));
    if (space == std::string_view::npos) break;
    text.remove_prefix(space + 1);
  }
  return words;
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') + 1 - first));
}

// Whether `text` is a mail address every renderer takes whole:
// "name@example.com".
bool mail_address(std::string_view text) {
  const std::size_t at = text.find('@');
  if (at == 0 || at == std::string_view::npos) return false;
  const auto local = [](char c) {
    return ascii_alnum(c) || c == '.' || c == '_' || c == '+' || c == '-';
  };
  if (!std::ranges::all_of(text.substr(0, at), local)) return false;
  std::string_view domain = text.substr(at + 1);
  std::size_t labels = 0;
  while (true) {
    const std::string_view label = domain.substr(0, domain.find('.'));
    if (label.empty() || label.front() == '-' || label.back() == '-' ||
        !std::ranges::all_of(label, [](char c) { return ascii_alnum(c) || c == '-'; })) {
      return false;
    }
    ++labels;
    if (label.size() == domain.size()) break;
    domain.remove_prefix(label.size() + 1);
  }
  return labels >= 2;
}

// Whether `text` is a web address every renderer takes whole:
// "https://example.com/...".
bool web_address(std::string_view text) {
  const std::size_t scheme =
      text.starts_with("https://") ? 8 : (text.starts_with("http://") ? 7 : 0);
  if (scheme == 0 || text.size() == scheme) return false;
  return std::ranges::all_of(text, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7F &&
           std::string_view("<>`\\\"[]").find(c) == std::string_view::npos;
  });
}

// `word` as an autolink, "<https://...>" or "<name@example.com>", with any
// opening parentheses before it and the punctuation that ends a sentence
// after it; nothing when it holds no address every renderer takes whole.
std::optional<std::string> autolink(std::string_view word) {
  std::size_t begin = 0;
  while (begin < word.size() && word[begin] == '(') ++begin;
  std::size_t end = word.size();
  while (end > begin) {
    const char last = word[end - 1];
    const std::string_view address = word.substr(begin, end - begin);
    if (std::string_view(".,:;!?").find(last) != std::string_view::npos ||
        (last == ')' && std::ranges::count(address, '(') < std::ranges::count(address, ')'))) {
      --end;
    } else {
      break;
    }
  }
  const std::string_view address = word.substr(begin, end - begin);
  if (!web_address(address) && !mail_address(address)) return std::nullopt;
  std::string out(word.substr(0, begin));
  out += '<';
  out += address;
  out += '>';
  out += word.substr(end);
  return out;
}

// Where a word stands, for what it could start there.
enum class Place : unsigned char {
  inside,      // after another word on its line
  line_start,  // first on a line of a paragraph or a list item
  heading,     // in a heading, where any '#' could close it
};

// Whether a word at the start of a line could open a block: a list item
// ("-", "+", "12." or "3)"), a thematic break or setext underline ("---",
// "=-="), a heading ("#..."), a block quote (">..."), a definition (":").
// Returns the position of the character to escape.
std::optional<std::size_t> block_opener(std::string_view word) {
  if (std::ranges::all_of(word, [](char c) { return c == '-' || c == '='; })) return 0;
  if (word == "+" || word == ":" || word.starts_with('#') || word.starts_with('>')) return 0;
  const auto digits =
      static_cast<std::size_t>(std::ranges::find_if_not(word, ascii_digit) - word.begin());
  if (digits > 0 && digits + 1 == word.size() && (word.back() == '.' || word.back() == ')')) {
    return digits;
  }
  return std::nullopt;
}

// A character as a backslash escape or a character reference, both of
// which CommonMark, GitHub and Python-Markdown read back as the character.
void append_escaped(std::string& out, char c) {
  switch (c) {
    case '=':
      out += "&#61;";
      return;
    case ':':
      out += "&#58;";
      return;
    default:
      out += '\\';
      out += c;
  }
}

// `word` (cleaned, no space) as Markdown text that reads as the word.
std::string escaped_word(std::string_view word, Place place) {
  if (auto link = autolink(word)) return *link;
  const std::optional<std::size_t> opener =
      place == Place::line_start ? block_opener(word) : std::nullopt;
  std::string out;
  out.reserve(word.size() + 8);
  bool after_at = false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if (opener == i) {
      append_escaped(out, c);
      continue;
    }
    const char before = i > 0 ? word[i - 1] : ' ';
    const char after = i + 1 < word.size() ? word[i + 1] : ' ';
    switch (c) {
      case '\\':
      case '`':
      case '*':
      case '[':
      case ']':
      case '{':
      case '}':
        out += '\\';
        out += c;
        break;
      case '_':
        // Between letters or digits it can neither open nor close emphasis.
        if (!ascii_alnum(before) || !ascii_alnum(after)) out += '\\';
        out += c;
        break;
      case '#':
        if (place == Place::heading) out += '\\';
        out += c;
        break;
      case '<':
        out += "&lt;";
        break;
      case '&':
        out += ascii_alnum(after) || after == '#' ? "&amp;" : "&";
        break;
      case '|':
        out += "&#124;";
        break;
      case '~':
        out += "&#126;";
        break;
      case ':':
        // "scheme://" would be taken as a link by GitHub.
        if (word.substr(i + 1).starts_with("//")) {
          out += "&#58;";
        } else {
          out += c;
        }
        break;
      case '.': {
        // "www." would make a link too. A dot after '@' is escaped so that
        // no linter takes the word for a bare mail address (GitHub still
        // makes a link of one; a word that is one is written as a link).
        const bool web = i >= 3 && ascii_lower(word[i - 1]) == 'w' &&
                         ascii_lower(word[i - 2]) == 'w' && ascii_lower(word[i - 3]) == 'w';
        if ((web && (i == 3 || !ascii_alnum(word[i - 4]))) || after_at) out += '\\';
        out += c;
        break;
      }
      default:
        out += c;
    }
    if (c == '@') after_at = true;
  }
  return out;
}

// An inline code span holding `content` (cleaned) as it stands.
std::string code(std::string_view content) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (const char c : content) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  const std::string fence(longest + 1, '`');
  const bool pad = content.starts_with('`') || content.ends_with('`') ||
                   (content.starts_with(' ') && content.ends_with(' '));
  std::string out = fence;
  if (pad) out += ' ';
  out += content;
  if (pad) out += ' ';
  out += fence;
  return out;
}

// A fenced code block in `language` showing `lines` (cleaned) as they are.
std::string code_block(std::string_view language, const std::vector<std::string>& lines) {
  std::size_t longest = 2;
  for (const std::string& line : lines) {
    std::size_t run = 0;
    for (const char c : line) {
      run = c == '`' ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  const std::string fence(longest + 1, '`');
  std::string out = fence + std::string(language) + '\n';
  for (const std::string& line : lines) {
    out += line.substr(0, line.find_last_not_of(' ') + 1);
    out += '\n';
  }
  out += fence + "\n\n";
  return out;
}

// The words of a paragraph or a list item, to be wrapped.
class Words {
 public:
  // The words of `text`, escaped.
  void text(std::string_view text) {
    const std::string cleaned = clean(text);
    for (const std::string_view word : words_of(cleaned)) {
      tokens_.push_back(Token{.raw = std::string(word)});
      tokens_.back().escape();
    }
  }
  // Markup that is never broken: a code span, a link.
  void markup(const std::string& markup) {
    tokens_.push_back(Token{.first = markup, .inside = markup});
  }
  // Punctuation after the last word, with no space before it.
  void attach(std::string_view punctuation) {
    Token& last = tokens_.back();
    if (last.raw.empty()) {
      last.first += punctuation;
      last.inside += punctuation;
    } else {
      last.raw += punctuation;
      last.escape();
    }
  }
  [[nodiscard]] bool empty() const { return tokens_.empty(); }

  // The words on lines of at most `line_limit` units where they fit, the
  // first line after `first`, the next ones after `next`.
  [[nodiscard]] std::string wrapped(std::string_view first, std::string_view next) const {
    std::string out;
    std::string line(first);
    std::size_t width = units(first);
    bool started = false;
    for (const Token& token : tokens_) {
      if (started && width + 1 + units(token.inside) > line_limit) {
        out += line + '\n';
        line = next;
        width = units(next);
        started = false;
      }
      if (started) {
        line += ' ';
        line += token.inside;
        width += 1 + units(token.inside);
      } else {
        line += token.first;
        width += units(token.first);
        started = true;
      }
    }
    out += line + '\n';
    return out;
  }

 private:
  struct Token {
    std::string raw{};     // a word of text, or empty for markup
    std::string first{};   // as the first word on a line
    std::string inside{};  // after another word
    void escape() {
      first = escaped_word(raw, Place::line_start);
      inside = escaped_word(raw, Place::inside);
    }
  };
  std::vector<Token> tokens_;
};

std::string paragraph(const Words& words) {
  return words.empty() ? std::string() : words.wrapped("", "") + '\n';
}

std::string paragraph(std::string_view text) {
  Words words;
  words.text(text);
  return paragraph(words);
}

std::string item(const Words& words) { return words.wrapped("- ", "  "); }

// A heading of `level` for `text`, with an explicit anchor when `id` is
// not empty.
std::string heading(std::size_t level, std::string_view text, std::string_view id = {}) {
  std::string out(std::min<std::size_t>(level, 6), '#');
  out += ' ';
  if (!id.empty()) out += "<a id=\"" + std::string(id) + "\"></a>";
  const std::string cleaned = clean(text);
  bool first = true;
  for (const std::string_view word : words_of(cleaned)) {
    if (!first) out += ' ';
    out += escaped_word(word, Place::heading);
    first = false;
  }
  return out + "\n\n";
}

// The headings of the document besides the program's and the commands'.
constexpr std::string_view commands_title = "Commands";
constexpr std::string_view exit_status_title = "Exit status";
constexpr std::string_view environment_title = "Environment";
constexpr std::string_view examples_title = "Examples";
constexpr std::string_view see_also_title = "See also";

// A visible command, where it stands in the document.
struct Entry {
  const Command* command;
  std::string path;
  std::size_t depth;    // 1 for the root's subcommands
  const Entry* parent;  // nullptr for the root's subcommands
  std::string names;    // its names and its parents', reduced, joined by dots
  std::string id{};     // the anchor its links target
  bool explicit_id = false;
};

// A name reduced to ASCII letters, digits, '-' and '_', in lower case.
std::string reduced(std::string_view name) {
  std::string out;
  for (const char c : name) {
    if (ascii_alnum(c) || c == '-' || c == '_') out += ascii_lower(c);
  }
  return out.empty() ? "_" : out;
}

// The visible commands below `command`, depth first. `entries` must not
// grow elsewhere while it is filled: each entry points to its parent.
void collect(const Command& command, const Entry* parent, const std::string& path,
             const std::string& names, std::size_t depth, std::vector<Entry>& entries) {
  for (const Command& sub : command.subcommands) {
    if (sub.hidden) continue;
    const std::string sub_path = path + " " + std::string(sub.name);
    const std::string sub_names = names + "." + reduced(sub.name);
    entries.push_back(Entry{&sub, sub_path, depth, parent, sub_names});
    const std::size_t index = entries.size() - 1;
    collect(sub, &entries[index], sub_path, sub_names, depth + 1, entries);
  }
}

// How many visible commands are below `command`, at any depth.
std::size_t count_visible(const Command& command) {
  std::size_t count = 0;
  for (const Command& sub : command.subcommands) {
    if (!sub.hidden) count += 1 + count_visible(sub);
  }
  return count;
}

// The anchor GitHub, GitLab and Python-Markdown all give a heading of
// `text`, or nothing when they could differ: the text must be words of
// ASCII letters, digits and '_' joined by single spaces or hyphens, with a
// letter, and with no '_' that the heading would escape.
std::optional<std::string> common_slug(std::string_view text) {
  const auto letter = [](char c) { return ascii_alnum(c) && !ascii_digit(c); };
  if (!std::ranges::any_of(text, letter)) return std::nullopt;
  std::string slug;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char before = i > 0 ? text[i - 1] : ' ';
    const char after = i + 1 < text.size() ? text[i + 1] : ' ';
    if (c == ' ' || c == '-') {
      if (!ascii_alnum(before) || !ascii_alnum(after)) return std::nullopt;
      slug += '-';
    } else if (c == '_') {
      if (!ascii_alnum(before) || !ascii_alnum(after)) return std::nullopt;
      slug += c;
    } else if (ascii_alnum(c)) {
      slug += ascii_lower(c);
    } else {
      return std::nullopt;
    }
  }
  return slug;
}

// Gives every entry its anchor: the headings' own when all of them, the
// program's and the document's own included, have a common one and no two
// the same; else explicit ones, the reduced names of each path joined by
// dots ("tool.sub"), which no heading's own anchor can be, as none holds a
// dot.
void assign_ids(const Command& root, const ManPage& page, std::vector<Entry>& entries) {
  std::vector<std::string> texts{std::string(root.name)};
  if (!entries.empty()) texts.emplace_back(commands_title);
  if (!page.exit_status.empty()) texts.emplace_back(exit_status_title);
  if (!page.environment.empty() || !environment_of(root).empty()) {
    texts.emplace_back(environment_title);
  }
  if (!page.examples.empty()) texts.emplace_back(examples_title);
  if (!page.see_also.empty()) texts.emplace_back(see_also_title);
  for (const Entry& entry : entries) texts.push_back(entry.path);
  std::set<std::string> slugs;
  bool common = true;
  for (const std::string& text : texts) {
    const std::optional<std::string> slug = common_slug(text);
    common = common && slug.has_value() && slugs.insert(*slug).second;
  }
  std::set<std::string> taken;
  for (Entry& entry : entries) {
    if (common) {
      entry.id = *common_slug(entry.path);
      continue;
    }
    entry.explicit_id = true;
    entry.id = entry.names;
    for (int n = 2; taken.contains(entry.id); ++n) entry.id = entry.names + "." + std::to_string(n);
    taken.insert(entry.id);
  }
}

std::string link(const Entry& entry) {
  std::string out(1, '[');
  out += code(clean(entry.path));
  out += "](#";
  out += entry.id;
  out += ')';
  return out;
}

// A list of links to `entries`, each with its about text.
std::string command_list(const std::vector<const Entry*>& entries) {
  std::string out;
  for (const Entry* entry : entries) {
    Words words;
    words.markup(link(*entry));
    if (!entry->command->about.empty()) {
      words.attach(":");
      words.text(entry->command->about);
    }
    out += item(words);
  }
  return out + '\n';
}

// The usage line of a command in a code block, continued under its first
// argument when longer than a line.
std::string usage_block(const cmdline::CommandDoc& doc) {
  const std::string synopsis = cmdline::plain(doc.synopsis);
  const std::string path = clean(doc.path);
  const std::string rest =
      clean(synopsis.starts_with(doc.path) ? std::string_view(synopsis).substr(doc.path.size())
                                           : std::string_view(synopsis));
  // An option stays with its value: "--mode <MODE>".
  std::vector<std::string> parts;
  for (const std::string_view word : words_of(rest)) {
    if (!parts.empty() && parts.back().starts_with('-') && word.starts_with('<')) {
      parts.back() += ' ';
      parts.back() += word;
    } else {
      parts.emplace_back(word);
    }
  }
  std::vector<std::string> lines{path};
  const std::string indent(units(path) + 1, ' ');
  bool has_part = false;
  for (const std::string& part : parts) {
    if (has_part && units(lines.back()) + 1 + units(part) > line_limit) {
      lines.push_back(indent + part);
    } else {
      lines.back() += ' ' + part;
    }
    has_part = true;
  }
  return code_block("text", lines);
}

// An argument as a list item: its label, its description (or what it is).
std::string argument_item(const ArgumentDoc& arg) {
  Words words;
  words.markup(code(trimmed(clean(cmdline::plain(arg.label)))));
  const std::string& text = arg.long_description.empty() ? arg.nature : arg.long_description;
  const std::string described = trimmed(clean(text));
  if (!described.empty()) {
    words.attach(":");
    words.text(described);
  }
  return item(words);
}

// A list of `args` after its title ("Options:"); nothing when empty.
std::string argument_list(std::string_view title, const std::vector<const ArgumentDoc*>& args) {
  if (args.empty()) return {};
  Words words;
  words.text(title);
  words.attach(":");
  std::string out = paragraph(words);
  for (const ArgumentDoc* arg : args) out += argument_item(*arg);
  return out + '\n';
}

// The arguments and options of a command, then its global options (the
// root's), each list under its heading when it has one of its own
// (`CommandDoc::headings`); the built-in help and version options only when
// `built_in`.
std::string arguments(const cmdline::CommandDoc& doc, bool built_in) {
  std::vector<std::string_view> titles;
  std::vector<std::vector<const ArgumentDoc*>> lists;
  // The title of an argument's list: its heading, or `usual`.
  const auto add = [&](std::string_view usual, const ArgumentDoc& arg) {
    const std::string_view title = arg.heading.empty() ? usual : std::string_view(arg.heading);
    auto at = std::ranges::find(titles, title);
    if (at == titles.end()) {
      titles.push_back(title);
      lists.emplace_back();
      at = titles.end() - 1;
    }
    lists[static_cast<std::size_t>(at - titles.begin())].push_back(&arg);
  };
  // The usual lists first, whatever their arguments' order.
  if (std::ranges::any_of(doc.positionals,
                          [](const ArgumentDoc& arg) { return arg.heading.empty(); })) {
    titles.emplace_back("Arguments");
    lists.emplace_back();
  }
  titles.emplace_back("Options");
  lists.emplace_back();
  for (const std::string& heading : doc.headings) {
    titles.emplace_back(heading);
    lists.emplace_back();
  }
  for (const ArgumentDoc& arg : doc.positionals) add("Arguments", arg);
  for (const ArgumentDoc& arg : doc.options) {
    if (built_in || arg.arg != nullptr) add("Options", arg);
  }
  for (const ArgumentDoc& arg : doc.global_options) add(cmdline::global_heading, arg);
  std::string out;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    out += argument_list(titles[i], lists[i]);
  }
  return out;
}

// A command's examples: what each does, then the line, as typed, in a code
// block.
std::string examples(const std::vector<cmdline::ExampleDoc>& list) {
  if (list.empty()) return {};
  std::string out = "Examples:\n\n";
  for (const cmdline::ExampleDoc& example : list) {
    Words words;
    words.text(example.about);
    words.attach(":");
    out += paragraph(words);
    out += code_block("sh", {clean(example.line)});
  }
  return out;
}

// "Given alone, `vc remote` runs `vc remote list`.", for a command with a
// default subcommand; else nothing.
std::string default_paragraph(const cmdline::CommandDoc& doc) {
  if (doc.default_subcommand.empty()) return {};
  Words words;
  words.text("Given alone,");
  words.markup(code(clean(doc.path)));
  words.text("runs");
  words.markup(code(clean(doc.path + " " + doc.default_subcommand)));
  words.attach(".");
  return paragraph(words);
}

// "Also given as `vc remote rm`.", for a command with visible aliases
// reached as `path`; else nothing.
std::string aliases_paragraph(const Command& command, std::string_view path) {
  if (command.visible_aliases.empty()) return {};
  const std::string parent(path.substr(0, path.rfind(' ') + 1));
  Words words;
  words.text("Also given as");
  const std::size_t count = command.visible_aliases.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0 && i + 1 == count) words.text("or");
    words.markup(code(clean(parent + std::string(command.visible_aliases[i]))));
    words.attach(i + 1 == count ? "." : (i + 2 == count ? "" : ","));
  }
  return paragraph(words);
}

// The about text the documents show: the long one, if any.
std::string_view long_about(const Command& command) {
  return command.long_about.empty() ? command.about : command.long_about;
}

std::string items(const std::vector<ManPage::Item>& list) {
  std::string out;
  for (const ManPage::Item& entry : list) {
    Words words;
    words.markup(code(clean(entry.term)));
    if (!entry.text.empty()) {
      words.attach(":");
      words.text(entry.text);
    }
    out += item(words);
  }
  return out + '\n';
}

}  // namespace

std::string markdown(const Command& root, const ManPage& page) {
  const std::string name(root.name);
  std::vector<Entry> entries;
  entries.reserve(count_visible(root));  // no entry moves: each points to its parent
  collect(root, nullptr, name, reduced(name), 1, entries);
  assign_ids(root, page, entries);

  std::string out = heading(1, name);
  out += paragraph(long_about(root));
  {
    Words words;
    if (!root.version.empty()) {
      words.text("Version");
      words.text(root.version);
      words.attach(".");
    }
    words.text("Every command prints its help when given");
    words.markup(code("-h"));
    words.text("or");
    words.markup(code("--help"));
    if (root.subcommands.empty()) {
      words.attach(".");
    } else {
      words.attach(";");
      words.markup(code(clean(name) + " help [COMMAND]..."));
      words.text("prints the help of the command those words name.");
    }
    out += paragraph(words);
  }
  const cmdline::CommandDoc root_doc = cmdline::describe(root, name);
  for (const std::string& note : root_doc.notes) out += paragraph(note);
  out += default_paragraph(root_doc);
  out += usage_block(root_doc);
  out += arguments(root_doc, true);
  out += examples(root_doc.examples);

  if (!entries.empty()) {
    out += heading(2, commands_title);
    std::vector<const Entry*> all;
    all.reserve(entries.size());
    for (const Entry& entry : entries) all.push_back(&entry);
    out += command_list(all);
  }

  for (const Entry& entry : entries) {
    const Command& command = *entry.command;
    const cmdline::CommandDoc doc = cmdline::describe(command, entry.path);
    out += heading(entry.depth + 1, entry.path, entry.explicit_id ? entry.id : "");
    out += paragraph(long_about(command));
    out += aliases_paragraph(command, entry.path);
    out += usage_block(doc);
    out += arguments(doc, false);
    out += examples(doc.examples);
    std::vector<const Entry*> subcommands;
    for (const Entry& other : entries) {
      if (other.parent == &entry) subcommands.push_back(&other);
    }
    if (!subcommands.empty()) {
      out += "Commands:\n\n";
      out += command_list(subcommands);
    }
    out += default_paragraph(doc);
  }

  if (!page.exit_status.empty()) out += heading(2, exit_status_title) + items(page.exit_status);
  const std::vector<std::pair<std::string, std::string>> variables = environment_of(root);
  if (!variables.empty() || !page.environment.empty()) {
    std::vector<ManPage::Item> all;
    all.reserve(variables.size() + page.environment.size());
    for (const auto& [variable, text] : variables) all.push_back({variable, text});
    all.insert(all.end(), page.environment.begin(), page.environment.end());
    out += heading(2, environment_title) + items(all);
  }
  if (!page.examples.empty()) {
    out += heading(2, examples_title);
    for (const ManPage::Example& example : page.examples) {
      out += paragraph(example.text);
      std::vector<std::string> lines;
      for (const std::string_view line : example.lines) lines.push_back(clean(line));
      out += code_block("console", lines);
    }
  }
  if (!page.see_also.empty()) {
    out += heading(2, see_also_title);
    Words words;
    for (std::size_t i = 0; i < page.see_also.size(); ++i) {
      const ManPage::Reference& reference = page.see_also[i];
      words.text(std::string(reference.name) + "(" + std::string(reference.section) + ")");
      if (i + 1 < page.see_also.size()) words.attach(",");
    }
    out += paragraph(words);
  }

  // One line end at the end.
  out.erase(out.find_last_not_of('\n') + 1);
  out += '\n';
  return out;
}

}  // namespace docs
