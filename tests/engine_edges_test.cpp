// The engine at the edges its users rarely reach: labels too wide for the
// help layout, ties between suggestions, the first and last argument of a
// command, words at the edge of the edit distance's inline rows, the whole
// text of the definition/access mismatch, informational failures, a default
// the help states, and a parent's own arguments when a subcommand is chosen;
// and the quorl library on what its grammar never gives: a parse without a
// subcommand, a record built by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "cmdline/define/declare.hpp"
#include "cmdline/define/definition.hpp"
#include "cmdline/define/validate.hpp"
#include "cmdline/fail/error.hpp"
#include "cmdline/output/text.hpp"
#include "cmdline/read/matches.hpp"
#include "cmdline/read/parser.hpp"
#include "cmdline/record/record.hpp"
#include "quorl/cli.hpp"

namespace {

using cmdline::Arg;
using cmdline::Command;
using cmdline::Error;
using cmdline::ErrorKind;
using cmdline::MatchSet;

// ---- a grammar of its own ---------------------------------------------------

constexpr Arg kWideArgs[] = {
    cmdline::option("an_option_whose_name_alone_is_wider_than_the_usual_column",
                    "--an-option-whose-name-alone-is-wider-than-the-usual-column", "VALUE")
        .with_help("Its description starts far to the right, so the layout keeps room for thirty "
                   "columns of text and wraps there"),
    cmdline::flag("short", "--short").with_help("Aligned with the wide one"),
};

// Two names equally close to what is typed, in both orders.
constexpr Arg kTieArgs[] = {
    cmdline::positional("first", "FIRST", cmdline::type<std::uint64_t>).make_required(),
    cmdline::flag("bat", "--bat"),
    cmdline::flag("cat", "--cat"),
    cmdline::option("middle", "--middle", "MIDDLE", cmdline::type<std::filesystem::path>),
    cmdline::flag("bag", "--bag"),
    cmdline::option("last", "--last", "LAST", cmdline::type<std::uint32_t>),
};
// The same two names as in kTieArgs with their order swapped. '--at' is one edit from either, so a
// tip of '--cat' here and '--bat' there shows that declaration order breaks the tie, not the
// alphabet.
constexpr Arg kTieReversedArgs[] = {
    cmdline::flag("cat", "--cat"),
    cmdline::flag("bat", "--bat"),
};

// Names of 63, 64 and 65 code points, around the edit distance's inline rows.
constexpr std::string_view kName63 =
    "a-command-name-of-exactly-sixty-three-characters-for-the-edges-";
constexpr std::string_view kName64 =
    "a-command-name-of-exactly-sixty-four-characters-for-the-edges-xy";
constexpr std::string_view kName65 =
    "a-command-name-of-exactly-sixty-five-characters-for-the-edges-xyz";
// The tests below depend on these exact lengths, so a reworded name that misses its length stops
// the build. All three are ASCII, so the byte counts are code point counts too.
static_assert(kName63.size() == 63 && kName64.size() == 64 && kName65.size() == 65);

// An option with a fixed set of values.
constexpr std::string_view kModes[] = {"fast", "slow"};
// '--mode' has a default beside its fixed values and '--retry' has none. The same look-up
// therefore gives "fast" for the one and nothing for the other when neither is typed, and the help
// notes of the two differ in the same way.
constexpr auto kFetchArgs = cmdline::arguments({
    cmdline::positional("url", "URL").make_required(),
    cmdline::option("mode", "--mode", "MODE")
        .with_possible_values(kModes)
        .with_default("fast")
        .with_help("How to fetch"),
    cmdline::option("retry", "--retry", "RETRY").with_possible_values(kModes),
});

// Tests pick leaves by position: kLeaves[0] is 'wide', kLeaves[3] is 'ties' and kLeaves[8] is
// 'fetch'. A new command belongs at the end, or those indexes must move with it. 'bat' must also
// stay ahead of 'cat', since the subcommand tie is settled by that order.
constexpr Command kLeaves[] = {
    Command{.name = "wide", .about = "A label wider than 66 columns", .args = kWideArgs},
    Command{.name = "bat", .about = "Declared first"},
    Command{.name = "cat", .about = "Declared second"},
    Command{.name = "ties", .about = "Options that tie", .args = kTieArgs},
    Command{.name = "reversed", .about = "The same tie the other way", .args = kTieReversedArgs},
    Command{.name = kName63, .about = "Sixty-three"},
    Command{.name = kName64, .about = "Sixty-four"},
    Command{.name = kName65, .about = "Sixty-five"},
    Command{.name = "fetch", .about = "Values from a fixed set", .args = kFetchArgs},
};
constexpr Command kEdges{
    .name = "edges", .about = "Edge cases", .version = "0.1", .subcommands = kLeaves};

struct Parsed {
  std::vector<std::string> args;
  // A placeholder until run() stores the outcome. It holds the Error alternative, so a result that
  // was not replaced would read as a failure and not as a parse.
  std::variant<MatchSet, Error> result = Error{};
};

// The argument vector lives beside the MatchSet that views it.
std::unique_ptr<Parsed> run(std::vector<std::string> words) {
  // The object sits on the heap, so returning it hands over a pointer and leaves the vector and
  // its strings where the MatchSet saw them.
  auto parsed = std::make_unique<Parsed>();
  parsed->args = std::move(words);
  // The program name goes in before the parse. An insertion afterwards would shift the words, and
  // perhaps reallocate them, under the views the MatchSet holds. Callers pass just the words that
  // follow the name.
  parsed->args.insert(parsed->args.begin(), "edges");
  parsed->result = cmdline::parse(kEdges, parsed->args);
  return parsed;
}

// Gives the tip of a failed parse. A parse that succeeds gives "<parsed>", which can't be mistaken
// for a failure whose tip is empty. The text is returned by value because the Parsed that holds
// the error ends with this function.
std::string tip_of(std::vector<std::string> words) {
  const auto parsed = run(std::move(words));
  const auto* error = std::get_if<Error>(&parsed->result);
  return error == nullptr ? "<parsed>" : error->tip;
}

// ---- help layout --------------------------------------------------------------

TEST(EngineEdges, ALabelWiderThanTheColumnKeepsThirtyColumnsOfText) {
  // The label is 67 characters after an indent of six, and two blanks follow it, so the text
  // starts after 75 columns. It wraps at thirty from there: 'the right, so the layout keeps' fills
  // exactly 30, while 'room for thirty columns of' stops at 26 because ' text' would make 31. The
  // short labels are padded to the same column.
  EXPECT_EQ(cmdline::render_help(kLeaves[0], "edges wide"),
            R"(A label wider than 66 columns

Usage: edges wide [OPTIONS]

Options:
      --an-option-whose-name-alone-is-wider-than-the-usual-column <VALUE>  Its description starts far to
                                                                           the right, so the layout keeps
                                                                           room for thirty columns of
                                                                           text and wraps there
      --short                                                              Aligned with the wide one
  -h, --help                                                               Print help)");
}

// ---- suggestions --------------------------------------------------------------

TEST(EngineEdges, TiesGoToTheFirstDeclaredName) {
  // "at" is one edit from both "bat" and "cat".
  EXPECT_EQ(tip_of({"at"}), "a similar subcommand exists: 'bat'");
  // The '1' fills the required FIRST, which leaves the unknown option as the one thing wrong with
  // the line.
  EXPECT_EQ(tip_of({"ties", "1", "--at"}), "a similar argument exists: '--bat'");
  EXPECT_EQ(tip_of({"reversed", "--at"}), "a similar argument exists: '--cat'");
  // Several spellings begin with the typed word: the first declared.
  EXPECT_EQ(tip_of({"ties", "1", "--ba"}), "a similar argument exists: '--bat'");
  // A spelling that begins with the typed word wins over a closer one.
  EXPECT_EQ(tip_of({"ties", "1", "--l"}), "a similar argument exists: '--last'");
  // 'mid' is three insertions from 'middle' and three substitutions from 'bat', which is declared
  // earlier. Distance with declaration order would therefore favour '--bat'; the shared beginning
  // is what makes it '--middle'.
  EXPECT_EQ(tip_of({"ties", "1", "--mid"}), "a similar argument exists: '--middle'");
}

TEST(EngineEdges, SuggestionsAroundSixtyFourCodePoints) {
  // The lengths lie just below, at and just above 64, so a row buffer that is one element short
  // for any of them shows up as a wrong or absent tip.
  for (const std::string_view name : {kName63, kName64, kName65}) {
    SCOPED_TRACE(name.size());
    std::string typo(name);
    // One substitution, as no name contains 'Q'. The other two names also spell their number
    // differently ('four' and 'five' are three substitutions apart), so they are farther away and
    // can't tie with the right one.
    typo.back() = 'Q';
    EXPECT_EQ(tip_of({typo}), "a similar subcommand exists: '" + std::string(name) + "'");
  }
}

TEST(EngineEdges, EditDistanceAroundTheInlineRows) {
  using cmdline::text::edit_distance;
  // The lengths 63, 64 and 65 surround the boundary, and 129 is one more than twice 64, well
  // beyond it. The strings with an added character are one longer still, so the boundary is
  // crossed by either operand.
  for (const std::size_t length : {63U, 64U, 65U, 129U}) {
    SCOPED_TRACE(length);
    const std::string a(length, 'a');
    std::string b = a;
    b.back() = 'b';
    EXPECT_EQ(edit_distance(a, a), 0U);
    EXPECT_EQ(edit_distance(a, b), 1U);
    // The insertion is tried with the longer string second and then first, so an implementation
    // that swaps its operands to keep its rows short is tested both ways.
    EXPECT_EQ(edit_distance(a, a + "c"), 1U);
    EXPECT_EQ(edit_distance(a + "c", a), 1U);
    // Against an empty string each character counts as one edit. This is the case where one of the
    // two dimensions is zero, so it is tried in both orders too.
    EXPECT_EQ(edit_distance(a, ""), length);
    EXPECT_EQ(edit_distance("", a), length);
    // The two strings share no letter, so each position costs one substitution and the distance
    // reaches its maximum for this length.
    EXPECT_EQ(edit_distance(a, std::string(length, 'z')), length);
    // The strings end in 'xa' and 'ax', each followed by 'y'. Swapping two neighbours counts as
    // one edit, where substitutions alone would give 2. The added 'y' puts the swap before the
    // last character, so its result still has to be carried one step further.
    std::string swapped = a;
    swapped[length - 2] = 'x';
    std::string swapped_back = a;
    swapped_back[length - 1] = 'x';
    EXPECT_EQ(edit_distance(swapped + "y", swapped_back + "y"), 1U) << "a transposition";
  }
  // Code points of two bytes: 64 of them are 128 bytes.
  std::string accented;
  for (int i = 0; i < 64; ++i) accented += "\xc3\xa9";
  EXPECT_EQ(edit_distance(accented, accented), 0U);
  // Cutting two bytes removes exactly one accented letter, and the remaining 126 bytes are still
  // whole letters. A distance counted in code points would be 1 here.
  EXPECT_EQ(edit_distance(accented, accented.substr(2)), 2U) << "counted in bytes";
}

// ---- possible values -------------------------------------------------------------

TEST(EngineEdges, PossibleValuesAreShownCheckedAndSuggested) {
  // An argument with no help text keeps its line: '<URL>' stands alone, and the notes of '--retry'
  // begin where a description would. Where both notes apply, as for '--mode', the default comes
  // before the possible values.
  EXPECT_EQ(cmdline::render_help(kLeaves[8], "edges fetch"),
            R"(Values from a fixed set

Usage: edges fetch [OPTIONS] <URL>

Arguments:
  <URL>

Options:
      --mode <MODE>    How to fetch [default: fast] [possible values: fast, slow]
      --retry <RETRY>  [possible values: fast, slow]
  -h, --help           Print help)");

  const auto parsed = run({"fetch", "u", "--mode=slow"});
  ASSERT_TRUE(std::holds_alternative<MatchSet>(parsed->result));
  // The const on 'parsed' covers the pointer and not the object behind it, so the result can be
  // moved out. 'parsed' must stay in scope all the same, because it owns the words that the moved
  // MatchSet still views.
  MatchSet matches = std::get<MatchSet>(std::move(parsed->result));
  auto fetch = matches.take_subcommand();
  ASSERT_TRUE(fetch.has_value());
  EXPECT_EQ(fetch->matches.get_one<std::string>("mode"), "slow");
  // An option that was not given and has no default reads as an empty optional. Having a fixed set
  // of values does not make the first of them a default.
  EXPECT_EQ(fetch->matches.get_one<std::string>("retry"), std::nullopt);

  const auto defaulted = run({"fetch", "u"});
  ASSERT_TRUE(std::holds_alternative<MatchSet>(defaulted->result));
  MatchSet plain = std::get<MatchSet>(std::move(defaulted->result));
  EXPECT_EQ(plain.take_subcommand()->matches.get_one<std::string>("mode"), "fast");

  // 'fsat' is 'fast' with two neighbours swapped, one edit away, while 'slow' is four away.
  const auto wrong = run({"fetch", "u", "--mode", "fsat"});
  const auto* error = std::get_if<Error>(&wrong->result);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(cmdline::kind_name(error->kind), "BadValue");
  // The displayed text is put together in a fixed order: the message, the tip, the usage of the
  // chosen command and the pointer to '--help'. The usage names 'edges fetch' and not the root, as
  // the value was refused inside that command.
  EXPECT_EQ(cmdline::display(*error),
            "error: invalid value 'fsat' for '--mode <MODE>'\n"
            "  [possible values: fast, slow]\n\n"
            "  tip: a similar value exists: 'fast'\n\n"
            "Usage: edges fetch [OPTIONS] <URL>\n\n"
            "For more information, try '--help'.");
  // The parts of the failure can also be read without taking the text apart. 'arg' holds the id
  // "mode", not the spelling '--mode', and 'suggestion' holds the bare value without the wording
  // of the tip.
  EXPECT_EQ(error->word, "fsat");
  EXPECT_EQ(error->arg, "mode");
  EXPECT_EQ(error->suggestion, "fast");

  // 'never' resembles neither value, so the failure has an empty tip instead of a poor guess.
  const auto far = run({"fetch", "u", "--retry=never"});
  ASSERT_NE(std::get_if<Error>(&far->result), nullptr);
  EXPECT_EQ(std::get<Error>(far->result).tip, "");
}

// ---- MatchSet look-ups ----------------------------------------------------------

TEST(EngineEdges, TheFirstAndTheLastArgumentAreFoundById) {
  // 'first' and 'last' are the two ends of kTieArgs, where a search that starts or stops one place
  // off would miss them. The options are typed in an order unlike the declared one, so an id has
  // to lead to its own value whatever the order on the line.
  const auto parsed = run({"ties", "7", "--last", "9", "--middle", "m", "--bag"});
  ASSERT_TRUE(std::holds_alternative<MatchSet>(parsed->result));
  MatchSet matches = std::get<MatchSet>(std::move(parsed->result));
  auto leaf = matches.take_subcommand();
  ASSERT_TRUE(leaf.has_value());
  const MatchSet& ties = leaf->matches;
  EXPECT_EQ(ties.get_one<std::uint64_t>("first"), 7U);
  EXPECT_EQ(ties.source("first"), MatchSet::Source::given);
  EXPECT_EQ(ties.get_one<std::uint32_t>("last"), 9U);
  EXPECT_EQ(ties.source("last"), MatchSet::Source::given);
  EXPECT_TRUE(ties.contains("last"));
  EXPECT_EQ(ties.get_one<std::filesystem::path>("middle"), std::filesystem::path("m"));
  EXPECT_EQ(ties.get_one<bool>("bag"), true);
  // A flag that was not typed reads as false, not as an empty optional, unlike an option without a
  // value.
  EXPECT_EQ(ties.get_one<bool>("bat"), false);
  // Each of these is a real id with one character added or removed. An id has to match as a whole,
  // so a comparison over the shorter length would wrongly find both.
  EXPECT_FALSE(ties.contains("lasts"));
  EXPECT_FALSE(ties.contains("firs"));
}

// Each EXPECT_DEATH runs its statement in a child process and matches what the child writes to
// stderr. In the threadsafe style the child starts the test program anew and runs this test up to
// that statement, so the parse above it must give the same result each time.
TEST(EngineEdgesDeathTest, TheMismatchAbortNamesTheIdAndBothTypes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto parsed = run({"ties", "7", "--last", "9"});
  ASSERT_TRUE(std::holds_alternative<MatchSet>(parsed->result));
  MatchSet matches = std::get<MatchSet>(std::move(parsed->result));
  auto leaf = matches.take_subcommand();
  ASSERT_TRUE(leaf.has_value());
  const MatchSet& ties = leaf->matches;
  // The whole message, anchored: a message that names another definition
  // or another type fails.
  EXPECT_DEATH((void)ties.get_one<std::string>("first"),
               "^Mismatch between definition and access of `first`\\. Could not read it as "
               "text, it is defined as an unsigned 64-bit integer\n$");
  // No widening takes place: a value defined with 32 bits can't be read with 64, although it would
  // fit. The accessor has to name exactly the type in the definition.
  EXPECT_DEATH((void)ties.get_one<std::uint64_t>("last"),
               "^Mismatch between definition and access of `last`\\. Could not read it as an "
               "unsigned 64-bit integer, it is defined as an unsigned 32-bit integer\n$");
  EXPECT_DEATH((void)ties.get_one<bool>("middle"),
               "^Mismatch between definition and access of `middle`\\. Could not read it as a "
               "flag, it is defined as a path\n$");
  // The kind of accessor is checked as well as the type: get_many asks for a list, and the flag
  // holds a single value.
  EXPECT_DEATH((void)ties.get_many("bag"),
               "^Mismatch between definition and access of `bag`\\. Could not read it as a list "
               "of text, it is defined as a flag\n$");
}

// ---- failures -------------------------------------------------------------------

TEST(EngineEdges, HelpAndVersionCompletedAgainstACommandStayTheirText) {
  // These three kinds carry a text the user asked for, so completing them against a command must
  // not add a usage line, an 'error:' prefix or the pointer to '--help'.
  for (const ErrorKind kind :
       {ErrorKind::HelpRequested, ErrorKind::HelpWhenEmpty, ErrorKind::VersionRequested}) {
    SCOPED_TRACE(cmdline::kind_name(kind));
    Error error{.kind = kind, .message = "the text asked for"};
    cmdline::complete_failure(error, kLeaves[3], "edges ties");
    EXPECT_EQ(cmdline::usage(error), "");
    EXPECT_EQ(cmdline::display(error), "the text asked for");
  }
  // The counterpart: the same call on a real failure does add the usage, built from the command
  // and the path passed in. FIRST appears in it without brackets because it is required.
  Error error{.kind = ErrorKind::BadValue, .message = "no good"};
  cmdline::complete_failure(error, kLeaves[3], "edges ties");
  EXPECT_EQ(cmdline::display(error),
            "error: no good\n\nUsage: edges ties [OPTIONS] <FIRST>\n\n"
            "For more information, try '--help'.");
}

TEST(EngineEdges, AKindOutsideTheEnumerationHasNoMemberName) {
  EXPECT_EQ(cmdline::kind_name(ErrorKind::FormatFailed), "FormatFailed");
  // The count itself is used as a kind, and no enumerator has that value. kind_name answers it
  // with a fixed word, so a number from outside the enumeration still gets a printable name.
  EXPECT_EQ(cmdline::kind_name(static_cast<ErrorKind>(cmdline::error_kind_count)), "UnknownKind");
}

TEST(EngineEdges, TheProgramNameIsShownEscaped) {
  struct Row {
    std::string_view argv0;
    std::string_view shown;
  };
  const Row rows[] = {
      {"/usr/bin/edges", "edges"},   {"\x1b[31medges\xff", "\\u{1b}[31medges\\xff"},
      {"/x/e\ndges", "e\\u{a}dges"}, {"\xe3\x85\xa4", "\\u{3164}"},
      {"/usr/bin/", "fallback"},     {"", "fallback"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(cmdline::shown_program_name(row.argv0, "fallback"), row.shown) << row.argv0;
  }
  // The same escaping seen through a whole parse: the usage line takes its name from the first
  // word of the vector, not from the declared name 'edges'. A request for help comes back as an
  // Error whose message is the help text.
  std::vector<std::string> args{"\x1b[2J", "--help"};
  const auto help = cmdline::parse(kEdges, args);
  ASSERT_TRUE(std::holds_alternative<Error>(help));
  EXPECT_NE(std::get<Error>(help).message.find("Usage: \\u{1b}[2J [COMMAND]"), std::string::npos)
      << std::get<Error>(help).message;
}

// ---- a default the help states ------------------------------------------------

// Whether help adds "[default: ...]" is declared beside the default, not read
// from the wording: a help text that says the default without the
// declaration still gets it.
constexpr Arg kStatedArgs[] = {
    cmdline::option("wait", "--wait", "WAIT", cmdline::type<std::uint64_t>)
        .with_default("500")
        .with_help("Milliseconds to wait (default: 500)")
        .default_stated_in_help(),
    cmdline::option("tries", "--tries", "TRIES", cmdline::type<std::uint64_t>)
        .with_default("3")
        .with_help("Tries (default: 3)"),
    cmdline::option("level", "--level", "LEVEL").with_default("low").with_help("How loud"),
};
constexpr Command kStated{.name = "stated", .about = "Defaults", .args = kStatedArgs};

TEST(EngineEdges, ADefaultIsLeftOutOnlyWhereTheHelpIsDeclaredToStateIt) {
  // '--wait' and '--tries' word their default alike, yet '--tries' gets the bracketed note as
  // well, because it lacks the declaration. '--level' shows the usual case, with a default its
  // help does not mention.
  EXPECT_EQ(cmdline::render_help(kStated, "stated"),
            R"(Defaults

Usage: stated [OPTIONS]

Options:
      --wait <WAIT>    Milliseconds to wait (default: 500)
      --tries <TRIES>  Tries (default: 3) [default: 3]
      --level <LEVEL>  How loud [default: low]
  -h, --help           Print help)");
}

// The declaration is checked: only on an argument with a default, whose
// help holds the value.
constexpr Arg kStatedWithoutDefault[] = {
    cmdline::option("wait", "--wait", "WAIT")
        .with_help("Waits (default: 5)")
        .default_stated_in_help(),
};
// The default is 250 while the help speaks of 500. Validation looks for the default's own text in
// the help, so a number changed in one place and not in the other is caught.
constexpr Arg kStatedOtherValue[] = {
    cmdline::option("wait", "--wait", "WAIT")
        .with_default("250")
        .with_help("Waits (default: 500)")
        .default_stated_in_help(),
};
// Validation runs in the compiler, so a broken rule or a changed wording stops the build before
// any test runs. The good command comes first, to show that the declaration itself is accepted.
static_assert(cmdline::validate(kStated).ok());
static_assert(cmdline::validate(Command{.name = "tool", .args = kStatedWithoutDefault}).view() ==
              "command 'tool', argument 'wait': its help is declared to state its default, but "
              "it has none");
static_assert(cmdline::validate(Command{.name = "tool", .args = kStatedOtherValue}).view() ==
              "command 'tool', argument 'wait': its help is declared to state its default, but "
              "'250' is not in it");

// ---- a parent's own arguments ---------------------------------------------------

// A second program whose top level has arguments of its own: a required
// option, a default, a flag and a conflict. They are checked and filled
// when a subcommand is chosen, as when none is.
constexpr Arg kParentArgs[] = {
    cmdline::option("config", "--config", "CONFIG").make_required(),
    cmdline::option("level", "--level", "LEVEL", cmdline::type<std::uint32_t>).with_default("3"),
    cmdline::flag("quiet", "--quiet"),
    cmdline::flag("loud", "--loud").conflicts_with("quiet"),
};
// The default lets 'run' stand without a word after it, so a test can see the defaults of both
// levels filled in one parse.
constexpr Arg kRunArgs[] = {cmdline::positional("target", "TARGET").with_default("all")};
constexpr Command kParentLeaves[] = {Command{.name = "run", .about = "Runs", .args = kRunArgs}};
constexpr Command kParent{
    .name = "tool", .about = "A second program", .args = kParentArgs, .subcommands = kParentLeaves};

// The vector is taken by reference because a MatchSet views its strings: the caller owns it and
// must keep it alive as long as the result. The program name is inserted into the caller's own
// vector, so a second call with the same one would add it twice.
std::variant<MatchSet, Error> parse_tool(std::vector<std::string>& args) {
  args.insert(args.begin(), "tool");
  return cmdline::parse(kParent, args);
}

TEST(EngineEdges, AParentsDefaultsAreFilledWhenASubcommandIsChosen) {
  std::vector<std::string> args{"--config", "c", "run"};
  auto parsed = parse_tool(args);
  // GoogleTest evaluates what is streamed only when the assertion fails. That matters here, since
  // std::get<Error> would throw on a result that holds a MatchSet.
  ASSERT_TRUE(std::holds_alternative<MatchSet>(parsed)) << std::get<Error>(parsed).message;
  auto& top = std::get<MatchSet>(parsed);
  EXPECT_EQ(top.get_one<std::string>("config"), "c");
  EXPECT_EQ(top.get_one<std::uint32_t>("level"), 3U);
  // A typed default passes through the same reader as a given value, "3" becoming the number 3,
  // and source() is what tells the two apart. A flag that was not typed counts as defaulted too.
  EXPECT_EQ(top.source("level"), MatchSet::Source::defaulted);
  EXPECT_EQ(top.get_one<bool>("quiet"), false);
  EXPECT_EQ(top.source("quiet"), MatchSet::Source::defaulted);
  auto run = top.take_subcommand();
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->matches.get_one<std::string>("target"), "all");
  EXPECT_EQ(run->matches.source("target"), MatchSet::Source::defaulted);
}

TEST(EngineEdges, AParentsRequiredOptionsAndConflictsHoldWhenASubcommandIsChosen) {
  struct Row {
    std::vector<std::string> words;  // after "tool"
    std::string shown;
  };
  // Both failures show the usage of 'tool' and not of 'tool run', since the broken rule belongs to
  // the parent. The second row gives '--config', so the conflict is the one rule it breaks; 'x' is
  // the target of 'run'.
  const std::vector<Row> rows = {
      {{"run"},
       "error: the following required arguments were not provided:\n"
       "  --config <CONFIG>\n\n"
       "Usage: tool [OPTIONS] --config <CONFIG> [COMMAND]\n\n"
       "For more information, try '--help'."},
      {{"--config", "c", "--quiet", "--loud", "run", "x"},
       "error: the argument '--loud' cannot be used with '--quiet'\n\n"
       "Usage: tool [OPTIONS] --config <CONFIG> [COMMAND]\n\n"
       "For more information, try '--help'."},
  };
  for (const Row& row : rows) {
    // A copy, because parse_tool inserts the program name into the vector it is given and the rows
    // are const.
    std::vector<std::string> args = row.words;
    const auto parsed = parse_tool(args);
    ASSERT_TRUE(std::holds_alternative<Error>(parsed)) << testing::PrintToString(row.words);
    EXPECT_EQ(cmdline::display(std::get<Error>(parsed)), row.shown);
  }
}

// ---- rules that depend on another argument -------------------------------------

// Each rule reads the value the other argument ends with: given, from the
// environment, its default or its default when a third is given.
constexpr Arg kDeployArgs[] = {
    cmdline::option("strategy", "--strategy", "STRATEGY").with_default("canary"),
    cmdline::option("steps", "--steps", "STEPS").required_if_equals("strategy", "canary"),
    cmdline::flag("rollback", "--rollback"),
    cmdline::option("mode", "--mode", "MODE")
        .with_default("fast")
        .with_default_if_given("rollback", "safe"),
    cmdline::option("notes", "--notes", "NOTES").required_if_equals("mode", "safe"),
    cmdline::option("target", "--target", "TARGET").with_default("all"),
    cmdline::flag("only", "--only").requires_given("target"),
    cmdline::option("token", "--token", "TOKEN"),
    cmdline::flag("push", "--push").requires_given("token"),
    cmdline::option("region", "--region", "REGION").with_env("DEPLOY_REGION"),
    cmdline::option("zone", "--zone", "ZONE").required_if_equals("region", "eu"),
    cmdline::option("tier", "--tier", "TIER")
        .with_default("basic")
        .with_default_if_given("region", "premium"),
    cmdline::option("invoice", "--invoice", "INVOICE").required_if_equals("tier", "premium"),
};
constexpr auto kDeployArgList = cmdline::arguments(kDeployArgs);
constexpr Command kDeploy{.name = "deploy", .about = "Rules", .args = kDeployArgList};
static_assert(cmdline::validate(kDeploy).ok());

TEST(EngineEdges, RulesReadTheValueEachArgumentEndsWith) {
  struct Row {
    std::vector<std::string> words;  // after "deploy"
    std::vector<std::string> environment;
    // This is compared as the end of the message. Where two arguments are missing, the row itself
    // holds the line break and the indent between them, in declaration order.
    std::string missing;  // the argument the failure names; empty: parsed
  };
  // Rows that test other rules pass '--strategy blue', as the default 'canary' would demand
  // '--steps' first. With DEPLOY_REGION=eu, '--zone' is needed for the value 'eu', and '--invoice'
  // too, because a region that is present turns the tier from 'basic' to 'premium'. A typed
  // '--region us' outranks the variable, so '--zone' is no longer needed but '--invoice' still is.
  // A typed '--tier basic' outranks the conditional default and lifts that last demand.
  const std::vector<Row> rows = {
      {{}, {}, "--steps <STEPS>"},  // by the default of --strategy
      {{"--steps", "3"}, {}, ""},
      {{"--strategy", "blue"}, {}, ""},
      {{"--strategy", "blue", "--rollback"}, {}, "--notes <NOTES>"},  // the default if given
      {{"--strategy", "blue", "--rollback", "--mode", "fast"}, {}, ""},
      {{"--strategy", "blue", "--rollback", "--notes", "n"}, {}, ""},
      {{"--strategy", "blue", "--only"}, {}, ""},  // --target has its default
      {{"--strategy", "blue", "--push"}, {}, "--token <TOKEN>"},
      {{"--strategy", "blue", "--push", "--token", "t"}, {}, ""},
      {{"--strategy", "blue"}, {"DEPLOY_REGION=eu"}, "--zone <ZONE>\n  --invoice <INVOICE>"},
      {{"--strategy", "blue", "--region", "us"}, {"DEPLOY_REGION=eu"}, "--invoice <INVOICE>"},
      {{"--strategy", "blue"},
       {"DEPLOY_REGION=us"},
       "--invoice <INVOICE>"},  // from the environment
      {{"--strategy", "blue", "--region", "us", "--invoice", "i"}, {}, ""},
      {{"--strategy", "blue", "--region", "us", "--tier", "basic"}, {}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.words) + testing::PrintToString(row.environment));
    std::vector<std::string> args = row.words;
    args.insert(args.begin(), "deploy");
    const cmdline::Environment environment(row.environment);
    const auto parsed = cmdline::parse(kDeploy, args, environment);
    if (row.missing.empty()) {
      ASSERT_TRUE(std::holds_alternative<MatchSet>(parsed)) << std::get<Error>(parsed).message;
      const auto& matches = std::get<MatchSet>(parsed);
      // The defaults are in place, each from where it came.
      EXPECT_EQ(matches.source("target"), MatchSet::Source::defaulted);
      const bool rollback = matches.get_one<bool>("rollback").value_or(false);
      const bool mode_given = matches.source("mode") == MatchSet::Source::given;
      // The conditional default applies when '--rollback' is there and '--mode' is not typed. The
      // other branch covers both the plain default and a typed mode, which works because the row
      // that types one gives 'fast'; a row with another value would need its own expectation.
      EXPECT_EQ(matches.get_one<std::string>("mode"), rollback && !mode_given ? "safe" : "fast");
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<Error>(parsed));
    const auto& error = std::get<Error>(parsed);
    EXPECT_EQ(error.kind, ErrorKind::RequiredArgumentMissing);
    EXPECT_EQ(error.message,
              "the following required arguments were not provided:\n  " + row.missing);
  }
}

