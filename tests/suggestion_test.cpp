// Did-you-mean: a mistyped subcommand or option gets a tip naming the
// closest visible name; the kind of the failure stays what it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdline/output/text.hpp"
#include "command_line.hpp"
#include "quorl/cli.hpp"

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
      // A spelling that begins with the typed word comes before a closer one.
      {{"send", "t", "--rep", "x"},
       Kind::UnexpectedArgument,
       "a similar argument exists: '--reply-to'"},
      {{"poll", "me", "--time", "5"},
       Kind::UnexpectedArgument,
       "a similar argument exists: '--timeout'"},
      {{"live", "start", "me", "--pulse"},
       Kind::UnexpectedArgument,
       "a similar argument exists: '--pulse-psyche'"},
      {{"poll", "me", "--p"}, Kind::UnexpectedArgument, "a similar argument exists: '--psyche'"},
      {{"--he"}, Kind::UnexpectedArgument, "a similar argument exists: '--help'"},
      // A value that begins with '-': how to pass it, when it would be taken.
      {{"send", "t", "--reply-to", "-x"},
       Kind::BadValue,
       "to pass '-x' as the value, use '--reply-to=-x'"},
      // ...and none where that would be refused too.
      {{"poll", "me", "--timeout", "-5"}, Kind::BadValue, ""},
      {{"live", "fork", "a", "b", "--period", "--"}, Kind::BadValue, ""},
      {{"live", "pulse-wait", "-5"}, Kind::UnexpectedArgument, ""},
      {{"_psyche-wrapper", "me", "-1"}, Kind::UnexpectedArgument, ""},
      {{"live", "signoff", "me", "-m", "-x"},
       Kind::BadValue,
       "to pass '-x' as the value, use '--message=-x'"},
      {{"send", "-x"}, Kind::UnexpectedArgument, "to pass '-x' as a value, use '-- -x'"},
      {{"send", "t", "-x"}, Kind::UnexpectedArgument, "to pass '-x' as a value, use '-- -x'"},
      {{"live", "amend-signoff", "doyle", "-x"},
       Kind::UnexpectedArgument,
       "to pass '-x' as a value, use '-- -x'"},
      {{"new-alarm", "me", "5m", "-5"},
       Kind::UnexpectedArgument,
       "to pass '-5' as a value, use '-- -5'"},
      {{"poll", "me", "--xyz"},
       Kind::UnexpectedArgument,
       "to pass '--xyz' as a value, use '-- --xyz'"},
      // ... but not when no positional is left to take it, nor when the
      // word after an option is a spelling the command knows.
      {{"send", "t", "f", "-x"}, Kind::UnexpectedArgument, ""},
      {{"whoami", "-x"}, Kind::UnexpectedArgument, ""},
      {{"live", "-5"}, Kind::UnexpectedArgument, ""},
      {{"send", "t", "--reply-to", "--deferred"}, Kind::BadValue, ""},
      {{"send", "t", "--reply-to", "-h"}, Kind::BadValue, ""},
      {{"send", "t", "--reply-to"}, Kind::BadValue, ""},
      // Too far from every name.
      {{"foobar"}, Kind::UnknownCommand, ""},
      {{"poll", "me", "mode", "--xyz"}, Kind::UnexpectedArgument, ""},
      // A surplus word gets no tip.
      {{"whoami", "now"}, Kind::UnexpectedArgument, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(quorl::test::shown(row.words));
    const auto result = quorl::parse_command_line(quorl::test::command_line(row.words));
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
