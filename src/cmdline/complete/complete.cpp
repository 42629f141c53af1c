// Completion: the parser's own reader runs over the words before the cursor
// (reading.hpp), and what may stand at the cursor follows from where it
// stands.
#include "cmdline/complete/complete.hpp"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "cmdline/detail/reading.hpp"
#include "cmdline/output/doc.hpp"
#include "cmdline/output/text.hpp"
#include "cmdline/read/matches.hpp"
#include "cmdline/rules/rules.hpp"

namespace cmdline {

std::string_view kind_name(CandidateKind kind) {
  static constexpr std::array<std::string_view, 6> names = {"subcommand", "option", "value",
                                                            "file",       "hint",   "directory"};
  return names[static_cast<std::size_t>(kind)];
}

namespace {

constexpr std::string_view response_file_about = "A file of words, one a line";

// The first sentence of `text`, on one line and safe on a terminal, as a
// failure shows it: what a completion menu shows.
std::string summary(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    out += byte < 0x20 || byte == 0x7f ? ' ' : c;
  }
  if (const auto end = out.find(". "); end != std::string::npos) out.resize(end);
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  return text::escaped(out, text::Escapes::message);
}

std::string description_of(const ArgumentDoc& doc) {
  return summary(doc.description.empty() ? doc.nature : doc.description);
}

// Whether `text` holds a byte that is not UTF-8 or a character a failure
// shows escaped (text::Escapes::message): a control character (a tab, a
// line break), a bidi control that would reorder what a menu shows, a
// character of no width. No such word is offered: a menu would show it as
// another, and an answer's line could break.
bool unsafe_word(std::string_view text) {
  if (std::ranges::all_of(text, [](const char c) { return c >= 0x20 && c < 0x7f; })) return false;
  return text::escaped(text, text::Escapes::message) != text;
}

// What may stand at the cursor, from where the reading of the words before
// it stands.
class Candidates {
 public:
  Candidates(const Command& root, const Stand& stand, const MatchSet& matches,
             std::span<const std::string> before, const Environment& environment)
      : root_(root),
        stand_(stand),
        matches_(matches),
        before_(before),
        environment_(environment),
        root_level_(matches.view()),
        level_(matches.view()) {
    for (std::size_t i = 0; i < stand.level; ++i) level_ = level_.child();
  }

  [[nodiscard]] std::vector<Candidate> at(std::string_view typed) const {
    std::vector<Candidate> out;
    if (stand_.dead || stand_.in_trailing) return out;
    const Command& command = *stand_.command;
    if (stand_.help_target != nullptr) {
      add_subcommands(out, *stand_.help_target, typed);
      return out;
    }
    if (stand_.pending >= 0) {
      const Command& owner = stand_.pending_owner != nullptr ? *stand_.pending_owner : command;
      const Arg& arg = owner.args[static_cast<std::size_t>(stand_.pending)];
      add_values(out, arg, "", typed, stand_.pending_value);
      return out;
    }
    if (stand_.positionals_only) return out;
    if (typed.starts_with("--") && typed.find('=') != std::string_view::npos) {
      const std::string_view spelled = typed.substr(0, typed.find('='));
      if (const Arg* arg = spelled_option(spelled);
          arg != nullptr && arg->kind == ArgKind::option && (arg->repeatable || !given(*arg))) {
        add_values(out, *arg, typed.substr(0, spelled.size() + 1),
                   typed.substr(spelled.size() + 1));
      }
      return out;
    }
    if (typed.starts_with("-")) {
      add_options(out, typed);
      return out;
    }
    if (stand_.next_positional == 0 && !command.subcommands.empty()) {
      add_subcommands(out, command, typed);
      return out;
    }
    for (std::size_t i = stand_.next_positional; i < command.args.size(); ++i) {
      if (command.args[i].is_positional()) {
        // None when one it may not be with was given.
        if (!excluded(command.args[i])) add_values(out, command.args[i], "", typed);
        break;
      }
    }
    return out;
  }

