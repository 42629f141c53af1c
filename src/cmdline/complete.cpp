/*
 * Works out what a shell may offer at the cursor of a command line that is still being typed.
 * complete() feeds the words before the cursor, in order, to a Reading, which keeps just enough
 * state to know which command, option value or positional comes next. It then asks that Reading
 * once for the candidates that fit the partial word. Names come from the command definitions and
 * descriptions from the generated docs; the values already typed are skipped over, not checked.
 */
#include "cmdline/complete.hpp"

#include <algorithm>
#include <array>

#include "cmdline/doc.hpp"

namespace cmdline {

// The enumerator's value is the index, so the array must list the names in the order of
// CandidateKind and have one for each kind; a kind beyond its end would read out of bounds.
std::string_view kind_name(CandidateKind kind) {
  static constexpr std::array<std::string_view, 5> names = {"subcommand", "option", "value", "file",
                                                            "hint"};
  return names[static_cast<std::size_t>(kind)];
}

namespace {

// The first sentence of `text`, on one line: what a completion menu shows.
std::string summary(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    out += byte < 0x20 || byte == 0x7f ? ' ' : c;
  }
  // Line breaks are spaces by now, so a full stop at a line's end also ends the sentence. "Reads a
  // file. Then stops." gives "Reads a file", while "Reads v1.2 files." is cut nowhere and loses
  // only its last stop.
  if (const auto end = out.find(". "); end != std::string::npos) out.resize(end);
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  return out;
}

std::string description_of(const ArgumentDoc& doc) {
  return summary(doc.description.empty() ? doc.nature : doc.description);
}

// The words read so far, as the parser reads them.
class Reading {
 public:
  explicit Reading(const Command& root) : command_(&root) {}

  void read(std::string_view word) {
    if (dead_) return;
    // Tested before options and subcommands, so that a value which looks like either, even `--`,
    // is still taken as the value.
    if (pending_ >= 0) {  // the value of an option
      pending_ = -1;
      return;
    }
    if (in_trailing_) return;
    // Once `help` was read, each further word must name a visible subcommand of the one before;
    // there is no way back to ordinary reading.
    if (help_target_ != nullptr) {
      const Command* sub = help_target_->find_subcommand(word);
      if (sub == nullptr || sub->hidden) {
        dead_ = true;
      } else {
        help_target_ = sub;
      }
      return;
    }
    if (!positionals_only_ && looks_like_option(word)) {
      read_option(word);
      return;
    }
    const Command& command = *command_;
    // A subcommand is looked for only until the first positional is taken; after that the same
    // word counts as a positional.
    if (!positionals_only_ && !positional_taken_ && !command.subcommands.empty()) {
      if (const Command* sub = command.find_subcommand(word)) {
        // A hidden command leads nowhere; an alias leads to its command.
        if (sub->hidden) {
          dead_ = true;
        } else {
          enter(*sub);
        }
        return;
      }
      // Reached only when no declared subcommand answers to the word, so a command's own `help`
      // takes precedence.
      if (word == "help") {
        help_target_ = command_;
        return;
      }
    }
    const int next = next_positional();
    if (next < 0) {
      dead_ = true;
      return;
    }
    positional_taken_ = true;
    // A trailing argument takes the rest of the line, so the search position need not move on;
    // in_trailing_ ends all further reading.
    if (command.args[static_cast<std::size_t>(next)].kind == ArgKind::trailing) {
      in_trailing_ = true;
    } else {
      next_positional_ = static_cast<std::size_t>(next) + 1;
    }
  }

  // Tests the state in nearly the order read() does, so the word at the cursor is taken for what
  // read() would make of it. An empty result means that nothing can be suggested.
  [[nodiscard]] std::vector<Candidate> candidates(std::string_view typed) const {
    std::vector<Candidate> out;
    if (dead_ || in_trailing_) return out;
    const Command& command = *command_;
    if (pending_ >= 0) {
      add_values(out, command.args[static_cast<std::size_t>(pending_)], "", typed);
      return out;
    }
    if (help_target_ != nullptr) {
      add_subcommands(out, *help_target_, typed);
      return out;
    }
    if (positionals_only_) return out;
    // For "--name=va" the option looked up is "--name", the values are matched against "va", and
    // "--name=" is put back in front, because a candidate replaces the whole word.
    if (typed.starts_with("--") && typed.find('=') != std::string_view::npos) {
      const std::string_view spelled = typed.substr(0, typed.find('='));
      const int found = command.find_spelling(spelled);
      if (found >= 0 && found != help_target &&
          command.args[static_cast<std::size_t>(found)].kind == ArgKind::option &&
          !given(static_cast<std::size_t>(found))) {
        add_values(out, command.args[static_cast<std::size_t>(found)],
                   typed.substr(0, spelled.size() + 1), typed.substr(spelled.size() + 1));
      }
      return out;
    }
    if (typed.starts_with("-")) {
      add_options(out, typed);
      return out;
    }
    if (!positional_taken_ && !command.subcommands.empty()) {
      add_subcommands(out, command, typed);
      return out;
    }
    if (const int next = next_positional(); next >= 0) {
      add_values(out, command.args[static_cast<std::size_t>(next)], "", typed);
    }
    return out;
  }

 private:
  // Indexes and marks refer to the arguments of one command, so they all start anew with the
  // subcommand.
  void enter(const Command& command) {
    command_ = &command;
    given_.assign(command.args.size(), false);
    next_positional_ = 0;
    positional_taken_ = false;
    positionals_only_ = false;
  }

