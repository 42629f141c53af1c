// A failure carries its facts beside its message: the offending word, the
// argument concerned and what the tip suggests, so that a caller acts on
// them without reading the text.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "command_line.hpp"
#include "quorl/cli.hpp"

namespace {

// Checks the structured facts that a refused command line carries, using a table of inputs and one
// separate help request. Each row's words go through the parser, and the error that comes back is
// compared field by field with the row. An empty string in a row is itself an expectation: the
// parser must report nothing there. The help request takes the same path, because the parser
// returns it through the same error alternative.
struct Row {
  std::vector<std::string> words;  // after "quorl"
  quorl::ParseErrorKind kind;
  std::string word;
  std::string arg;
  std::string suggestion;
  std::string path;  // the command the failure is about
};

TEST(ErrorFacts, FailuresNameTheirWordArgumentAndSuggestion) {
  using Kind = quorl::ParseErrorKind;
  // The expected word is the offending piece alone, so "--all=yes" reports "yes" while a repeated
  // "--all" reports the option itself. Arguments go by their identifiers, with underscores and no
  // dashes: "--reply-to" appears as "reply_to".
  const std::vector<Row> rows = {
      {{"sen", "t"}, Kind::UnknownCommand, "sen", "", "send", "quorl"},
      {{"live", "strat"}, Kind::UnknownCommand, "strat", "", "start", "quorl live"},
      {{"foobar"}, Kind::UnknownCommand, "foobar", "", "", "quorl"},
      {{"send", "t", "--rep", "x"},
       Kind::UnexpectedArgument,
       "--rep",
       "",
       "--reply-to",
       "quorl send"},
      {{"send", "-x"}, Kind::UnexpectedArgument, "-x", "", "-- -x", "quorl send"},
      {{"whoami", "now"}, Kind::UnexpectedArgument, "now", "", "", "quorl whoami"},
      // A word that begins with '-' is no value: missing, with no tip where
      // the option would refuse it joined.
      {{"poll", "me", "--timeout", "-5"}, Kind::BadValue, "-5", "timeout", "", "quorl poll"},
      {{"live", "fork", "a", "b", "--period", "--"},
       Kind::BadValue,
       "--",
       "period",
       "",
       "quorl live fork"},
      {{"send", "t", "--reply-to"}, Kind::BadValue, "", "reply_to", "", "quorl send"},
      {{"poll", "me", "--timeout", "5s"}, Kind::ValueRejected, "5s", "timeout", "", "quorl poll"},
      {{"_psyche-wrapper", "me", "1", "4294967296", "s"},
       Kind::ValueRejected,
       "4294967296",
       "gen",
       "",
       "quorl _psyche-wrapper"},
      {{"live", "stop", "--all=yes"}, Kind::ExtraValues, "yes", "all", "", "quorl live stop"},
      {{"stop", "--all", "--all"}, Kind::ConflictingArguments, "--all", "all", "", "quorl stop"},
      {{"list", "--all", "--offline"}, Kind::ConflictingArguments, "", "offline", "", "quorl list"},
      {{"send"}, Kind::RequiredArgumentMissing, "", "target", "", "quorl send"},
      {{"_echo-commune", "u"},
       Kind::RequiredArgumentMissing,
       "",
       "self_id",
       "",
       "quorl _echo-commune"},
      {{"send", "\xff"}, Kind::InvalidText, "\xff", "target", "", "quorl send"},
      {{"new-alarm", "me", "5m", "--message-file="},
       Kind::BadValue,
       "",
       "message_file",
       "",
       "quorl new-alarm"},
  };
  for (const Row& row : rows) {
    // Every row shares the assertions below, so the trace is what tells which command line failed.
    SCOPED_TRACE(quorl::test::shown(row.words));
    const auto result = quorl::parse_command_line(quorl::test::command_line(row.words));
    // A fatal assertion, since std::get would throw on the other alternative; it ends the whole
    // test, leaving later rows unchecked.
    ASSERT_TRUE(std::holds_alternative<quorl::ParseError>(result));
    const auto& error = std::get<quorl::ParseError>(result);
    EXPECT_EQ(cmdline::kind_name(error.kind), cmdline::kind_name(row.kind));
    EXPECT_EQ(error.word, row.word);
    EXPECT_EQ(error.arg, row.arg);
    EXPECT_EQ(error.suggestion, row.suggestion);
    EXPECT_EQ(error.path, row.path);
    ASSERT_NE(error.command, nullptr);
    // The command's name is the last word of the path: "quorl live fork" gives "fork". For plain
    // "quorl", rfind returns npos, and adding 1 wraps to 0, so the whole string is compared.
    EXPECT_EQ(error.command->name, row.path.substr(row.path.rfind(' ') + 1));
  }
}

// Help and version requests name the command they show.
TEST(ErrorFacts, HelpNamesItsCommand) {
  // The program name is spelled out here, whereas table rows leave it out.
  const auto help = quorl::parse_command_line({"quorl", "help", "live", "start"});
  ASSERT_TRUE(std::holds_alternative<quorl::ParseError>(help));
  const auto& error = std::get<quorl::ParseError>(help);
  EXPECT_EQ(error.path, "quorl live start");
  ASSERT_NE(error.command, nullptr);
  EXPECT_EQ(error.command->name, "start");
  // A help request has no usage text to show, even though it arrives as a ParseError.
  EXPECT_EQ(cmdline::usage(error), "");
}

}  // namespace