 private:
  // Whether `arg` (of the command read, or a global one of the root) was
  // given on the command line.
  [[nodiscard]] bool given(const Arg& arg) const {
    const Command& command = *stand_.command;
    const bool own =
        &arg >= command.args.data() && &arg < command.args.data() + command.args.size();
    const MatchView& level = own ? level_ : root_level_;
    const Command& owner = own ? command : root_;
    using enum MatchSet::Source;
    const MatchSet::Source source =
        level.source(static_cast<std::size_t>(&arg - owner.args.data()));
    return source == given || source == counted || source == negated || source == implicit;
  }
  // The option or flag spelled `spelled` here, or a global one of the root.
  [[nodiscard]] const Arg* spelled_option(std::string_view spelled) const {
    for (const Command* owner : {stand_.command, &root_}) {
      const int found = owner->find_spelling(spelled);
      if (found < 0 || found >= special_target) continue;
      const Arg& arg = owner->args[static_cast<std::size_t>(found)];
      if (owner == stand_.command || arg.global) return &arg;
    }
    return nullptr;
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
    const Command& command = *stand_.command;
    const CommandDoc doc = describe(command, command.name, &root_);
    const bool short_too = !typed.starts_with("--");
    const auto offer = [&](const ArgumentDoc& option) {
      // The built-ins (-h, --help, -V, --version) have no argument.
      if (option.arg != nullptr) {
        const Arg& arg = *option.arg;
        // Once, unless it may be given again.
        if (given(arg) && !arg.repeatable && !arg.counted && arg.negation.empty()) return;
        // Not with an argument it may not be with: one it conflicts with,
        // another of its group.
        if (excluded(arg)) return;
      }
      for (const std::string& spelling : option.spellings) {
        const bool is_short = !spelling.starts_with("--");
        if ((short_too || !is_short) && spelling.starts_with(typed)) {
          out.push_back(Candidate{spelling, description_of(option), CandidateKind::option});
        }
      }
    };
    for (const ArgumentDoc& option : doc.options) offer(option);
    for (const ArgumentDoc& option : doc.global_options) offer(option);
  }

  // Whether an argument `arg` (of the command read, or a global one of the
  // root) may not be given with holds a value from the command line, as
  // the rules say: a value from the environment or the file gives way to
  // one given.
  [[nodiscard]] bool excluded(const Arg& arg) const {
    const Command& command = *stand_.command;
    const bool own =
        &arg >= command.args.data() && &arg < command.args.data() + command.args.size();
    const Command& owner = own ? command : root_;
    const MatchView& level = own ? level_ : root_level_;
    return detail::rules::excluded(
        owner.args, static_cast<std::size_t>(&arg - owner.args.data()), [&](std::size_t j) {
          using enum MatchSet::Source;
          const MatchSet::Source source = level.source(j);
          return source == given || source == implicit || source == counted;
        });
  }

  // The candidates for a value of `arg`, its value number `position` when
  // it takes several: after `before` ("--name="), those that begin with `typed`.
  void add_values(std::vector<Candidate>& out, const Arg& arg, std::string_view before,
                  std::string_view typed, std::size_t position = 0) const {
    if (arg.completer != nullptr) {
      add_found(out, arg, before, typed, position);
      return;
    }
    const ArgumentDoc doc = describe_argument(*stand_.command, arg);
    if (!arg.possible_values.empty()) {
      for (const std::string_view value : arg.possible_values) {
        if (value.starts_with(typed)) {
          out.push_back(
              Candidate{std::string(before) + std::string(value), "", CandidateKind::value});
        }
      }
    } else if (arg.type->hint == ValueHint::directory) {
      out.push_back(Candidate{std::string(before), description_of(doc), CandidateKind::directory});
    } else if (arg.type->hint == ValueHint::file) {
      out.push_back(Candidate{std::string(before), description_of(doc), CandidateKind::file});
    } else {
      const std::string_view name =
          position < arg.value_names.size() ? arg.value_names[position] : arg.value_name;
      out.push_back(
          Candidate{std::string(before).append(name), description_of(doc), CandidateKind::hint});
    }
  }

