// A second grammar, apart from quorl's, for the JSON writers (docs/json.hpp):
// value types of its own that are numbers to a machine (one bounded, one
// whose word is not its number), an enumeration, a trailing list, a
// conflict declared on one side, an alias, a hidden command and a required
// subcommand. It gets its description, record schemas and record JSON from
// the same functions as quorl, with nothing written for it.
//
//   tool [COMMAND]
//   tool run [TARGET]                       (alias: go)
//   tool group <COMMAND>
//   tool group set [OPTIONS] <TEMP> [NOTES]...
//   tool group show                         (hidden)
//
// `layered`, a tree whose root and intermediate command have arguments of
// their own, and its record `Layered`, show where such fields go (`global`,
// `args`). Records do not yet come from parsing such a tree, so its record is
// made by hand.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "cmdline/define/definition.hpp"
#include "cmdline/define/validate.hpp"
#include "cmdline/fail/error.hpp"
#include "cmdline/read/parser.hpp"
#include "cmdline/record/record.hpp"

namespace jsontest {

// Whole degrees Celsius from -273 to 1000: a bounded number.
struct Celsius {
  std::int32_t degrees = 0;
};

// A size in bytes, written as digits with an optional `k` (times 1024): a
// number whose word is not always its number.
struct Bytes {
  std::uint64_t count = 0;
};

enum class Format { plain, json };
inline constexpr cmdline::EnumWord<Format> format_words[] = {{"plain", Format::plain},
                                                             {"json", Format::json}};

}  // namespace jsontest

template <>
struct cmdline::value_traits<jsontest::Celsius> {
  static constexpr std::string_view name = "a temperature";
  static constexpr std::string_view description = "whole degrees Celsius from -273 to 1000";
  static constexpr std::string_view range = "-273 to 1000";
  static constexpr std::string_view example = "21";
  static constexpr bool negative_numbers = true;
  static constexpr std::int64_t minimum = -273;
  static constexpr std::int64_t maximum = 1000;
  static constexpr bool parse(std::string_view word, jsontest::Celsius& out) {
    std::int64_t number = 0;
    if (!cmdline::read_signed(word, minimum, maximum, number)) return false;
    out.degrees = static_cast<std::int32_t>(number);
    return true;
  }
  static void format(std::string& out, const jsontest::Celsius& value) {
    out += std::to_string(value.degrees);
  }
  static constexpr std::int64_t number(const jsontest::Celsius& value) { return value.degrees; }
};

template <>
struct cmdline::value_traits<jsontest::Bytes> {
  static constexpr std::string_view name = "a size";
  static constexpr std::string_view description = "a number of bytes, such as 512 or 4k";
  static constexpr std::string_view example = "4k";
  static constexpr bool parse(std::string_view word, jsontest::Bytes& out) {
    const bool kilo = word.ends_with('k');
    if (kilo) word.remove_suffix(1);
    std::uint64_t number = 0;
    if (!cmdline::read_unsigned(word, std::uint64_t{1} << 40, number)) return false;
    out.count = kilo ? number * 1024 : number;
    return true;
  }
  static void format(std::string& out, const jsontest::Bytes& value) {
    out += std::to_string(value.count);
  }
  static constexpr std::uint64_t number(const jsontest::Bytes& value) { return value.count; }
};

template <>
struct cmdline::value_traits<jsontest::Format>
    : cmdline::enum_traits<jsontest::Format, jsontest::format_words> {};