// ---- the quorl library on what its grammar never gives ---------------------------

// The quorl tree under a second program name, and its `live` group, made to
// need no subcommand: a parse of them may choose none, and the conversion
// says so.
TEST(EngineEdges, AQuorlParseWithoutASubcommandConvertsToNoCommand) {
  const Command& quorl_root = quorl::build_command_tree().root();
  Command second = quorl_root;
  second.name = "second";
  // These edits touch the copy and leave the quorl tree as it is. With help_when_empty still set,
  // the bare program name would end in a help failure and there would be no MatchSet to convert.
  second.help_when_empty = false;
  const Command* live_node = quorl_root.find_subcommand("live");
  ASSERT_NE(live_node, nullptr);
  Command live = *live_node;
  live.help_when_empty = false;
  // 'live' sets both properties in the grammar, and either one would turn the bare parse into a
  // failure, so both are switched off. The root above does not set subcommand_required and needs
  // just the one change.
  live.subcommand_required = false;
  constexpr std::string_view missing = "a subcommand is required but one was not provided";

  // The MatchSets view these vectors.
  const std::vector<std::string> bare{"second"};
  const std::vector<std::string> live_bare{"live"};
  // EXPECT is used because the ASSERT macros return without a value, which a function with a
  // result can't do. A parse that fails is recorded, and an empty MatchSet lets the test go on.
  // The vector comes by reference since the result views it, so a temporary must not be passed.
  const auto matches_of = [](const Command& root, const std::vector<std::string>& args) {
    auto parsed = cmdline::parse(root, args);
    EXPECT_TRUE(std::holds_alternative<MatchSet>(parsed)) << args[0];
    return std::holds_alternative<MatchSet>(parsed) ? std::get<MatchSet>(std::move(parsed))
                                                    : MatchSet{};
  };
  {
    MatchSet matches = matches_of(second, bare);
    const auto commands = quorl::commands_from_matches(matches);
    ASSERT_TRUE(std::holds_alternative<quorl::ParseError>(commands));
    EXPECT_EQ(std::get<quorl::ParseError>(commands).kind, ErrorKind::CommandMissing);
    EXPECT_EQ(std::get<quorl::ParseError>(commands).message, missing);
  }
  {
    // Each conversion gets a freshly parsed MatchSet, so its outcome does not depend on what an
    // earlier conversion did to one.
    MatchSet matches = matches_of(second, bare);
    // A default-constructed variant holds its first alternative, here an empty Cli. So the same
    // parse that commands_from_matches refuses is accepted for the whole Cli: a missing command is
    // a failure for the one and a valid state for the other.
    EXPECT_EQ(quorl::cli_from_matches(matches), (std::variant<quorl::Cli, quorl::ParseError>{}));
  }
  {
    // 'live' is parsed as a root of its own here, which is why its name stands in the place of the
    // program name.
    MatchSet matches = matches_of(live, live_bare);
    const auto commands = quorl::live_commands_from_matches(matches);
    ASSERT_TRUE(std::holds_alternative<quorl::ParseError>(commands));
    EXPECT_EQ(std::get<quorl::ParseError>(commands).kind, ErrorKind::CommandMissing);
    EXPECT_EQ(std::get<quorl::ParseError>(commands).message, missing);
  }
}

