// vc's records as a program that starts vc meets them: a record made with
// its members' own initialisers is the record of the shortest command line
// of its command, and gives that line back; and a command line that fails
// at two levels at once fails as it always has.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <iterator>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "cmdline.hpp"
#include "vc.hpp"

namespace {

using Words = std::vector<std::string>;

Words line_of(const vc::Vc& record) {
  const auto line = cmdline::to_argv<vc::root>(vc::program, record);
  if (const auto* refusal = std::get_if<cmdline::Error>(&line)) {
    ADD_FAILURE() << "no line: " << refusal->message;
    return {};
  }
  return std::get<Words>(line);
}

TEST(VcRecords, MadeByHandTheyAreTheShortestLines) {
  struct Row {
    vc::Commands command;
    Words line;    // to_argv of vc::Vc{command}
    Words parsed;  // the line whose record it is; none when it has none
  };
  const Row rows[] = {
      {vc::Init{}, {"vc", "--color=auto", "init", "--initial-branch=main"}, {"vc", "init"}},
      {vc::Clone{}, {"vc", "--color=auto", "clone", ""}, {"vc", "clone", ""}},
      {vc::Commit{}, {}, {}},
      {vc::Log{}, {"vc", "--color=auto", "log", "--format=short"}, {"vc", "log"}},
      {vc::Remote{},
       {"vc", "--color=auto", "remote", "add", "", ""},
       {"vc", "remote", "add", "", ""}},
      {vc::Remote{vc::remotes::List{}}, {"vc", "--color=auto", "remote", "list"}, {"vc", "remote"}},
      {vc::Push{}, {"vc", "--color=auto", "push"}, {"vc", "push"}},
      {vc::Config{}, {}, {}},
      {vc::DebugDump{}, {"vc", "--color=auto", "debug-dump"}, {"vc", "debug-dump"}},
      {cmdline::External{.name = "frob", .words = {}}, {"vc", "--color=auto", "frob"}, {}},
  };
  for (const Row& row : rows) {
    vc::Vc record;
    record.command = row.command;
    SCOPED_TRACE(cmdline::diagnostic_form<vc::root>(record));
    const auto line = cmdline::to_argv<vc::root>(vc::program, record);
    if (row.line.empty()) {
      // A commit needs a message, and a setting an action: no line gives
      // one made bare.
      EXPECT_TRUE(std::holds_alternative<cmdline::Error>(line));
    } else {
      EXPECT_EQ(line_of(record), row.line);
    }
    if (!row.parsed.empty()) {
      const auto parsed = cmdline::parse_record<vc::root>(row.parsed);
      ASSERT_TRUE(std::holds_alternative<vc::Vc>(parsed));
      EXPECT_EQ(std::get<vc::Vc>(parsed), record);
    }
  }
}

// Another program's command named as the parser would not read it has no
// line.
TEST(VcRecords, AnotherProgramsCommandHasANameOfItsOwn) {
  for (const std::string name : {"", "-x", "--all", "init", "help"}) {
    vc::Vc record;
    record.command = cmdline::External{.name = name, .words = {"a"}};
    const auto line = cmdline::to_argv<vc::root>(vc::program, record);
    ASSERT_TRUE(std::holds_alternative<cmdline::Error>(line)) << name;
    EXPECT_EQ(std::get<cmdline::Error>(line).kind, cmdline::ErrorKind::UnknownCommand);
  }
  vc::Vc record;
  record.command = cmdline::External{.name = "-", .words = {"--all"}};
  EXPECT_EQ(line_of(record), (Words{"vc", "--color=auto", "-", "--all"}));
}

// A command line that goes wrong at the root and below it at once: which
// failure it meets, by kind and message.
TEST(VcRecords, AFailureAtTwoLevelsIsTheSameOneAlways) {
  struct Row {
    Words words;
    std::vector<std::string> environment;
    cmdline::ErrorKind kind;
    std::string message;
  };
  const Row rows[] = {
      {{"vc", "-v", "-q", "push", "--force", "--force-with-lease"},
       {},
       cmdline::ErrorKind::ConflictingArguments,
       "the argument '--force' cannot be used with '--force-with-lease'"},
      {{"vc", "-v", "-q", "init"},
       {"VC_COLOR=bogus"},
       cmdline::ErrorKind::BadValue,
       "invalid value 'bogus' in VC_COLOR for '--color[=<WHEN>]'\n"
       "  [possible values: auto, always, never]"},
      {{"vc", "-v", "-q", "clone"},
       {},
       cmdline::ErrorKind::ConflictingArguments,
       "the argument '--verbose' cannot be used with '--quiet'"},
      {{"vc", "-v", "-q", "config"},
       {},
       cmdline::ErrorKind::ConflictingArguments,
       "the argument '--verbose' cannot be used with '--quiet'"},
      {{"vc", "-q", "commit", "--amend", "--author", "\xff"},
       {},
       cmdline::ErrorKind::InvalidText,
       "invalid UTF-8 was detected in the value '\\xff' for '--author <AUTHOR>'"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.words));
    const cmdline::Environment environment(row.environment);
    const auto parsed = cmdline::parse<vc::root>(row.words, environment);
    ASSERT_TRUE(std::holds_alternative<cmdline::Error>(parsed));
    const auto& error = std::get<cmdline::Error>(parsed);
    EXPECT_EQ(cmdline::kind_name(error.kind), cmdline::kind_name(row.kind));
    EXPECT_EQ(error.message, row.message);
  }
}

}  // namespace

