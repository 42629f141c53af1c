// The JSON writers (docs/json.hpp) on a grammar of their own
// (json_grammar.hpp), compared after parsing: records, record schemas, the
// description, failures; and strings as JSON, byte for byte. quorl's own
// description, records and failures are checked with a JSON Schema
// validator by json_test.py.
#include "docs/json.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json_grammar.hpp"
#include "quorl/cli.hpp"
#include "quorl/grammar/tree.hpp"

namespace {

using nlohmann::json;

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
  return out;
}

json description_of(const cmdline::Command& root) { return json::parse(docs::description(root)); }

json command_entry(const json& description, const json& path) {
  for (const json& command : description["commands"]) {
    if (command["path"] == path) return command;
  }
  ADD_FAILURE() << "no command " << path.dump();
  return nullptr;
}

// ---- records --------------------------------------------------------------------

// The text of a record's JSON; a failure of the test when it has none.
std::string text_of(const std::variant<std::string, cmdline::Error>& line) {
  if (const auto* failure = std::get_if<cmdline::Error>(&line)) {
    ADD_FAILURE() << "no JSON: " << failure->message;
    return "null";
  }
  return std::get<std::string>(line);
}

struct RecordCase {
  std::vector<std::string> words;
  std::string_view record;  // JSON
};

TEST(Json, RecordsOfASecondGrammar) {
  const RecordCase cases[] = {
      {{"tool", "run"}, R"({"command":["run"],"args":{"target":null}})"},
      {{"tool", "go", "home"}, R"({"command":["run"],"args":{"target":"home"}})"},
      {{"tool", "group", "set", "21"},
       R"({"command":["group","set"],"args":{"temp":21,"size":null,"format":"plain",
           "dry_run":false,"force":false,"notes":[]}})"},
      {{"tool", "group", "set", "--size", "4k", "--format=json", "--force", "--", "-5", "a", "b"},
       R"({"command":["group","set"],"args":{"temp":-5,"size":4096,"format":"json",
           "dry_run":false,"force":true,"notes":["a","b"]}})"},
      {{"tool", "group", "set", "-s", "512", "--dry-run", "1000", "x"},
       R"({"command":["group","set"],"args":{"temp":1000,"size":512,"format":"plain",
           "dry_run":true,"force":false,"notes":["x"]}})"},
      {{"tool", "group", "show"}, R"({"command":["group","show"],"args":{}})"},
  };
  for (const RecordCase& one : cases) {
    const auto result = jsontest::parse_tool(one.words);
    ASSERT_TRUE(std::holds_alternative<jsontest::Tool>(result)) << joined(one.words);
    const std::string line =
        text_of(docs::record_json<jsontest::tool>(std::get<jsontest::Tool>(result)));
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(json::parse(line), json::parse(one.record)) << joined(one.words) << "\n" << line;
  }
}

TEST(Json, FieldsAboveTheChosenCommand) {
  // The root's own fields under `global`, an intermediate command's with the
  // leaf's under `args`.
  EXPECT_EQ(json::parse(text_of(docs::record_json<jsontest::layered>(jsontest::layered_record()))),
            json::parse(R"({"command":["middle","leaf"],"global":{"verbose":true,"config":null},
                            "args":{"zone":"us","temp":-40}})"));
}

TEST(Json, RecordOfQuorlWithoutGlobal) {
  // quorl's root has no field but its choice: no `global`; the record and
  // the choice it holds give the same JSON.
  const auto result = quorl::parse_command_line({"quorl", "live", "stop", "--all"});
  const auto& cli = std::get<quorl::Cli>(result);
  const json expected = json::parse(R"({"command":["live","stop"],"args":{"id":null,"all":true}})");
  EXPECT_EQ(json::parse(text_of(docs::record_json<quorl::grammar::root>(cli))), expected);
  EXPECT_EQ(json::parse(text_of(docs::record_json<quorl::grammar::root>(*cli.command))), expected);
}

// ---- record schemas -------------------------------------------------------------

