// Parsing entry, conversion of parse results into records, their diagnostic
// form and canonical command line: the engine's, written once against the
// records' field lists (cmdline/record.hpp), applied to this grammar.
#include "quorl/cli.hpp"

#include <utility>

#include "cmdline/output/help.hpp"
#include "cmdline/read/parser.hpp"
#include "cmdline/record/record.hpp"
#include "quorl/grammar/tree.hpp"

namespace quorl {

namespace {

// The `live` node among the top-level commands.
constexpr const Command& live_node() {
  for (const Command& command : grammar::top_level_commands.list) {
    if (command.name == "live") return command;
  }
  throw "no live command";  // NOLINT: constant-evaluation error
}

// A result that holds a Cli without a command. Made from a default-initialised
// Cli that ends here, so that no room for a record is zeroed first.
std::variant<Cli, ParseError> no_command() {
  Cli none;
  return {std::move(none)};
}

}  // namespace

CommandTree build_command_tree() { return CommandTree(grammar::root); }
Command add_commands(Command command) { return grammar::add_commands(command); }
Command add_live_commands(Command command) { return grammar::add_live_commands(command); }

bool is_command_name(std::string_view name) {
  const Command* found = grammar::root.find_subcommand(name);
  return found != nullptr && found->name == name;
}

std::variant<Cli, ParseError> cli_from_matches(MatchSet& matches) {
  std::variant<Cli, ParseError> result = no_command();
  const cmdline::MatchView view = matches.view();
  if (!view.valid()) return result;
  if (const auto stop = cmdline::fill_from(std::get<Cli>(result), view, grammar::root)) {
    result = cmdline::conversion_error(stop);
  }
  matches.drop_subcommand();
  return result;
}

std::variant<Commands, ParseError> commands_from_matches(MatchSet& matches) {
  return cmdline::take_choice<Commands>(matches, grammar::root);
}

std::variant<LiveCommands, ParseError> live_commands_from_matches(MatchSet& matches) {
  return cmdline::take_choice<LiveCommands>(matches, live_node());
}

std::variant<Cli, ParseError> parse_command_line(const std::vector<std::string>& args) {
  // This call's tree: a root value over the constant nodes.
  constexpr CommandTree tree(grammar::root);
  std::variant<Cli, ParseError> result = no_command();
  auto parsed = cmdline::parse(tree.root(), args);
  if (auto* failure = std::get_if<ParseError>(&parsed)) {
    result.emplace<ParseError>(std::move(*failure));
    return result;
  }
  if (const auto stop = cmdline::fill_record(
          std::get<Cli>(result), cmdline::ByPosition{std::get<MatchSet>(parsed).view()})) {
    ParseError& error = result.emplace<ParseError>(cmdline::conversion_error(stop));
    cmdline::complete(error, tree.root(),
                      cmdline::shown_program_name(args.empty() ? "" : args[0], tree.root().name));
  }
  return result;
}

std::string diagnostic_form(const Commands& command) { return cmdline::diagnostic_form(command); }

std::string diagnostic_form(const LiveCommands& command) {
  return cmdline::diagnostic_form(command);
}

std::string diagnostic_form(const ParseError& error) {
  std::string out = "ParseError { kind: ";
  out += cmdline::kind_name(error.kind);
  out += ", message: ";
  cmdline::append_quoted(out, error.message);
  out += " }";
  return out;
}

std::variant<std::vector<std::string>, ParseError> to_argv(const Commands& command) {
  return cmdline::to_argv(grammar::root, grammar::program, command);
}

}  // namespace quorl
