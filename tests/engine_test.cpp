// Tests of the command-line engine against a small grammar of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "cmdline/define/definition.hpp"
#include "cmdline/fail/error.hpp"
#include "cmdline/read/matches.hpp"
#include "cmdline/read/parser.hpp"

namespace {

using cmdline::Arg;
using cmdline::ArgKind;
using cmdline::Command;
using cmdline::Error;
using cmdline::ErrorKind;
using cmdline::MatchSet;

// ---------------------------------------------------------------------------
// Grammar

constexpr std::string_view kCountFileHelp =
    "Read the numbers to count from this file instead of the command line; the file holds one "
    "number per line, blank lines are skipped, and a line that is not a number stops the count "
    "with an error that names the line";

// The path in the middle is one word of 122 characters, longer than the 100 columns the help tests
// allow a line. It cannot be broken at a space, so LongDescriptionsWrap expects exactly this text
// to yield an overlong line. Shortening it below the limit would make that row fail.
constexpr std::string_view kNoteFileHelp =
    "Attach the file found at "
    "/srv/notes/attachments/quarterly-reports/engineering/infrastructure/networking/"
    "summary-of-findings-and-recommendations.txt to the note";

// The order of the positionals is part of the grammar: the first free word becomes `target`, the
// second `from`, wherever options stand between them. `send --deferred t --reply-to r f` therefore
// reads t as the target and f as the sender.
constexpr Arg kSendArgs[] = {
    cmdline::positional("target", "TARGET").make_required().with_help("Where to send"),
    cmdline::positional("from", "FROM").with_help("Who sends"),
    cmdline::option("reply_to", "--reply-to", "REPLY_TO").with_help("Address for replies"),
    cmdline::flag("deferred", "--deferred").with_help("Send later"),
};
// The alias is accepted on the command line, but matches report the canonical name `send`, and the
// root help must not show the alias at all.
constexpr std::array<std::string_view, 1> kSendAliases{"deliver"};

// The two numbers differ in width on purpose of the range tests: `n` reads 64 bits and `limit` 32,
// so 4294967296 is accepted by the first and rejected by the second. The conflict is declared on
// `offline` alone, yet the tests expect it to hold in both orders and to be shown in the help of
// both flags.
constexpr Arg kCountArgs[] = {
    cmdline::positional("n", "N", cmdline::type<std::uint64_t>)
        .make_required()
        .with_help("How many"),
    cmdline::option("limit", "--limit", "LIMIT", cmdline::type<std::uint32_t>)
        .with_help("Stop after this many"),
    cmdline::option("file", "--file", "FILE", cmdline::type<std::filesystem::path>)
        .with_help(kCountFileHelp),
    cmdline::flag("all", "--all").with_help("Count everything"),
    cmdline::flag("offline", "--offline").conflicts_with("all").with_help("Count without network"),
};

// Ids and spelled names cross here: the id `message` is the trailing positional, while the option
// spelled `--message` has the id `subject`. Expectations look values up by id, so `note 7 -m s a
// b` gives subject s and message [a|b].
constexpr Arg kNoteArgs[] = {
    cmdline::positional("id", "ID").make_required().with_help("Note to write"),
    cmdline::trailing("message", "MESSAGE").with_help("Words of the note"),
    cmdline::option("file", "--file", "FILE", cmdline::type<std::filesystem::path>)
        .with_help(kNoteFileHelp),
    cmdline::option("subject", "--message", "MESSAGE").with_short('m').with_help("Subject line"),
};

// Belongs to the hidden command. It still parses and has its own help, so it needs an argument
// that a test can read back.
constexpr Arg kSecretArgs[] = {
    cmdline::flag("loud", "--loud").with_help("Say it aloud"),
};

// `mode` takes its value only in the form `--mode=fast`; `--mode fast` fails with EqualsRequired.
// `size` accepts both forms and has no help text, which leaves the default note as its whole
// description.
constexpr Arg kEqArgs[] = {
    cmdline::option("mode", "--mode", "MODE")
        .with_equals_required()
        .with_default("listen")
        .with_help("How to connect"),
    cmdline::option("size", "--size", "SIZE", cmdline::type<std::uint64_t>).with_default("500"),
};

// The tree is constant data: nodes refer to their subcommands by view.
constexpr Command kGrpLeaves[] = {Command{.name = "a", .about = "First leaf"},
                                  Command{.name = "b", .about = "Second leaf"}};
constexpr Command kStrictLeaves[] = {Command{.name = "only", .about = "The only leaf"}};
// The order matters: RootListsVisibleCommandsInOrder expects the root help to list the visible
// commands in the order of this array. A command added here must also be added to that test's
// table, unless it is hidden.
constexpr Command kToolCommands[] = {
    Command{.name = "send", .about = "Send a message", .aliases = kSendAliases, .args = kSendArgs},
    Command{.name = "count", .about = "Count things", .args = kCountArgs},
    Command{.name = "note", .about = "Write a note", .args = kNoteArgs},
    Command{.name = "secret", .about = "Not for everyone", .hidden = true, .args = kSecretArgs},
    Command{.name = "eq", .about = "Options joined by equals", .args = kEqArgs},
    Command{.name = "grp",
            .about = "A group",
            .help_when_empty = true,
            .subcommand_required = true,
            .subcommands = kGrpLeaves},
    Command{.name = "strict",
            .about = "Needs a subcommand",
            .subcommand_required = true,
            .subcommands = kStrictLeaves},
};
// The version is set on the root alone, so `-V` works there and is an unexpected argument inside
// `grp`. A subcommand is not marked as required, which is why the usage shows `[COMMAND]` in
// square brackets; an empty command line yields the help instead.
constexpr Command kTool{.name = "tool",
                        .about = "Exercise the engine",
                        .version = "2.0",
                        .help_when_empty = true,
                        .subcommands = kToolCommands};

// The tree has static storage, so pointers and references taken from it, as `at` and `collect` do,
// stay valid for the whole run.
const Command& grammar() { return kTool; }

// Yields one piece more than there are separators, empty pieces included, so an empty text gives
// one empty string. Blank lines of a help text are thus kept as empty lines.
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    // For the last piece `end` is npos, and `end - start` is still at least as large as what
    // remains; `substr` clamps the count to the end of the text.
    pieces.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

// The command reached by a path such as "tool grp a" (canonical names only).
const Command& at(std::string_view path) {
  const Command* command = &grammar();
  const std::vector<std::string> names = split(path, ' ');
  // The search starts at index 1 because the first name stands for the root, which is already the
  // current command and is not compared. "tool grp a" splits into three names and takes two steps
  // down.
  for (std::size_t i = 1; i < names.size(); ++i) {
    const Command* next = nullptr;
    for (const Command& sub : command->subcommands) {
      if (sub.name == names[i]) next = &sub;
    }
    if (next == nullptr) {
      // A fatal assertion cannot be used in a function that returns a value. The failure is
      // recorded and the root returned, so the caller still gets a valid reference and the test
      // goes on to its end as failed.
      ADD_FAILURE() << "no command at " << path;
      return grammar();
    }
    command = next;
  }
  return *command;
}

// Every command of the tree with its path, hidden ones included.
void collect(const Command& command, const std::string& path,
             std::vector<std::pair<const Command*, std::string>>& out) {
  // The parent goes in before its subcommands, so the result is in depth-first order: "tool",
  // "tool send" and so on, with "tool grp" directly followed by "tool grp a". The recursion ends
  // at commands without subcommands.
  out.emplace_back(&command, path);
  for (const Command& sub : command.subcommands)
    collect(sub, path + " " + std::string(sub.name), out);
}

// ---------------------------------------------------------------------------
// Parsing helpers

// Keeps the argument vector alive as long as the MatchSet that views it.
struct Parsed {
  // Held by pointer so that moving a Parsed leaves the vector and its strings where they are. It
  // is declared before `result`, and members are destroyed in reverse order, so the MatchSet goes
  // away before the words it views.
  std::unique_ptr<std::vector<std::string>> args;
  std::variant<MatchSet, Error> result;

