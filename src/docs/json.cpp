// The description of a command tree and the JSON Schemas of its records,
// built with nlohmann-json from the engine's definitions and document model.
#include "docs/json.hpp"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "cmdline/output/doc.hpp"
#include "cmdline/read/parser.hpp"
#include "cmdline/rules/rules.hpp"

namespace docs {

namespace {

using cmdline::Arg;
using cmdline::ArgKind;
using cmdline::Command;
using Json = nlohmann::ordered_json;

constexpr std::string_view format_name = "cmdline-description";
constexpr int format_version = 1;
constexpr std::string_view draft = "https://json-schema.org/draft/2020-12/schema";

// A text that may be missing: null when empty.
Json text_or_null(std::string_view text) {
  return text.empty() ? Json(nullptr) : Json(std::string(text));
}

Json strings(auto&& range) {
  Json out = Json::array();
  for (const auto& text : range) out.push_back(std::string(text));
  return out;
}

std::string_view kind_word(ArgKind kind) {
  switch (kind) {
    case ArgKind::positional:
      return "positional";
    case ArgKind::option:
      return "option";
    case ArgKind::flag:
      return "flag";
    case ArgKind::trailing:
      return "trailing";
  }
  return "positional";
}

// How a record reports a value of the argument's type.
std::string_view record_word(const Arg& arg) {
  if (arg.counted) return "number";
  if (arg.kind == ArgKind::flag) return "boolean";
  return arg.type->numeric ? "number" : "string";
}

// A command and the chain of commands that leads to it from the root.
struct Reached {
  std::vector<const Command*> chain;  // the root first, the command last