namespace {

// A repeated option keeps every value in order, also beyond the few kept
// inline, and its counted and global neighbours too.
TEST(VcRecords, ARepeatedOptionKeepsEveryValueInOrder) {
  Words line{"vc", "-C", "a", "commit"};
  std::vector<std::string> messages;
  for (int i = 0; i < 20; ++i) {
    messages.push_back("m" + std::to_string(i));
    line.insert(line.end(), {"-m", messages.back()});
    if (i % 5 == 0) line.insert(line.end(), {"-C", "d" + std::to_string(i)});
  }
  const auto parsed = cmdline::parse_record<vc::root>(line);
  ASSERT_TRUE(std::holds_alternative<vc::Vc>(parsed));
  const auto& record = std::get<vc::Vc>(parsed);
  EXPECT_EQ(std::get<vc::Commit>(record.command).message, messages);
  EXPECT_EQ(record.directory, (std::vector<std::filesystem::path>{"a", "d0", "d5", "d10", "d15"}));
}

}  // namespace

namespace {

// Help asked for, and the failure of a missing command, hold a program's name
// that is not clean text escaped, as a failure's usage line shows it; the
// path keeps the name as given.
TEST(VcRecords, HelpShowsAHostileProgramNameEscaped) {
  using Words = std::vector<std::string>;
  // A name with a space, in help that names its command again after its
  // list of commands.
  for (const Words& words :
       {Words{"/tmp/vc\x1b[31m\xff", "--help"}, Words{"vc\x84", "--quiet"},
        Words{"vc\x84", "help", "log"}, Words{"vc\x84 \xff", "help", "remote"}}) {
    const auto parsed = cmdline::parse_record<vc::root>(words);
    ASSERT_TRUE(std::holds_alternative<cmdline::Error>(parsed));
    const auto& error = std::get<cmdline::Error>(parsed);
    SCOPED_TRACE(error.message);
    EXPECT_NE(error.message.find("vc\\"), std::string::npos);
    EXPECT_EQ(error.message.find_first_of("\x1b\x84\xff"), std::string::npos);
    EXPECT_TRUE(error.path.starts_with(cmdline::program_name(words[0])));
  }
}

}  // namespace

// A tree built at run time is read by id: its arguments in another order,
// one of its own the record has no member for, and the same record as the
// grammar's own tree gives; a member read as another type than its
// argument's stops the program, naming both.
namespace {

constexpr std::size_t kRootArgs = std::size(vc::root.arguments);

// vc's top level with its arguments reversed and one more, `extra`.
std::array<cmdline::Arg, kRootArgs + 1> reordered_root_args() {
  std::array<cmdline::Arg, kRootArgs + 1> args{};
  for (std::size_t i = 0; i < kRootArgs; ++i) args[i] = vc::root.arguments[kRootArgs - 1 - i];
  args[kRootArgs] = cmdline::flag("extra", "--extra");
  return args;
}

TEST(VcRecords, ATreeBuiltAtRunTimeIsReadById) {
  static const auto args = reordered_root_args();
  cmdline::Command root = vc::root.node;
  root.args = std::span<const cmdline::Arg>(args);
  struct Row {
    std::vector<std::string> words;  // for the tree built at run time
    std::vector<std::string> own;    // the same line for vc's own tree
  };
  const std::vector<Row> rows = {
      {{"vc", "-vv", "--color", "never", "-C", "a", "push", "origin"}, {}},
      {{"vc", "--extra", "log", "-n", "3", "--graph", "--", "p"},
       {"vc", "log", "-n", "3", "--graph", "--", "p"}},
      {{"vc", "remote"}, {}},
      {{"vc", "frob", "x"}, {}},
      // More values of a repeated option than its inline room holds.
      {{"vc", "commit", "-m", "1", "-m", "2", "-m", "3", "-m", "4",  "-m", "5",
        "-m", "6",      "-m", "7", "-m", "8", "-m", "9", "-m", "10", "-m", "11"},
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.words));
    auto parsed = cmdline::parse(root, row.words);
    ASSERT_TRUE(std::holds_alternative<cmdline::MatchSet>(parsed));
    const auto by_id = cmdline::to_record<vc::root>(std::get<cmdline::MatchSet>(parsed));
    const auto own = cmdline::parse_record<vc::root>(row.own.empty() ? row.words : row.own);
    ASSERT_TRUE(std::holds_alternative<vc::Vc>(by_id)) << std::get<cmdline::Error>(by_id).message;
    ASSERT_TRUE(std::holds_alternative<vc::Vc>(own));
    EXPECT_EQ(std::get<vc::Vc>(by_id), std::get<vc::Vc>(own));
  }
}

