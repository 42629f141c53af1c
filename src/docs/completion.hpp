// Shell completion scripts written from a command tree.
//
// Each script completes the program named `root.name` by walking the words
// before the cursor the way the parser reads them, and then offers:
//   - the visible subcommands of the command reached (never hidden commands,
//     never aliases), plus `help` where a command has subcommands;
//   - for a word starting with `-`, that command's option spellings and
//     `--help` (and `--version` where the command has a version);
//   - file names for the value of a path option or a path positional;
//   - nothing after `--`, inside a trailing list, or for any other value.
// An alias typed in full is followed like its command. A hidden command
// leads nowhere: nothing is offered after it.
#pragma once

#include <string>

#include "cmdline/definition.hpp"

namespace cmdline {

// Defines the function `_NAME` and registers it with `complete -F _NAME NAME`.
std::string bash_completion(const Command& root);

// A `#compdef NAME` file: autoloaded as `_NAME` from a directory on $fpath,
// or sourced after compinit.
std::string zsh_completion(const Command& root);

// For fish's completions directory, as `NAME.fish`.
std::string fish_completion(const Command& root);

}  // namespace cmdline