// A record made by hand holds its members' own defaults, whatever the
// grammar's defaults are ("0" for pulse_psyche).
TEST(EngineEdges, ARecordBuiltByHandShowsItsOwnDefaults) {
  EXPECT_EQ(
      quorl::diagnostic_form(quorl::PsycheWrapper{}),
      R"(PsycheWrapper { self_id: "", period: 0, gen: 0, session_name: "", pulse_psyche: "" })");
}

}  // namespace

// ---- declared with records: what only some grammars reach ------------------------

namespace edges_records {

// The members give the arguments their names: the declarations below spell out no '--host',
// '--red' or '--verbose', yet the tests use them. Renaming a member therefore changes the command
// line. The optionals stay empty when neither the line nor the environment gives a value.
struct First {
  std::optional<std::string> token;
};
struct Both {
  std::optional<std::string> user;
  std::optional<std::string> host;
};
struct Old {
  bool quiet = false;
  bool loud = false;
};
struct Count {
  std::uint32_t verbose = 0;
};
struct SmallCount {
  std::uint32_t verbose = 0;
};

// An environment fallback for the first argument, and for each of two.
constexpr cmdline::CommandOf first{cmdline::record<First>,
                                   {.name = "first"},
                                   cmdline::option<&First::token>().with_env("EDGES_TOKEN")};
constexpr cmdline::CommandOf both{cmdline::record<Both>,
                                  {.name = "both"},
                                  cmdline::option<&Both::user>().with_env("EDGES_USER"),
                                  cmdline::option<&Both::host>().with_env("EDGES_HOST")};
// A deprecated spelling of the first argument.
constexpr cmdline::CommandOf old{cmdline::record<Old>,
                                 {.name = "old"},
                                 cmdline::flag<&Old::quiet>().with_deprecated_spelling("--silent"),
                                 cmdline::flag<&Old::loud>().with_deprecated_spelling("--noisy")};
constexpr cmdline::CommandOf count{cmdline::record<Count>,
                                   {.name = "count"},
                                   cmdline::flag<&Count::verbose>().with_short('v').make_counted()};
// The limit comes from the type given to make_counted and not from the member, whose std::uint32_t
// could hold far more than 255.
constexpr cmdline::CommandOf small_count{
    cmdline::record<SmallCount>,
    {.name = "count"},
    cmdline::flag<&SmallCount::verbose>().with_short('v').make_counted(
        cmdline::type<cmdline::bounded<std::uint32_t, 0, 255>>)};

// Groups declared before the arguments they hold.
struct Pick {
  bool red = false;
  bool blue = false;
};
// The group lists its members as text, which has to match the argument names taken from Pick's
// members.
constexpr std::string_view colours[] = {"red", "blue"};
constexpr cmdline::ArgGroup pick_groups[] = {
    {.id = "colour", .members = colours, .required = true}};
constexpr cmdline::CommandOf pick{cmdline::record<Pick>,
                                  {.name = "pick"},
                                  cmdline::groups(pick_groups),
                                  cmdline::flag<&Pick::red>(),
                                  cmdline::flag<&Pick::blue>()};

// An option of a command above, given after the subcommand it chose.
constexpr Arg kPackageArgs[] = {cmdline::positional("package", "PACKAGE")};
constexpr Command kInstall{.name = "install", .about = "Installs", .args = kPackageArgs};
constexpr Command kInstallLevel[] = {kInstall};
// Both programs below share these options, and 'install' itself has none of them. The two differ
// just in how many commands lie between the options and 'install'.
constexpr Arg kToolArgs[] = {cmdline::option("config", "--config", "FILE"),
                             cmdline::flag("dry_run", "--dry-run").with_short('n')};
constexpr Command kInstallTool{.name = "pkg", .args = kToolArgs, .subcommands = kInstallLevel};
constexpr Command kNestedLevel[] = {
    Command{.name = "repo", .about = "Repositories", .subcommands = kInstallLevel}};
constexpr Command kNestedTool{.name = "pkg", .args = kToolArgs, .subcommands = kNestedLevel};

TEST(EngineEdges, AnOptionOfACommandAboveIsSaidToGoBeforeItsSubcommand) {
  struct Row {
    const Command* root;
    std::vector<std::string> words;
    std::string tip;
  };
  // The tip quotes the spelling as typed, '-n' as well as '--dry-run', but drops a value attached
  // with '='. In the nested program it names 'repo' and not 'install', because the option has to
  // come before the subcommand its owner chose. '--confi' is not matched to the parent's
  // '--config', although it is only one letter short.
  const Row rows[] = {
      {&kInstallTool,
       {"install", "--config", "f", "a"},
       "'--config' belongs to 'pkg': give it before 'install'"},
      {&kInstallTool,
       {"install", "--config=f"},
       "'--config' belongs to 'pkg': give it before 'install'"},
      {&kInstallTool, {"install", "-n"}, "'-n' belongs to 'pkg': give it before 'install'"},
      {&kNestedTool,
       {"repo", "install", "--dry-run"},
       "'--dry-run' belongs to 'pkg': give it before 'repo'"},
      // Help is every command's own; an option no command has keeps its tips.
      {&kInstallTool, {"install", "--confi"}, "to pass '--confi' as a value, use '-- --confi'"},
  };
  for (const Row& row : rows) {
    std::vector<std::string> args{"pkg"};
    args.insert(args.end(), row.words.begin(), row.words.end());
    SCOPED_TRACE(testing::PrintToString(args));
    const auto parsed = cmdline::parse(*row.root, args);
    ASSERT_TRUE(std::holds_alternative<Error>(parsed));
    // The kind is the one any unknown option gets. Where the option really belongs is told in the
    // tip alone, so code that branches on the kind sees no difference.
    EXPECT_EQ(std::get<Error>(parsed).kind, ErrorKind::UnexpectedArgument);
    EXPECT_EQ(std::get<Error>(parsed).tip, row.tip);
  }
}

}  // namespace edges_records

