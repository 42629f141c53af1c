// Help, usage and version texts, rendered from the model of a command.
// Help and failures are shown once in a process, never while a command
// line is read: their entry points are compiled for size ([[gnu::cold]]).
#include "cmdline/output/help.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "cmdline/output/doc.hpp"
#include "cmdline/output/text.hpp"
#include "cmdline/rules/rules.hpp"

namespace cmdline {

namespace {

// Taken from Layout so that the stacking threshold in render_help and the plain test in is_plain
// follow the same default.
constexpr std::size_t default_width = Layout{}.width;
constexpr std::size_t min_description_width = 30;
// Narrower than the default width, a description that would get fewer
// columns than the minimum goes under its label, this far in.
constexpr std::size_t stacked_indent = 10;
// Joins words that wrapping must keep on one line; written out as a space.
constexpr char unbreakable_space = '\x1f';

// A word of a line and how it is set apart.
struct Word {
  std::string text;
  // A view, not a copy: it points at the strings of the Style in use, so those must outlive the
  // word.
  std::string_view mark;  // empty: plain
};

// Builds the output in one string. It keeps a reference to the style, so the Style must outlive
// the writer.
class Writer {
 public:
  explicit Writer(const Style& style) : style_(style) {}

  void plain(std::string_view text) { out_ += text; }
  void marked(std::string_view text, std::string_view mark) {
    // With no mark the reset is left out too, so a plain style adds no bytes of its own to the
    // text.
    if (mark.empty() || text.empty()) {
      out_ += text;
      return;
    }
    out_ += mark;
    out_ += text;
    out_ += style_.reset;
  }
  [[nodiscard]] std::string_view mark_of(Role role) const {
    return role == Role::literal ? style_.literal : std::string_view{};
  }
  void pieces(const Pieces& pieces) {
    for (const Piece& piece : pieces) marked(piece.text, mark_of(piece.role));
  }
  // Appends `words` wrapped to `limit` columns; continuation lines start with
  // `indent` spaces. `column` is where the first word goes.
  void wrapped(const std::vector<Word>& words, std::size_t column, std::size_t indent,
               std::size_t limit) {
    // Counts terminal columns, not bytes written: marks go out through marked() and are not added
    // here. The caller must already have brought the line to `column`, as nothing is padded first.
    std::size_t at = column;
    bool line_has_word = false;
    for (const Word& word : words) {
      // Repeated spaces split into empty words; dropping them here makes any run of spaces come
      // out as one.
      if (word.text.empty()) continue;
      const std::size_t width = text::columns(word.text);
      // The 1 is the joining space: at column 20 with limit 26, a word of 5 fits (26) and one of 6
      // breaks. A word wider than the whole line is neither split nor preceded by an empty line,
      // because a line without a word never breaks.
      if (line_has_word && at + 1 + width > limit) {
        out_ += '\n';
        out_.append(indent, ' ');
        at = indent;
        line_has_word = false;
      }
      if (line_has_word) {
        out_ += ' ';
        ++at;
      }
      std::string shown = word.text;
      // Done after measuring, which is harmless: columns() counts any byte below 0x80 as one cell,
      // so the joiner and the space have the same width.
      std::ranges::replace(shown, unbreakable_space, ' ');
      marked(shown, word.mark);
      at += width;
      line_has_word = true;
    }
  }
  // Moves the text out, so this must be the last call on the writer.
  std::string take() { return std::move(out_); }

