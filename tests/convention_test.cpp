// The conventions the quorl grammar keeps throughout its tree: names and
// their order, what is hidden, spellings and value names derived from ids,
// the few places that break the pattern, and the agreement between every
// command's arguments and the fields of its record.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "cmdline/define/validate.hpp"
#include "cmdline/read/parser.hpp"
#include "cmdline/record/record.hpp"
#include "command_names.hpp"
#include "quorl/cli.hpp"
#include "quorl/grammar/tree.hpp"

namespace {

using cmdline::Arg;
using cmdline::ArgKind;
using cmdline::Command;
using cmdline::ValueType;
using Names = std::vector<std::string_view>;

const Command& tree() {
  static const quorl::CommandTree built = quorl::build_command_tree();
  const Command& root = built.root();
  return root;
}

const Command& live() {
  const Command* command = tree().find_subcommand("live");
  if (command == nullptr) std::abort();
  return *command;
}

// Every command of the tree with the path that reaches it, root first.
void for_each_command(const std::function<void(const Command&, const std::string&)>& visit,
                      const Command& command = tree(), const std::string& path = "quorl") {
  visit(command, path);
  for (const Command& sub : command.subcommands) {
    for_each_command(visit, sub, path + " " + std::string(sub.name));
  }
}

Names names_of(std::span<const Command> commands, bool hidden_only = false) {
  Names names;
  for (const Command& command : commands) {
    if (!hidden_only || command.hidden) names.push_back(command.name);
  }
  return names;
}

TEST(GrammarConventions, CommandNamesInDeclarationOrder) {
  EXPECT_EQ(names_of(tree().subcommands),
            Names(quorl::test::top_level_names.begin(), quorl::test::top_level_names.end()));
  EXPECT_EQ(names_of(live().subcommands),
            (Names{"start", "stop", "list", "commune", "pulse-wait", "list-psyches",
                   "psyche-download", "clear-psyche", "suppress-drift", "revive", "boot-spine",
                   "signoff", "amend-signoff", "fork", "pick-spec"}));
  for_each_command([](const Command& command, const std::string& path) {
    EXPECT_FALSE(command.about.empty()) << path;
  });
}

TEST(GrammarConventions, HiddenCommands) {
  EXPECT_EQ(names_of(tree().subcommands, true),
            (Names{"signoff", "stash", "reply", "version-remind", "hook-subagent-start",
                   "hook-subagent-stop", "_psyche-wrapper", "_spine-wrapper", "_touch-wrapper",
                   "hook-check", "hook-idle", "hook-prompt", "_echo-commune"}));
  EXPECT_FALSE(tree().hidden);
  EXPECT_FALSE(live().hidden);
  EXPECT_EQ(names_of(live().subcommands, true), Names{});
}

// Whitespace runs shrink to one blank, so a text wrapped in the help layout
// reads as written.
std::string collapsed(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
    if (!blank) {
      out += c;
    } else if (!out.empty() && out.back() != ' ') {
      out += ' ';
    }
  }
  return out;
}

bool contains_word(std::string_view text, std::string_view word) {
  const auto is_name_char = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
  };
  for (std::size_t at = text.find(word); at != std::string_view::npos;
       at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at == 0 || !is_name_char(text[at - 1])) &&
        (end == text.size() || !is_name_char(text[end])))
      return true;
  }
  return false;
}

// The help of `command` with every text the grammar declares for it removed:
// what is left is the layout's own words (names, spellings, value names).
std::string help_without_declared_texts(const Command& command, const std::string& path) {
  std::string help = collapsed(cmdline::render_help(command, path));
  std::vector<std::string_view> texts{command.about};
  for (const Command& sub : command.subcommands) texts.push_back(sub.about);
  for (const Arg& arg : command.args) texts.push_back(arg.help);
  for (const std::string_view text : texts) {
    const std::string needle = collapsed(text);
    if (needle.empty()) continue;
    for (std::size_t at = help.find(needle); at != std::string::npos; at = help.find(needle, at)) {
      help.erase(at, needle.size());
    }
  }
  return help;
}

