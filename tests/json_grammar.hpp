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
// their own, and its record `Layered`, show where such members go
// (`global`, `args`).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cmdline/define/declare.hpp"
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

struct Run {
  std::optional<std::string> target;
};

struct Set {
  Celsius temp;
  std::optional<Bytes> size;
  Format format = Format::plain;
  bool dry_run = false;
  bool force = false;
  std::vector<std::string> notes;
};

struct Show {};

struct Group {
  std::variant<Set, Show> command;
};

struct Tool {
  std::optional<std::variant<Run, Group>> command;
};

using cmdline::CommandOf;
using cmdline::record;

inline constexpr std::string_view run_aliases[] = {"go"};
inline constexpr CommandOf run{
    record<Run>,
    {.name = "run", .about = "Run something", .aliases = run_aliases},
    cmdline::positional<&Run::target>().with_help("What to run"),
};
inline constexpr CommandOf set{
    record<Set>,
    {.name = "set", .about = "Set the temperature"},
    cmdline::positional<&Set::temp>().make_required(),
    cmdline::option<&Set::size>().with_short('s'),
    cmdline::option<&Set::format>().with_default("plain").with_help("How to answer"),
    cmdline::flag<&Set::dry_run>().conflicts_with("force"),
    cmdline::flag<&Set::force>(),
    cmdline::trailing<&Set::notes>(),
};
inline constexpr CommandOf show{record<Show>, {.name = "show", .hidden = true}};
inline constexpr auto group_commands = cmdline::subcommands(set, show);
inline constexpr CommandOf group{
    record<Group>,
    {.name = "group", .about = "Settings", .help_when_empty = true, .subcommand_required = true},
    cmdline::choice(&Group::command, group_commands)};
inline constexpr auto tool_commands = cmdline::subcommands(run, group);
inline constexpr CommandOf tool{
    record<Tool>,
    {.name = "tool", .about = "A tool of its own", .version = "2.0", .help_when_empty = true},
    cmdline::choice(&Tool::command, tool_commands)};

// The record of a command line of `tool`, or its failure.
inline std::variant<Tool, cmdline::Error> parse_tool(const std::vector<std::string>& args) {
  return cmdline::parse_record<tool>(args);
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

struct Leaf {
  Celsius temp;
};

struct Middle {
  std::string zone;
  std::variant<Leaf> command;
};

struct Layered {
  bool verbose = false;
  std::optional<std::filesystem::path> config;
  std::optional<std::variant<Middle>> command;
};

inline constexpr CommandOf layered_leaf{
    record<Leaf>, {.name = "leaf"}, cmdline::positional<&Leaf::temp>().make_required()};
inline constexpr auto layered_middle_commands = cmdline::subcommands(layered_leaf);
inline constexpr CommandOf layered_middle{
    record<Middle>,
    {.name = "middle", .subcommand_required = true},
    cmdline::option<&Middle::zone>().with_default("eu"),
    cmdline::choice(&Middle::command, layered_middle_commands)};
inline constexpr auto layered_commands = cmdline::subcommands(layered_middle);
inline constexpr CommandOf layered{record<Layered>,
                                   {.name = "layered"},
                                   cmdline::flag<&Layered::verbose>(),
                                   cmdline::option<&Layered::config>(),
                                   cmdline::choice(&Layered::command, layered_commands)};

// `layered --verbose middle --zone=us leaf -- -40`, by hand.
inline Layered layered_record() {
  return Layered{.verbose = true,
                 .config = std::nullopt,
                 .command = Middle{.zone = "us", .command = Leaf{.temp = {-40}}}};
}

}  // namespace jsontest
