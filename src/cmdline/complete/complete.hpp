// Completion of a command line being typed, decided by the parser's own
// rules: shells ask the program and keep no rules of their own.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "../define/definition.hpp"

namespace cmdline {

enum class CandidateKind : std::uint8_t {
  subcommand,  // a visible subcommand name (or `help`)
  option,      // an option or flag spelling
  value,       // one of an argument's possible values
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

// What may stand as word `index` of `words` (word 0 is the program name)
// under the tree `root`; the typed part of that word (empty past the last
// word) filters the candidates by prefix. Hidden commands and aliases are
// never offered, though a typed alias is followed and a typed hidden command
// leads nowhere. An option already given, or one that conflicts with a given
// one, is not offered; nothing is offered after `--` or inside a trailing
// list; `--name=` completes the value of `--name`. Where the root reads
// response files, a word that begins with '@' before `--` is one: a file
// name after "@". No candidate's text holds a control character (a tab, a
// line break), and descriptions are one line: a candidate is a line of
// text, tab, description.
std::vector<Candidate> complete(const Command& root, std::span<const std::string> words,
                                std::size_t index);

}  // namespace cmdline