  // What the completer of `arg` finds for its value number `position`,
  // after `before`: those the parser reads there as that value.
  void add_found(std::vector<Candidate>& out, const Arg& arg, std::string_view before,
                 std::string_view typed, std::size_t position) const {
    std::vector<Candidate> found;
    try {
      const CompletionRequest request(matches_, stand_.level, before_, environment_, arg, position,
                                      typed);
      found = arg.completer(request);
    } catch (...) {
      return;  // a completer that fails finds nothing
    }
    // A word of its own beginning with '-' is read as an option; one
    // beginning with '@' is a response file where the program reads them.
    const bool own_word = before.empty();
    // The values offered so far, each once, in the order found.
    std::unordered_set<std::string_view> offered;
    offered.reserve(found.size());
    for (const Candidate& candidate : found) {
      const std::string_view value = candidate.text;
      if (value.empty() || !value.starts_with(typed) || unsafe_word(value)) continue;
      if (own_word &&
          (looks_like_option(value) || (root_.response_files && value.starts_with('@')))) {
        continue;
      }
      if (arg.type->check != nullptr && arg.type->check(value) != ValueCheck::ok) continue;
      if (!arg.possible_values.empty() &&
          std::ranges::find(arg.possible_values, value) == arg.possible_values.end()) {
        continue;
      }
      if (!offered.insert(value).second) continue;
      out.push_back(Candidate{std::string(before).append(value),
                              text::escaped(candidate.description, text::Escapes::message),
                              CandidateKind::value});
    }
  }

  const Command& root_;
  const Stand& stand_;
  const MatchSet& matches_;
  std::span<const std::string> before_;
  const Environment& environment_;
  MatchView root_level_;
  MatchView level_;
};

}  // namespace

bool CompletionRequest::find(std::string_view id, MatchView& level, std::size_t& index) const {
  for (std::size_t at = level_ + 1; at-- > 0;) {
    MatchView view = matches_->view();
    for (std::size_t i = 0; i < at; ++i) view = view.child();
    const Command& command = view.command();
    if (const Arg* arg = command.find_arg(id); arg != nullptr) {
      level = view;
      index = static_cast<std::size_t>(arg - command.args.data());
      return true;
    }
  }
  return false;
}

std::vector<std::string_view> CompletionRequest::values(std::string_view id) const {
  MatchView level = matches_->view();
  std::size_t index = 0;
  if (!find(id, level, index)) return {};
  const Arg& arg = level.command().args[index];
  using enum MatchSet::Source;
  const MatchSet::Source source = level.source(index);
  if (arg.kind == ArgKind::flag || (source != given && source != implicit)) return {};
  if (arg.kind == ArgKind::trailing) {
    const auto words = level.words(index);
    return {words.begin(), words.end()};
  }
  return level.values(index);
}

bool CompletionRequest::given(std::string_view id) const {
  MatchView level = matches_->view();
  std::size_t index = 0;
  if (!find(id, level, index)) return false;
  using enum MatchSet::Source;
  const MatchSet::Source source = level.source(index);
  return source == given || source == counted || source == negated || source == implicit;
}

std::vector<Candidate> complete(const Command& root, std::span<const std::string> words,
                                std::size_t index) {
  return complete(root, words, index, Environment());
}

std::vector<Candidate> complete(const Command& root, std::span<const std::string> words,
                                std::size_t index, const Environment& environment) {
  // The program's own name is the shell's to complete.
  if (index == 0 || words.empty()) return {};
  const std::size_t last = std::min(index, words.size());
  const auto before = words.subspan(1, last - 1);
  const std::string_view typed = index < words.size() ? std::string_view(words[index]) : "";
  // A word `@FILE` stands for the lines of FILE, where the program reads
  // response files: anywhere before `--`.
  if (root.response_files && typed.starts_with('@') &&
      std::ranges::none_of(before, [](const std::string& word) { return word == "--"; })) {
    return {Candidate{"@", std::string(response_file_about), CandidateKind::file}};
  }
  MatchSet matches;
  const Stand stand = read_to_cursor(root, before, matches);
  std::vector<Candidate> out = Candidates(root, stand, matches, before, environment).at(typed);
  std::erase_if(out, [](const Candidate& candidate) { return unsafe_word(candidate.text); });
  return out;
}

}  // namespace cmdline
