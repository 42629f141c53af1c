// The command line of `vc`, a version-control tool of the example kind: a
// second, complete grammar on the engine, showing what a growing command
// line needs. Global options are read at every level; `remote` alone means
// `remote list`; an unknown word at the top names another program's command
// (`vc foo` for a `vc-foo`).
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

namespace vc {

// ---- value types of its own ---------------------------------------------------------

enum class Color : std::uint8_t { automatic, always, never };
inline constexpr cmdline::EnumWord<Color> color_words[] = {
    {"auto", Color::automatic}, {"always", Color::always}, {"never", Color::never}};

enum class Format : std::uint8_t { oneline, brief, full };
inline constexpr cmdline::EnumWord<Format> format_words[] = {
    {"oneline", Format::oneline}, {"short", Format::brief}, {"full", Format::full}};

}  // namespace vc

template <>
struct cmdline::value_traits<vc::Color> : cmdline::enum_traits<vc::Color, vc::color_words> {};
template <>
struct cmdline::value_traits<vc::Format> : cmdline::enum_traits<vc::Format, vc::format_words> {};

namespace vc {

using cmdline::flag;
using cmdline::option;
using cmdline::positional;
using cmdline::trailing;
inline constexpr auto path = cmdline::type<std::filesystem::path>;
inline constexpr auto directory = cmdline::type<cmdline::directory>;
inline constexpr auto depth = cmdline::type<cmdline::bounded<std::uint32_t, 1, 1000000>>;
inline constexpr auto count = cmdline::type<std::int64_t>;
inline constexpr auto duration = cmdline::type<std::chrono::seconds>;
inline constexpr auto color = cmdline::type<Color>;
inline constexpr auto format = cmdline::type<Format>;

inline constexpr std::string_view program = "vc";
inline constexpr std::string_view version = "0.1.0";

// ---- the grammar ---------------------------------------------------------------------

inline constexpr auto init_args = cmdline::arguments({
    positional("path", "PATH", path).with_help("Where to make the repository"),
    flag("bare", "--bare").with_help("Make a repository without a working tree"),
    option("initial_branch", "--initial-branch", "NAME")
        .with_short('b')
        .with_default("main")
        .with_env("VC_DEFAULT_BRANCH")
        .with_help("The name of the first branch"),
});
inline constexpr cmdline::Command init{
    .name = "init", .about = "Make an empty repository", .args = init_args};

inline constexpr auto clone_args = cmdline::arguments({
    positional("url", "URL").make_required().with_help("The repository to copy"),
    positional("path", "PATH", path).with_help("Where to put the copy"),
    option("depth", "--depth", "DEPTH", depth).with_help("Copy only this many recent commits"),
    option("branch", "--branch", "NAME").with_short('b').with_help("The branch to check out"),
    flag("recurse_submodules", "--recurse-submodules")
        .with_deprecated_spelling("--recursive")
        .with_help("Copy the submodules too"),
});
inline constexpr cmdline::Command clone{
    .name = "clone", .about = "Copy a repository", .args = clone_args};

inline constexpr cmdline::Example commit_examples[] = {
    {"commit -am \"Fix the parser\"", "Commit every changed file, with a message"},
    {"commit --amend --no-verify", "Amend the last commit without running the hooks"},
};
inline constexpr auto commit_args = cmdline::arguments({
    option("message", "--message", "MESSAGE")
        .with_short('m')
        .make_repeatable()
        .required_unless_given("amend")
        .with_help("The message; each one given is a paragraph"),
    flag("all", "--all").with_short('a').with_help("Commit every changed file"),
    flag("amend", "--amend").with_help("Replace the last commit"),
    flag("verify", "--verify")
        .with_negation("--no-verify")
        .with_default("true")
        .with_help("Run the hooks first (on unless --no-verify)"),
    option("author", "--author", "AUTHOR").with_env("VC_AUTHOR").with_help("Who wrote the change"),
});
inline constexpr cmdline::Command commit{
    .name = "commit", .about = "Record changes", .args = commit_args, .examples = commit_examples};

inline constexpr auto log_args = cmdline::arguments({
    option("max_count", "--max-count", "N", count)
        .with_short('n')
        .with_help("Show at most this many commits; a negative number means no limit"),
    option("since", "--since", "WHEN", duration).with_help("Show only commits this recent"),
    option("format", "--format", "FORMAT", format)
        .with_default("short")
        .with_help("How each commit is shown"),
    flag("graph", "--graph").with_help("Draw the history as a graph"),
    trailing("paths", "PATH").with_help("Show only commits that touch these paths"),
});
inline constexpr cmdline::Command log{.name = "log", .about = "Show the history", .args = log_args};

inline constexpr auto remote_add_args = cmdline::arguments({
    positional("name", "NAME").make_required().with_help("The remote's name"),
    positional("url", "URL").make_required().with_help("Where it is"),
    flag("fetch", "--fetch").with_short('f').with_help("Fetch from it at once"),
});
inline constexpr auto remote_remove_args = cmdline::arguments({
    positional("name", "NAME").make_required().with_help("The remote's name"),
});
inline constexpr std::string_view remove_aliases[] = {"rm"};
inline constexpr auto remote_commands = cmdline::subcommands({
    cmdline::Command{.name = "add", .about = "Add a remote", .args = remote_add_args},
    cmdline::Command{.name = "remove",
                     .about = "Remove a remote",
                     .args = remote_remove_args,
                     .visible_aliases = remove_aliases},
    cmdline::Command{.name = "list", .about = "List the remotes"},
});
inline constexpr cmdline::Command remote{.name = "remote",
                                         .about = "Manage the remotes (alone: list them)",
                                         .subcommand_required = true,
                                         .subcommands = remote_commands,
                                         .default_subcommand = "list"};

inline constexpr auto push_args = cmdline::arguments({
    positional("remote", "REMOTE").with_help("Where to push"),
    positional("branch", "BRANCH").with_help("What to push"),
    flag("all", "--all").conflicts_with("branch").with_help("Push every branch"),
    flag("force", "--force")
        .with_short('f')
        .conflicts_with("force_with_lease")
        .with_help("Overwrite the remote branch"),
    flag("force_with_lease", "--force-with-lease")
        .with_help("Overwrite it only if it is as last fetched"),
    flag("tags", "--tags").with_help("Push the tags too"),
});
inline constexpr cmdline::Command push{
    .name = "push", .about = "Send commits to a remote", .args = push_args};

inline constexpr std::string_view set_values[] = {"KEY", "VALUE"};
inline constexpr std::string_view config_actions[] = {"get", "set", "unset", "list"};
inline constexpr cmdline::ArgGroup config_groups[] = {
    {.id = "action", .members = config_actions, .required = true}};
inline constexpr auto config_args =
    cmdline::arguments({
                           option("get", "--get", "KEY").with_help("Show a setting"),
                           option("set", "--set", "KEY")
                               .with_value_names(set_values)
                               .with_help("Change a setting"),
                           option("unset", "--unset", "KEY").with_help("Remove a setting"),
                           flag("list", "--list").with_short('l').with_help("Show every setting"),
                       })
        .with_groups(config_groups);
inline constexpr cmdline::Command config{
    .name = "config", .about = "Read and change settings", .args = config_args};

inline constexpr cmdline::Command debug_dump{
    .name = "debug-dump", .about = "Dump the internal state", .hidden = true};

inline constexpr auto commands = cmdline::subcommands({
    init,
    clone,
    commit,
    log,
    remote,
    push,
    config,
    debug_dump,
});

inline constexpr auto global_args = cmdline::arguments({
    option("directory", "", "DIR", directory)
        .with_short('C')
        .make_repeatable()
        .make_global()
        .with_help("Run as if started in this directory; each one is relative to the one before"),
    flag("verbose", "--verbose")
        .with_short('v')
        .make_counted()
        .make_global()
        .conflicts_with("quiet")
        .with_help("Say more; again to say even more"),
    flag("quiet", "--quiet").with_short('q').make_global().with_help("Say only what went wrong"),
    option("color", "--color", "WHEN", color)
        .with_optional_value("always")
        .with_default("auto")
        .with_env("VC_COLOR")
        .make_global()
        .with_help("When to colour the output"),
    flag("trace", "--trace").make_global().make_hidden(),
});

inline constexpr cmdline::Command root{.name = program,
                                       .about = "Track changes to a tree of files",
                                       .version = version,
                                       .help_when_empty = true,
                                       .subcommand_required = true,
                                       .args = global_args,
                                       .subcommands = commands,
                                       .external_subcommands = true,
                                       .response_files = true};

// ---- the records ---------------------------------------------------------------------

using cmdline::field;

struct Init {
  static constexpr std::string_view variant_name = "Init", command_name = "init";
  std::optional<std::filesystem::path> path;
  bool bare = false;
  std::string initial_branch;
  bool operator==(const Init&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("path", &Init::path), field("bare", &Init::bare),
                      field("initial_branch", &Init::initial_branch)};
  }
};