TEST(GrammarConventions, AliasesAreExactlyDeliverAndAskAndNeverShown) {
  std::vector<std::pair<std::string, std::string_view>> aliases;
  for_each_command([&aliases](const Command& command, const std::string& path) {
    for (const std::string_view alias : command.aliases) aliases.emplace_back(path, alias);
  });
  EXPECT_EQ(aliases, (std::vector<std::pair<std::string, std::string_view>>{
                         {"quorl send", "deliver"}, {"quorl ring", "ask"}}));

  const std::string root_help = help_without_declared_texts(tree(), "quorl");
  for (const auto& [path, alias] : aliases) {
    const Command& command = *tree().find_subcommand(path.substr(path.rfind(' ') + 1));
    EXPECT_FALSE(contains_word(root_help, alias)) << alias << " shown in: " << root_help;
    const std::string own_help = help_without_declared_texts(command, path);
    EXPECT_FALSE(contains_word(own_help, alias)) << alias << " shown in: " << own_help;
  }
}

// Ids, long spellings and value names derived from the ids, the trailing
// list last, conflicts that name real ids and defaults of their own type are
// checked when the grammar compiles (grammar/tree.hpp); so is the agreement
// of every command's arguments with its record's fields. These assertions
// restate that here; tests/validation_test.cpp shows the checks catch each
// kind of mistake.
static_assert(cmdline::validate(quorl::grammar::root, quorl::grammar::conventions).ok());
static_assert(cmdline::check_grammar<quorl::grammar::root>().ok());

// The places where the grammar departs from its plain pattern, all in one list.
TEST(GrammarConventions, ExceptionalPropertiesOccurOnlyWhereDeclared) {
  std::vector<std::string> found;
  for_each_command([&found](const Command& command, const std::string& path) {
    if (!command.subcommands.empty()) found.push_back(path + ": subcommands");
    if (!command.version.empty())
      found.push_back(path + ": version " + std::string(command.version));
    if (command.help_when_empty) found.push_back(path + ": help when empty");
    if (command.subcommand_required) found.push_back(path + ": subcommand required");
    for (const Arg& arg : command.args) {
      const std::string at = path + " " + std::string(arg.id);
      if (arg.short_name != '\0')
        found.push_back(at + ": short -" + std::string(1, arg.short_name));
      if (arg.required && !arg.is_positional()) found.push_back(at + ": required option");
      if (arg.has_default) found.push_back(at + ": default " + std::string(arg.default_value));
      for (const std::string_view other : arg.conflicts) {
        if (!other.empty()) found.push_back(at + ": conflicts with " + std::string(other));
      }
    }
  });
  EXPECT_EQ(found, (std::vector<std::string>{
                       "quorl: subcommands",
                       "quorl: version 1.11.17",
                       "quorl: help when empty",
                       "quorl setup mode: default listen",
                       "quorl poll mode: default listen",
                       "quorl poll timeout: default 500",
                       "quorl list offline: conflicts with all",
                       "quorl sync-pull-async agent: required option",
                       "quorl live: subcommands",
                       "quorl live: help when empty",
                       "quorl live: subcommand required",
                       "quorl live list offline: conflicts with all",
                       "quorl live signoff message: short -m",
                       "quorl _psyche-wrapper pulse_psyche: default 0",
                   }));
}

TEST(GrammarConventions, IsCommandNameHoldsForTheTopLevelNamesOnly) {
  std::set<std::string_view> top_level;
  for (const Command& command : tree().subcommands) top_level.insert(command.name);
  std::set<std::string_view> words{"help", "quorl"};
  for_each_command([&words](const Command& command, const std::string&) {
    words.insert(command.name);
    words.insert(command.aliases.begin(), command.aliases.end());
  });
  for (const std::string_view word : words) {
    EXPECT_EQ(quorl::is_command_name(word), top_level.contains(word)) << word;
  }
}

}  // namespace
