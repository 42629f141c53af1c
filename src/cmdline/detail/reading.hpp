// Where a reading of a command line stands: the parser's own reader run
// over the words before a cursor, for completion. Internal to the engine.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "../define/definition.hpp"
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

}  // namespace cmdline