TEST(Json, RecordSchemaOfASecondGrammar) {
  const json set = json::parse(docs::record_schema(jsontest::tool, {"group", "set"}));
  EXPECT_EQ(set, json::parse(R"({
    "$schema": "https://json-schema.org/draft/2020-12/schema",
    "title": "tool group set",
    "description": "Set the temperature",
    "type": "object",
    "properties": {
      "command": {"const": ["group", "set"]},
      "args": {
        "type": "object",
        "properties": {
          "temp": {"type": "integer", "minimum": -273, "maximum": 1000},
          "size": {"type": ["integer", "null"]},
          "format": {"type": "string", "enum": ["plain", "json"], "description": "How to answer"},
          "dry_run": {"type": "boolean"},
          "force": {"type": "boolean"},
          "notes": {"type": "array", "items": {"type": "string"}}
        },
        "required": ["temp", "size", "format", "dry_run", "force", "notes"],
        "additionalProperties": false
      }
    },
    "required": ["command", "args"],
    "additionalProperties": false
  })"));
  // An optional value may be null.
  EXPECT_EQ(json::parse(docs::record_schema(jsontest::tool, {"run"}))["properties"]["args"],
            json::parse(R"({"type": "object",
                            "properties": {"target": {"type": ["string", "null"],
                                                      "description": "What to run"}},
                            "required": ["target"], "additionalProperties": false})"));
  // No record: a command whose subcommand is required, the root that shows
  // its help when given nothing, a path that names no command.
  const std::vector<std::vector<std::string_view>> none = {
      {"group"}, {}, {"nosuch"}, {"group", "set", "more"}, {"go"}};
  for (const auto& path : none) {
    EXPECT_EQ(docs::record_schema(jsontest::tool, path), "null") << path.size();
  }
}

TEST(Json, RecordSchemaWithFieldsAboveTheChosenCommand) {
  const json leaf = json::parse(docs::record_schema(jsontest::layered, {"middle", "leaf"}));
  EXPECT_EQ(leaf["required"], json::parse(R"(["command", "global", "args"])"));
  EXPECT_EQ(leaf["properties"]["global"], json::parse(R"({
    "type": "object",
    "properties": {"verbose": {"type": "boolean"}, "config": {"type": ["string", "null"]}},
    "required": ["verbose", "config"], "additionalProperties": false})"));
  EXPECT_EQ(leaf["properties"]["args"]["required"], json::parse(R"(["zone", "temp"])"));
}

// ---- the description ------------------------------------------------------------

