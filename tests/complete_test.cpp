// Completion answered by the parser's own rules, on the quorl grammar and on
// the engine's: what is offered for a word, of which kind, and what never is.
#include "cmdline/complete.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli.hpp"

namespace {

struct Row {
  std::vector<std::string> words;  // after "quorl"; the last one is being typed
  std::string offered;             // "kind:text" of each candidate, space-separated
};

std::string offered(const std::vector<cmdline::Candidate>& candidates) {
  std::string out;
  for (const cmdline::Candidate& candidate : candidates) {
    if (!out.empty()) out += ' ';
    out += std::string(cmdline::kind_name(candidate.kind)) + ":" + candidate.text;
  }
  return out;
}

std::vector<cmdline::Candidate> complete_last(const std::vector<std::string>& typed) {
  std::vector<std::string> words{"quorl"};
  words.insert(words.end(), typed.begin(), typed.end());
  const quorl::CommandTree tree = quorl::build_command_tree();
  return cmdline::complete(tree.root(), words, words.size() - 1);
}

TEST(Complete, OffersWhatTheParserWouldRead) {
  const std::vector<Row> rows = {
      // Names: visible ones only, with `help`; a prefix filters them.
      {{"s"},
       "subcommand:setup subcommand:send subcommand:stop subcommand:session-resume "
       "subcommand:sync-pull-async"},
      {{"live", "st"}, "subcommand:start subcommand:stop"},
      {{"h"}, "subcommand:help"},
      {{"_"}, ""},
      {{"de"}, ""},
      {{"help", "live", "st"}, "subcommand:start subcommand:stop"},
      {{"help", "li"}, "subcommand:list subcommand:live subcommand:list-working"},
      // A typed alias leads to its command; a typed hidden command nowhere.
      {{"deliver", "--r"}, "option:--reply-to"},
      {{"reply", "-"}, ""},
      {{"hook-check", ""}, ""},
      // Options: not given ones, not conflicting ones; built-ins by their
      // long spelling; short spellings only for a word of one dash.
      {{"-"}, "option:--help option:--version"},
      {{"live", "-"}, "option:--help"},
      {{"live", "signoff", "me", "-"}, "option:-m option:--message option:--help"},
      {{"live", "signoff", "me", "-m", "x", "--m"}, ""},
      {{"poll", "me", "--setup", "--s"}, "option:--session-id"},
      {{"list", "--all", "--"}, "option:--here option:--verbose option:--help"},
      {{"list", "--offline", "--a"}, ""},
      {{"live", "start", "--period", "5", "--p"}, "option:--pulse-psyche"},
      // Values: a hint names the value expected; a path is a file name.
      {{"poll", "--session-id", ""}, "hint:SESSION_ID"},
      {{"live", "start", "--period", ""}, "hint:PERIOD"},
      {{"send", ""}, "hint:TARGET"},
      {{"send", "t", ""}, "hint:FROM"},
      {{"send", "t", "f", ""}, ""},
      {{"new-alarm", "--message-file", "no"}, "file:"},
      {{"new-alarm", "--message-file=no"}, "file:--message-file="},
      {{"new-alarm", "--nope=x"}, ""},
      {{"poll", "--session-id=ab"}, "hint:--session-id=SESSION_ID"},
      // Nothing after `--`, nothing inside a trailing list.
      {{"send", "--", "--"}, ""},
      {{"new-alarm", "me", "5m", "--"}, "option:--message-file option:--help"},
      {{"new-alarm", "me", "5m", "hello", "--"}, ""},
      {{"live", "amend-signoff", "me", "note", ""}, ""},
  };
  for (const Row& row : rows) {
    std::string line = "quorl";
    for (const std::string& word : row.words) line += " '" + word + "'";
    SCOPED_TRACE(line);
    EXPECT_EQ(offered(complete_last(row.words)), row.offered);
  }
}

TEST(Complete, DescriptionsReadAsHelpDoes) {
  const auto top = complete_last({"hel"});
  ASSERT_EQ(top.size(), 1U);
  EXPECT_EQ(top[0].description, "Print this message or the help of the given subcommand(s)");
  const auto options = complete_last({"poll", "me", "--ti"});
  ASSERT_EQ(options.size(), 1U);
  EXPECT_EQ(options[0].description, "TCP accept timeout in milliseconds (default: 500)");
  const auto hint = complete_last({"poll", "--session-id", ""});
  ASSERT_EQ(hint.size(), 1U);
  EXPECT_EQ(hint[0].description,
            "Use this session ID instead of generating one (accepts Claude Code UUID)");
  // An argument without a help text is described by what it is.
  const auto target = complete_last({"send", ""});
  ASSERT_EQ(target.size(), 1U);
  EXPECT_EQ(target[0].description, "Required");
  // A long about text gives its first sentence.
  const auto list = complete_last({"list"});
  ASSERT_EQ(list.size(), 2U);
  EXPECT_EQ(list[0].description, "List active perches");
}

// Possible values are offered as values, also after `--name=`.
constexpr std::string_view kModes[] = {"fast", "slow"};
constexpr auto kFetchArgs = cmdline::arguments({
    cmdline::option("mode", "--mode", "MODE").with_possible_values(kModes),
    cmdline::positional("speed", "SPEED").with_possible_values(kModes),
});
constexpr cmdline::Command kFetch[] = {cmdline::Command{.name = "fetch", .args = kFetchArgs}};
constexpr cmdline::Command kTool{.name = "tool", .subcommands = kFetch};

TEST(Complete, PossibleValues) {
  const auto run = [](std::vector<std::string> words) {
    words.insert(words.begin(), "tool");
    return offered(cmdline::complete(kTool, words, words.size() - 1));
  };
  EXPECT_EQ(run({"fetch", "--mode", ""}), "value:fast value:slow");
  EXPECT_EQ(run({"fetch", "--mode", "s"}), "value:slow");
  EXPECT_EQ(run({"fetch", "--mode=f"}), "value:--mode=fast");
  EXPECT_EQ(run({"fetch", ""}), "value:fast value:slow");
  EXPECT_EQ(run({"fetch", "--mode=fast", "--"}), "option:--help");
}

TEST(Complete, AnyWordsGiveAnswersNotFailures) {
  const quorl::CommandTree tree = quorl::build_command_tree();
  const std::vector<std::string> words = {"quorl", "\xff", "--=", "-", "", "--message-file="};
  for (std::size_t index = 0; index <= words.size() + 1; ++index) {
    (void)cmdline::complete(tree.root(), words, index);
  }
  EXPECT_TRUE(cmdline::complete(tree.root(), {}, 0).empty());
}

}  // namespace