struct Clone {
  static constexpr std::string_view variant_name = "Clone", command_name = "clone";
  std::string url;
  std::optional<std::filesystem::path> path;
  std::optional<std::uint32_t> depth;
  std::optional<std::string> branch;
  bool recurse_submodules = false;
  bool operator==(const Clone&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("url", &Clone::url), field("path", &Clone::path),
                      field("depth", &Clone::depth), field("branch", &Clone::branch),
                      field("recurse_submodules", &Clone::recurse_submodules)};
  }
};

struct Commit {
  static constexpr std::string_view variant_name = "Commit", command_name = "commit";
  std::vector<std::string> message;
  bool all = false;
  bool amend = false;
  bool verify = true;
  std::optional<std::string> author;
  bool operator==(const Commit&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("message", &Commit::message), field("all", &Commit::all),
                      field("amend", &Commit::amend), field("verify", &Commit::verify),
                      field("author", &Commit::author)};
  }
};

struct Log {
  static constexpr std::string_view variant_name = "Log", command_name = "log";
  std::optional<std::int64_t> max_count;
  std::optional<std::chrono::seconds> since;
  Format format = Format::brief;
  bool graph = false;
  std::vector<std::string> paths;
  bool operator==(const Log&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("max_count", &Log::max_count), field("since", &Log::since),
                      field("format", &Log::format), field("graph", &Log::graph),
                      field("paths", &Log::paths)};
  }
};