namespace jsontest {

using cmdline::Command;

inline constexpr std::string_view run_aliases[] = {"go"};
inline constexpr auto run_args = cmdline::arguments({
    cmdline::positional("target", "TARGET").with_help("What to run"),
});
inline constexpr auto set_args = cmdline::arguments({
    cmdline::positional("temp", "TEMP", cmdline::type<Celsius>).make_required(),
    cmdline::option("size", "--size", "SIZE", cmdline::type<Bytes>).with_short('s'),
    cmdline::option("format", "--format", "FORMAT", cmdline::type<Format>)
        .with_default("plain")
        .with_help("How to answer"),
    cmdline::flag("dry_run", "--dry-run").conflicts_with("force"),
    cmdline::flag("force", "--force"),
    cmdline::trailing("notes", "NOTES"),
});
inline constexpr auto group_commands = cmdline::subcommands({
    Command{.name = "set", .about = "Set the temperature", .args = set_args},
    Command{.name = "show", .hidden = true},
});
inline constexpr auto tool_commands = cmdline::subcommands({
    Command{.name = "run", .about = "Run something", .aliases = run_aliases, .args = run_args},
    Command{.name = "group",
            .about = "Settings",
            .help_when_empty = true,
            .subcommand_required = true,
            .subcommands = group_commands},
});
inline constexpr Command tool{.name = "tool",
                              .about = "A tool of its own",
                              .version = "2.0",
                              .help_when_empty = true,
                              .subcommands = tool_commands};

struct Run {
  static constexpr std::string_view variant_name = "Run", command_name = "run";
  std::optional<std::string> target;
  static constexpr auto fields() { return std::tuple{cmdline::field("target", &Run::target)}; }
};

struct Set {
  static constexpr std::string_view variant_name = "Set", command_name = "set";
  Celsius temp;
  std::optional<Bytes> size;
  Format format = Format::plain;
  bool dry_run = false;
  bool force = false;
  std::vector<std::string> notes;
  static constexpr auto fields() {
    return std::tuple{
        cmdline::field("temp", &Set::temp),     cmdline::field("size", &Set::size),
        cmdline::field("format", &Set::format), cmdline::field("dry_run", &Set::dry_run),
        cmdline::field("force", &Set::force),   cmdline::field("notes", &Set::notes)};
  }
};

struct Show {
  static constexpr std::string_view variant_name = "Show", command_name = "show";
  static constexpr auto fields() { return std::tuple{}; }
};

struct Group {
  static constexpr std::string_view variant_name = "Group", command_name = "group";
  std::variant<Set, Show> command;
  static constexpr auto fields() { return std::tuple{cmdline::field("command", &Group::command)}; }
};

struct Tool {
  static constexpr std::string_view variant_name = "Tool", command_name = "tool";
  std::optional<std::variant<Run, Group>> command;
  static constexpr auto fields() { return std::tuple{cmdline::field("command", &Tool::command)}; }
};

static_assert(cmdline::no_mistake<cmdline::validate(tool)>());
static_assert(cmdline::no_mistake<cmdline::check_record<Tool>(tool)>());

// The record of a command line of `tool`, or its failure.
inline std::variant<Tool, cmdline::Error> parse_tool(const std::vector<std::string>& args) {
  auto parsed = cmdline::parse(tool, args);
  if (auto* error = std::get_if<cmdline::Error>(&parsed)) return std::move(*error);
  Tool record;
  if (const auto stop =
          cmdline::fill_from(record, std::get<cmdline::MatchSet>(parsed).view(), tool)) {
    return cmdline::conversion_error(stop);
  }
  return record;
}

// Command lines of `tool`: records and failures.
inline const std::vector<std::vector<std::string>>& tool_vectors() {
  static const std::vector<std::vector<std::string>> vectors = {
      {"tool", "run"},
      {"tool", "go", "home"},
      {"tool", "group", "set", "21"},
      {"tool", "group", "set", "--size", "4k", "--format=json", "--force", "--", "-5", "a", "b"},
      {"tool", "group", "set", "-s", "512", "--dry-run", "1000", "x"},
      {"tool", "group", "show"},
      {"tool", "group"},
      {"tool", "group", "set", "1001"},
      {"tool", "group", "set", "--dry-run", "--force", "0"},
      {"tool", "group", "set", "0", "--format", "xml"},
      {"tool", "--version"},
  };
  return vectors;
}

// ---- arguments above the chosen command --------------------------------------

inline constexpr auto layered_root_args = cmdline::arguments({
    cmdline::flag("verbose", "--verbose"),
    cmdline::option("config", "--config", "CONFIG", cmdline::type<std::filesystem::path>),
});
inline constexpr auto layered_middle_args = cmdline::arguments({
    cmdline::option("zone", "--zone", "ZONE").with_default("eu"),
});
inline constexpr auto layered_leaf_args = cmdline::arguments({
    cmdline::positional("temp", "TEMP", cmdline::type<Celsius>).make_required(),
});
inline constexpr auto layered_middle_commands = cmdline::subcommands({
    Command{.name = "leaf", .args = layered_leaf_args},
});
inline constexpr auto layered_commands = cmdline::subcommands({
    Command{.name = "middle", .args = layered_middle_args, .subcommands = layered_middle_commands},
});
inline constexpr Command layered{
    .name = "layered", .args = layered_root_args, .subcommands = layered_commands};

static_assert(cmdline::no_mistake<cmdline::validate(layered)>());

struct Leaf {
  static constexpr std::string_view variant_name = "Leaf", command_name = "leaf";
  Celsius temp;
  static constexpr auto fields() { return std::tuple{cmdline::field("temp", &Leaf::temp)}; }
};

struct Middle {
  static constexpr std::string_view variant_name = "Middle", command_name = "middle";
  std::string zone;
  std::variant<Leaf> command;
  static constexpr auto fields() {
    return std::tuple{cmdline::field("zone", &Middle::zone),
                      cmdline::field("command", &Middle::command)};
  }
};

struct Layered {
  static constexpr std::string_view variant_name = "Layered", command_name = "layered";
  bool verbose = false;
  std::optional<std::filesystem::path> config;
  std::optional<std::variant<Middle>> command;
  static constexpr auto fields() {
    return std::tuple{cmdline::field("verbose", &Layered::verbose),
                      cmdline::field("config", &Layered::config),
                      cmdline::field("command", &Layered::command)};
  }
};

// `layered --verbose middle --zone=us leaf -- -40`, by hand.
inline Layered layered_record() {
  return Layered{.verbose = true,
                 .config = std::nullopt,
                 .command = Middle{.zone = "us", .command = Leaf{.temp = {-40}}}};
}

}  // namespace jsontest
