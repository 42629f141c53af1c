// The quorl command line: parsing an argument vector into records.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cmdline/define/definition.hpp"
#include "cmdline/fail/error.hpp"
#include "cmdline/output/help.hpp"
#include "cmdline/read/matches.hpp"
#include "program.hpp"
#include "records.hpp"

namespace quorl {

using ParseErrorKind = cmdline::ErrorKind;
using ParseError = cmdline::Error;
using MatchSet = cmdline::MatchSet;
using Command = cmdline::Command;



// Parses `args` (element 0 is the program name) against the command tree.
// Never throws for bad input, never prints, never exits.
std::variant<Cli, ParseError> parse_command_line(const std::vector<std::string>& args);

// A command tree: a small value that designates the top-level command of
// the grammar, whose nodes and definitions are constant data built at
// compile time. Nothing is built or copied when one is made.
class CommandTree {
 public:
  constexpr explicit CommandTree(const Command& root) : root_(&root) {}
  [[nodiscard]] constexpr const Command& root() const { return *root_; }

 private:
  const Command* root_;
};

// The top-level command "quorl" with every subcommand.
CommandTree build_command_tree();
// `command` with the 31 top-level subcommands appended, in declaration order.
Command add_commands(Command command);
// `command` (the `live` group) with its 15 subcommands appended, in
// declaration order.
Command add_live_commands(Command command);

// True for exactly the 31 canonical top-level command names.
bool is_command_name(std::string_view name);

std::variant<Cli, ParseError> cli_from_matches(MatchSet& matches);
std::variant<Commands, ParseError> commands_from_matches(MatchSet& matches);
std::variant<LiveCommands, ParseError> live_commands_from_matches(MatchSet& matches);

// One-line renderings for diagnostics, e.g.
// `Live { command: Stop { id: Some("myid"), all: false } }`.
std::string diagnostic_form(const Commands& command);
std::string diagnostic_form(const LiveCommands& command);
std::string diagnostic_form(const ParseError& error);

// The canonical command line of `command` (element 0 is "quorl"), which
// parse_command_line reads back into an equal record; for starting the tool
// from a record. Flags appear only when set; options with a value, a default
// one included, as the single word `--name=VALUE`; absent optionals not at
// all. Positional words keep their order, after them come options and flags,
// then the trailing list. When a positional or trailing word begins with
// '-', options and flags come first, then `--`, then the other words.
// A record no command line gives (a text that is not UTF-8, an empty path,
// conflicting flags both set, an absent optional positional before a given
// one) gives the failure that command line would meet.
std::variant<std::vector<std::string>, ParseError> to_argv(const Commands& command);

}  // namespace quorl