TEST(Json, DescriptionOfASecondGrammar) {
  const json description = description_of(jsontest::tool);
  EXPECT_EQ(description["format"], "cmdline-description");
  EXPECT_EQ(description["format_version"], 1);
  EXPECT_EQ(description["program"], "tool");
  EXPECT_EQ(description["version"], "2.0");
  // Tree order, hidden commands included.
  json paths = json::array();
  json hidden = json::array();
  for (const json& command : description["commands"]) {
    paths.push_back(command["path"]);
    hidden.push_back(command["hidden"]);
  }
  EXPECT_EQ(paths, json::parse(R"([[], ["run"], ["group"], ["group", "set"], ["group", "show"]])"));
  EXPECT_EQ(hidden, json::parse("[false, false, false, false, true]"));

  json group = command_entry(description, json::parse(R"(["group"])"));
  group.erase("record_schema");
  EXPECT_EQ(group, json::parse(R"({
    "path": ["group"], "name": "group", "about": "Settings", "aliases": [], "hidden": false,
    "usage": "tool group <COMMAND>", "version": null, "subcommand_required": true,
    "help_when_empty": true, "subcommands": ["set", "show"], "arguments": []})"));
  EXPECT_EQ(command_entry(description, json::parse(R"(["run"])"))["aliases"],
            json::parse(R"(["go"])"));

  const json set = command_entry(description, json::parse(R"(["group", "set"])"));
  EXPECT_EQ(set["usage"], "tool group set [OPTIONS] <TEMP> [NOTES]...");
  EXPECT_EQ(set["record_schema"],
            json::parse(docs::record_schema(jsontest::tool, {"group", "set"})));
  EXPECT_EQ(set["arguments"], json::parse(R"([
    {"id": "temp", "kind": "positional", "spellings": [], "usage": "<TEMP>", "value_name": "TEMP",
     "requires_equals": false,
     "type": {"name": "a temperature", "description": "whole degrees Celsius from -273 to 1000",
              "range": "-273 to 1000", "example": "21", "record": "number",
              "minimum": -273, "maximum": 1000},
     "default": null, "possible_values": [], "required": true, "conflicts": [], "help": null},
    {"id": "size", "kind": "option", "spellings": ["-s", "--size"], "usage": "--size <SIZE>",
     "value_name": "SIZE", "requires_equals": false,
     "type": {"name": "a size", "description": "a number of bytes, such as 512 or 4k",
              "range": null, "example": "4k", "record": "number"},
     "default": null, "possible_values": [], "required": false, "conflicts": [], "help": null},
    {"id": "format", "kind": "option", "spellings": ["--format"], "usage": "--format <FORMAT>",
     "value_name": "FORMAT", "requires_equals": false,
     "type": {"name": "one of a fixed set of words", "description": null, "range": null,
              "example": "plain", "record": "string"},
     "default": "plain", "possible_values": ["plain", "json"], "required": false,
     "conflicts": [], "help": "How to answer"},
    {"id": "dry_run", "kind": "flag", "spellings": ["--dry-run"], "usage": "--dry-run",
     "value_name": null, "requires_equals": false,
     "type": {"name": "a flag", "description": null, "range": null, "example": null,
              "record": "boolean"},
     "default": null, "possible_values": [], "required": false, "conflicts": ["force"],
     "help": null},
    {"id": "force", "kind": "flag", "spellings": ["--force"], "usage": "--force",
     "value_name": null, "requires_equals": false,
     "type": {"name": "a flag", "description": null, "range": null, "example": null,
              "record": "boolean"},
     "default": null, "possible_values": [], "required": false, "conflicts": ["dry_run"],
     "help": null},
    {"id": "notes", "kind": "trailing", "spellings": [], "usage": "[NOTES]...",
     "value_name": "NOTES", "requires_equals": false,
     "type": {"name": "text", "description": null, "range": null, "example": "text",
              "record": "string"},
     "default": null, "possible_values": [], "required": false, "conflicts": [], "help": null}
  ])"));
}

// ---- failures ---------------------------------------------------------------------

TEST(Json, FailuresCarryTheirFacts) {
  const RecordCase cases[] = {
      {{"tool", "group", "set", "1001"},
       R"({"error":{"kind":"ValueRejected",
           "message":"invalid value '1001' for '<TEMP>': expected whole degrees Celsius from -273 to 1000",
           "tip":null,"word":"1001","arg":"temp","suggestion":null,
           "usage":"tool group set [OPTIONS] <TEMP> [NOTES]...","path":"tool group set"}})"},
      {{"tool", "group", "set", "--dry-run", "--force", "0"},
       R"({"error":{"kind":"ConflictingArguments",
           "message":"the argument '--dry-run' cannot be used with '--force'",
           "tip":null,"word":null,"arg":"dry_run","suggestion":null,
           "usage":"tool group set [OPTIONS] <TEMP> [NOTES]...","path":"tool group set"}})"},
      {{"tool", "grop"},
       R"({"error":{"kind":"UnknownCommand","message":"unrecognized subcommand 'grop'",
           "tip":"a similar subcommand exists: 'group'","word":"grop","arg":null,
           "suggestion":"group","usage":"tool [COMMAND]","path":"tool"}})"},
      {{"tool", "group"},
       R"({"error":{"kind":"HelpWhenEmpty",
           "message":"Settings\n\nUsage: tool group <COMMAND>\n\nCommands:\n  set         Set the temperature\n  help        Print this message or the help of the given subcommand(s)\n\nOptions:\n  -h, --help  Print help",
           "tip":null,"word":null,"arg":null,"suggestion":null,"usage":null,
           "path":"tool group"}})"},
  };
  for (const RecordCase& one : cases) {
    const auto result = jsontest::parse_tool(one.words);
    ASSERT_TRUE(std::holds_alternative<cmdline::Error>(result)) << joined(one.words);
    const std::string line = docs::error_json(std::get<cmdline::Error>(result));
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(json::parse(line), json::parse(one.record)) << joined(one.words) << "\n" << line;
  }
}