  void read_option(std::string_view word) {
    if (word == "--") {
      positionals_only_ = true;
      return;
    }
    const Command& command = *command_;
    // Reads the second character unchecked, so looks_like_option() must accept only words of at
    // least two.
    const bool is_long = word[1] == '-';
    const std::size_t equals = is_long ? word.find('=') : std::string_view::npos;
    // "--name=x" is looked up as "--name" and "-nx" as "-n".
    const std::string_view spelled = is_long ? word.substr(0, equals) : word.substr(0, 2);
    const int found = command.find_spelling(spelled);
    if (found < 0 || found == help_target) return;
    const auto index = static_cast<std::size_t>(found);
    // The root is never passed to enter(), so its marks are made here, at its first option.
    if (given_.size() < command.args.size()) given_.assign(command.args.size(), false);
    given_[index] = true;
    // "-nx" and "--name=x" carry their value; after "-n" or "--name" alone the next word is the
    // value, which pending_ records.
    const bool joined = is_long ? equals != std::string_view::npos : word.size() > 2;
    if (command.args[index].kind == ArgKind::option && !joined) pending_ = found;
  }

  // Index of the first positional at or after next_positional_, passing over options and flags in
  // between, or -1 when none is left.
  [[nodiscard]] int next_positional() const {
    const ArgList& args = command_->args;
    for (std::size_t i = next_positional_; i < args.size(); ++i) {
      if (args[i].is_positional()) return static_cast<int>(i);
    }
    return -1;
  }

  // An index beyond the marks counts as not given, which covers a root without options so far.
  [[nodiscard]] bool given(std::size_t index) const {
    return index < given_.size() && given_[index];
  }

  static void add_subcommands(std::vector<Candidate>& out, const Command& command,
                              std::string_view typed) {
    for (const Command& sub : command.subcommands) {
      if (!sub.hidden && sub.name.starts_with(typed)) {
        out.push_back(
            Candidate{std::string(sub.name), summary(sub.about), CandidateKind::subcommand});
      }
    }
    if (!command.subcommands.empty() && std::string_view("help").starts_with(typed)) {
      out.push_back(Candidate{"help", summary(help_about), CandidateKind::subcommand});
    }
  }

  void add_options(std::vector<Candidate>& out, std::string_view typed) const {
    const Command& command = *command_;
    const CommandDoc doc = describe(command, command.name);
    const bool short_too = !typed.starts_with("--");
    for (const ArgumentDoc& option : doc.options) {
      if (option.arg == nullptr) {
        // The built-ins: offered by their long spelling.
        const std::string& spelling = option.spellings.back();
        if (spelling.starts_with(typed)) {
          out.push_back(Candidate{spelling, description_of(option), CandidateKind::option});
        }
        continue;
      }
      // The distance between the pointers is the index, which holds only while the doc points into
      // this command's own args.
      const auto index = static_cast<std::size_t>(option.arg - command.args.data());
      if (given(index)) continue;
      // Not with an argument it conflicts with.
      const bool conflicting = std::ranges::any_of(option.conflicts, [&](const std::string& other) {
        const int found = command.find_spelling(other);
        return found >= 0 && given(static_cast<std::size_t>(found));
      });
      if (conflicting) continue;
      for (const std::string& spelling : option.spellings) {
        const bool is_short = !spelling.starts_with("--");
        if ((short_too || !is_short) && spelling.starts_with(typed)) {
          out.push_back(Candidate{spelling, description_of(option), CandidateKind::option});
        }
      }
    }
  }

  // Only listed values are filtered by `typed`. A file or hint candidate describes what is
  // expected: its text is `before`, for a hint followed by the value's name.
  void add_values(std::vector<Candidate>& out, const Arg& arg, std::string_view before,
                  std::string_view typed) const {
    const ArgumentDoc doc = describe_argument(*command_, arg);
    if (!arg.possible_values.empty()) {
      for (const std::string_view value : arg.possible_values) {
        if (value.starts_with(typed)) {
          out.push_back(
              Candidate{std::string(before) + std::string(value), "", CandidateKind::value});
        }
      }
    } else if (arg.type->hint != ValueHint::any) {
      out.push_back(Candidate{std::string(before), description_of(doc), CandidateKind::file});
    } else {
      out.push_back(Candidate{std::string(before).append(arg.value_name), description_of(doc),
                              CandidateKind::hint});
    }
  }

  const Command* command_;
  const Command* help_target_ = nullptr;  // after `help`: the command its names reach
  // One mark for each argument of command_, or empty until they are needed.
  std::vector<bool> given_;
  // Where in command_->args the search for the next positional begins.
  std::size_t next_positional_ = 0;
  int pending_ = -1;  // an option whose value is the next word
  bool positional_taken_ = false;
  bool positionals_only_ = false;
  bool in_trailing_ = false;
  bool dead_ = false;  // nothing can follow: a hidden command, a surplus word
};

}  // namespace

// `index` counts the program name as word 0. With the words "prog add --na" and index 2, "add" is
// read and "--na" completed; an index past the end completes an empty word.
std::vector<Candidate> complete(const Command& root, std::span<const std::string> words,
                                std::size_t index) {
  if (index == 0) return {};  // the program's own name is the shell's to complete
  Reading reading(root);
  const std::size_t last = std::min(index, words.size());
  for (std::size_t i = 1; i < last; ++i) reading.read(words[i]);
  const std::string_view typed = index < words.size() ? std::string_view(words[index]) : "";
  std::vector<Candidate> out = reading.candidates(typed);
  // A text with a tab, a line break or another control character is no
  // word a shell can take, nor one line of an answer.
  std::erase_if(out, [](const Candidate& candidate) {
    return std::ranges::any_of(candidate.text, [](const char c) {
      const auto byte = static_cast<unsigned char>(c);
      return byte < 0x20 || byte == 0x7f;
    });
  });
  return out;
}

}  // namespace cmdline
