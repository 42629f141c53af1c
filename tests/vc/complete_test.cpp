// What completion offers on the vc grammar (examples/vc/vc.hpp): global
// options after the subcommand, negations, optional values after `=`,
// directories only for -C, groups that keep to one member, and never a
// hidden argument or command, an alias or a deprecated spelling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdline.hpp"
#include "completion_property.hpp"
#include "vc.hpp"

namespace {

using completion_property::offered;

struct Row {
  std::vector<std::string> words;  // after "vc"; the last one is being typed
  std::string offered;             // "kind:text" of each candidate, space-separated
};

TEST(VcComplete, OffersWhatTheParserWouldRead) {
  const std::vector<Row> rows = {
      // Commands: the visible ones and `help`; never debug-dump, nor another
      // program's.
      {{""},
       "subcommand:init subcommand:clone subcommand:commit subcommand:log subcommand:remote "
       "subcommand:push subcommand:config subcommand:help"},
      {{"d"}, ""},
      {{"foo", ""}, ""},
      // A command's aliases are followed, not offered: `rm` is not.
      {{"remote", ""}, "subcommand:add subcommand:remove subcommand:list subcommand:help"},
      {{"remote", "r"}, "subcommand:remove"},
      {{"help", "remote", ""}, "subcommand:add subcommand:remove subcommand:list subcommand:help"},
      {{"remote", "rm", ""}, "hint:NAME"},
      // Global options at the top and after a command; --version only at
      // the top; never --trace. -v counts, so it is offered again; --quiet
      // conflicts with it.
      {{"-"},
       "option:--help option:--version option:-C option:-v option:--verbose option:-q "
       "option:--quiet option:--color"},
      {{"-v", "-"},
       "option:--help option:--version option:-C option:-v option:--verbose option:--color"},
      {{"-q", "--"}, "option:--help option:--version option:--color"},
      {{"--t"}, ""},
      {{"commit", "--"},
       "option:--message option:--all option:--amend option:--verify option:--no-verify "
       "option:--author option:--help option:--verbose option:--quiet option:--color"},
      {{"-C", "/tmp", "commit", "--c"}, "option:--color"},
      {{"remote", "add", "--tr"}, ""},
      // A negatable flag by both spellings, again after either.
      {{"commit", "--no-"}, "option:--no-verify"},
      {{"commit", "--no-verify", "--v"}, "option:--verify option:--verbose"},
      // A repeatable option again.
      {{"commit", "-m", "x", "--m"}, "option:--message"},
      // Values: the words of an enum; a bare optional value takes no next
      // word, so after `--color ` comes a command.
      {{"log", "--format", ""}, "value:oneline value:short value:full value:custom"},
      {{"log", "--format=f"}, "value:--format=full"},
      {{"--color="}, "value:--color=auto value:--color=always value:--color=never"},
      {{"--color=n"}, "value:--color=never"},
      {{"--color", "cl"}, "subcommand:clone"},
      {{"-C", ""}, "directory:"},
      {{"log", "--since", ""}, "hint:WHEN"},
      {{"push", "--all", ""}, "hint:REMOTE"},
      // An option of two values: each by its name.
      {{"config", "--set", ""}, "hint:KEY"},
      {{"config", "--set", "k", ""}, "hint:VALUE"},
      {{"config", "--set=k", ""}, "hint:VALUE"},
      // The deprecated spelling is read, never offered.
      {{"clone", "--re"}, "option:--recurse-submodules"},
      {{"clone", "--recursive", "--re"}, ""},
      // One member of a group; nothing that conflicts.
      {{"config", "--get", "k", "-"},
       "option:--help option:-C option:-v option:--verbose option:-q option:--quiet "
       "option:--color"},
      {{"config", "-l", "--"}, "option:--help option:--verbose option:--quiet option:--color"},
      {{"push", "-f", "--force"}, ""},
      {{"push", "origin", "--all", "--a"}, ""},
      {{"push", "origin", "main", "--a"}, ""},
      {{"push", "--all", "origin", ""}, ""},
      // After `--`, nothing, a path included: a file name with nothing
      // before it stands only where a word beginning with '-' is an option.
      {{"init", "--", ""}, ""},
      {{"clone", "u", "--", "-"}, ""},
      // A word `@FILE` is a response file wherever vc expands one: any word
      // before `--`, a value or a word of a trailing list too; `@` stays.
      {{"@"}, "file:@"},
      {{"@no"}, "file:@"},
      {{"-C", "@"}, "file:@"},
      {{"commit", "-m", "@x"}, "file:@"},
      {{"log", "a", "@"}, "file:@"},
      {{"remote", "@"}, "file:@"},
      {{"help", "@"}, "file:@"},
      {{"log", "--", "@"}, ""},
      {{"--", "@"}, ""},
      {{"--color=@"}, ""},
  };
  for (const Row& row : rows) {
    std::vector<std::string> words{"vc"};
    words.insert(words.end(), row.words.begin(), row.words.end());
    const std::size_t index = words.size() - 1;
    EXPECT_EQ(offered(cmdline::complete(vc::root, words, index)), row.offered)
        << "vc " << ::testing::PrintToString(row.words);
    EXPECT_EQ(completion_property::refused_candidate(vc::root, words, index), std::nullopt)
        << "vc " << ::testing::PrintToString(row.words);
  }
}

// The program's own name is never a response file, and the candidate for
// one says what it is.
TEST(VcComplete, ResponseFiles) {
  const std::vector<std::string> words{"@vc", "@"};
  EXPECT_TRUE(cmdline::complete(vc::root, words, 0).empty());
  const std::vector<cmdline::Candidate> candidates = cmdline::complete(vc::root, words, 1);
  ASSERT_EQ(candidates.size(), 1U);
  EXPECT_EQ(candidates[0].description, "A file of words, one a line");
}

}  // namespace
