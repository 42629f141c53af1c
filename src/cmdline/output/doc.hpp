// What a command offers, as every document shows it: help, usage lines,
// failure texts, the man page and completions all read this one model, so
// the same fact reads the same everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../define/definition.hpp"

namespace cmdline {

// What a piece of a label or a usage line is, for renderers that set them
// apart (a terminal in colour, the man page in its fonts).
enum class Role : std::uint8_t {
  text,         // punctuation and plain words: "[", ", ", "]..."
  literal,      // typed as it stands: a command name, "--reply-to", "-m"
  placeholder,  // stands for a value: "REPLY_TO", "OPTIONS", "COMMAND"
};

struct Piece {
  std::string text{};
  Role role = Role::text;
};

using Pieces = std::vector<Piece>;

// The pieces joined, without their roles.
std::string plain(const Pieces& pieces);

// The about text of the `help` subcommand, wherever it is listed.
inline constexpr std::string_view help_about =
    "Print this message or the help of the given subcommand(s)";

struct ArgumentDoc {
  const Arg* arg = nullptr;  // nullptr for the built-in help and version options
  Pieces label{};            // as help lists it: "-m, --message <MESSAGE>", "<ID>", "[MESSAGE]..."
  Pieces usage{};            // as usage lines and messages name it: "--message <MESSAGE>"
  std::vector<std::string> spellings{};  // "-m", "--message"; none for a positional
  std::string help{};                    // the declared help text, possibly empty
  std::string long_help{};               // the declared long help text, possibly empty
  std::string facts{};                   // "[default: 500] [possible values: fast, slow]";
                                         // no default when the help states it
                                         // (Arg::default_stated_in_help)
  std::string description{};             // the help text, then the facts it does not state
  // The long help text (the help text when it has none), then the facts:
  // what `--help`, the man page and the Markdown show.
  std::string long_description{};
  std::string nature{};  // what the argument is when it has no help: "Required."
  // The arguments it may not be given with, whichever side declares it, as
  // facts name them: "--all", "[BRANCH]"; hidden ones left out.
  std::vector<std::string> conflicts{};
  std::string heading{};     // its section of help and the documents; empty:
                             // the usual one
  std::string env{};         // the environment variable it falls back on
  std::string deprecated{};  // an old spelling still read
};

struct SubcommandDoc {
  const Command* command = nullptr;  // nullptr for `help`
  std::string name{};
  std::string about{};
  std::vector<std::string> aliases{};  // the visible ones
};

struct ExampleDoc {
  std::string line{};  // as typed: "vc commit -am \"Fix the parser\""
  std::string about{};
};

struct CommandDoc {
  const Command* command = nullptr;
  std::string path{};                        // how it is reached: "quorl live start"
  Pieces synopsis{};                         // its usage line: "quorl live start [OPTIONS] <ID>"
  std::vector<SubcommandDoc> subcommands{};  // the visible ones in order, then `help`
  // The subcommand it runs given alone ("list" for "vc remote"); empty
  // when it has none.
  std::string default_subcommand{};
  std::vector<ArgumentDoc> positionals{};  // the visible ones
  std::vector<ArgumentDoc> options{};      // visible declared ones, then -h/--help and -V/--version
  std::vector<ArgumentDoc> global_options{};  // the root's global ones, read here too
  // The headings its own visible arguments are under (`Arg::heading`), in
  // the order of the first argument under each: help and the documents
  // list those arguments under them, after the usual sections. Global
  // options are listed after these, each under its heading.
  std::vector<std::string> headings{};
  std::vector<ExampleDoc> examples{};
  // What the program makes of words beyond its grammar, one sentence each:
  // a response file `@FILE` (the root's), its configuration file (the
  // root's), another program's command.
  std::vector<std::string> notes{};
};

// The heading global options are listed under.
inline constexpr std::string_view global_heading = "Global Options";

// The model of `command`, reached as `path`, in the tree under `root` (whose
// global arguments it reads too; by default the command is the root).
CommandDoc describe(const Command& command, std::string_view path, const Command* root = nullptr);

// Its synopsis alone, and as plain text: the program's name (the path's
// first word) shown escaped, or `as_given`.
Pieces synopsis_of(const Command& command, std::string_view path, const Command* root = nullptr);
std::string synopsis_text(const Command& command, std::string_view path,
                          const Command* root = nullptr, bool as_given = false);

// An argument as usage lines and messages name it, `argument_label`: with
// the rules, which name arguments in their failures (rules/view.hpp).

// An argument's possible values as help and messages list them: "fast, slow".
std::string possible_values_text(const Arg& arg);

// The model of one argument of `command`.
ArgumentDoc describe_argument(const Command& command, const Arg& arg);

}  // namespace cmdline
