// Reading an argument vector against a command tree, and rendering help.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "../define/definition.hpp"
#include "../define/values.hpp"
#include "../fail/error.hpp"
#include "../output/help.hpp"
#include "matches.hpp"

namespace cmdline {

class Configuration;  // configuration.hpp

// The environment a parse may read, handed to it: NAME=VALUE entries, as a
// program's `environ` holds them. A parse never reads the process's own.
class Environment {
 public:
  constexpr Environment() = default;
  // `entries` ends with a null pointer, as `environ` does.
  explicit Environment(const char* const* entries);
  explicit Environment(std::span<const std::string> entries);
  // The value of `name`; empty when it is unset or empty.
  [[nodiscard]] std::string_view find(std::string_view name) const;
  // Whether it holds no variable at all.
  [[nodiscard]] bool empty() const { return entries_.empty(); }

 private:
  std::vector<std::string_view> entries_;
};

// Reads `args` (element 0 is the program name) against `root`, with
// `environment` for the arguments that fall back on it: what each command
// of the chosen chain got, or the failure, completed against the command at
// which it arose. Never throws for bad input, never prints, never exits.
// The MatchSet refers to `args`, to the environment's texts and to the
// definitions' static data.
std::variant<MatchSet, Error> parse(const Command& root, std::span<const std::string> args,
                                    const Environment& environment);
// The same, with what a configuration file says (configuration.hpp) for
// the options and flags neither the words nor the environment give: after
// the environment, before the defaults. A value from the file is checked as
// a word of the command line is, and its failure names the file and the
// key; it is not taken for an argument that cannot be given with one the
// words give (a conflict, or a group of which one may be given), and it
// counts as given where a value from the environment does (a required
// argument, a required group). The MatchSet refers to its words too.
std::variant<MatchSet, Error> parse(const Command& root, std::span<const std::string> args,
                                    const Environment& environment,
                                    const Configuration& configuration);
// The same without an environment.
std::variant<MatchSet, Error> parse(const Command& root, std::span<const std::string> args);

// The failure of `word` where `command` (reached as `path`, in the tree under
// `root`) wants a subcommand and has none of that name, a similar visible
// one as its tip: as a parse gives it, for a front end that finds no program
// for another program's command.
Error unknown_subcommand(const Command& command, std::string_view word, std::string_view path,
                         const Command* root = nullptr);

// The file-name part of a program path ("/usr/bin/quorl" gives "quorl").
std::string_view program_name(std::string_view argv0);

// The same, or `fallback` when that part is empty: how failures name the
// program (`Error::path`), as it was started.
std::string_view program_name(std::string_view argv0, std::string_view fallback);

// The name usage lines and help show for a program started as `argv0`: its
// file-name part, escaped and cut like any word in a message, or `fallback`
// when that part is empty.
std::string shown_program_name(std::string_view argv0, std::string_view fallback);

// The `help` subcommand that every level with subcommands accepts, as a
// command of its own: its help is what `help help` and `help --help` show.
const Command& help_command();

}  // namespace cmdline