// Read by id, a default is the run-time tree's own.
TEST(VcRecords, ATreeBuiltAtRunTimeHasItsOwnDefaults) {
  static auto args = reordered_root_args();
  for (cmdline::Arg& arg : args) {
    if (arg.id == "color") arg = arg.with_default("never");
  }
  cmdline::Command root = vc::root.node;
  root.args = std::span<const cmdline::Arg>(args);
  const std::vector<std::string> words{"vc", "log"};
  auto parsed = cmdline::parse(root, words);
  ASSERT_TRUE(std::holds_alternative<cmdline::MatchSet>(parsed));
  const auto record = cmdline::to_record<vc::root>(std::get<cmdline::MatchSet>(parsed));
  ASSERT_TRUE(std::holds_alternative<vc::Vc>(record));
  EXPECT_EQ(std::get<vc::Vc>(record).color, vc::Color::never);
}

TEST(VcRecordsDeathTest, AMemberReadAsAnotherTypeNamesBoth) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  static auto args = reordered_root_args();
  for (cmdline::Arg& arg : args) {
    if (arg.id == "verbose") arg = cmdline::option("verbose", "--verbose", "LEVEL");
  }
  cmdline::Command root = vc::root.node;
  root.args = std::span<const cmdline::Arg>(args);
  const std::vector<std::string> words{"vc", "log"};
  auto parsed = cmdline::parse(root, words);
  ASSERT_TRUE(std::holds_alternative<cmdline::MatchSet>(parsed));
  EXPECT_DEATH((void)cmdline::to_record<vc::root>(std::get<cmdline::MatchSet>(parsed)),
               "^Mismatch between definition and access of `verbose`\\. Could not read it as an "
               "unsigned 32-bit integer, it is defined as text\n$");
}

// A MatchSet no parse made converts to no record, and says so.
TEST(VcRecords, AnEmptyMatchSetIsNoRecord) {
  const auto record = cmdline::to_record<vc::root>(cmdline::MatchSet{});
  ASSERT_TRUE(std::holds_alternative<cmdline::Error>(record));
  EXPECT_EQ(std::get<cmdline::Error>(record).kind, cmdline::ErrorKind::CommandMissing);
}

// Where the values came from, of the levels a MatchSet still presents.
TEST(VcRecords, ValueSourcesFollowTheSubcommandTakenOrDropped) {
  const std::vector<std::string> words{"vc", "-v", "log", "-n", "3"};
  const auto ids = [](const std::vector<cmdline::ValueSource>& sources) {
    std::vector<std::string> out;
    out.reserve(sources.size());
    for (const cmdline::ValueSource& source : sources) {
      out.push_back(std::to_string(source.level) + ":" + std::string(source.arg->id));
    }
    return out;
  };
  const std::vector<std::string> root{"0:verbose", "0:color"};
  auto parsed = cmdline::parse<vc::root>(words);
  ASSERT_TRUE(std::holds_alternative<cmdline::MatchSet>(parsed));
  auto& whole = std::get<cmdline::MatchSet>(parsed);
  EXPECT_EQ(ids(cmdline::value_sources(whole)),
            (std::vector<std::string>{"0:verbose", "0:color", "1:max_count", "1:format"}));
  auto taken = whole.take_subcommand();
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(ids(cmdline::value_sources(whole)), root);
  EXPECT_EQ(ids(cmdline::value_sources(taken->matches)),
            (std::vector<std::string>{"0:max_count", "0:format"}));

  auto again = cmdline::parse<vc::root>(words);
  ASSERT_TRUE(std::holds_alternative<cmdline::MatchSet>(again));
  auto& dropped = std::get<cmdline::MatchSet>(again);
  dropped.drop_subcommand();
  EXPECT_EQ(ids(cmdline::value_sources(dropped)), root);
}

}  // namespace