TEST(EngineEdges, GroupsMayComeBeforeTheArgumentsTheyHold) {
  const auto red =
      cmdline::parse_record<edges_records::pick>(std::vector<std::string>{"pick", "--red"});
  ASSERT_TRUE(std::holds_alternative<edges_records::Pick>(red));
  EXPECT_TRUE(std::get<edges_records::Pick>(red).red);
  // With no flag given the required group is unfilled, and it fails with the same kind as a
  // missing required argument. This shows that the group was linked to flags declared after it.
  const auto none = cmdline::parse_record<edges_records::pick>(std::vector<std::string>{"pick"});
  ASSERT_TRUE(std::holds_alternative<cmdline::Error>(none));
  EXPECT_EQ(std::get<cmdline::Error>(none).kind, cmdline::ErrorKind::RequiredArgumentMissing);
}

TEST(EngineEdges, EveryArgumentFallsBackOnItsVariable) {
  // All three variables are present in every parse below, so each argument has to find its own by
  // name and pass over the others.
  const std::vector<std::string> environment{"EDGES_TOKEN=t", "EDGES_USER=u", "EDGES_HOST=h"};
  const cmdline::Environment env(environment);
  // The words may be a temporary here. The record holds std::string members of its own, unlike a
  // MatchSet, which views the words it was parsed from.
  const auto first =
      cmdline::parse_record<edges_records::first>(std::vector<std::string>{"first"}, env);
  ASSERT_TRUE(std::holds_alternative<edges_records::First>(first));
  EXPECT_EQ(std::get<edges_records::First>(first).token, "t");
  const auto both =
      cmdline::parse_record<edges_records::both>(std::vector<std::string>{"both"}, env);
  ASSERT_TRUE(std::holds_alternative<edges_records::Both>(both));
  EXPECT_EQ(std::get<edges_records::Both>(both).user, "u");
  EXPECT_EQ(std::get<edges_records::Both>(both).host, "h");
  // Given, the variable is not read.
  const auto given =
      cmdline::parse_record<edges_records::both>(std::vector<std::string>{"both", "--host=x"}, env);
  ASSERT_TRUE(std::holds_alternative<edges_records::Both>(given));
  EXPECT_EQ(std::get<edges_records::Both>(given).host, "x");
  // The fallback works argument by argument: typing '--host' does not keep '--user' from reading
  // its variable.
  EXPECT_EQ(std::get<edges_records::Both>(given).user, "u");
}

