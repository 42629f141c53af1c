// Reading an argument vector against a command tree, and rendering help.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "../define/definition.hpp"
#include "../fail/error.hpp"
#include "../output/help.hpp"
#include "matches.hpp"
#include "../define/values.hpp"

namespace cmdline {

// Reads `args` (element 0 is the program name) against `root`: what each
// command of the chosen chain got, or the failure, completed against the
// command at which it arose. Never throws for bad input, never prints, never
// exits. The MatchSet refers to `args` and to the definitions' static data.
std::variant<MatchSet, Error> parse(const Command& root, std::span<const std::string> args);

// The file-name part of a program path ("/usr/bin/quorl" gives "quorl").
std::string_view program_name(std::string_view argv0);

// The name usage lines and help show for a program started as `argv0`: its
// file-name part, escaped and cut like any word in a message, or `fallback`
// when that part is empty.
std::string shown_program_name(std::string_view argv0, std::string_view fallback);

// The `help` subcommand that every level with subcommands accepts, as a
// command of its own: its help is what `help help` and `help --help` show.
const Command& help_command();

}  // namespace cmdline
