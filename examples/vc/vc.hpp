// The command line of `vc`, a version-control tool of the example kind: a
// second, complete grammar on the engine, showing what a growing command
// line needs. Global options are read at every level; `remote` alone means
// `remote list`; an unknown word at the top names another program's command
// (`vc foo` for a `vc-foo`); a configuration file sets what the command line
// and the environment leave out.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "cmdline.hpp"
#include "completers.hpp"

namespace vc {

// ---- value types of its own ---------------------------------------------------------

enum class Color : std::uint8_t { automatic, always, never };
inline constexpr cmdline::EnumWord<Color> color_words[] = {
    {"auto", Color::automatic}, {"always", Color::always}, {"never", Color::never}};

enum class Format : std::uint8_t { oneline, brief, full, custom };
inline constexpr cmdline::EnumWord<Format> format_words[] = {{"oneline", Format::oneline},
                                                             {"short", Format::brief},
                                                             {"full", Format::full},
                                                             {"custom", Format::custom}};

}  // namespace vc

template <>
struct cmdline::value_traits<vc::Color> : cmdline::enum_traits<vc::Color, vc::color_words> {};
template <>
struct cmdline::value_traits<vc::Format> : cmdline::enum_traits<vc::Format, vc::format_words> {};

namespace vc {

inline constexpr std::string_view program = "vc";
inline constexpr std::string_view version = "0.1.0";
// The configuration file, below the user's configuration directory.
inline constexpr std::string_view config_file = "vc/config.toml";

// ---- the records ---------------------------------------------------------------------

struct Init {
  std::optional<std::filesystem::path> path;
  bool bare = false;
  std::string initial_branch = "main";
  bool operator==(const Init&) const = default;
};

struct Clone {
  std::string url;
  std::optional<std::filesystem::path> path;
  std::optional<std::uint32_t> depth;
  std::optional<std::string> branch;
  bool recurse_submodules = false;
  bool operator==(const Clone&) const = default;
};

struct Commit {
  std::vector<std::string> message;
  bool all = false;
  bool amend = false;
  bool verify = true;
  std::optional<std::string> author;
  bool operator==(const Commit&) const = default;
};

struct Log {
  std::optional<std::int64_t> max_count;
  std::optional<std::chrono::seconds> since;
  std::vector<std::string> author;
  Format format = Format::brief;
  std::optional<std::string> template_text;
  bool graph = false;
  std::vector<std::string> paths;
  bool operator==(const Log&) const = default;
};

namespace remotes {

struct Add {
  std::string name;
  std::string url;
  bool fetch = false;
  bool operator==(const Add&) const = default;
};

struct Remove {
  std::string name;
  bool operator==(const Remove&) const = default;
};

struct List {
  bool operator==(const List&) const = default;
};

}  // namespace remotes

using RemoteCommands = std::variant<remotes::Add, remotes::Remove, remotes::List>;

struct Remote {
  RemoteCommands command;
  bool operator==(const Remote&) const = default;
};

struct Push {
  std::optional<std::string> remote;
  std::optional<std::string> branch;
  bool all = false;
  bool force = false;
  bool force_with_lease = false;
  bool tags = false;
  bool operator==(const Push&) const = default;
};

struct Config {
  std::optional<std::string> get;
  std::vector<std::string> set;
  std::optional<std::string> unset;
  bool list = false;
  bool operator==(const Config&) const = default;
};

struct DebugDump {
  bool operator==(const DebugDump&) const = default;
};

using Commands =
    std::variant<Init, Clone, Commit, Log, Remote, Push, Config, DebugDump, cmdline::External>;

// The record of a command line: the global arguments and the command.
struct Vc {
  std::vector<std::filesystem::path> directory;
  std::uint32_t verbose = 0;
  bool quiet = false;
  Color color = Color::automatic;
  std::optional<std::filesystem::path> config;
  bool trace = false;
  Commands command;
  bool operator==(const Vc&) const = default;
};

// ---- the grammar ---------------------------------------------------------------------

using cmdline::CommandOf;
using cmdline::flag;
using cmdline::option;
using cmdline::positional;
using cmdline::record;
using cmdline::trailing;

inline constexpr CommandOf init{
    record<Init>,
    {.name = "init", .about = "Make an empty repository"},
    positional<&Init::path>().with_help("Where to make the repository"),
    flag<&Init::bare>().with_help("Make a repository without a working tree"),
    option<&Init::initial_branch>()
        .with_value_name("NAME")
        .with_short('b')
        .with_default("main")
        .with_env("VC_DEFAULT_BRANCH")
        .with_help("The name of the first branch"),
};

inline constexpr CommandOf clone{
    record<Clone>,
    {.name = "clone", .about = "Copy a repository"},
    positional<&Clone::url>().make_required().with_help("The repository to copy"),
    positional<&Clone::path>().with_help("Where to put the copy"),
    option<&Clone::depth, cmdline::bounded<std::uint32_t, 1, 1000000>>().with_help(
        "Copy only this many recent commits"),
    option<&Clone::branch>()
        .with_value_name("NAME")
        .with_short('b')
        .with_help("The branch to check out")
        .with_completer(branch_names_here),
    flag<&Clone::recurse_submodules>()
        .with_deprecated_spelling("--recursive")
        .with_help("Copy the submodules too"),
};

inline constexpr cmdline::Example commit_examples[] = {
    {"commit -am \"Fix the parser\"", "Commit every changed file, with a message"},
    {"commit --amend --no-verify", "Amend the last commit without running the hooks"},
};
inline constexpr CommandOf commit{
    record<Commit>,
    {.name = "commit", .about = "Record changes", .examples = commit_examples},
    option<&Commit::message>()
        .with_short('m')
        .make_repeatable()
        .required_unless_given("amend")
        .with_help("The message; each one given is a paragraph"),
    flag<&Commit::all>().with_short('a').with_help("Commit every changed file"),
    flag<&Commit::amend>().with_help("Replace the last commit"),
    flag<&Commit::verify>()
        .with_negation("--no-verify")
        .with_default("true")
        .with_help("Run the hooks first (on unless --no-verify)")
        .with_long_help(
            "Run the pre-commit and commit-msg hooks before recording the commit. --no-verify "
            "skips them; the last of the two given wins."),
    option<&Commit::author>().with_env("VC_AUTHOR").with_help("Who wrote the change"),
};

inline constexpr CommandOf log{
    record<Log>,
    {.name = "log", .about = "Show the history"},
    option<&Log::max_count>()
        .with_value_name("N")
        .with_short('n')
        .with_heading("Filtering")
        .with_help("Show at most this many commits; a negative number means no limit"),
    option<&Log::since>()
        .with_value_name("WHEN")
        .with_heading("Filtering")
        .with_help("Show only commits this recent"),
    option<&Log::author>()
        .make_repeatable()
        .with_value_delimiter(',')
        .with_heading("Filtering")
        .with_help("Show only commits by these authors"),
    option<&Log::format>()
        .with_default("short")
        .with_default_if_given("graph", "oneline")
        .with_help("How each commit is shown"),
    option<&Log::template_text>("--template", "TEMPLATE")
        .with_id("template")
        .required_if_equals("format", "custom")
        .with_help("How a commit is shown in the custom format"),
    flag<&Log::graph>().with_help("Draw the history as a graph"),
    trailing<&Log::paths>("PATH").with_help("Show only commits that touch these paths"),
};

inline constexpr CommandOf remote_add{
    record<remotes::Add>,
    {.name = "add", .about = "Add a remote"},
    positional<&remotes::Add::name>().make_required().with_help("The remote's name"),
    positional<&remotes::Add::url>().make_required().with_help("Where it is"),
    flag<&remotes::Add::fetch>().with_short('f').with_help("Fetch from it at once"),
};
inline constexpr std::string_view remove_aliases[] = {"rm"};
inline constexpr CommandOf remote_remove{
    record<remotes::Remove>,
    {.name = "remove", .about = "Remove a remote", .visible_aliases = remove_aliases},
    positional<&remotes::Remove::name>()
        .make_required()
        .with_help("The remote's name")
        .with_completer(remote_names),
};
inline constexpr CommandOf remote_list{record<remotes::List>,
                                       {.name = "list", .about = "List the remotes"}};
inline constexpr auto remote_commands =
    cmdline::subcommands(remote_add, remote_remove, remote_list);
inline constexpr CommandOf remote{record<Remote>,
                                  {.name = "remote",
                                   .about = "Manage the remotes",
                                   .subcommand_required = true,
                                   .default_subcommand = "list"},
                                  cmdline::choice(&Remote::command, remote_commands)};

inline constexpr CommandOf push{
    record<Push>,
    {.name = "push", .about = "Send commits to a remote"},
    positional<&Push::remote>().with_help("Where to push").with_completer(remote_names),
    positional<&Push::branch>().with_help("What to push").with_completer(branch_names),
    flag<&Push::all>().conflicts_with("branch").with_help("Push every branch"),
    flag<&Push::force>()
        .with_short('f')
        .conflicts_with("force_with_lease")
        .with_help("Overwrite the remote branch"),
    flag<&Push::force_with_lease>().requires_given("remote").with_help(
        "Overwrite it only if it is as last fetched"),
    flag<&Push::tags>().with_help("Push the tags too"),
};

inline constexpr std::string_view set_values[] = {"KEY", "VALUE"};
inline constexpr std::string_view config_actions[] = {"get", "set", "unset", "list"};
inline constexpr cmdline::ArgGroup config_groups[] = {
    {.id = "action", .members = config_actions, .required = true}};
inline constexpr CommandOf config{
    record<Config>,
    {.name = "config", .about = "Read and change settings"},
    option<&Config::get>().with_value_name("KEY").allow_hyphen_values().with_help("Show a setting"),
    option<&Config::set>()
        .with_value_name("KEY")
        .allow_hyphen_values()
        .with_value_names(set_values)
        .with_help("Change a setting"),
    option<&Config::unset>().with_value_name("KEY").allow_hyphen_values().with_help(
        "Remove a setting"),
    flag<&Config::list>().with_short('l').with_help("Show every setting"),
    cmdline::groups(config_groups),
};

inline constexpr CommandOf debug_dump{
    record<DebugDump>, {.name = "debug-dump", .about = "Dump the internal state", .hidden = true}};

inline constexpr auto commands =
    cmdline::subcommands(init, clone, commit, log, remote, push, config, debug_dump);

inline constexpr CommandOf root{
    record<Vc>,
    {.name = program,
     .about = "Track changes to a tree of files",
     .version = version,
     .help_when_empty = true,
     .subcommand_required = true,
     .external_subcommands = true,
     .response_files = true,
     .config_file = "${XDG_CONFIG_HOME:-~/.config}/vc/config.toml",
     .config_option = "config"},
    option<&Vc::directory, cmdline::directory>("", "DIR")
        .with_short('C')
        .make_repeatable()
        .make_global()
        .with_help("Run as if started in this directory; each one is relative to the one before"),
    flag<&Vc::verbose>()
        .with_short('v')
        .make_counted()
        .make_global()
        .conflicts_with("quiet")
        .with_help("Say more; again to say even more"),
    flag<&Vc::quiet>().with_short('q').make_global().with_help("Say only what went wrong"),
    option<&Vc::color>()
        .with_value_name("WHEN")
        .with_optional_value("always")
        .with_default("auto")
        .with_env("VC_COLOR")
        .make_global()
        .with_help("When to colour the output"),
    option<&Vc::config>().with_value_name("FILE").make_global().with_help(
        "Read the settings from this configuration file instead"),
    flag<&Vc::trace>().make_global().make_hidden(),
    cmdline::choice(&Vc::command, commands),
};

}  // namespace vc
