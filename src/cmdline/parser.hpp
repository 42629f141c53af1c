// Reading an argument vector against a command tree, and rendering help.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "cmdline/definition.hpp"
#include "cmdline/error.hpp"
#include "cmdline/matches.hpp"

namespace cmdline {

// Reads `args` (element 0 is the program name) against `root`.
// Never throws for bad input, never prints, never exits. Every failure is
// completed against the command at which it arose. The MatchSet refers to
// `args` and to the definitions' static data.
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

// Rendered texts. `path` is how the command is reached, e.g. "quorl live".
std::string render_help(const Command& command, std::string_view path);
std::string render_usage(const Command& command, std::string_view path);  // without "Usage: "
std::string render_version(const Command& command);

// An argument as usage lines and messages name it: "--reply-to <REPLY_TO>",
// "--all", "<ID>", "[MODE]", "[MESSAGE]...".
std::string argument_label(const Arg& arg);

// Checks a value word against a value type; on success stores the number
// (for integer types) in `number`.
enum class ValueCheck : std::uint8_t { ok, invalid_text, empty_path, rejected };
ValueCheck check_value(ValueType type, std::string_view word, std::uint64_t& number);

}  // namespace cmdline