  [[nodiscard]] const Command& command() const { return *chain.back(); }
  [[nodiscard]] std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (std::size_t i = 1; i < chain.size(); ++i) out.emplace_back(chain[i]->name);
    return out;
  }
  // "quorl live stop", as usage lines name it.
  [[nodiscard]] std::string spoken() const {
    std::string out;
    for (const Command* command : chain) {
      if (!out.empty()) out += ' ';
      out += command->name;
    }
    return out;
  }
};

// Whether a command of the tree under `command` takes another program's
// commands: then every record says whether its command is one.
bool has_external(const Command& command) {
  if (command.external_subcommands) return true;
  return std::ranges::any_of(command.subcommands,
                             [](const Command& sub) { return has_external(sub); });
}

// Whether a parse that stops at `command` yields a record: it has no
// subcommands, or it may go without one and is given something then.
bool yields_record(const Command& command) {
  if (command.subcommands.empty()) return true;
  if (command.subcommand_required) return false;
  return !(command.help_when_empty && command.args.empty());
}

// ---- the record schema -------------------------------------------------------

// The schema of a value of `arg`'s type, as a record reports it.
Json value_schema(const Arg& arg) {
  Json schema = Json::object();
  if (arg.type->numeric) {
    schema["type"] = "integer";
    if (arg.type->bounded) {
      schema["minimum"] = arg.type->minimum;
      schema["maximum"] = arg.type->maximum;
    }
  } else {
    schema["type"] = "string";
  }
  return schema;
}

// The schema of the field `arg` fills, by the shape of the field: a flag,
// a value always there (required, or defaulted), one that may be absent, a
// trailing list.
Json field_schema(const Arg& arg) {
  Json schema = Json::object();
  const bool possible = !arg.possible_values.empty();
  // A value as the lists of repeated or several values hold it.
  const auto item = [&] {
    Json out = value_schema(arg);
    if (possible) out["enum"] = strings(arg.possible_values);
    return out;
  };
  switch (arg.kind) {
    case ArgKind::flag:
      if (arg.counted) {
        schema = {{"type", "integer"}, {"minimum", 0}};
      } else {
        schema["type"] = "boolean";
      }
      break;
    case ArgKind::trailing:
      schema["type"] = "array";
      schema["items"] = value_schema(arg);
      if (possible) schema["items"]["enum"] = strings(arg.possible_values);
      break;
    case ArgKind::positional:
    case ArgKind::option: {
      if (arg.repeatable) {
        // Every value given, in order; [] when none.
        schema = {{"type", "array"}, {"items", item()}};
        if (arg.required) schema["minItems"] = 1;
        break;
      }
      if (!arg.value_names.empty()) {
        // Its values, all or none.
        const std::size_t count = arg.value_names.size();
        schema = {{"type", "array"}, {"items", item()}};
        const Json all = {{"minItems", count}, {"maxItems", count}};
        if (arg.required) {
          schema.update(all);
        } else {
          schema["anyOf"] = Json::array({{{"maxItems", 0}}, all});
        }
        break;
      }
      schema = value_schema(arg);
      const bool always = arg.required || arg.has_default;
      if (!always) schema["type"] = Json::array({schema["type"], "null"});
      if (possible) {
        schema["enum"] = strings(arg.possible_values);
        if (!always) schema["enum"].push_back(nullptr);
      }
      break;
    }
  }
  if (!arg.help.empty()) schema["description"] = std::string(arg.help);
  return schema;
}

// The members of a level of fields: `args` or `global`.
Json fields_schema(const std::vector<const Arg*>& args) {
  Json properties = Json::object();
  Json required = Json::array();
  for (const Arg* arg : args) {
    properties[std::string(arg->id)] = field_schema(*arg);
    required.push_back(std::string(arg->id));
  }
  return Json{{"type", "object"},
              {"properties", std::move(properties)},
              {"required", std::move(required)},
              {"additionalProperties", false}};
}

// The schema of a record of the command `reached`, or of another
// program's command below it when `external`.
Json record_schema_of(const Reached& reached, bool external = false) {
  if (!external && !yields_record(reached.command())) return nullptr;
  const Command& root = *reached.chain.front();
  std::vector<const Arg*> global;
  for (const Arg& arg : root.args) global.push_back(&arg);
  std::vector<const Arg*> args;
  for (std::size_t i = 1; i < reached.chain.size(); ++i) {
    for (const Arg& arg : reached.chain[i]->args) args.push_back(&arg);
  }
  Json properties = {{"command", {{"const", Json(reached.names())}}}};
  Json required = Json::array({"command"});
  if (external) {
    Json names = Json::array();
    for (const std::string& name : reached.names()) names.push_back({{"const", name}});
    const std::size_t length = names.size() + 1;
    Json command = {{"type", "array"}};
    if (!names.empty()) command["prefixItems"] = std::move(names);
    command["items"] = {{"type", "string"}, {"minLength", 1}};
    command["minItems"] = length;
    command["maxItems"] = length;
    properties["command"] = std::move(command);
  }
  if (has_external(root)) {
    properties["external"] = {{"const", external}};
    required.push_back("external");
  }
  if (!global.empty()) {
    properties["global"] = fields_schema(global);
    required.push_back("global");
  }
  if (!root.config_file.empty()) {
    // Where the values of the arguments not given came from, by id: those
    // of the command's chain, and of another program's command none.
    Json ids = Json::array();
    for (const Arg* arg : global) ids.push_back(std::string(arg->id));
    for (const Arg* arg : args) ids.push_back(std::string(arg->id));
    properties["sources"] = {
        {"type", "object"},
        {"propertyNames", {{"enum", std::move(ids)}}},
        {"additionalProperties", {{"enum", Json::array({"environment", "config", "default"})}}}};
    required.push_back("sources");
  }
  Json fields = fields_schema(args);
  if (external) {
    // The words after the other program's command name.
    fields["properties"]["words"] = {{"type", "array"}, {"items", {{"type", "string"}}}};
    fields["required"].push_back("words");
  }
  properties["args"] = std::move(fields);
  required.push_back("args");
  Json schema = {{"$schema", draft},
                 {"title", external ? reached.spoken() + " COMMAND" : reached.spoken()}};
  if (external) {
    schema["description"] = "Another program's command";
  } else if (!reached.command().about.empty()) {
    schema["description"] = std::string(reached.command().about);
  }
  schema["type"] = "object";
  schema["properties"] = std::move(properties);
  schema["required"] = std::move(required);
  schema["additionalProperties"] = false;
  return schema;
}

// ---- the description ------------------------------------------------------------

Json type_json(const Arg& arg) {
  const cmdline::ValueType& type = *arg.type;
  const bool flag = arg.kind == ArgKind::flag;
  Json out = {{"name", std::string(type.name)},
              {"description", text_or_null(type.description)},
              {"range", text_or_null(type.range)},
              {"example", flag ? Json(nullptr) : text_or_null(type.example)},
              {"record", record_word(arg)}};
  if (type.bounded) {
    out["minimum"] = type.minimum;
    out["maximum"] = type.maximum;
  }
  return out;
}

// The ids `arg` may not be given with, whichever side declares it, in the
// order of the command's arguments.
Json conflicts_json(const Command& command, const Arg& arg) {
  Json out = Json::array();
  for (const Arg* other : cmdline::detail::rules::Conflicts::partners(command.args, arg)) {
    out.push_back(std::string(other->id));
  }
  return out;
}

Json argument_json(const Command& command, const Arg& arg) {
  const cmdline::ArgumentDoc doc = cmdline::describe_argument(command, arg);
  Json out{{"id", std::string(arg.id)},
           {"kind", kind_word(arg.kind)},
           {"spellings", strings(doc.spellings)},
           {"usage", cmdline::argument_label(arg)},
           {"value_name", text_or_null(arg.value_name)},
           {"requires_equals", arg.require_equals},
           {"type", type_json(arg)},
           {"default", arg.has_default ? Json(std::string(arg.default_value)) : Json(nullptr)},
           {"possible_values", strings(arg.possible_values)},
           {"required", arg.required},
           {"conflicts", conflicts_json(command, arg)},
           {"help", text_or_null(arg.help)}};
  // What growing grammars declare: present only when used.
  if (!arg.long_help.empty()) out["long_help"] = std::string(arg.long_help);
  if (!arg.heading.empty()) out["heading"] = std::string(arg.heading);
  if (!arg.value_names.empty()) out["value_names"] = strings(arg.value_names);
  if (arg.repeatable) out["repeatable"] = true;
  if (arg.counted) out["counted"] = true;
  if (arg.has_implicit) out["implicit_value"] = std::string(arg.implicit_value);
  if (!arg.negation.empty()) out["negation"] = std::string(arg.negation);
  if (!arg.env.empty()) out["env"] = std::string(arg.env);
  if (!arg.deprecated.empty()) out["deprecated_spelling"] = std::string(arg.deprecated);
  for (const cmdline::detail::rules::Described& rule : cmdline::detail::rules::described(arg)) {
    out[std::string(rule.key)] =
        rule.value ? Json{{"id", std::string(rule.id)}, {"value", std::string(*rule.value)}}
                   : Json(std::string(rule.id));
  }
  if (arg.delimiter != '\0') out["value_delimiter"] = std::string(1, arg.delimiter);
  if (arg.hyphen_values) out["hyphen_values"] = true;
  if (arg.global) out["global"] = true;
  if (arg.hidden) out["hidden"] = true;
  return out;
}

// A command's entry of the description. The built-in `help` subcommand has
// no entry there, and yields no record.
Json command_json(const Reached& reached) {
  const Command& command = reached.command();
  Json subcommands = Json::array();
  for (const Command& sub : command.subcommands) subcommands.push_back(std::string(sub.name));
  Json arguments = Json::array();
  for (const Arg& arg : command.args) arguments.push_back(argument_json(command, arg));
  Json out{{"path", reached.names()},
           {"name", std::string(command.name)},
           {"about", text_or_null(command.about)},
           {"aliases", strings(command.aliases)},
           {"hidden", command.hidden},
           {"usage", cmdline::synopsis_text(command, reached.spoken())},
           {"version", text_or_null(command.version)},
           {"subcommand_required", command.subcommand_required},
           {"help_when_empty", command.help_when_empty},
           {"subcommands", std::move(subcommands)},
           {"arguments", std::move(arguments)},
           {"record_schema",
            &command == &cmdline::help_command() ? Json(nullptr) : record_schema_of(reached)}};
  // What growing grammars declare: present only when used.
  if (!command.long_about.empty()) out["long_about"] = std::string(command.long_about);
  if (!command.visible_aliases.empty()) out["visible_aliases"] = strings(command.visible_aliases);
  if (!command.default_subcommand.empty()) {
    out["default_subcommand"] = std::string(command.default_subcommand);
  }
  if (!command.args.groups().empty()) {
    Json groups = Json::array();
    for (const cmdline::ArgGroup& group : command.args.groups()) {
      groups.push_back({{"id", std::string(group.id)},
                        {"members", strings(group.members)},
                        {"required", group.required},
                        {"multiple", group.multiple}});
    }
    out["groups"] = std::move(groups);
  }
  if (!command.examples.empty()) {
    Json examples = Json::array();
    for (const cmdline::Example& example : command.examples) {
      examples.push_back(
          {{"line", std::string(example.line)}, {"about", text_or_null(example.about)}});
    }
    out["examples"] = std::move(examples);
  }
  if (command.response_files) out["response_files"] = true;
  if (!command.config_file.empty()) out["config_file"] = std::string(command.config_file);
  if (!command.config_option.empty()) out["config_option"] = std::string(command.config_option);
  if (command.external_subcommands) {
    out["external_subcommands"] = true;
    out["external_record_schema"] = record_schema_of(reached, true);
  }
  return out;
}

void add_commands(Reached& reached, Json& out) {
  out.push_back(command_json(reached));
  for (const Command& sub : reached.command().subcommands) {
    reached.chain.push_back(&sub);
    add_commands(reached, out);
    reached.chain.pop_back();
  }
}

}  // namespace