TEST(EngineEdges, ADeprecatedSpellingOfTheFirstArgumentSetsItAndWarns) {
  // Each row sets one flag and expects the other to stay false, so an old spelling linked to the
  // wrong argument fails. The first argument is included because a link stored as position zero is
  // easily confused with no link at all.
  for (const auto& [word, quiet, loud, warning] :
       {std::tuple{"--silent", true, false, "'--silent' is deprecated; use '--quiet'"},
        std::tuple{"--noisy", false, true, "'--noisy' is deprecated; use '--loud'"}}) {
    const std::vector<std::string> args{"old", word};
    // The parse and the conversion are separate steps here because the warnings are read from the
    // MatchSet; the record has no member for them. A deprecated spelling is not a failure, so the
    // parse still succeeds.
    auto parsed = cmdline::parse<edges_records::old>(args);
    ASSERT_TRUE(std::holds_alternative<MatchSet>(parsed)) << word;
    EXPECT_EQ(std::get<MatchSet>(parsed).warnings(), std::vector<std::string>{warning});
    const auto record = cmdline::to_record<edges_records::old>(std::get<MatchSet>(parsed));
    ASSERT_TRUE(std::holds_alternative<edges_records::Old>(record));
    EXPECT_EQ(std::get<edges_records::Old>(record).quiet, quiet) << word;
    EXPECT_EQ(std::get<edges_records::Old>(record).loud, loud) << word;
  }
}