 private:
  const Style& style_;
  std::string out_;
};

std::vector<Word> words_of(std::string_view text) {
  std::vector<Word> words;
  while (!text.empty()) {
    const auto space = text.find(' ');
    words.push_back(Word{std::string(text.substr(0, space)), {}});
    text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
  }
  return words;
}

// The words of a line of pieces, each keeping the mark of its piece.
std::vector<Word> words_of(const Pieces& pieces, const Writer& writer) {
  // Starts with one open word so that back() is valid from the first piece. Only a space ends a
  // word, not the end of a piece: "[" followed by "--all" gives the single word "[--all", which
  // wrapping cannot part.
  std::vector<Word> words(1);
  for (const Piece& piece : pieces) {
    const std::string_view mark = writer.mark_of(piece.role);
    std::string_view text = piece.text;
    while (!text.empty()) {
      const auto space = text.find(' ');
      const std::string_view part = text.substr(0, space);
      if (!part.empty()) {
        // A word made of pieces of several marks keeps the first one's.
        if (words.back().text.empty()) words.back().mark = mark;
        words.back().text += part;
      }
      // Leaves the last word open, so the next piece continues it unless it begins with a space.
      if (space == std::string_view::npos) break;
      words.emplace_back();
      text = text.substr(space + 1);
    }
  }
  return words;
}

// A description with the openings of the facts it shows kept whole by the
// wrapping: "[default: 500]" never breaks after its colon, nor
// "[conflicts with: --all]" between its words.
std::string unbreakable_facts(std::string description) {
  const std::string_view openings[] = {
      "[default: ", "[possible values: ", "[env: ",
      "[aliases: ", "[range: ",           detail::rules::Conflicts::fact_opening};
  for (const std::string_view opening : openings) {
    for (std::size_t at = description.find(opening); at != std::string::npos;
         at = description.find(opening, at + 1)) {
      std::replace(description.begin() + static_cast<std::ptrdiff_t>(at),
                   description.begin() + static_cast<std::ptrdiff_t>(at + opening.size()), ' ',
                   unbreakable_space);
    }
  }
  return description;
}

// The description of `-h, --help` when `-h` shows less than `--help`.
constexpr std::string_view help_more_pointer = "Print help (see more with '--help')";
constexpr std::string_view help_summary_pointer = "Print help (see a summary with '-h')";

struct Entry {
  Pieces label;
  std::string description;
};

// The title includes its colon, and section_for finds a section by that whole text.
struct Section {
  std::string title;
  std::vector<Entry> entries;
};

// The description of a subcommand: its about text, and its visible aliases.
std::string subcommand_description(const SubcommandDoc& sub) {
  std::string out = sub.about;
  if (!sub.aliases.empty()) {
    out += out.empty() ? "[aliases: " : " [aliases: ";
    for (std::size_t i = 0; i < sub.aliases.size(); ++i) {
      if (i != 0) out += ", ";
      out += sub.aliases[i];
    }
    out += ']';
  }
  return out;
}

// The section of an option: its own heading, or `fallback`.
Section& section_for(std::vector<Section>& sections, std::string_view heading,
                     std::string_view fallback) {
  // An argument whose own heading is "Options" therefore lands in the usual "Options:" section
  // instead of opening a second one.
  const std::string title = std::string(heading.empty() ? fallback : heading) + ":";
  for (Section& section : sections) {
    if (section.title == title) return section;
  }
  // Adding a section may move the others in memory, so a returned reference holds only until the
  // next one is added. Callers push their entry at once.
  return sections.emplace_back(Section{title, {}});
}

}  // namespace

[[gnu::cold]] std::string render_usage(const Command& command, std::string_view path,
                                       const Style& style, const Command* root) {
  if (style.literal.empty()) return synopsis_text(command, path, root);
  Writer writer(style);
  writer.pieces(synopsis_of(command, path, root));
  return writer.take();
}

std::string render_version(const Command& command) {
  std::string out(command.name);
  out += ' ';
  out += command.version;
  return out;
}

[[gnu::cold]] std::string render_help(const Command& command, std::string_view path,
                                      const Layout& layout, const Command* root,
                                      HelpDetail detail) {
  const CommandDoc doc = describe(command, path, root);
  const bool full = detail == HelpDetail::full;
  // Whether `-h` leaves out what `--help` shows: the built-in option says so.
  const auto has_long = [](const std::vector<ArgumentDoc>& list) {
    return std::ranges::any_of(list, [](const ArgumentDoc& arg) { return !arg.long_help.empty(); });
  };
  const bool differs = !command.long_about.empty() || !doc.examples.empty() ||
                       has_long(doc.positionals) || has_long(doc.options) ||
                       has_long(doc.global_options);
  const auto description = [&](const ArgumentDoc& arg) -> std::string {
    if (arg.arg == nullptr && differs && arg.spellings.front() == "-h") {
      return std::string(full ? help_summary_pointer : help_more_pointer);
    }
    return full ? arg.long_description : arg.description;
  };
  std::vector<Section> sections;
  if (!doc.subcommands.empty()) {
    Section& commands = sections.emplace_back(Section{"Commands:", {}});
    for (const SubcommandDoc& sub : doc.subcommands) {
      commands.entries.push_back(
          Entry{{Piece{sub.name, Role::literal}}, subcommand_description(sub)});
    }
  }
  // Arguments and options under a heading of their own come after the
  // usual sections.
  if (std::ranges::any_of(doc.positionals,
                          [](const ArgumentDoc& arg) { return arg.heading.empty(); })) {
    sections.emplace_back(Section{"Arguments:", {}});
  }
  sections.emplace_back(Section{"Options:", {}});
  for (const std::string& heading : doc.headings) section_for(sections, heading, {});
  for (const ArgumentDoc& arg : doc.positionals) {
    section_for(sections, arg.heading, "Arguments")
        .entries.push_back(Entry{arg.label, description(arg)});
  }
  for (const ArgumentDoc& arg : doc.options) {
    section_for(sections, arg.heading, "Options")
        .entries.push_back(Entry{arg.label, description(arg)});
  }
  for (const ArgumentDoc& arg : doc.global_options) {
    section_for(sections, arg.heading, global_heading)
        .entries.push_back(Entry{arg.label, description(arg)});
  }

  std::size_t label_width = 0;
  for (const Section& section : sections) {
    for (const Entry& entry : section.entries) {
      label_width = std::max(label_width, text::columns(plain(entry.label)));
    }
  }
  const std::size_t width = layout.width;
  const std::size_t column = 2 + label_width + 2;
  const bool stacked = width < default_width && column + min_description_width > width;
  const std::size_t limit = std::max(width, column + min_description_width);

  Writer writer(layout.style);
  const std::string_view about =
      full && !command.long_about.empty() ? command.long_about : command.about;
  if (!about.empty()) {
    writer.wrapped(words_of(about), 0, 0, width);
    writer.plain("\n\n");
  }
  writer.marked("Usage:", layout.style.heading);
  writer.plain(" ");
  writer.wrapped(words_of(doc.synopsis, writer), 7, 7, width);
  for (const Section& section : sections) {
    writer.plain("\n\n");
    writer.marked(section.title, layout.style.heading);
    for (const Entry& entry : section.entries) {
      writer.plain("\n  ");
      writer.pieces(entry.label);
      if (entry.description.empty()) continue;
      const std::vector<Word> words = words_of(unbreakable_facts(entry.description));
      if (stacked) {
        writer.plain("\n");
        writer.plain(std::string(stacked_indent, ' '));
        writer.wrapped(words, stacked_indent, stacked_indent, width);
      } else {
        writer.plain(std::string(column - 2 - text::columns(plain(entry.label)), ' '));
        writer.wrapped(words, column, column, limit);
      }
    }
    // What the command runs given alone, after the list of its commands;
    // each command stays on one line.
    if (&section == &sections.front() && !doc.subcommands.empty() &&
        !doc.default_subcommand.empty()) {
      // Each word of the path shown as usage lines show it: the program's
      // name, as it was started, escaped.
      std::string shown;
      for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find(' ', start), path.size());
        if (start != 0) shown += unbreakable_space;
        shown += text::shown(path.substr(start, end - start));
        start = end + 1;
      }
      writer.plain("\n\n");
      writer.wrapped(words_of(text::concat({"Given alone, '", shown, "' runs '", shown,
                                            std::string_view(&unbreakable_space, 1),
                                            doc.default_subcommand, "'."})),
                     0, 0, width);
    }
  }
  for (const std::string& note : doc.notes) {
    writer.plain("\n\n");
    writer.wrapped(words_of(note), 0, 0, width);
  }
  if (full && !doc.examples.empty()) {
    // What each does, then the line itself, as typed.
    writer.plain("\n\n");
    writer.marked("Examples:", layout.style.heading);
    for (const ExampleDoc& example : doc.examples) {
      writer.plain("\n  ");
      writer.wrapped(words_of(example.about), 2, 2, width);
      writer.plain("\n      ");
      writer.marked(example.line, layout.style.literal);
    }
  }
  return writer.take();
}

