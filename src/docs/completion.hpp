// Shell completion scripts for a program that answers completion requests
// itself, as the quorl front end does: each script hands the words being
// typed to the program, `<PROGRAM>_COMPLETE=<shell> PROGRAM INDEX WORD...`
// (QUORL_COMPLETE for quorl), and turns the candidates it prints (kind, text
// and description, tab-separated) into the shell's own completions. The
// scripts keep no rule of the command line: completing a word costs one start
// of the program.
#pragma once

#include <string>
#include <string_view>

namespace docs {

// Defines `_NAME` and registers it with `complete -F _NAME NAME`. Uses
// bash-completion's word splitting when it is loaded, so that `--name=value`
// stays one word.
std::string bash_completion(std::string_view program);

// A `#compdef NAME` file: autoloaded as `_NAME` from a directory on $fpath.
std::string zsh_completion(std::string_view program);

// For fish's completions directory, as `NAME.fish`.
std::string fish_completion(std::string_view program);

}  // namespace docs