std::string description(const Command& root) {
  Reached reached{{&root}};
  Json commands = Json::array();
  add_commands(reached, commands);
  const Json out = {{"format", format_name},
                    {"format_version", format_version},
                    {"program", std::string(root.name)},
                    {"version", text_or_null(root.version)},
                    {"commands", std::move(commands)}};
  return out.dump(2, ' ', false, Json::error_handler_t::replace);
}

std::string help_json(const cmdline::Error& help, std::string_view program) {
  if (help.kind != cmdline::ErrorKind::HelpRequested &&
      help.kind != cmdline::ErrorKind::HelpWhenEmpty) {
    return {};
  }
  if (help.root == nullptr || help.command == nullptr || !help.path.starts_with(program)) return {};
  // The path is the program's name, then the names of the commands from the
  // root, each after a space; no command's name holds one.
  std::string_view names = std::string_view(help.path).substr(program.size());
  Reached reached{{help.root}};
  while (!names.empty()) {
    if (names.front() != ' ') return {};
    names.remove_prefix(1);
    const std::string_view name = names.substr(0, names.find(' '));
    names.remove_prefix(name.size());
    const Command* sub = reached.command().find_subcommand(name);
    if (sub == nullptr && name == "help" && !reached.command().subcommands.empty()) {
      sub = &cmdline::help_command();
    }
    if (sub == nullptr) return {};
    reached.chain.push_back(sub);
  }
  if (&reached.command() != help.command) return {};
  return command_json(reached).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string record_schema(const Command& root, const std::vector<std::string_view>& path) {
  Reached reached{{&root}};
  for (const std::string_view name : path) {
    const auto& subs = reached.command().subcommands;
    const auto* found = std::ranges::find(subs, name, &Command::name);
    if (found == subs.end()) return "null";
    reached.chain.push_back(found);
  }
  return record_schema_of(reached).dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace docs
