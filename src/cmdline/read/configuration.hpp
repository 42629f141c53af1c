// Configuration files: settings of a program's options and flags, read from
// a file in TOML for the arguments a command line leaves out. Reading the
// file is the front end's business, done before parsing, as reading
// response files is: the parse is handed what the file says, as it is
// handed the environment, and opens nothing.
//
// A file sets the arguments of the command tree by their ids: top-level
// keys are the root's arguments, and a table per command path holds that
// command's (`[init]`, `[remote.add]`). A value has the type a record's
// JSON gives it: a boolean for a flag, a whole number for a counting flag
// or an argument of whole numbers, a string for any other value, an array
// of those for a repeated option or an option of several values.
//
//   color = "never"
//   [init]
//   initial_branch = "trunk"
//   [commit]
//   message = ["From the file"]
//
// A value from the file counts after the command line and the environment,
// before the default; it is read as a word of the command line is (the same
// type checks, the same possible values), and a failure names the file,
// the key and where the value is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "../define/definition.hpp"
#include "../fail/error.hpp"
#include "regular_file.hpp"

namespace cmdline {

class Environment;

// What a configuration file says, checked against a command tree: for each
// option and flag it sets, the words a command line would hold. Empty when
// there is no file. A parse handed one refers to its words: it must outlive
// the MatchSet.
class Configuration {
 public:
  struct Setting {
    std::vector<std::string> path{};  // the commands below the root: {"remote", "add"}
    std::string id{};                 // the argument's id: its key in that table
    // Its words: one value, or those of a list in order; "true" or "false"
    // for a flag, decimal digits for a count or a number.
    std::vector<std::string> words{};
    std::uint32_t line = 0;  // where the value is in the file, from 1; 0 when unknown
    std::uint32_t column = 0;

    // Its key as the file spells it: "remote.add.fetch".
    [[nodiscard]] std::string key() const;
    friend bool operator==(const Setting&, const Setting&) = default;
  };

  Configuration() = default;
  // The settings of the file `file` (as failures name it), in the order the
  // file gives them. `configuration_from_text` and `read_configuration`
  // check them against the tree; made otherwise, a parse still checks each
  // word as it takes it.
  Configuration(std::string file, std::vector<Setting> settings);

  [[nodiscard]] const std::string& file() const { return file_; }
  [[nodiscard]] std::span<const Setting> settings() const { return settings_; }
  [[nodiscard]] bool empty() const { return settings_.empty(); }

  // How failures place a setting: "'FILE', key 'KEY' (line L, column C)".
  [[nodiscard]] std::string place(const Setting& setting) const;

  friend bool operator==(const Configuration&, const Configuration&) = default;

 private:
  std::string file_;
  std::vector<Setting> settings_;
};

// The settings of `text`, the content of the configuration file `file` (as
// failures name it), checked against the tree under `root`, the first
// failure in the order of the file otherwise. Every key must name an option
// or flag of the command its table stands for, or a subcommand's table; a
// positional argument, and the root's option that names the file
// (`Command::config_option`), cannot be set. Each value must be of its
// argument's type and pass it as a word of the command line would; two
// settings of one command that could not be given together fail too. A
// UTF-8 byte-order mark and CRLF line ends are read as TOML reads them; an
// empty array sets nothing. Failures (not yet completed against a command),
// each with its line and column:
//   not TOML                  BadValue
//   a byte that is not UTF-8  BadValue, naming the byte
//   a key of more than 256 parts, with those of its table header and of
//   the inline tables it is in
//                             BadValue, where its 257th part is
//   a key that names nothing  UnexpectedArgument, the nearest key as its tip
//   a positional's key        UnexpectedArgument
//   a value of another type   ValueRejected, saying what the argument takes
//   a value the type refuses  ValueRejected, or BadValue outside the possible values
//   a NUL byte in a string    BadValue
//   two that conflict         ConflictingArguments
// Never throws for bad input.
std::variant<Configuration, Error> configuration_from_text(const Command& root,
                                                           std::string_view file,
                                                           std::string_view text);

// The configuration file `path`, read as `read_regular_file` reads a file
// (a regular file of at most `limit` bytes, never waiting on a FIFO or a
// device), with the settings `configuration_from_text` finds in it. A file
// that does not exist, or whose path goes through something that is not a
// directory, is no failure when `optional` (the usual file of a program,
// which a user need not make): an empty Configuration then. A file that
// cannot be read is a BadValue failure naming it: "cannot read the
// configuration file 'PATH': REASON".
std::variant<Configuration, Error> read_configuration(const Command& root, std::string_view path,
                                                      bool optional = false,
                                                      std::size_t limit = default_file_limit);

// Where a program keeps its configuration file unless told otherwise:
// `relative` ("vc/config.toml") under $XDG_CONFIG_HOME, or under
// $HOME/.config when XDG_CONFIG_HOME is unset, empty or not an absolute
// path (a relative one is ignored, as the XDG base directories have it);
// empty when HOME is unset or empty too.
std::string default_configuration_path(const Environment& environment, std::string_view relative);

// The value the words `args` (element 0 the program name) give the root's
// option that names a configuration file (`Command::config_option`), read
// by the parser's own reader, which goes on past a word it refuses: a value
// is found where a parse finds it, never inside another option's value or
// after `--`. Given more than once, the last. Nothing when the root names
// no such option or the words do not give it; the parse itself reports
// what is wrong with the words.
std::optional<std::string> configuration_path(const Command& root,
                                              std::span<const std::string> args);

}  // namespace cmdline
