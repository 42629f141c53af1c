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
  const Command* found = grammar::root.node.find_subcommand(name);
  return found != nullptr && found->name == name;
}

std::variant<Cli, ParseError> cli_from_matches(MatchSet& matches) {
  std::variant<Cli, ParseError> result = no_command();
  const cmdline::MatchView view = matches.view();
  if (!view.valid()) return result;
  if (const auto stop = cmdline::fill_from<grammar::root>(std::get<Cli>(result), view)) {
    result = cmdline::conversion_error(stop);
  }
  matches.drop_subcommand();
  return result;
}

std::variant<Commands, ParseError> commands_from_matches(MatchSet& matches) {
  return cmdline::take_choice<grammar::root>(matches);
}

std::variant<LiveCommands, ParseError> live_commands_from_matches(MatchSet& matches) {
  return cmdline::take_choice<grammar::live>(matches);
}

std::variant<Cli, ParseError> parse_command_line(const std::vector<std::string>& args) {
  std::variant<Cli, ParseError> result = no_command();
  auto parsed = cmdline::parse<grammar::root>(args);
  if (auto* failure = std::get_if<ParseError>(&parsed)) {
    result.emplace<ParseError>(std::move(*failure));
    return result;
  }
  if (const auto stop = cmdline::fill_record<grammar::root>(
          std::get<Cli>(result), cmdline::ByPosition{std::get<MatchSet>(parsed).view()})) {
    ParseError& error = result.emplace<ParseError>(cmdline::conversion_error(stop));
    cmdline::complete_failure(
        error, grammar::root,
        cmdline::program_name(args.empty() ? "" : args[0], grammar::root.node.name));
  }
  return result;
}

std::string diagnostic_form(const Commands& command) {
  return cmdline::diagnostic_form<grammar::root>(command);
}

std::string diagnostic_form(const LiveCommands& command) {
  return cmdline::diagnostic_form<grammar::live>(command);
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
  return cmdline::to_argv<grammar::root>(grammar::program, command);
}

}  // namespace quorl