// The message holds the escaped and possibly shortened word, while the `word` field keeps the
// original bytes.
Error invalid_text_error(const Arg& arg, std::string_view word, std::string_view variable) {
  return Error{.kind = ErrorKind::InvalidText,
               .message = text::concat({"invalid UTF-8 was detected in the value '",
                                        text::shown(word), "'", variable.empty() ? "" : " in ",
                                        variable, " for '", argument_label(arg), "'"}),
               .word = std::string(word),
               .arg = std::string(arg.id)};
}

void complete_failure(Error& error, const Command& command, std::string_view command_path,
                      const Command* root) {
  if (shows_text(error.kind)) return;
  error.command = &command;
  error.path = command_path;
  error.root = root;
}

std::string usage(const Error& error) {
  if (shows_text(error.kind) || error.command == nullptr) return {};
  return synopsis_text(*error.command, error.path, error.root, true);
}

namespace {

// The reset is not compared because marked() never writes it without a mark.
bool is_plain(const Layout& layout) {
  return layout.width == Layout{}.width && layout.style.literal.empty() &&
         layout.style.error.empty() && layout.style.tip.empty() && layout.style.heading.empty();
}

}  // namespace

[[gnu::cold]] std::string display(const Error& error, const Layout& layout) {
  const bool plain = is_plain(layout);
  if (shows_text(error.kind)) {
    const bool help = error.kind != ErrorKind::VersionRequested;
    if (help && !plain && error.command != nullptr) {
      return render_help(*error.command, error.path, layout, error.root, error.help);
    }
    return error.message;
  }
  const Style& style = layout.style;
  Writer writer(style);
  writer.marked("error:", style.error);
  writer.plain(" ");
  writer.plain(error.message);
  if (!error.tip.empty()) {
    writer.plain("\n\n  ");
    writer.marked("tip:", style.tip);
    writer.plain(" ");
    // The name the tip proposes is one to type.
    const std::string quoted = text::concat({"'", text::shown(error.suggestion), "'"});
    const std::size_t at = error.suggestion.empty() ? std::string::npos : error.tip.find(quoted);
    if (at == std::string::npos) {
      writer.plain(error.tip);
    } else {
      writer.plain(std::string_view(error.tip).substr(0, at + 1));
      writer.marked(text::shown(error.suggestion), style.literal);
      writer.plain(std::string_view(error.tip).substr(at + quoted.size() - 1));
    }
  }
  if (error.command != nullptr) {
    writer.plain("\n\n");
    writer.marked("Usage:", style.heading);
    writer.plain(" ");
    writer.plain(render_usage(*error.command, error.path, style, error.root));
    writer.plain("\n\nFor more information, try '");
    writer.marked("--help", style.literal);
    writer.plain("'.");
  }
  return writer.take();
}

}  // namespace cmdline
