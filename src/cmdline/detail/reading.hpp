// The parser's own reader put to other uses: where a reading of the words
// before a cursor stands, for completion; a reading that goes on past
// failures; and the checks a value from a configuration file shares with
// the parse. Internal to the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "../define/definition.hpp"
#include "../fail/error.hpp"
#include "../read/matches.hpp"

namespace cmdline {

struct Stand {
  const Command* command = nullptr;        // the command being read
  std::size_t level = 0;                   // its level in the MatchSet
  std::size_t next_positional = 0;         // where the search for its next positional starts
  const Command* help_target = nullptr;    // after `help NAME...`: the command the names reach
  int pending = -1;                        // the option whose value the next word is
  const Command* pending_owner = nullptr;  // the command that option is of (a global's above)
  std::size_t pending_value = 0;           // which of its values: 0 the first
  bool positionals_only = false;           // after `--`
  bool in_trailing = false;                // inside a trailing list
  bool dead = false;                       // nothing can follow
};

// Reads `words` (the words after the program name, before the cursor) as
// the parser does, going on past what it would refuse where the line could
// still be mended, into `matches`; where it stands then.
Stand read_to_cursor(const Command& root, std::span<const std::string> words, MatchSet& matches);

// Reads `words` (the words after the program name) as the parser does, to
// the end, going on past what it would refuse, hidden commands included,
// into `matches`: the values a parse would find, where it finds them.
void read_leniently(const Command& root, std::span<const std::string> words, MatchSet& matches);

// The failure of `word`, the value (or one of the values) the configuration
// file gives `arg` at `place` ("'FILE', key 'KEY' (line L, column C)"), not
// yet completed against a command; nothing when the argument takes it as it
// would take the same word on the command line. A flag takes "true" or
// "false", a counting flag a count it can hold.
namespace detail {
std::optional<Error> refuse_file_word(const Arg& arg, std::string_view word,
                                      std::string_view place);

// How failures of a configuration file place what they name: " (line 3,
// column 7)", or nothing for a place not known (line 0); "'FILE', key 'KEY'
// (line L, column C)".
std::string position_text(std::uint32_t line, std::uint32_t column);
std::string place_text(std::string_view file, std::string_view key, std::uint32_t line,
                       std::uint32_t column);
// How often a counting flag may be given: what its type holds, within the
// 32 bits a parse counts in.
std::uint64_t most_counted(const Arg& arg);
// What a value of `arg` must be, as failures say it after "expected".
std::string value_expected(const Arg& arg);
// A word as messages quote it: 'WORD', shown as a message shows a word.
std::string in_quotes(std::string_view word);

// How far the words of `args` (element 0 the program name) are the
// program's own, as the parse reads them: `end`, the index of the word that
// names another program's command (`Command::external_subcommands`), or
// args.size() when the reading chooses none; `settled`, whether no word
// after the last one can name such a command, the reading having reached a
// command under which none takes one.
struct OwnWords {
  std::size_t end;
  bool settled;
};
OwnWords own_words(const Command& root, std::span<const std::string> args);
}  // namespace detail

}  // namespace cmdline
