// The grammar checks that run at compile time, shown on small grammars with
// one mistake each: every check names the command and the argument. The
// checks are evaluated by the compiler here; the test cases only restate
// the outcomes for the test report.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "cmdline/define/definition.hpp"
#include "cmdline/define/validate.hpp"
#include "cmdline/record/record.hpp"
#include "quorl/grammar/tree.hpp"

namespace {

using cmdline::Arg;
using cmdline::Command;
using cmdline::Conventions;

// With both conventions on, the id `session_id` calls for the spelling `--session-id` and the
// value name `SESSION_ID`. Grammars checked through problem_of must keep to this, or they would
// show a second mistake.
constexpr Conventions kIdConventions{.long_name_from_id = true, .value_name_from_id = true};

// A grammar of one command `tool run` with the given arguments.
template <const auto& Args>
struct OneCommand {
  // The arguments are a template parameter, so each array gets its own static tree that can be
  // used in constant expressions. The command sits one level below the root, which shows that
  // validation descends and reports the full path `tool run`.
  static constexpr Command run{.name = "run", .about = "Runs", .args = Args};
  static constexpr Command subcommands[] = {run};
  static constexpr Command root{.name = "tool", .version = "1.0", .subcommands = subcommands};
};

template <const auto& Args>
constexpr cmdline::Problem problem_of() {
  // The result is either ok() or carries the text of a mistake, which view() gives.
  return cmdline::validate(OneCommand<Args>::root, kIdConventions);
}

// The faultless counterpart of the arrays below. A defaulted positional may follow a required one,
// the default `500` parses as the option's type, and the conflict names an id of the same command.
constexpr Arg kGood[] = {
    cmdline::positional("id", "ID").make_required(),
    cmdline::positional("mode", "MODE").with_default("listen"),
    cmdline::option("timeout", "--timeout", "TIMEOUT", cmdline::type<std::uint64_t>)
        .with_default("500"),
    cmdline::flag("all", "--all"),
    cmdline::flag("offline", "--offline").conflicts_with("all"),
};
// Ids are shared by all kinds of argument: a positional and a flag clash although only the flag
// has a spelling.
constexpr Arg kDuplicateId[] = {cmdline::positional("id", "ID"), cmdline::flag("id", "--id")};
// The underscore is kept in the spelling, where the convention asks for `--session-id`.
constexpr Arg kSpelling[] = {cmdline::option("session_id", "--session_id", "SESSION_ID")};
constexpr Arg kValueName[] = {cmdline::option("session_id", "--session-id", "SESSION")};
// A trailing list takes all the remaining words, so a positional after it would never receive one.
constexpr Arg kTrailingFirst[] = {cmdline::trailing("words", "WORDS"),
                                  cmdline::positional("id", "ID")};
// Words fill positionals from left to right: `run x` would give `x` to the optional `from` and
// leave the required `id` without a value.
constexpr Arg kRequiredAfterOptional[] = {cmdline::positional("from", "FROM"),
                                          cmdline::positional("id", "ID").make_required()};
// Conflicts refer to ids, and `al` is the id of no argument here, so this conflict could never
// apply.
constexpr Arg kUnknownConflict[] = {cmdline::flag("offline", "--offline").conflicts_with("al")};
// The whole text has to be a number; the leading digit of `5x` is not enough.
constexpr Arg kBadDefault[] = {
    cmdline::option("timeout", "--timeout", "TIMEOUT", cmdline::type<std::uint64_t>)
        .with_default("5x")};
// One more than the largest 32-bit value, 4294967295. It would fit the 64-bit type of `timeout`,
// so the range depends on the type of the option.
constexpr Arg kU32Default[] = {cmdline::option("gen", "--gen", "GEN", cmdline::type<std::uint32_t>)
                                   .with_default("4294967296")};
constexpr Arg kReservedSpelling[] = {cmdline::flag("help", "--help")};
// Whether `-V` is taken depends on the command having a version, so this array is used with two
// commands further down instead of through problem_of.
constexpr Arg kReservedShort[] = {cmdline::flag("verbose", "--verbose").with_short('V')};
constexpr Arg kSameShort[] = {cmdline::flag("all", "--all").with_short('a'),
                              cmdline::flag("any", "--any").with_short('a')};
// A deprecated spelling is still matched on the command line, so it has to be as unique as a
// current one.
constexpr Arg kSameLong[] = {
    cmdline::flag("all", "--all"),
    cmdline::flag("every", "--every").with_deprecated_spelling("--all")};
constexpr std::string_view kModes[] = {"fast", "slow"};
// Possible values are compared with the default as well, so `quick` is a mistake even though any
// text would suit the option's type.
constexpr Arg kDefaultNotPossible[] = {
    cmdline::option("mode", "--mode", "MODE").with_possible_values(kModes).with_default("quick")};
// The long help, shown in place of the help, states the default too.
constexpr Arg kDefaultNotInLongHelp[] = {cmdline::option("mode", "--mode", "MODE")
                                             .with_default("fast")
                                             .default_stated_in_help()
                                             .with_help("How to go (default: fast)")
                                             .with_long_help("How to go: quickly, or with care")};
// The value `fast` itself is enough; the wording `(default: fast)` need not be repeated in the
// long help.
constexpr Arg kDefaultInLongHelp[] = {
    cmdline::option("mode", "--mode", "MODE")
        .with_default("fast")
        .default_stated_in_help()
        .with_help("How to go (default: fast)")
        .with_long_help("How to go: fast, or slow and with care")};
// The two contradict each other: a line without a required argument is an error, so the default
// could never be used.
constexpr Arg kRequiredWithDefault[] = {
    cmdline::positional("mode", "MODE").make_required().with_default("fast")};

// These assertions compare whole messages, so rewording one in the validator stops this file from
// compiling. Each problem is a temporary, and its view is used within the same expression.
static_assert(problem_of<kGood>().ok());
static_assert(problem_of<kDuplicateId>().view() ==
              "command 'tool run', argument 'id': the id is declared twice");
static_assert(problem_of<kSpelling>().view() ==
              "command 'tool run', argument 'session_id': its long spelling is not its id with "
              "'-' for '_' after '--'");
static_assert(problem_of<kValueName>().view() ==
              "command 'tool run', argument 'session_id': its value name is not its id in upper "
              "case");
// The positional that comes too late is named, not the trailing list before it.
static_assert(problem_of<kTrailingFirst>().view() ==
              "command 'tool run', argument 'id': a positional follows the trailing list");
static_assert(problem_of<kRequiredAfterOptional>().view() ==
              "command 'tool run', argument 'id': a required positional follows an optional one");
static_assert(problem_of<kUnknownConflict>().view() ==
              "command 'tool run', argument 'offline': it conflicts with 'al', which the command "
              "does not define");
// Text that is no number and a number that is too large get different messages; the next assertion
// shows the second kind.
static_assert(problem_of<kBadDefault>().view() ==
              "command 'tool run', argument 'timeout': the default '5x' does not parse as an "
              "unsigned 64-bit integer");
static_assert(problem_of<kU32Default>().view() ==
              "command 'tool run', argument 'gen': the default '4294967296' is out of the range 0 "
              "to 4294967295");
static_assert(problem_of<kReservedSpelling>().view() ==
              "command 'tool run', argument 'help': its spelling is one the parser reserves for "
              "help or version");
// Where two arguments clash, the later one is reported and the earlier one is named in the text.
static_assert(problem_of<kSameShort>().view() ==
              "command 'tool run', argument 'any': its spelling '-a' is also that of argument "
              "'all'");
static_assert(problem_of<kSameLong>().view() ==
              "command 'tool run', argument 'every': its spelling '--all' is also that of argument "
              "'all'");
static_assert(problem_of<kDefaultNotPossible>().view() ==
              "command 'tool run', argument 'mode': the default is not one of the possible "
              "values");
static_assert(problem_of<kDefaultNotInLongHelp>().view() ==
              "command 'tool run', argument 'mode': its help is declared to state its default, "
              "but 'fast' is not in its long help");
static_assert(problem_of<kDefaultInLongHelp>().ok());
static_assert(problem_of<kRequiredWithDefault>().view() ==
              "command 'tool run', argument 'mode': a required argument has no default");

// `-V` is reserved only where the command has a version.
constexpr Command kVersioned{.name = "tool", .version = "1.0", .args = kReservedShort};
// The same arguments without a version: `-V` is then free for `verbose`.
constexpr Command kUnversioned{.name = "tool", .args = kReservedShort};
// Validated without conventions and as a root of its own, so the path in the message is only
// `tool`.
static_assert(cmdline::validate(kVersioned).view() ==
              "command 'tool', argument 'verbose': its spelling is one the parser reserves for "
              "help or version");
static_assert(cmdline::validate(kUnversioned).ok());

// Names of subcommands: unique among names and aliases, and never `help`.
constexpr std::string_view kAliasSend[] = {"send"};
// The names differ, but the alias of `deliver` equals the name of `send`, so the word `send` would
// select either of them.
constexpr Command kClashing[] = {Command{.name = "send"},
                                 Command{.name = "deliver", .aliases = kAliasSend}};
// `help` is refused even with no other subcommand to clash with.
constexpr Command kHelpNamed[] = {Command{.name = "help"}};
static_assert(cmdline::validate(Command{.name = "tool", .subcommands = kClashing}).view() ==
              "command 'tool', subcommand 'deliver': its name or an alias is 'help' or another "
              "subcommand's");
static_assert(cmdline::validate(Command{.name = "tool", .subcommands = kHelpNamed}).view() ==
              "command 'tool', subcommand 'help': its name or an alias is 'help' or another "
              "subcommand's");

// ---- records against commands -------------------------------------------------

struct Run {
  // A plain member, since the argument that fills it is required and so always has a value. `mode`
  // may be left out and needs std::optional to show that.
  std::string id;
  std::optional<std::string> mode;
};
// Has no members, so a command without arguments fills it completely.
struct Walk {};

// A tool whose one subcommand `run` fills `Record` with `Items`, and whose
// own record holds it in `Choice` (a variant, or an optional one).
template <class Record, class Choice>
struct Tool {
  // The type is a parameter so that the cases below can try variants that do and do not fit the
  // list of subcommands.
  Choice command;
};

// Each argument is bound to a member by pointer and takes its id from the member's name, which is
// why the messages below speak of `id` and `mode`.
constexpr cmdline::CommandOf kRun{cmdline::record<Run>,
                                  {.name = "run"},
                                  cmdline::positional<&Run::id>().make_required(),
                                  cmdline::positional<&Run::mode>()};
constexpr auto kRunList = cmdline::subcommands(kRun);
// A subcommand is required here, so a parsed record always has one and the member can be a plain
// variant. The cases below change one part of this arrangement at a time.
constexpr cmdline::CommandOf kTool{
    cmdline::record<Tool<Run, std::variant<Run>>>,
    {.name = "tool", .subcommand_required = true},
    cmdline::choice(&Tool<Run, std::variant<Run>>::command, kRunList)};
static_assert(cmdline::check_grammar<kTool>().ok());

// A defaulted argument always has a value: its member is not optional.
constexpr cmdline::CommandOf kRunDefaulted{cmdline::record<Run>,
                                           {.name = "run"},
                                           cmdline::positional<&Run::id>().make_required(),
                                           cmdline::positional<&Run::mode>().with_default("x")};
// With the default `x` the member would never be empty, so std::optional would promise a state
// that cannot occur.
static_assert(cmdline::check_grammar<kRunDefaulted>().view() ==
              "command 'run', argument 'mode': it always has a value, so its member is no "
              "std::optional");
// An argument that may be absent, without a default, has nowhere to say so
// in a plain member.
struct Plain {
  std::string mode;
};
// The option is neither required nor defaulted. A plain string could not tell a missing `mode`
// from an empty one.
constexpr cmdline::CommandOf kPlain{
    cmdline::record<Plain>, {.name = "run"}, cmdline::option<&Plain::mode>()};
static_assert(cmdline::check_grammar<kPlain>().view() ==
              "command 'run', argument 'mode': it may be absent, so its member is a "
              "std::optional, unless it has a default");
// Every member is filled, and by one argument.
constexpr cmdline::CommandOf kHalf{
    cmdline::record<Run>, {.name = "run"}, cmdline::positional<&Run::id>().make_required()};
// `mode` is the member left over. It would stay empty whatever the command line says, so the check
// refuses the record; the message names the record, not the member.
static_assert(cmdline::check_grammar<kHalf>().view() ==
              "command 'run', record Run: a member is filled by no argument; each member is "
              "declared with the argument that fills it");
struct Twice {
  std::optional<std::string> id;
};
// The second option has its own spelling, `--name`, so the options differ on the command line, but
// both would write to the same member.
constexpr cmdline::CommandOf kTwice{cmdline::record<Twice>,
                                    {.name = "run"},
                                    cmdline::option<&Twice::id>(),
                                    cmdline::option<&Twice::id>("--name")};
// Both ids come from the member's name, so the message shows `id` twice.
static_assert(cmdline::check_grammar<kTwice>().view() ==
              "command 'run', argument 'id': it fills the member that argument 'id' fills");

// The variant holds the subcommands' records, in their order, one each.
constexpr cmdline::CommandOf kWalk{cmdline::record<Walk>, {.name = "walk"}};
// The order counts: `run` is at place 0 and `walk` at place 1, and the variant has to list their
// records in the same order.
constexpr auto kRunWalk = cmdline::subcommands(kRun, kWalk);
using Swapped = Tool<Run, std::variant<Walk, Run>>;
constexpr cmdline::CommandOf kSwapped{cmdline::record<Swapped>,
                                      {.name = "tool", .subcommand_required = true},
                                      cmdline::choice(&Swapped::command, kRunWalk)};
// Place 0 holds Walk in the variant but `run` in the list. Both sides have the same two records,
// so this is a mistake of order alone, reported at the first place that differs.
static_assert(cmdline::check_grammar<kSwapped>().view() ==
              "command 'tool', subcommand 'run': its record is not the alternative of the "
              "variant in its place");
using Doubled = Tool<Run, std::variant<Run, Run>>;
// Two alternatives stand against a list of one subcommand, so the second Run would have no command
// to fill it.
constexpr cmdline::CommandOf kDoubled{cmdline::record<Doubled>,
                                      {.name = "tool", .subcommand_required = true},
                                      cmdline::choice(&Doubled::command, kRunList)};
static_assert(cmdline::check_grammar<kDoubled>().view() ==
              "command 'tool', member 'command': its subcommands are not one for each record of "
              "the variant");
// A command that may be run without a subcommand has a record for that.
using Bare = Tool<Run, std::variant<Run>>;
// Without subcommand_required, `tool` alone is a valid line. A std::variant<Run> always holds a
// Run and could not express that no subcommand was given.
constexpr cmdline::CommandOf kBare{
    cmdline::record<Bare>, {.name = "tool"}, cmdline::choice(&Bare::command, kRunList)};
static_assert(cmdline::check_grammar<kBare>().view() ==
              "command 'tool', member 'command': the command may be run without a subcommand, "
              "so the member is a std::optional");
using Optional = Tool<Run, std::optional<std::variant<Run>>>;
// The same command with a std::optional member, where an empty one stands for a line without a
// subcommand.
constexpr cmdline::CommandOf kOptional{
    cmdline::record<Optional>, {.name = "tool"}, cmdline::choice(&Optional::command, kRunList)};
static_assert(cmdline::check_grammar<kOptional>().ok());
// With help_when_empty a line without a subcommand leads to help instead of a record, so the plain
// variant is enough although subcommand_required is not set.
constexpr cmdline::CommandOf kHelpWhenEmpty{cmdline::record<Bare>,
                                            {.name = "tool", .help_when_empty = true},
                                            cmdline::choice(&Bare::command, kRunList)};
static_assert(cmdline::check_grammar<kHelpWhenEmpty>().ok());

// Besides standing for the assertions, this validates the real quorl grammar under its own
// conventions, in an ordinary call whose failure shows in the test report.
TEST(GrammarValidation, MistakesAreFoundAtCompileTime) {
  // Every assertion above holds, or this file would not have compiled.
  EXPECT_TRUE(cmdline::validate(quorl::grammar::root, quorl::grammar::conventions).ok());
}

TEST(GrammarValidation, RunsAtRunTimeTooForTreesBuiltThere) {
  // A string made at run time, which no constexpr grammar could hold here. The id, the arguments
  // and the command are locals declared in this order, so each outlives what is built from it.
  const std::string id = "id";
  const Arg args[] = {cmdline::positional(id, "ID"), cmdline::flag(id, "--id")};
  const Command run{.name = "run", .args = args};
  // The text matches the compile-time case of a duplicate id except for the path: `run` is
  // validated directly, so no `tool` comes before it.
  EXPECT_EQ(cmdline::validate(run).view(),
            "command 'run', argument 'id': the id is declared twice");
}

}  // namespace