  // Gives null when the parse succeeded, just as `matches` gives null when it failed. Tests check
  // one of the two pointers before they follow it, and may then use the other one in the failure
  // message.
  [[nodiscard]] const Error* error() const { return std::get_if<Error>(&result); }
  [[nodiscard]] MatchSet* matches() { return std::get_if<MatchSet>(&result); }
};

// Puts the program path in front of the words, since the parser expects the full argument vector.
// With the default path the program is named "tool", which is what lets the expected usage and
// help texts begin with that word.
Parsed run(const std::vector<std::string>& words, std::string_view argv0 = "/usr/bin/tool") {
  auto args = std::make_unique<std::vector<std::string>>();
  args->emplace_back(argv0);
  args->insert(args->end(), words.begin(), words.end());
  // The result refers to the vector behind the pointer, not to the pointer itself. Moving `args`
  // into the Parsed afterwards therefore does not disturb it; parsing a local vector by value and
  // returning the result would.
  auto result = cmdline::parse(grammar(), *args);
  return Parsed{std::move(args), std::move(result)};
}

// Quotes each word so that empty words and words with spaces can be told apart in a failure
// message. It does not escape quotes, so the output is for reading, not for a shell.
std::string show(const std::vector<std::string>& words) {
  std::string out = "tool";
  for (const std::string& word : words) out += " '" + word + "'";
  return out;
}

// Follows the chosen subcommands to the deepest one.
struct Leaf {
  // Built from the names the matches report, not from the words typed. `deliver t` therefore gives
  // "tool send".
  std::string path;
  MatchSet matches;
};

// Consumes the matches level by level, so the caller must move them in. The Parsed they came from
// has to outlive the returned Leaf, because its matches still view the argument words owned there.
Leaf descend(MatchSet matches) {
  Leaf leaf{"tool", std::move(matches)};
  // Each round takes the subcommand out of the current level and then replaces that level with it;
  // the loop ends when there is none left. For `strict only` the path grows from "tool" to "tool
  // strict" to "tool strict only".
  while (auto sub = leaf.matches.take_subcommand()) {
    leaf.path += " " + std::string(sub->name);
    leaf.matches = std::move(sub->matches);
  }
  return leaf;
}

// The value of `arg` read as the one of the types T... its definition reads
// into, written back as its word.
template <class... T>
std::string read_as(const MatchSet& matches, const Arg& arg) {
  // Stays in place when none of the listed types fits the definition, so an argument of a new type
  // shows up in a comparison as this text rather than passing unnoticed.
  std::string out = "<unknown type>";
  // The empty tag argument carries the type into the lambda, so that the fold expression below can
  // call it once for each T.
  const auto one = [&]<class Type>(std::type_identity<Type>) {
    // Asking the definition first is required: reading a value as a type other than the defined
    // one ends the process, as ReadingAsAnotherTypeAborts shows.
    if (!arg.type->reads_as<Type>()) return;
    const auto value = matches.get_one<Type>(arg.id);
    // A value that is present starts as an empty string and gets its word appended, so a given
    // empty text reads as "" and remains distinct from "<absent>".
    out = value ? std::string() : "<absent>";
    if (value) cmdline::append_word(out, *value);
  };
  (one(std::type_identity<T>{}), ...);
  return out;
}

// A value read through the accessor matching its definition, as text.
std::string read(const MatchSet& matches, std::string_view id) {
  // The definition is looked up in the matches themselves, so the id is resolved against the
  // command that was reached, not against the whole tree. `file`, for example, exists in both
  // `count` and `note`.
  const Arg* arg = nullptr;
  for (const Arg& candidate : matches.args()) {
    if (candidate.id == id) arg = &candidate;
  }
  // The accessors treat an id without definition as absent. Reporting it separately keeps a
  // misspelled id in a table from satisfying a row that expects "<absent>".
  if (arg == nullptr) return "<undefined>";
  // Trailing words form a list and are read through `get_many`. The brackets and bars keep word
  // boundaries visible: the words a, -m and b become "[a|-m|b]", which differs from the single
  // value "a -m b".
  if (arg->kind == ArgKind::trailing) {
    const auto words = matches.get_many(id);
    if (!words) return "<absent>";
    std::string joined;
    for (const std::string& word : *words) joined += (joined.empty() ? "" : "|") + word;
    return "[" + joined + "]";
  }
  return read_as<std::string, std::uint64_t, std::uint32_t, std::filesystem::path, bool>(matches,
                                                                                         *arg);
}

// `render_usage` gives the bare form, so the prefix has to go before the two can be compared. The
// result is a view into the caller's text, which must live as long as the result is used; a text
// without the prefix comes back unchanged.
std::string_view without_usage_prefix(std::string_view usage) {
  constexpr std::string_view prefix = "Usage: ";
  if (usage.starts_with(prefix)) usage.remove_prefix(prefix.size());
  return usage;
}

// ---------------------------------------------------------------------------
// Successful parses

struct Expect {
  std::string_view id;
  std::string value;
};

// Only the ids listed in `values` are checked, and an empty list checks just the command path. An
// argument that must stay unset has to be listed with "<absent>", or "false" for a flag.
struct SuccessRow {
  std::string_view name;
  std::vector<std::string> words;
  std::string_view path;
  std::vector<Expect> values;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name instead of
// a dump of its bytes.
void PrintTo(const SuccessRow& row, std::ostream* os) { *os << row.name; }

// Expected values are what `read` writes back, so numbers appear in plain form: 060 as 60 and +7
// as 7. The note rows pin down two uses of `--`: before the first trailing word it ends the
// options and is dropped, giving [-x|a], while after that word it is kept as an ordinary word. Row
// names become test names, so they must be unique and made of letters, digits or underscores.
const std::vector<SuccessRow> kSuccessRows = {
    {"OnlyRequired",
     {"send", "t"},
     "tool send",
     {{"target", "t"}, {"from", "<absent>"}, {"reply_to", "<absent>"}, {"deferred", "false"}}},
    {"OptionsAnywhere",
     {"send", "--deferred", "t", "--reply-to", "r", "f"},
     "tool send",
     {{"target", "t"}, {"from", "f"}, {"reply_to", "r"}, {"deferred", "true"}}},
    {"EqualsSplitsOnce", {"send", "t", "--reply-to=r=s"}, "tool send", {{"reply_to", "r=s"}}},
    {"EmptyTextValue", {"send", "t", "--reply-to", ""}, "tool send", {{"reply_to", ""}}},
    {"EmptyTextAfterEquals", {"send", "t", "--reply-to="}, "tool send", {{"reply_to", ""}}},
    {"LoneDashAsValue", {"send", "t", "--reply-to", "-"}, "tool send", {{"reply_to", "-"}}},
    {"LoneDashAsPositionals", {"send", "-", "-"}, "tool send", {{"target", "-"}, {"from", "-"}}},
    {"DashesEndOptions",
     {"send", "--", "-t", "--deferred"},
     "tool send",
     {{"target", "-t"}, {"from", "--deferred"}, {"deferred", "false"}}},
    {"HelpWordAtLeafIsPositional", {"send", "help"}, "tool send", {{"target", "help"}}},
    {"AliasParsesAsCanonical", {"deliver", "t"}, "tool send", {{"target", "t"}}},
    {"HiddenCommandParses", {"secret", "--loud"}, "tool secret", {{"loud", "true"}}},
    {"TypedValues",
     {"count", "060", "--limit", "+7", "--file", "f", "--all"},
     "tool count",
     {{"n", "60"}, {"limit", "7"}, {"file", "f"}, {"all", "true"}, {"offline", "false"}}},
    {"PathAcceptsAnyBytes",
     {"count", "1", "--file", "\xff\xfe"},
     "tool count",
     {{"file", "\xff\xfe"}}},
    {"PathLoneDash", {"count", "1", "--file=-"}, "tool count", {{"file", "-"}}},
    {"TrailingTakesEverything",
     {"note", "7", "hello", "--file", "-x", "--", "world"},
     "tool note",
     {{"id", "7"}, {"message", "[hello|--file|-x|--|world]"}, {"file", "<absent>"}}},
    {"TrailingSwallowsShortOption",
     {"note", "7", "a", "-m", "b"},
     "tool note",
     {{"message", "[a|-m|b]"}, {"subject", "<absent>"}}},
    {"TrailingAbsent", {"note", "7"}, "tool note", {{"id", "7"}, {"message", "<absent>"}}},
    {"OptionsBeforeTrailing",
     {"note", "7", "-m", "s", "--file", "f", "a", "b"},
     "tool note",
     {{"subject", "s"}, {"file", "f"}, {"message", "[a|b]"}}},
    {"ShortOptionAttached", {"note", "7", "-msubj"}, "tool note", {{"subject", "subj"}}},
    {"LongFormOfShortOption", {"note", "7", "--message", "s"}, "tool note", {{"subject", "s"}}},
    {"TrailingAfterDashes", {"note", "7", "--", "-x", "a"}, "tool note", {{"message", "[-x|a]"}}},
    {"DashesBeforeFirstPositional",
     {"note", "--", "7", "-x"},
     "tool note",
     {{"id", "7"}, {"message", "[-x]"}}},
    {"TrailingStartsWithLoneDash", {"note", "7", "-", "a"}, "tool note", {{"message", "[-|a]"}}},
    {"Defaults", {"eq"}, "tool eq", {{"mode", "listen"}, {"size", "500"}}},
    {"DefaultsOverridden",
     {"eq", "--mode=fast", "--size", "7"},
     "tool eq",
     {{"mode", "fast"}, {"size", "7"}}},
    {"NestedLeaf", {"grp", "a"}, "tool grp a", {}},
    {"RequiredGroupSatisfied", {"strict", "only"}, "tool strict only", {}},
};

class EngineSuccess : public testing::TestWithParam<SuccessRow> {};

TEST_P(EngineSuccess, ReadsValues) {
  const SuccessRow& row = GetParam();
  Parsed parsed = run(row.words);
  // The streamed message is evaluated only when the assertion fails. That is what makes following
  // the error pointer valid here, since it is null after a successful parse.
  ASSERT_NE(parsed.matches(), nullptr) << cmdline::display(*parsed.error());
  // From here on the matches inside `parsed` are moved from and must not be read. `parsed` itself
  // has to stay in scope, as it owns the words that `leaf` views.
  const Leaf leaf = descend(std::move(*parsed.matches()));
  EXPECT_EQ(leaf.path, row.path);
  for (const Expect& expect : row.values) {
    EXPECT_EQ(read(leaf.matches, expect.id), expect.value) << "id " << expect.id;
  }
}

// Without this function the tests would be numbered by position, and inserting a row would rename
// those after it.
INSTANTIATE_TEST_SUITE_P(Rows, EngineSuccess, testing::ValuesIn(kSuccessRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Taking a subcommand moves it out of its parent: afterwards the parent reports no name and a
// second take returns nothing. The taken matches keep their own subcommand, so each level can be
// emptied independently.
TEST(EngineMatchSet, SubcommandIsTakenOnce) {
  Parsed parsed = run({"grp", "b"});
  ASSERT_NE(parsed.matches(), nullptr);
  MatchSet& root = *parsed.matches();
  EXPECT_EQ(root.subcommand_name(), "grp");

  auto grp = root.take_subcommand();
  ASSERT_TRUE(grp.has_value());
  EXPECT_EQ(grp->name, "grp");
  EXPECT_EQ(root.subcommand_name(), std::nullopt);
  EXPECT_FALSE(root.take_subcommand().has_value());

  EXPECT_EQ(grp->matches.subcommand_name(), "b");
  auto leaf = grp->matches.take_subcommand();
  ASSERT_TRUE(leaf.has_value());
  EXPECT_EQ(leaf->name, "b");
  EXPECT_EQ(leaf->matches.subcommand_name(), std::nullopt);
}

TEST(EngineMatchSet, AliasReportsCanonicalName) {
  Parsed parsed = run({"deliver", "t"});
  ASSERT_NE(parsed.matches(), nullptr);
  EXPECT_EQ(parsed.matches()->subcommand_name(), "send");
}

// A default counts as contained, and only the source tells it from a value that was typed. In
// these rows an argument is missing from `contains` exactly when its source is absent; flags that
// were not given are covered by the next test.
TEST(EngineMatchSet, PresenceAndSource) {
  using Source = MatchSet::Source;
  struct Row {
    std::vector<std::string> words;
    std::string_view id;
    bool contains;
    Source source;
  };
  const Row rows[] = {
      {{"eq"}, "mode", true, Source::defaulted},
      {{"eq"}, "size", true, Source::defaulted},
      {{"eq", "--mode=fast"}, "mode", true, Source::given},
      {{"eq", "--size=9"}, "size", true, Source::given},
      {{"send", "t"}, "target", true, Source::given},
      {{"send", "t"}, "from", false, Source::absent},
      {{"send", "t"}, "reply_to", false, Source::absent},
      {{"send", "t", "--deferred"}, "deferred", true, Source::given},
      {{"note", "7", "a"}, "message", true, Source::given},
      {{"note", "7"}, "message", false, Source::absent},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(show(row.words) + " id " + std::string(row.id));
    Parsed parsed = run(row.words);
    ASSERT_NE(parsed.matches(), nullptr);
    const Leaf leaf = descend(std::move(*parsed.matches()));
    EXPECT_EQ(leaf.matches.contains(row.id), row.contains);
    // Compared inside EXPECT_TRUE, with the number of the enumerator added by hand so that a
    // failure shows which source was reported.
    EXPECT_TRUE(leaf.matches.source(row.id) == row.source)
        << "source " << static_cast<int>(leaf.matches.source(row.id));
  }
}

TEST(EngineMatchSet, AbsentFlagIsFalseButContained) {
  Parsed parsed = run({"count", "1"});
  ASSERT_NE(parsed.matches(), nullptr);
  const Leaf leaf = descend(std::move(*parsed.matches()));
  for (const std::string_view id : {"all", "offline"}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(leaf.matches.contains(id));
    // The result is an optional, and an empty optional does not equal false. The comparison
    // therefore also demands that a value is present, which sets flags apart from other arguments
    // that were not given.
    EXPECT_EQ(leaf.matches.get_one<bool>(id), false);
  }
}

// The first three ids belong to other commands of the tree and "words" to none; all read as absent
// from `note`, whatever type is asked for. This is milder than the treatment of a defined id read
// as the wrong type, which aborts.
TEST(EngineMatchSet, UndefinedIdReadsAsAbsent) {
  Parsed parsed = run({"note", "7", "a"});
  ASSERT_NE(parsed.matches(), nullptr);
  const Leaf leaf = descend(std::move(*parsed.matches()));
  EXPECT_FALSE(leaf.matches.contains("target"));
  EXPECT_EQ(leaf.matches.get_one<std::string>("target"), std::nullopt);
  EXPECT_EQ(leaf.matches.get_one<std::uint64_t>("n"), std::nullopt);
  EXPECT_EQ(leaf.matches.get_one<bool>("all"), std::nullopt);
  EXPECT_EQ(leaf.matches.get_many("words"), std::nullopt);
}

TEST(EngineMatchSetDeathTest, ReadingAsAnotherTypeAborts) {
  // In this style the child process starts the test binary again and runs this test up to the
  // death statement, instead of continuing from a plain fork. Everything before that statement,
  // parsing included, is thus repeated for each expected death.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A type cannot be stored in a table row, so each row names one of these and the switch below
  // turns it into the template argument.
  enum class As { text, u64, u32, path, flag };
  struct Row {
    std::vector<std::string> words;
    std::string_view id;
    As as;
  };
  // Several rows read arguments that were not given, such as `limit` and `file`, so the type must
  // be checked even when there is no value. Converting between widths is no excuse either: `n`
  // holds 1, which would fit 32 bits, but is defined with 64.
  const Row rows[] = {
      {{"count", "1"}, "n", As::text},      {{"count", "1"}, "limit", As::u64},
      {{"count", "1"}, "n", As::u32},       {{"count", "1"}, "file", As::text},
      {{"count", "1"}, "all", As::text},    {{"send", "t"}, "target", As::path},
      {{"send", "t"}, "deferred", As::u64}, {{"note", "7"}, "id", As::flag},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(show(row.words) + " id " + std::string(row.id));
    Parsed parsed = run(row.words);
    ASSERT_NE(parsed.matches(), nullptr);
    const Leaf leaf = descend(std::move(*parsed.matches()));
    const MatchSet& m = leaf.matches;
    const std::string id(row.id);
    // EXPECT_DEATH matches this against the child's error output as a regular expression, so the
    // ids used in the rows must be free of characters special to it.
    const std::string pattern = "Mismatch between definition and access of `" + id + "`";
    switch (row.as) {
      case As::text:
        EXPECT_DEATH((void)m.get_one<std::string>(id), pattern);
        break;
      case As::u64:
        EXPECT_DEATH((void)m.get_one<std::uint64_t>(id), pattern);
        break;
      case As::u32:
        EXPECT_DEATH((void)m.get_one<std::uint32_t>(id), pattern);
        break;
      case As::path:
        EXPECT_DEATH((void)m.get_one<std::filesystem::path>(id), pattern);
        break;
      case As::flag:
        EXPECT_DEATH((void)m.get_one<bool>(id), pattern);
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// Typed values

TEST(EngineValues, UnsignedIntegers) {
  struct Row {
    std::string word;
    std::optional<std::uint64_t> as_u64;  // nullopt: rejected
    std::optional<std::uint32_t> as_u32;
  };
  // The size of the number decides, not the count of digits: 27 digits with leading zeros still
  // read as 42. The boundaries are 4294967295, the largest 32-bit value, and 18446744073709551615,
  // the largest 64-bit one; one more than each is rejected by that width. A single leading plus is
  // accepted, while a minus is not, even before zero.
  const Row rows[] = {
      {"0", 0, 0},
      {"060", 60, 60},
      {"+7", 7, 7},
      {"+007", 7, 7},
      {"000000000000000000000000042", 42, 42},
      {"4294967295", 4294967295U, 4294967295U},
      {"4294967296", 4294967296ULL, std::nullopt},
      {"18446744073709551615", 18446744073709551615ULL, std::nullopt},
      {"0018446744073709551615", 18446744073709551615ULL, std::nullopt},
      {"18446744073709551616", std::nullopt, std::nullopt},
      {"99999999999999999999999", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"+", std::nullopt, std::nullopt},
      {"++1", std::nullopt, std::nullopt},
      {"-5", std::nullopt, std::nullopt},
      {"-0", std::nullopt, std::nullopt},
      {"1.5", std::nullopt, std::nullopt},
      {"0x10", std::nullopt, std::nullopt},
      {"1_000", std::nullopt, std::nullopt},
      {"1e3", std::nullopt, std::nullopt},
      {" 1", std::nullopt, std::nullopt},
      {"1 ", std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("'" + row.word + "'");
    // u64 through the positional (after "--" so that a leading '-' is a value),
    // u32 through `--limit=`.
    Parsed as_u64 = run({"count", "--", row.word});
    // The equals sign ties the word to the option, so that -5 and the empty word reach the number
    // reader. As a separate word, -5 would fail earlier with BadValue, not with the ValueRejected
    // expected here.
    Parsed as_u32 = run({"count", "1", "--limit=" + row.word});
    // Both expectations are widened to 64 bits so that one loop can handle them. The parses are
    // referred to by pointer because a Parsed owns its words through a unique_ptr and cannot be
    // copied.
    const std::pair<Parsed*, std::optional<std::uint64_t>> cases[] = {
        {&as_u64, row.as_u64},
        {&as_u32, row.as_u32 ? std::optional<std::uint64_t>(*row.as_u32) : std::nullopt}};
    for (const auto& [parsed, expected] : cases) {
      if (expected) {
        ASSERT_NE(parsed->matches(), nullptr) << cmdline::display(*parsed->error());
        const Leaf leaf = descend(std::move(*parsed->matches()));
        // The address tells which of the two parses this is, and with it the id that holds the
        // number.
        const std::string id = parsed == &as_u64 ? "n" : "limit";
        // Compared as text in plain form, so "+007" must come back as "7".
        EXPECT_EQ(read(leaf.matches, id), std::to_string(*expected));
      } else {
        ASSERT_NE(parsed->error(), nullptr);
        // Kinds are compared by name so that a failure prints words instead of bare enumerator
        // values.
        EXPECT_EQ(cmdline::kind_name(parsed->error()->kind),
                  cmdline::kind_name(ErrorKind::ValueRejected));
      }
    }
  }
}

// The same word is sent through a positional, an option value and a trailing list, since text has
// to be checked on each of these ways in. Contrast the path option, which accepts the bytes ff fe
// in PathAcceptsAnyBytes.
TEST(EngineValues, TextMustBeUtf8) {
  struct Row {
    std::string word;
    bool valid;
  };
  const Row rows[] = {
      {"plain", true},
      {"h\xc3\xa9llo", true},       // é
      {"\xf0\x9f\x98\x80", true},   // U+1F600
      {"\xf4\x8f\xbf\xbf", true},   // U+10FFFF
      {"\xff", false},              // never valid
      {"\xc3", false},              // truncated sequence
      {"\xc0\x80", false},          // overlong NUL
      {"\xed\xa0\x80", false},      // surrogate
      {"\xf4\x90\x80\x80", false},  // beyond U+10FFFF
      {"ok\x80", false},            // stray continuation byte
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.word));
    const std::vector<std::vector<std::string>> lines = {
        {"send", row.word}, {"send", "t", "--reply-to=" + row.word}, {"note", "7", "a", row.word}};
    for (const auto& words : lines) {
      SCOPED_TRACE(show(words));
      Parsed parsed = run(words);
      if (row.valid) {
        ASSERT_NE(parsed.matches(), nullptr) << cmdline::display(*parsed.error());
        const Leaf leaf = descend(std::move(*parsed.matches()));
        // Works out which of the three lines is being tested: the one starting with `note` fills
        // the trailing list, the one of two words fills the positional, and the remaining one
        // fills the option.
        const std::string_view id = words[0] == "note"  ? "message"
                                    : words.size() == 2 ? "target"
                                                        : "reply_to";
        // The trailing line has the word a in front of the tested one, so "plain" is expected as
        // "[a|plain]" there and as "plain" elsewhere.
        const std::string expected = id == "message" ? "[a|" + row.word + "]" : row.word;
        EXPECT_EQ(read(leaf.matches, id), expected);
      } else {
        ASSERT_NE(parsed.error(), nullptr);
        EXPECT_EQ(cmdline::kind_name(parsed.error()->kind),
                  cmdline::kind_name(ErrorKind::InvalidText));
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Failures

struct ErrorRow {
  std::string_view name;
  std::vector<std::string> words;
  ErrorKind kind;
  std::string_view path;       // command the failure is completed against; empty: not checked
  std::string_view offending;  // must appear in the message; empty: not checked
};

void PrintTo(const ErrorRow& row, std::ostream* os) { *os << row.name; }

// Rows under the order of checks break two rules at once, and the kind shows which check wins.
// `count --all --offline` lacks N and holds a conflict, and the conflict is reported; `count x
// --all --offline` reports the rejected x instead. The word `help` also depends on its place: it
// is a plain target after `send`, but a surplus word after `grp a`, which takes no positionals.
const std::vector<ErrorRow> kErrorRows = {
    // Values of options and flags
    {"FlagWithValue", {"send", "t", "--deferred=x"}, ErrorKind::ExtraValues, "tool send", ""},
    {"OptionTwice",
     {"send", "t", "--reply-to", "a", "--reply-to=b"},
     ErrorKind::ConflictingArguments,
     "tool send",
     ""},
    {"FlagTwice",
     {"count", "1", "--all", "--all"},
     ErrorKind::ConflictingArguments,
     "tool count",
     ""},
    {"ShortThenLong",
     {"note", "7", "-m", "a", "--message", "b"},
     ErrorKind::ConflictingArguments,
     "tool note",
     ""},
    {"OptionLastWord", {"send", "t", "--reply-to"}, ErrorKind::BadValue, "tool send", ""},
    {"OptionBeforeFlag",
     {"send", "t", "--reply-to", "--deferred"},
     ErrorKind::BadValue,
     "tool send",
     ""},
    {"OptionBeforeNegative",
     {"count", "1", "--limit", "-5"},
     ErrorKind::BadValue,
     "tool count",
     ""},
    {"ShortOptionLastWord", {"note", "7", "-m"}, ErrorKind::BadValue, "tool note", ""},
    {"EmptyPath", {"count", "1", "--file", ""}, ErrorKind::BadValue, "tool count", ""},
    {"EmptyPathAfterEquals", {"count", "1", "--file="}, ErrorKind::BadValue, "tool count", ""},
    {"RejectedNumber", {"count", "1.5"}, ErrorKind::ValueRejected, "tool count", "1.5"},
    {"InvalidUtf8", {"send", "\xff"}, ErrorKind::InvalidText, "tool send", ""},
    {"EqualsMissing", {"eq", "--mode", "fast"}, ErrorKind::EqualsRequired, "tool eq", ""},
    // Names are exact
    {"OptionPrefix",
     {"send", "t", "--defer"},
     ErrorKind::UnexpectedArgument,
     "tool send",
     "--defer"},
    {"OptionCase",
     {"send", "t", "--Deferred"},
     ErrorKind::UnexpectedArgument,
     "tool send",
     "--Deferred"},
    {"UnknownShort", {"send", "t", "-x"}, ErrorKind::UnexpectedArgument, "tool send", "-x"},
    {"UnknownRootOption", {"--nope"}, ErrorKind::UnexpectedArgument, "tool", "--nope"},
    {"CommandPrefix", {"sen"}, ErrorKind::UnknownCommand, "tool", "sen"},
    {"CommandCase", {"Send"}, ErrorKind::UnknownCommand, "tool", "Send"},
    {"NestedUnknown", {"grp", "c"}, ErrorKind::UnknownCommand, "tool grp", "c"},
    {"HelpOfUnknown", {"help", "nosuch"}, ErrorKind::UnknownCommand, "", "nosuch"},
    {"VersionAtLeaf", {"send", "t", "--version"}, ErrorKind::UnexpectedArgument, "tool send", ""},
    {"ShortVersionInGroup", {"grp", "-V"}, ErrorKind::UnexpectedArgument, "tool grp", ""},
    // Free words
    {"SurplusWord",
     {"send", "t", "f", "surplus"},
     ErrorKind::UnexpectedArgument,
     "tool send",
     "surplus"},
    {"SurplusAfterDashes",
     {"send", "--", "t", "f", "surplus"},
     ErrorKind::UnexpectedArgument,
     "tool send",
     "surplus"},
    {"HelpWordAtLeaf", {"grp", "a", "help"}, ErrorKind::UnexpectedArgument, "tool grp a", "help"},
    {"NegativeWhereNumberExpected",
     {"count", "-5"},
     ErrorKind::UnexpectedArgument,
     "tool count",
     "-5"},
    {"TrailingStartsWithDash",
     {"note", "7", "-5"},
     ErrorKind::UnexpectedArgument,
     "tool note",
     "-5"},
    // Order of checks
    {"UnknownBeforeHelp",
     {"send", "--nope", "--help"},
     ErrorKind::UnexpectedArgument,
     "tool send",
     ""},
    {"UnknownBeforeHelpWhenEmpty",
     {"grp", "--nope"},
     ErrorKind::UnexpectedArgument,
     "tool grp",
     ""},
    {"BadValueBeforeConflict",
     {"count", "x", "--all", "--offline"},
     ErrorKind::ValueRejected,
     "tool count",
     "x"},
    {"ConflictBeforeMissing",
     {"count", "--all", "--offline"},
     ErrorKind::ConflictingArguments,
     "tool count",
     ""},
    {"ConflictOtherOrder",
     {"count", "1", "--offline", "--all"},
     ErrorKind::ConflictingArguments,
     "tool count",
     ""},
    {"RequiredMissing", {"count"}, ErrorKind::RequiredArgumentMissing, "tool count", ""},
    {"RequiredMissingWithOption",
     {"count", "--limit", "5"},
     ErrorKind::RequiredArgumentMissing,
     "tool count",
     ""},
    {"RequiredMissingWithFlag",
     {"send", "--deferred"},
     ErrorKind::RequiredArgumentMissing,
     "tool send",
     ""},
    {"RequiredMissingWithShort",
     {"note", "-m", "s"},
     ErrorKind::RequiredArgumentMissing,
     "tool note",
     ""},
    {"SubcommandMissing", {"strict"}, ErrorKind::CommandMissing, "tool strict", ""},
};

class EngineFailure : public testing::TestWithParam<ErrorRow> {};

// Checks the kind and then both texts built from the error. The usage must be that of the command
// where parsing stopped, so `grp c` shows the usage of `grp`, not that of the root.
TEST_P(EngineFailure, FailsCompleted) {
  const ErrorRow& row = GetParam();
  const Parsed parsed = run(row.words);
  const Error* error = parsed.error();
  ASSERT_NE(error, nullptr) << "parsed: " << show(row.words);
  EXPECT_EQ(cmdline::kind_name(error->kind), cmdline::kind_name(row.kind)) << error->message;
  if (!row.offending.empty()) {
    EXPECT_NE(error->message.find(row.offending), std::string::npos) << error->message;
  }
  // Kept in a named string because `usage` below is only a view into it and is used until the end
  // of the test.
  const std::string whole_usage = cmdline::usage(*error);
  const std::string_view usage = without_usage_prefix(whole_usage);
  EXPECT_FALSE(usage.empty());
  if (!row.path.empty()) {
    // Rendering the expected usage from the grammar keeps the table free of usage strings; their
    // exact wording is fixed separately in UsageForms.
    EXPECT_EQ(usage, cmdline::render_usage(at(row.path), row.path));
  }

  // The message must open the text and the hint must close it, with the usage somewhere in
  // between. Other parts, such as a tip, may appear without failing this test.
  const std::string shown = cmdline::display(*error);
  EXPECT_TRUE(shown.starts_with("error: " + error->message)) << shown;
  EXPECT_TRUE(shown.ends_with("For more information, try '--help'.")) << shown;
  EXPECT_NE(shown.find(usage), std::string::npos) << shown;
}

INSTANTIATE_TEST_SUITE_P(Rows, EngineFailure, testing::ValuesIn(kErrorRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct InfoRow {
  std::string_view name;
  std::vector<std::string> words;
  ErrorKind kind;
  std::string_view help_of;  // path of the command whose help is the message
  std::string_view text;     // the message when no help is expected
  // Which help: the short texts for `-h` and a command given nothing.
  cmdline::HelpDetail detail = cmdline::HelpDetail::full;
};

void PrintTo(const InfoRow& row, std::ostream* os) { *os << row.name; }

constexpr cmdline::HelpDetail kBrief = cmdline::HelpDetail::brief;

// The detail follows the way help was asked for: `-h` and an empty command line give the brief
// form, `--help` and the `help` command the full one. In `help send -h` the `help` command
// decides, so that row keeps the full default.
const std::vector<InfoRow> kInfoRows = {
    {"ShortHelpAtRoot", {"-h"}, ErrorKind::HelpRequested, "tool", "", kBrief},
    {"LongHelpAtRoot", {"--help"}, ErrorKind::HelpRequested, "tool", ""},
    {"HelpAtLeaf", {"send", "-h"}, ErrorKind::HelpRequested, "tool send", "", kBrief},
    {"HelpAfterPositional", {"send", "t", "--help"}, ErrorKind::HelpRequested, "tool send", ""},
    {"HelpBeforeRequiredCheck", {"count", "--help"}, ErrorKind::HelpRequested, "tool count", ""},
    {"HelpBeforeConflictCheck",
     {"count", "--all", "--offline", "-h"},
     ErrorKind::HelpRequested,
     "tool count",
     "",
     kBrief},
    {"HelpBeforeCommandMissing", {"strict", "--help"}, ErrorKind::HelpRequested, "tool strict", ""},
    {"HelpInNestedLeaf", {"grp", "a", "-h"}, ErrorKind::HelpRequested, "tool grp a", "", kBrief},
    {"HelpOfHiddenCommand", {"secret", "-h"}, ErrorKind::HelpRequested, "tool secret", "", kBrief},
    {"HelpCommand", {"help"}, ErrorKind::HelpRequested, "tool", ""},
    {"HelpCommandForLeaf", {"help", "send"}, ErrorKind::HelpRequested, "tool send", ""},
    {"HelpCommandForGroup", {"help", "grp"}, ErrorKind::HelpRequested, "tool grp", ""},
    {"HelpCommandForNested", {"help", "grp", "a"}, ErrorKind::HelpRequested, "tool grp a", ""},
    {"HelpCommandInGroup", {"grp", "help"}, ErrorKind::HelpRequested, "tool grp", ""},
    {"HelpCommandInGroupForLeaf", {"grp", "help", "b"}, ErrorKind::HelpRequested, "tool grp b", ""},
    {"HelpCommandWithShortHelp", {"help", "send", "-h"}, ErrorKind::HelpRequested, "tool send", ""},
    {"EmptyRoot", {}, ErrorKind::HelpWhenEmpty, "tool", "", kBrief},
    {"EmptyGroup", {"grp"}, ErrorKind::HelpWhenEmpty, "tool grp", "", kBrief},
    {"ShortVersion", {"-V"}, ErrorKind::VersionRequested, "", "tool 2.0"},
    {"LongVersion", {"--version"}, ErrorKind::VersionRequested, "", "tool 2.0"},
};

class EngineInformational : public testing::TestWithParam<InfoRow> {};

// Help and version requests come back through the same Error type as failures, but display must
// return the message alone, without the "error:" prefix, usage or closing hint.
TEST_P(EngineInformational, MessageIsTheRequestedText) {
  const InfoRow& row = GetParam();
  const Parsed parsed = run(row.words);
  const Error* error = parsed.error();
  ASSERT_NE(error, nullptr) << "parsed: " << show(row.words);
  EXPECT_EQ(cmdline::kind_name(error->kind), cmdline::kind_name(row.kind)) << error->message;
  // A row with an empty `help_of` expects its literal text; any other row has its help rendered
  // from the grammar with the detail it names.
  const std::string expected =
      row.help_of.empty()
          ? std::string(row.text)
          : cmdline::render_help(at(row.help_of), row.help_of, {}, nullptr, row.detail);
  EXPECT_EQ(error->message, expected);
  if (!row.help_of.empty()) {
    // Compared for help rows only, because the detail in a version row is just the default of the
    // field and describes nothing.
    EXPECT_EQ(error->help, row.detail);
  }
  EXPECT_EQ(cmdline::display(*error), error->message);
}

INSTANTIATE_TEST_SUITE_P(Rows, EngineInformational, testing::ValuesIn(kInfoRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The name the program was started under replaces the root's own name in usage and help. Only the
// part after the last slash counts, so "/opt/bin/othername" leads to "othername send".
TEST(EngineErrors, ProgramNameComesFromTheFirstWord) {
  const Parsed failed = run({"send"}, "/opt/bin/othername");
  ASSERT_NE(failed.error(), nullptr);
  EXPECT_EQ(without_usage_prefix(cmdline::usage(*failed.error())),
            cmdline::render_usage(at("tool send"), "othername send"));

  const Parsed help = run({"send", "-h"}, "./othername");
  ASSERT_NE(help.error(), nullptr);
  EXPECT_EQ(help.error()->message, cmdline::render_help(at("tool send"), "othername send"));

  struct Row {
    std::string_view argv0;
    std::string_view name;
  };
  for (const Row& row :
       {Row{"/usr/bin/quorl", "quorl"}, Row{"tool", "tool"}, Row{"./build/default/tool", "tool"}}) {
    EXPECT_EQ(cmdline::program_name(row.argv0), row.name) << row.argv0;
  }
}

TEST(EngineErrors, TheFormerNameOfCompletingAFailureStillCompletesIt) {
  Error error{.kind = ErrorKind::UnexpectedArgument, .message = "boom"};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  cmdline::complete(error, at("tool send"), "tool send");
#pragma GCC diagnostic pop
  Error named{.kind = ErrorKind::UnexpectedArgument, .message = "boom"};
  cmdline::complete_failure(named, at("tool send"), "tool send");
  // Completing changes the error passed in, so two equal errors are built and each is completed
  // through one of the names. Equal displays show that both names do the same.
  EXPECT_EQ(cmdline::display(error), cmdline::display(named));
  EXPECT_NE(cmdline::usage(error), "");
}

TEST(EngineErrors, DisplayOrdersMessageTipUsageAndHint) {
  Error error{.kind = ErrorKind::UnexpectedArgument, .message = "boom", .tip = "tip: try --bang"};
  // An error that has not been completed has no usage. The text comes from the command and path
  // handed to `complete_failure`, which must therefore run before the usage is of any use.
  EXPECT_EQ(cmdline::usage(error), "");
  cmdline::complete_failure(error, at("tool send"), "tool send");
  const std::string usage = cmdline::render_usage(at("tool send"), "tool send");
  EXPECT_EQ(without_usage_prefix(cmdline::usage(error)), usage);

  const std::string shown = cmdline::display(error);
  EXPECT_TRUE(shown.starts_with("error: boom")) << shown;
  const std::size_t tip = shown.find("tip: try --bang");
  const std::size_t usage_at = shown.find(usage);
  const std::size_t hint = shown.rfind("For more information, try '--help'.");
  // These must be fatal and come before the comparisons: npos is the largest value of its type, so
  // a missing usage would otherwise satisfy the check that the tip stands before it.
  ASSERT_NE(tip, std::string::npos) << shown;
  ASSERT_NE(usage_at, std::string::npos) << shown;
  EXPECT_LT(tip, usage_at);
  EXPECT_LT(usage_at, hint);
  EXPECT_TRUE(shown.ends_with("For more information, try '--help'.")) << shown;
}

TEST(EngineErrors, KindNames) {
  const std::pair<ErrorKind, std::string_view> rows[] = {
      {ErrorKind::BadValue, "BadValue"},
      {ErrorKind::UnexpectedArgument, "UnexpectedArgument"},
      {ErrorKind::UnknownCommand, "UnknownCommand"},
      {ErrorKind::EqualsRequired, "EqualsRequired"},
      {ErrorKind::ValueRejected, "ValueRejected"},
      {ErrorKind::ExtraValues, "ExtraValues"},
      {ErrorKind::MissingValues, "MissingValues"},
      {ErrorKind::ValueCountMismatch, "ValueCountMismatch"},
      {ErrorKind::ConflictingArguments, "ConflictingArguments"},
      {ErrorKind::RequiredArgumentMissing, "RequiredArgumentMissing"},
      {ErrorKind::CommandMissing, "CommandMissing"},
      {ErrorKind::InvalidText, "InvalidText"},
      {ErrorKind::HelpRequested, "HelpRequested"},
      {ErrorKind::HelpWhenEmpty, "HelpWhenEmpty"},
      {ErrorKind::VersionRequested, "VersionRequested"},
      {ErrorKind::OutputFailed, "OutputFailed"},
      {ErrorKind::FormatFailed, "FormatFailed"},
  };
  // Ties the table to the number of kinds, so that adding a kind stops the build until a row is
  // added here. It compares counts only and would not notice one kind listed twice.
  static_assert(std::size(rows) == cmdline::error_kind_count);
  for (const auto& [kind, name] : rows) EXPECT_EQ(cmdline::kind_name(kind), name);
}

// ---------------------------------------------------------------------------
// Help and usage

// One entry of a rendered help: the label (with its indent) and the
// description, continuation lines joined back with single spaces.
struct Entry {
  std::string label;
  std::string description;
};

// A rendered help taken apart by `layout_of`. A `column` of 0 together with no entries means that
// the text could not be read.
struct Layout {
  std::vector<std::string> lines;
  std::size_t column = 0;  // where every description starts
  std::vector<Entry> entries;
};

// Works in two passes: the first finds the description column from the help option, the second
// cuts the lines at that column. In the help of `grp a` the label takes 12 characters and two
// spaces follow, which gives column 14.
Layout layout_of(std::string_view help) {
  Layout layout;
  layout.lines = split(help, '\n');
  for (const std::string& line : layout.lines) {
    if (line.starts_with("  -h, --help ")) layout.column = line.find("Print help");
  }
  // The column is 0 when no line starts with the help label, and npos when such a line lacks the
  // expected description. Neither can be used to cut lines, so the entries are left empty.
  if (layout.column == 0 || layout.column == std::string::npos) {
    ADD_FAILURE() << "no help entry in\n" << help;
    layout.column = 0;
    return layout;
  }
  const std::string indent(layout.column, ' ');
  for (const std::string& line : layout.lines) {
    // The description of the command, the usage and the section headings start in the first column
    // and are skipped here, as are blank lines.
    if (!line.starts_with("  ")) continue;
    // A line that is blank up to the description column carries no label and continues the entry
    // before it. The second condition protects `back()` when no entry exists yet.
    if (line.starts_with(indent) && !layout.entries.empty()) {
      layout.entries.back().description += " " + line.substr(layout.column);
      continue;
    }
    std::string label = line.substr(0, layout.column);
    // Removes the padding between label and description but keeps the indent in front. Tests can
    // thereby tell an option with a short form, "  -m, --message <MESSAGE>", from one without, "
    // --file <FILE>".
    label.erase(label.find_last_not_of(' ') + 1);
    layout.entries.push_back(
        {label, line.size() > layout.column ? line.substr(layout.column) : ""});
  }
  return layout;
}

// The label must match in full, indent included. When there is none, the returned text names the
// label, so the comparison in the caller fails with a readable message.
std::string description_of(const Layout& layout, std::string_view label) {
  for (const Entry& entry : layout.entries) {
    if (entry.label == label) return entry.description;
  }
  return "<no entry " + std::string(label) + ">";
}

TEST(EngineHelp, ExactTexts) {
  struct Row {
    std::string_view path;
    std::string_view text;
  };
  // The raw strings are compared character by character, so their spacing counts, and so does the
  // missing newline at the end. In the help of `send` the longest label has 27 characters, which
  // puts the descriptions at column 29.
  const Row rows[] = {
      {"tool grp a", R"(First leaf

Usage: tool grp a

Options:
  -h, --help  Print help)"},
      {"tool grp", R"(A group

Usage: tool grp <COMMAND>

Commands:
  a           First leaf
  b           Second leaf
  help        Print this message or the help of the given subcommand(s)

Options:
  -h, --help  Print help)"},
      {"tool send", R"(Send a message

Usage: tool send [OPTIONS] <TARGET> [FROM]

Arguments:
  <TARGET>                   Where to send
  [FROM]                     Who sends

Options:
      --reply-to <REPLY_TO>  Address for replies
      --deferred             Send later
  -h, --help                 Print help)"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(cmdline::render_help(at(row.path), row.path), row.text);
  }
}

TEST(EngineHelp, UsageForms) {
  // Angle brackets mark what is required and square brackets what is optional; dots follow the
  // trailing argument. `[OPTIONS]` stands for options the command defines itself: `grp a` accepts
  // `-h` but shows no `[OPTIONS]`.
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"tool", "tool [COMMAND]"},
      {"tool send", "tool send [OPTIONS] <TARGET> [FROM]"},
      {"tool count", "tool count [OPTIONS] <N>"},
      {"tool note", "tool note [OPTIONS] <ID> [MESSAGE]..."},
      {"tool secret", "tool secret [OPTIONS]"},
      {"tool grp", "tool grp <COMMAND>"},
      {"tool strict", "tool strict <COMMAND>"},
      {"tool grp a", "tool grp a"},
  };
  for (const auto& [path, usage] : rows) EXPECT_EQ(cmdline::render_usage(at(path), path), usage);
}

TEST(EngineHelp, VersionText) { EXPECT_EQ(cmdline::render_version(grammar()), "tool 2.0"); }

// States rules that hold for any command instead of exact texts, so a command added to the grammar
// is covered without a new row. Hidden commands take part as well, since `collect` includes them.
TEST(EngineHelp, LayoutOfEveryCommand) {
  std::vector<std::pair<const Command*, std::string>> commands;
  collect(grammar(), "tool", commands);
  for (const auto& [command, path] : commands) {
    SCOPED_TRACE(path);
    const std::string help = cmdline::render_help(*command, path);
    EXPECT_TRUE(help.starts_with(std::string(command->about) +
                                 "\n\nUsage: " + cmdline::render_usage(*command, path) + "\n"))
        << help;

    // Sections in order, each after a blank line, only when they have entries.
    bool has_positional = false;
    for (const Arg& arg : command->args) has_positional = has_positional || arg.is_positional();
    // The search text contains the blank line before the heading and the line break after it, so a
    // match proves both the spacing and that the heading stands alone on its line.
    const std::size_t commands_at = help.find("\n\nCommands:\n");
    const std::size_t arguments_at = help.find("\n\nArguments:\n");
    const std::size_t options_at = help.find("\n\nOptions:\n");
    EXPECT_EQ(commands_at != std::string::npos, !command->subcommands.empty());
    EXPECT_EQ(arguments_at != std::string::npos, has_positional);
    // The options section is required even for commands that define no options, because the help
    // option is listed there.
    ASSERT_NE(options_at, std::string::npos);
    // The order is compared only when the section exists; npos is larger than any position and
    // would fail the comparison.
    if (commands_at != std::string::npos) {
      EXPECT_LT(commands_at, options_at);
    }
    if (arguments_at != std::string::npos) {
      EXPECT_LT(arguments_at, options_at);
    }
    if (commands_at != std::string::npos && arguments_at != std::string::npos) {
      EXPECT_LT(commands_at, arguments_at);
    }

    const Layout layout = layout_of(help);
    std::size_t longest_label = 0;
    for (const Entry& entry : layout.entries) {
      longest_label = std::max(longest_label, entry.label.size());
    }
    // Labels are measured with their indent, and two spaces separate the longest one from its
    // description. A column that is wider than needed fails as well as one that is too narrow.
    EXPECT_EQ(layout.column, longest_label + 2) << help;
    for (const std::string& line : layout.lines) {
      EXPECT_FALSE(line.ends_with(' ') || line.ends_with('\t'))
          << "trailing space: '" << line << "'";
      // A line may exceed 100 characters only when its description part is a single word, because
      // then there is no space at which to break it.
      if (line.size() > 100) {
        EXPECT_EQ(line.find(' ', layout.column), std::string::npos) << "overlong: " << line;
      }
      // Applies to first lines and continuations alike: the character at the description column
      // must already be text, so nothing is indented further.
      if (line.starts_with("  ") && line.size() > layout.column) {
        EXPECT_NE(line[layout.column], ' ') << "off column: " << line;
      }
    }
    EXPECT_EQ(description_of(layout, "  -h, --help"), "Print help");
    if (command->version.empty()) {
      EXPECT_EQ(help.find("--version"), std::string::npos);
    } else {
      EXPECT_EQ(description_of(layout, "  -V, --version"), "Print version");
    }
    for (const Arg& arg : command->args) {
      if (arg.help.empty()) continue;
      // Only the first word of the help text is searched for, since a longer piece could be split
      // by wrapping. A text of one word is searched for whole.
      EXPECT_NE(help.find(arg.help.substr(0, arg.help.find(' '))), std::string::npos) << arg.id;
    }
  }
}

TEST(EngineHelp, RootListsVisibleCommandsInOrder) {
  const std::string help = cmdline::render_help(grammar(), "tool");
  // Neither the hidden command nor the alias of `send` may occur anywhere in the text, which is
  // stricter than their having no entry of their own.
  EXPECT_EQ(help.find("secret"), std::string::npos) << help;
  EXPECT_EQ(help.find("deliver"), std::string::npos) << help;

  const Layout layout = layout_of(help);
  const std::vector<std::pair<std::string_view, std::string_view>> expected = {
      {"  send", "Send a message"},
      {"  count", "Count things"},
      {"  note", "Write a note"},
      {"  eq", "Options joined by equals"},
      {"  grp", "A group"},
      {"  strict", "Needs a subcommand"},
      {"  help", "Print this message or the help of the given subcommand(s)"},
      {"  -h, --help", "Print help"},
      {"  -V, --version", "Print version"},
  };
  // Fatal, because the loop below indexes both lists by the same position and would run past the
  // shorter one.
  ASSERT_EQ(layout.entries.size(), expected.size()) << help;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(layout.entries[i].label, expected[i].first);
    EXPECT_EQ(layout.entries[i].description, expected[i].second);
  }
}

TEST(EngineHelp, EntryLabelsAndDescriptions) {
  struct Row {
    std::string_view path;
    std::string_view label;
    std::string_view description;
  };
  // The conflict between `--all` and `--offline` must appear on both, although the grammar
  // declares it on `--offline` alone. The long file texts are compared in one piece, as
  // `layout_of` has joined their wrapped lines. For `--size` the default note stands without a
  // leading space, as there is no help text before it.
  const Row rows[] = {
      {"tool note", "  <ID>", "Note to write"},
      {"tool note", "  [MESSAGE]...", "Words of the note"},
      {"tool note", "  -m, --message <MESSAGE>", "Subject line"},
      {"tool note", "      --file <FILE>", kNoteFileHelp},
      {"tool count", "  <N>", "How many"},
      {"tool count", "      --limit <LIMIT>", "Stop after this many"},
      {"tool count", "      --file <FILE>", kCountFileHelp},
      {"tool count", "      --all", "Count everything [conflicts with: --offline]"},
      {"tool count", "      --offline", "Count without network [conflicts with: --all]"},
      {"tool eq", "      --size <SIZE>", "[default: 500]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.path) + ": " + std::string(row.label));
    const Layout layout = layout_of(cmdline::render_help(at(row.path), row.path));
    EXPECT_EQ(description_of(layout, row.label), row.description);
  }
}

// Looks at the raw line instead of a parsed entry, so it does not depend on how the label of an
// option with a required equals sign is written.
TEST(EngineHelp, DefaultFollowsHelpText) {
  const std::string help = cmdline::render_help(at("tool eq"), "tool eq");
  bool found = false;
  for (const std::string& line : split(help, '\n')) {
    if (line.find("--mode") == std::string::npos) continue;
    found = true;
    EXPECT_TRUE(line.ends_with("  How to connect [default: listen]")) << line;
  }
  // Without this the test would pass when no line mentions the option, since the loop would then
  // check nothing.
  EXPECT_TRUE(found) << help;
}

TEST(EngineHelp, LongDescriptionsWrap) {
  struct Row {
    std::string_view path;
    std::string_view help;
    bool has_overlong_word;
  };
  // The first text has only short words and must wrap within 100 columns. The second contains a
  // path longer than that, so one line has to be too long; breaking the path apart would fail the
  // test too.
  const Row rows[] = {{"tool count", kCountFileHelp, false}, {"tool note", kNoteFileHelp, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    const std::string help = cmdline::render_help(at(row.path), row.path);
    const Layout layout = layout_of(help);
    const std::string indent(layout.column, ' ');
    std::size_t continuations = 0;
    bool overlong = false;
    for (const std::string& line : layout.lines) {
      if (line.starts_with(indent)) ++continuations;
      overlong = overlong || line.size() > 100;
    }
    EXPECT_GE(continuations, 1U) << help;
    EXPECT_EQ(overlong, row.has_overlong_word) << help;
    // Joining the continuation lines with single spaces must give back the original text, which
    // shows that wrapping neither drops nor repeats a word.
    EXPECT_EQ(description_of(layout, "      --file <FILE>"), row.help) << help;
  }
}

// ---------------------------------------------------------------------------
// Concurrency

std::string summary(Parsed parsed) {
  if (const Error* error = parsed.error()) {
    return std::string(cmdline::kind_name(error->kind)) + "\n" + cmdline::display(*error);
  }
  const Leaf leaf = descend(std::move(*parsed.matches()));
  std::string out = leaf.path;
  for (const Arg& arg : leaf.matches.args()) out += "\n" + read(leaf.matches, arg.id);
  return out;
}

TEST(EngineThreads, ParallelParsesAgree) {
  // The lines cover different outcomes: given values, a trailing list, a rejected number,
  // requested help, defaults and a conflict. Both the matching and the rendering of texts
  // therefore run in parallel.
  const std::vector<std::vector<std::string>> lines = {
      {"send", "t", "--reply-to=r"},
      {"note", "7", "a", "--", "b"},
      {"count", "18446744073709551616"},
      {"help", "grp", "a"},
      {"eq"},
      {"count", "--all", "--offline"},
  };
  std::vector<std::string> expected;
  // The reference results are computed on this thread before any other starts, so each thread is
  // compared with a parse that ran alone.
  for (const auto& words : lines) expected.push_back(summary(run(words)));

  constexpr int kThreads = 4;
  // One counter per thread, so no two threads write the same element and no lock is needed. The
  // threads only count, and the assertions are made by the main thread.
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
          if (summary(run(lines[i])) != expected[i]) ++mismatches[static_cast<std::size_t>(t)];
        }
      }
    });
  }
  // Joining has to come before the counters are read, since it makes the threads' writes visible
  // here.
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[static_cast<std::size_t>(t)], 0) << t;
}

}  // namespace
