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

#include "../cmdline/define/definition.hpp"

namespace docs {

// The program is run as typed, with a leading `~` and `$NAME` expanded and
// nothing else on the line run; a value's hint is shown by zsh alone, and
// file names are listed by the shell, whatever they hold.

// Whether a value of the tree under `root` is completed with directory
// names: the scripts of its program then offer them (`directories`).
bool offers_directories(const cmdline::Command& root);

// Whether an argument of the tree under `root` has a completer of the
// program's (`.with_completer`): its values may hold any character, and
// bash's script then quotes them, and zsh's lists each with its
// description (`program_values`).
bool offers_program_values(const cmdline::Command& root);

// Defines `_NAME` and registers it with `complete -F _NAME NAME`. Takes
// bash-completion's words when it is loaded (`_comp_initialize` from 2.12,
// `_init_completion` before), else reads the line itself; either way
// `--name=value` is one word, and each reply is what readline replaces,
// from the word's last break (`=` or `:`) on.
std::string bash_completion(std::string_view program, bool directories = false,
                            bool program_values = false);

// A `#compdef NAME` file: autoloaded as `_NAME` from a directory on $fpath.
// With `program_values`, each value is listed with its description.
std::string zsh_completion(std::string_view program, bool directories = false,
                           bool program_values = false);

// For fish's completions directory, as `NAME.fish`. Candidates reach fish
// NUL-separated; a file name that holds a tab is not offered, as fish would
// cut it there.
std::string fish_completion(std::string_view program, bool directories = false);

// For elvish, as `NAME.elv` in a module directory (`use NAME` in rc.elv),
// or read with `eval (slurp < NAME.elv)`: sets
// `edit:completion:arg-completer[NAME]`. elvish quotes each candidate
// itself; the words it gives leave out one it could only read by running
// a command.
std::string elvish_completion(std::string_view program, bool directories = false);

}  // namespace docs