// Help the description does not hold gives no entry, whatever the failure
// holds, and never throws.
TEST(Json, HelpItDoesNotDescribeHasNoEntry) {
  const auto asked = jsontest::parse_tool({"tool", "group", "set", "--help"});
  ASSERT_TRUE(std::holds_alternative<cmdline::Error>(asked));
  const auto& help = std::get<cmdline::Error>(asked);
  ASSERT_NE(docs::help_json(help, "tool"), "");
  const auto changed = [&help](auto change) {
    cmdline::Error copy = help;
    change(copy);
    return copy;
  };
  const cmdline::Error undescribed[] = {
      changed([](cmdline::Error& e) { e.kind = cmdline::ErrorKind::UnexpectedArgument; }),
      changed([](cmdline::Error& e) { e.kind = cmdline::ErrorKind::VersionRequested; }),
      changed([](cmdline::Error& e) { e.root = nullptr; }),
      changed([](cmdline::Error& e) { e.command = nullptr; }),
      changed([](cmdline::Error& e) { e.command = e.root; }),
      changed([](cmdline::Error& e) { e.path = "other group set"; }),
      changed([](cmdline::Error& e) { e.path = "tool group  set"; }),
      changed([](cmdline::Error& e) { e.path = "tool group set "; }),
      changed([](cmdline::Error& e) { e.path = "toolgroup set"; }),
      changed([](cmdline::Error& e) { e.path = "tool group nothing"; }),
      changed([](cmdline::Error& e) { e.path = "tool group set help"; }),
      changed([](cmdline::Error& e) { e.path = ""; }),
  };
  for (const cmdline::Error& error : undescribed) {
    std::string entry = "unset";
    EXPECT_NO_THROW(entry = docs::help_json(error, "tool")) << error.path;
    EXPECT_EQ(entry, "") << error.path;
  }
}

// ---- strings ----------------------------------------------------------------------

TEST(Json, Strings) {
  // What a message escapes is written as \u escapes, so that nothing drives
  // a terminal; printable characters stand as they are; a byte that is not
  // UTF-8 is U+FFFD.
  const struct {
    std::string_view text;
    std::string_view written;
  } cases[] = {
      {"", R"("")"},
      {"plain words", R"("plain words")"},
      {"a\"b\\c/d", R"("a\"b\\c/d")"},
      {"\n\t\r", R"("\n\t\r")"},
      {std::string_view("\0\x01\x1b\x7f", 4), R"("\u0000\u0001\u001b\u007f")"},
      {"\xc2\x9b"
       "31m",
       R"("\u009b31m")"},  // C1 control
      {"\xc3\xa9\xe5\xad\x97\xf0\x9f\x98\x80", "\"\xc3\xa9\xe5\xad\x97\xf0\x9f\x98\x80\""},
      {"e\xcc\x81", R"("e\u0301")"},                      // a combining mark
      {"x\xe3\x85\xa4y", R"("x\u3164y")"},                // HANGUL FILLER
      {"\xe2\x80\x8b\xe2\x80\xa8", R"("\u200b\u2028")"},  // ZERO WIDTH SPACE, LINE SEPARATOR
      {"\xf3\xa0\x80\x81", R"("\udb40\udc01")"},          // U+E0001, beyond the first plane
      {"\xff", R"("\ufffd")"},
      {"\xc3\x28", R"("\ufffd(")"},
      {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},  // a surrogate
      {"\xc0\x80", R"("\ufffd\ufffd")"},            // overlong
  };
  for (const auto& one : cases) {
    std::string out;
    docs::json_detail::append_string(out, one.text);
    EXPECT_EQ(out, one.written) << testing::PrintToString(std::string(one.text));
    ASSERT_TRUE(json::accept(out)) << out;
    // Lossless but for bytes that are not UTF-8.
    if (cmdline::is_valid_utf8(one.text)) {
      EXPECT_EQ(json::parse(out).get<std::string>(), one.text);
    }
  }
}

}  // namespace