TEST(EngineEdges, ACountReachesItsMembersRangeAndIsRefusedBeyondIt) {
  // A std::uint32_t counts past what 16 bits hold: in one word, and in many.
  const std::vector<std::string> cluster{"count", "-" + std::string(70000, 'v')};
  // A 16-bit counter would wrap: 70000 would come out as 4464, and the 65536 separate words below
  // as 0. The two forms are tried apart because one is a single long word and the other a long
  // list of words.
  const auto wide = cmdline::parse_record<edges_records::count>(cluster);
  ASSERT_TRUE(std::holds_alternative<edges_records::Count>(wide));
  EXPECT_EQ(std::get<edges_records::Count>(wide).verbose, 70000U);
  std::vector<std::string> words{"count"};
  words.insert(words.end(), 65536, "-v");
  const auto many = cmdline::parse_record<edges_records::count>(words);
  ASSERT_TRUE(std::holds_alternative<edges_records::Count>(many));
  EXPECT_EQ(std::get<edges_records::Count>(many).verbose, 65536U);
  // A count of a bounded type counts to its most, and no further.
  std::vector<std::string> args{"count"};
  // 255 is the upper bound itself and must still be accepted. The same vector then grows by one
  // word to reach 256, so the two parses differ in a single '-v'. The first result is a record
  // holding a plain number, which the growing vector does not affect.
  args.insert(args.end(), 255, "-v");
  const auto most = cmdline::parse_record<edges_records::small_count>(args);
  ASSERT_TRUE(std::holds_alternative<edges_records::SmallCount>(most));
  EXPECT_EQ(std::get<edges_records::SmallCount>(most).verbose, 255U);
  args.emplace_back("-v");
  const auto beyond = cmdline::parse_record<edges_records::small_count>(args);
  ASSERT_TRUE(std::holds_alternative<Error>(beyond));
  // One flag too many is refused outright. The count is neither held at 255 nor wrapped round to
  // 0, and the message names the long spelling and the limit, although only the short one was
  // typed.
  EXPECT_EQ(std::get<Error>(beyond).kind, ErrorKind::ValueCountMismatch);
  EXPECT_EQ(std::get<Error>(beyond).message,
            "the argument '--verbose' cannot be given more than 255 times");
}
