// Completion of a command line being typed, decided by the parser's own
// rules: shells ask the program and keep no rules of their own.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "../define/definition.hpp"
#include "../read/matches.hpp"
#include "../read/parser.hpp"

namespace cmdline {

enum class CandidateKind : std::uint8_t {
  subcommand,  // a visible subcommand name (or `help`)
  option,      // an option or flag spelling
  value,       // one of an argument's possible values, or a value a completer found
               // (with its description)
  file,        // a file name is expected; `text` is what goes before it ("--message-file=",
               // "@"); with nothing before it, the name is a word of its own, which
               // the parser reads as an option when it begins with '-': a shell
               // offers such a name with a path before it (./NAME)
  hint,        // a value is expected; `text` is its value name, shown, not typed
               // (after what goes before it: "--session-id=SESSION_ID")
  directory,   // a directory name is expected; `text` is what goes before it, as for a file
};

// "subcommand", "option", "value", "file", "hint", "directory".
std::string_view kind_name(CandidateKind kind);

struct Candidate {
  std::string text;
  std::string description;
  CandidateKind kind = CandidateKind::hint;

  friend bool operator==(const Candidate&, const Candidate&) = default;
};

// What a completer of the program's (`Arg::completer`, declared with
// `.with_completer(function)`) is given when completion reaches a value of
// its argument: the words before the cursor as the parse read them, the
// environment, and what is typed of the value. A completer is called only
// while a completion request is answered, never by a parse. It returns the
// values it finds, each a Candidate with its `text` and a `description` (its
// `kind` is not read: they are offered as values). The engine keeps those
// that begin with what is typed and that the parser reads there as that
// value: never one that is not UTF-8 or holds a character a failure shows
// escaped (text::Escapes::message: a control character, a bidi control, a
// character of no width), one the argument's type refuses, one read as an
// option (a word of its own beginning with '-'), nor, where the program
// reads response files, one read as a response file (a word of its own
// beginning with '@'). Descriptions show such characters escaped, as
// failures do. A completer that throws gives nothing.
class CompletionRequest {
 public:
  // The values given before the cursor for the argument `id`, in the order
  // given, as the parse read them: the words of a value, a repeated option
  // or a trailing list, and the value an option given bare takes. Read at
  // the command being completed, else at the nearest command above it that
  // declares `id` (a global argument is its root's, wherever it was
  // given). Empty for a flag, and for an argument not given.
  [[nodiscard]] std::vector<std::string_view> values(std::string_view id) const;
  // Whether the argument `id` (a flag too) was given before the cursor,
  // found as `values` finds it.
  [[nodiscard]] bool given(std::string_view id) const;
  // The environment the request was answered in.
  [[nodiscard]] const Environment& environment() const { return *environment_; }
  // What is typed of the value (after "--name=" when it is spelled so);
  // empty for a new word.
  [[nodiscard]] std::string_view typed() const { return typed_; }
  // The argument whose value is completed, and which of its values: 0 the
  // first (`--set KEY VALUE`: 1 for VALUE).
  [[nodiscard]] const Arg& argument() const { return *argument_; }
  [[nodiscard]] std::size_t position() const { return position_; }
  // The command being read at the cursor, the root of its tree, and the
  // words before the cursor after the program's name, as typed.
  [[nodiscard]] const Command& command() const { return matches_->command_at(level_); }
  [[nodiscard]] const Command& root() const { return matches_->command_at(0); }
  [[nodiscard]] std::span<const std::string> words() const { return words_; }

  // Made by the engine while it answers a request: what `matches` read of
  // `words` down to level `level`.
  CompletionRequest(const MatchSet& matches, std::size_t level, std::span<const std::string> words,
                    const Environment& environment, const Arg& argument, std::size_t position,
                    std::string_view typed)
      : matches_(&matches),
        level_(level),
        words_(words),
        environment_(&environment),
        argument_(&argument),
        position_(position),
        typed_(typed) {}

 private:
  // The level that declares `id` and its position there; false when none does.
  bool find(std::string_view id, MatchView& level, std::size_t& index) const;

  const MatchSet* matches_;
  std::size_t level_;
  std::span<const std::string> words_;
  const Environment* environment_;
  const Arg* argument_;
  std::size_t position_;
  std::string_view typed_;
};

// What may stand as word `index` of `words` (word 0 is the program name)
// under the tree `root`; the typed part of that word (empty past the last
// word) filters the candidates by prefix. Hidden commands and aliases are
// never offered, though a typed alias is followed and a typed hidden command
// leads nowhere. An option already given (unless it may be given again: a
// repeatable, counting or negatable one), or one that conflicts with a
// given one, is not offered; nothing is offered after `--` or inside a trailing
// list; `--name=` completes the value of `--name`. Where the root reads
// response files, a word that begins with '@' before `--` is one: a file
// name after "@". No candidate's text holds a character a failure shows
// escaped (a tab, a line break, a bidi control, a character of no width),
// and descriptions are one line, safe on a terminal: a candidate is a line
// of text, tab, description. An argument with a completer is offered what it
// finds (see CompletionRequest), as values with their descriptions, and
// nothing else: no hint and no file names, whatever it finds. `environment`
// is what a completer is given; without it, an empty one.
std::vector<Candidate> complete(const Command& root, std::span<const std::string> words,
                                std::size_t index, const Environment& environment);
std::vector<Candidate> complete(const Command& root, std::span<const std::string> words,
                                std::size_t index);

}  // namespace cmdline