namespace remotes {

struct Add {
  static constexpr std::string_view variant_name = "Add", command_name = "add";
  std::string name;
  std::string url;
  bool fetch = false;
  bool operator==(const Add&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("name", &Add::name), field("url", &Add::url),
                      field("fetch", &Add::fetch)};
  }
};

struct Remove {
  static constexpr std::string_view variant_name = "Remove", command_name = "remove";
  std::string name;
  bool operator==(const Remove&) const = default;
  static constexpr auto fields() { return std::tuple{field("name", &Remove::name)}; }
};

struct List {
  static constexpr std::string_view variant_name = "List", command_name = "list";
  bool operator==(const List&) const = default;
  static constexpr auto fields() { return std::tuple{}; }
};

}  // namespace remotes

using RemoteCommands = std::variant<remotes::Add, remotes::Remove, remotes::List>;

struct Remote {
  static constexpr std::string_view variant_name = "Remote", command_name = "remote";
  RemoteCommands command;
  bool operator==(const Remote&) const = default;
  static constexpr auto fields() { return std::tuple{field("command", &Remote::command)}; }
};

struct Push {
  static constexpr std::string_view variant_name = "Push", command_name = "push";
  std::optional<std::string> remote;
  std::optional<std::string> branch;
  bool all = false;
  bool force = false;
  bool force_with_lease = false;
  bool tags = false;
  bool operator==(const Push&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("remote", &Push::remote),
                      field("branch", &Push::branch),
                      field("all", &Push::all),
                      field("force", &Push::force),
                      field("force_with_lease", &Push::force_with_lease),
                      field("tags", &Push::tags)};
  }
};

struct Config {
  static constexpr std::string_view variant_name = "Config", command_name = "config";
  std::optional<std::string> get;
  std::vector<std::string> set;
  std::optional<std::string> unset;
  bool list = false;
  bool operator==(const Config&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("get", &Config::get), field("set", &Config::set),
                      field("unset", &Config::unset), field("list", &Config::list)};
  }
};

struct DebugDump {
  static constexpr std::string_view variant_name = "DebugDump", command_name = "debug-dump";
  bool operator==(const DebugDump&) const = default;
  static constexpr auto fields() { return std::tuple{}; }
};

using Commands =
    std::variant<Init, Clone, Commit, Log, Remote, Push, Config, DebugDump, cmdline::External>;

// The record of a command line: the global arguments and the command.
struct Vc {
  static constexpr std::string_view variant_name = "Vc", command_name = "vc";
  std::vector<std::filesystem::path> directory;
  std::uint32_t verbose = 0;
  bool quiet = false;
  Color color = Color::automatic;
  bool trace = false;
  Commands command;
  bool operator==(const Vc&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("directory", &Vc::directory), field("verbose", &Vc::verbose),
                      field("quiet", &Vc::quiet),         field("color", &Vc::color),
                      field("trace", &Vc::trace),         field("command", &Vc::command)};
  }
};

static_assert(cmdline::no_mistake<cmdline::validate(root)>());
static_assert(cmdline::no_mistake<cmdline::check_record<Vc>(root)>());

}  // namespace vc
