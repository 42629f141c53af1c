// Did-you-mean: a mistyped subcommand or option gets a tip naming the
// closest visible name; the kind of the failure stays what it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli.hpp"
#include "cmdline/text.hpp"

namespace {

struct Row {
  std::vector<std::string> words;  // after "quorl"
  quorl::ParseErrorKind kind;
  std::string tip;  // empty: no tip expected
};

TEST(Suggestions, NameTheClosestVisibleName) {
  using Kind = quorl::ParseErrorKind;
  const std::vector<Row> rows = {
      {{"sen", "t"}, Kind::UnknownCommand, "a similar subcommand exists: 'send'"},
      {{"snd", "t"}, Kind::UnknownCommand, "a similar subcommand exists: 'send'"},
      {{"pol", "me"}, Kind::UnknownCommand, "a similar subcommand exists: 'poll'"},
      {{"doctr"}, Kind::UnknownCommand, "a similar subcommand exists: 'doctor'"},
      {{"live", "strat", "x"}, Kind::UnknownCommand, "a similar subcommand exists: 'start'"},
      {{"live", "amend-sigoff", "x"},
       Kind::UnknownCommand,
       "a similar subcommand exists: 'amend-signoff'"},
      {{"help", "sned"}, Kind::UnknownCommand, "a similar subcommand exists: 'send'"},
      {{"poll", "me", "--sesion-id", "x"},
       Kind::UnexpectedArgument,
       "a similar argument exists: '--session-id'"},
      {{"poll", "me", "--timeout=5", "--onse"},
       Kind::UnexpectedArgument,
       "a similar argument exists: '--once'"},
      {{"live", "start", "x", "--perod=60"},
       Kind::UnexpectedArgument,
       "a similar argument exists: '--period'"},
      {{"send", "t", "--hepl"}, Kind::UnexpectedArgument, "a similar argument exists: '--help'"},
      {{"--verison"}, Kind::UnexpectedArgument, "a similar argument exists: '--version'"},
      // Hidden commands and aliases are never suggested.
      {{"_psyche-wraper", "me"}, Kind::UnknownCommand, ""},
      {{"stah", "me"}, Kind::UnknownCommand, ""},
      {{"delivr", "t"}, Kind::UnknownCommand, ""},
      {{"hook-chek"}, Kind::UnknownCommand, ""},
      // Too far from every name.
      {{"foobar"}, Kind::UnknownCommand, ""},
      {{"poll", "me", "--xyz"}, Kind::UnexpectedArgument, ""},
      // A surplus word or a short option gets no tip.
      {{"whoami", "now"}, Kind::UnexpectedArgument, ""},
      {{"send", "t", "-x"}, Kind::UnexpectedArgument, ""},
  };
  for (const Row& row : rows) {
    std::vector<std::string> args{"quorl"};
    args.insert(args.end(), row.words.begin(), row.words.end());
    std::string line;
    for (const auto& word : args) line += word + ' ';
    SCOPED_TRACE(line);
    const auto result = quorl::parse_command_line(args);
    ASSERT_TRUE(std::holds_alternative<quorl::ParseError>(result));
    const auto& error = std::get<quorl::ParseError>(result);
    EXPECT_EQ(error.kind, row.kind);
    EXPECT_EQ(error.tip, row.tip);
    if (!row.tip.empty()) {
      EXPECT_NE(cmdline::display(error).find("tip: " + row.tip), std::string::npos);
    }
  }
}

TEST(Suggestions, EditDistanceCountsTranspositionsAsOneEdit) {
  struct Case {
    std::string_view a, b;
    std::size_t distance;
  };
  for (const Case& c :
       {Case{"", "", 0}, Case{"send", "send", 0}, Case{"sen", "send", 1}, Case{"strat", "start", 1},
        Case{"abc", "", 3}, Case{"kitten", "sitting", 3}, Case{"ca", "abc", 3}}) {
    EXPECT_EQ(cmdline::text::edit_distance(c.a, c.b), c.distance) << c.a << " / " << c.b;
    EXPECT_EQ(cmdline::text::edit_distance(c.b, c.a), c.distance) << c.b << " / " << c.a;
  }
}

}  // namespace
