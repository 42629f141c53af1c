// Canonical command lines of records: every record a command line gives is
// turned back into a line that parses to an equal record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "cmdline/record/record.hpp"
#include "quorl/cli.hpp"
#include "quorl/grammar/tree.hpp"

namespace {

using namespace quorl;
using Words = std::vector<std::string>;

// Upper limits of the two numeric field types. The sample lines write the same limits out in
// digits, 18446744073709551615 and 4294967295, and values_for sets them in records directly.
constexpr auto kMaxU64 = std::numeric_limits<std::uint64_t>::max();
constexpr auto kMaxU32 = std::numeric_limits<std::uint32_t>::max();

// Sample lines (after "quorl"), each giving a command. Together they reach
// every command, with and without their optional arguments.
const std::vector<Words>& sample_lines() {
  // Built once, on the first call, and then shared by the tests through the returned reference.
  // Each line must parse, because sample() throws on one that does not. Some lines turn on a
  // single word: in `stop --all -- --all` the first `--all` is the flag and the second, after
  // `--`, is the id. In `send --reply-to=-- -- -- -` the reply_to is `--`, the next `--` ends the
  // options, and target and from become `--` and `-`.
  static const std::vector<Words> lines = {
      {"setup", "me"},
      {"setup", "me", "wait"},
      {"poll", "me"},
      {"poll", "me", "listen", "--setup", "--live", "--psyche", "--timeout", "0", "--session-id",
       "uuid-1", "--pulse-interval", "30", "--parent", "dad", "--once"},
      {"poll", "me", "--timeout=+18446744073709551615", "--session-id=", "--parent=-p"},
      {"poll", "--", "-me", "-"},
      {"send", "t"},
      {"send", "t", "from", "--reply-to", "x", "--deferred"},
      {"deliver", "t", "--reply-to=-x"},
      {"send", "--reply-to=--", "--", "--", "-"},
      {"send", "", ""},
      {"ring", "t"},
      {"ask", "t", "me"},
      {"ring", "--", "-t", "--from"},
      {"list"},
      {"list", "--all", "--here", "--verbose"},
      {"list", "--offline"},
      {"whoami"},
      {"stop"},
      {"stop", "me"},
      {"stop", "--all", "--", "--all"},
      {"cleanup-session"},
      {"cleanup-session", "5f3c-uuid"},
      {"gsd-setup"},
      {"reboot"},
      {"reboot", "me"},
      {"signoff", "me"},
      {"signoff", "me", "1"},
      {"stash", "me"},
      {"stash", "me", "0"},
      {"reply", "bob"},
      {"reply", "bob", "-"},
      {"session-resume"},
      {"plugin-session-start"},
      {"sync-pull-async", "--agent", "me"},
      {"sync-pull-async", "--project", "proj", "--agent", "me"},
      {"sync-pull-async", "--agent=", "--project=-p"},
      {"psyche-sync-setup"},
      {"psyche-sync-setup", "--disable"},
      {"new-alarm", "me", "5m"},
      {"new-alarm", "me", "5m", "wake", "up"},
      {"new-alarm", "me", "5m", "--message-file", "note.txt"},
      {"new-alarm", "me", "5m", "--message-file=\xff.txt", "hi"},
      {"new-alarm", "me", "5m", "--", "--message-file", "-x", "--"},
      {"new-alarm", "me", "5m", "say", "--message-file", "-x", "--"},
      {"new-alarm", "me", "5m", "-", "x"},
      {"new-alarm", "me", "5m", ""},
      {"version-remind", "1.10.9"},
      {"hook-subagent-start"},
      {"hook-subagent-stop"},
      {"list-working"},
      {"list-working", "me"},
      {"_psyche-wrapper", "me", "480", "3", "sess"},
      {"_psyche-wrapper", "me", "18446744073709551615", "4294967295", "ünï ☃", "1"},
      {"_spine-wrapper", "spine", "touch"},
      {"_touch-wrapper", "spine", "touch"},
      {"hook-check"},
      {"hook-idle"},
      {"hook-prompt"},
      {"doctor"},
      {"doctor", "--fix"},
      {"_echo-commune", "uuid", "me", "psy"},
      {"_echo-commune", "--force", "--forward-to-self", "uuid", "me", "psy"},
      {"live", "start", "doyle"},
      {"live", "start", "doyle", "--period", "60", "--pulse-psyche"},
      {"live", "stop"},
      {"live", "stop", "doyle", "--all"},
      {"live", "list", "--all", "--verbose"},
      {"live", "list", "--offline", "--here"},
      {"live", "commune"},
      {"live", "commune", "me"},
      {"live", "pulse-wait", "0"},
      {"live", "pulse-wait", "18446744073709551615"},
      {"live", "list-psyches"},
      {"live", "psyche-download"},
      {"live", "psyche-download", "me"},
      {"live", "clear-psyche"},
      {"live", "clear-psyche", "me"},
      {"live", "suppress-drift", "me", "proj"},
      {"live", "revive", "me"},
      {"live", "revive", "me", "--period=5", "--pulse-psyche"},
      {"live", "boot-spine", "spine"},
      {"live", "signoff", "me"},
      {"live", "signoff", "me", "1", "-m", "bye"},
      {"live", "signoff", "me", "--message=-m"},
      {"live", "signoff", "-m", "", "--", "-me"},
      {"live", "amend-signoff", "me"},
      {"live", "amend-signoff", "me", "more", "notes"},
      {"live", "amend-signoff", "me", "--", "-x", "ünïcødé ☃"},
      {"live", "fork", "a", "b"},
      {"live", "fork", "a", "b", "--period", "4294967296", "--pulse-psyche"},
      {"live", "pick-spec"},
      {"live", "pick-spec", "--resolve", "doyle"},
      {"live", "pick-spec", "--resolve="},
  };
  return lines;
}

// parse() expects the program name as the first word, which the sample lines leave out. The lines
// from to_argv already start with it, so they must not go through here.
Words with_program(const Words& words) {
  Words line{"quorl"};
  line.insert(line.end(), words.begin(), words.end());
  return line;
}

// The command `line` gives, or a description of why it gives none.
std::variant<Commands, std::string> parse(const Words& line) {
  // The error is looked for first because std::get<Cli> throws when the variant holds something
  // else.
  auto parsed = parse_command_line(line);
  if (const auto* error = std::get_if<ParseError>(&parsed)) return diagnostic_form(*error);
  const auto& cli = std::get<Cli>(parsed);
  // A line can parse without naming a command. The optional is then empty and must not be
  // dereferenced, so the case is reported as text.
  if (!cli.command) return std::string("no command");
  return *cli.command;
}

// Checks that the canonical line of `record` parses back to `record`.
void expect_round_trip(const Commands& record) {
  // Failures are recorded with ADD_FAILURE, which does not stop the test, so a loop over many
  // records reports each one that breaks. The early return is needed because std::get<Words> would
  // throw on a refusal.
  const auto made = to_argv(record);
  if (const auto* refusal = std::get_if<ParseError>(&made)) {
    ADD_FAILURE() << diagnostic_form(record) << "\n  gives no line: " << refusal->message;
    return;
  }
  const Words& line = std::get<Words>(made);
  // Only records are compared, not lines: a sample may write `--timeout 0` where the canonical
  // form joins the value with `=`.
  const auto back = parse(line);
  if (const auto* failure = std::get_if<std::string>(&back)) {
    ADD_FAILURE() << diagnostic_form(record) << "\n  line " << testing::PrintToString(line)
                  << "\n  fails: " << *failure;
  } else if (!(std::get<Commands>(back) == record)) {
    // Variants are equal only if they hold the same alternative with equal contents, so a line
    // that parses to another command with the same field values fails here too.
    ADD_FAILURE() << diagnostic_form(record) << "\n  line " << testing::PrintToString(line)
                  << "\n  gives " << diagnostic_form(std::get<Commands>(back));
  }
}

// A bad sample is a mistake in the test data and leaves no record to return, so it throws. The
// exception fails the running test, and its message carries the words and the parser's complaint.
Commands sample(const Words& words) {
  auto parsed = parse(with_program(words));
  if (const auto* failure = std::get_if<std::string>(&parsed)) {
    throw std::invalid_argument("sample " + testing::PrintToString(words) + ": " + *failure);
  }
  return std::get<Commands>(std::move(parsed));
}

// ---- variations: a record with one field replaced by an awkward value ----

const Words kTexts = {"",   "-",    "--",  "-x",           "--all", "--help",    "-h",
                      "-V", "help", "a=b", "--reply-to=x", "ünï ☃", "two words", "live"};

// The argument of values_for only selects an overload by the field's type; its value is ignored.
// These texts resemble options, the `--` marker, help requests or a subcommand, so they come back
// unchanged only if the line keeps them from being read as such.
std::vector<std::string> values_for(const std::string&) { return kTexts; }
std::vector<std::uint64_t> values_for(std::uint64_t) { return {0, 1, kMaxU64}; }
// The limit here is 4294967295; the 64-bit values would not fit this type.
std::vector<std::uint32_t> values_for(std::uint32_t) { return {0, kMaxU32}; }
// The byte \xff is allowed in a path though a text field refuses it, and the empty path is left
// out because to_argv refuses it. RecordsNoLineGivesAreRefused shows both refusals.
std::vector<std::filesystem::path> values_for(const std::filesystem::path&) {
  return {"\xff", "-", "--", "-f=x", "a b", "/tmp/ünï"};
}
// An empty list and a list holding one empty word are different records, and the line must keep
// them apart. The other lists hold words that look like `--`, an option or a help request.
std::vector<Words> values_for(const Words&) {
  return {{}, {""}, {"--"}, {"--message-file", "-x", "--"}, {"-", "x"}, {"help", "--help"}};
}
// Flags are left as sampled: setting one may conflict with another.
std::vector<bool> values_for(bool) { return {}; }

// Gives the absent state first, then each value of the inner type: a std::optional of a 64-bit
// number yields nullopt, 0, 1 and the maximum. The overloads for library types must stand above
// this template, since argument-dependent lookup searches namespace std for them and not this one.
template <class T>
std::vector<std::optional<T>> values_for(const std::optional<T>&) {
  std::vector<std::optional<T>> out{std::nullopt};
  for (auto& value : values_for(T{})) out.emplace_back(std::move(value));
  return out;
}

// Declared ahead because the two templates call each other: chosen_variations varies the record of
// a subcommand, and variations goes back to chosen_variations when that record holds a choice of
// its own.
template <const auto& Def>
std::vector<cmdline::record_of<Def>> variations(const cmdline::record_of<Def>& record);

// The records of the subcommands of `List`, each varied.
template <const auto& List, class... Ts>
std::vector<std::variant<Ts...>> chosen_variations(const std::variant<Ts...>& chosen) {
  std::vector<std::variant<Ts...>> out;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (void)((chosen.index() == I &&
            (std::ranges::for_each(variations<List.template def<I>()>(std::get<I>(chosen)),
                                   [&out](auto& varied) { out.emplace_back(std::move(varied)); }),
             true)) ||
           ...);
  }
  (std::index_sequence_for<Ts...>{});
  // Empty when the chosen record has only flags or no members at all; such records are covered by
  // the plain round trip of the samples.
  return out;
}

// Appends copies of `record`, each with `member` set to one of its values.
template <class Record, class T>
void vary(std::vector<Record>& out, const Record& record, T Record::*member) {
  // Needs `auto&&` because values_for(bool) returns std::vector<bool>, whose iterators yield
  // temporary proxies that `auto&` cannot bind to. A std::string member gives 14 copies, a
  // std::optional<std::string> one 15.
  for (auto&& value : values_for(record.*member)) {
    // Starts again from the sampled record each time, so a copy differs from it in this one member
    // and changes do not pile up.
    Record varied = record;
    varied.*member = std::move(value);
    out.push_back(std::move(varied));
  }
}

// Copies of `record` of the command `Def`, each with one member varied.
template <const auto& Def>
std::vector<cmdline::record_of<Def>> variations(const cmdline::record_of<Def>& record) {
  std::vector<cmdline::record_of<Def>> out;
  // The items of a command have different types, so the callback is instantiated for each one and
  // takes the index from the type of `at`, where it is a constant expression.
  cmdline::each_item<Def>([&](auto at) {
    constexpr const auto& declared = cmdline::item<Def, decltype(at)::value>;
    using Item = std::remove_cvref_t<decltype(declared)>;
    // Only the branch that fits the kind of item is compiled, so `member` and `list` are named
    // just for items that have them. An item of neither kind adds no copies.
    if constexpr (cmdline::is_bound<Item>) {
      vary(out, record, declared.member);
    } else if constexpr (cmdline::is_choice_item<Item>) {
      // Handles a group such as Live: the subcommand's record is varied by recursion, and each
      // result is put back into a copy of the outer record. The member must be a plain
      // std::variant here, since chosen_variations cannot deduce its types from a std::optional.
      for (auto& varied : chosen_variations<*declared.list>(record.*(declared.member))) {
        auto copy = record;
        copy.*(declared.member) = std::move(varied);
        out.push_back(std::move(copy));
      }
    }
  });
  return out;
}

// ---- tests ---------------------------------------------------------------

TEST(ToArgv, SampleLinesRoundTrip) {
  for (const Words& words : sample_lines()) {
    // The helpers report failures from their own lines, so the trace tells which sample was being
    // checked.
    SCOPED_TRACE(testing::PrintToString(words));
    expect_round_trip(sample(words));
  }
}

TEST(ToArgv, AwkwardValuesInEveryFieldRoundTrip) {
  for (const Words& words : sample_lines()) {
    SCOPED_TRACE(testing::PrintToString(words));
    // The variations are returned by value, so they outlive the temporary sample they were made
    // from. Each differs from the sample in one field; combinations of awkward values come only
    // from the sample lines.
    for (const Commands& record :
         chosen_variations<quorl::grammar::top_level_commands>(sample(words))) {
      expect_round_trip(record);
    }
  }
}

TEST(ToArgv, SamplesReachEveryCommand) {
  // A set, because several samples give the same command.
  std::set<std::string> reached;
  for (const Words& words : sample_lines()) {
    const Commands command = sample(words);
    // For the group, the subcommand is recorded instead of Live itself. The `live ` prefix keeps
    // records such as List and live::List apart.
    if (const auto* group = std::get_if<Live>(&command)) {
      std::visit(
          [&]<class Record>(const Record& /*record*/) {
            reached.insert("live " + std::string(cmdline::record_name<Record>));
          },
          group->command);
    } else {
      std::visit(
          [&]<class Record>(const Record& /*record*/) {
            reached.insert(std::string(cmdline::record_name<Record>));
          },
          command);
    }
  }
  // The expected names come from the alternatives of the variants, so a command added to Commands
  // or LiveCommands fails this test until a sample line gives it.
  std::vector<std::string> names;
  // std::type_identity passes the variant's type without building a variant, and the pack of
  // alternatives is deduced from it.
  const auto add = [&]<class... Ts>(std::string_view prefix,
                                    std::type_identity<std::variant<Ts...>>) {
    (names.push_back(std::string(prefix) + std::string(cmdline::record_name<Ts>)), ...);
  };
  add("", std::type_identity<Commands>{});
  // The prefix must be spelled as in the loop above, space included, or no name of the group would
  // be found.
  add("live ", std::type_identity<LiveCommands>{});
  // Live is excused because the loop above inserts only its subcommands.
  for (const std::string& name : names) {
    EXPECT_TRUE(name == cmdline::record_name<Live> || reached.contains(name))
        << "no sample gives " << name;
  }
}

TEST(ToArgv, ExactLines) {
  // Round trips accept any line that parses back, so the chosen form is fixed here. Option values
  // are joined with `=`, which lets `-x` follow `--reply-to`; absent values and unset flags are
  // left out. Positionals normally come first, but if one starts with `-`, as `-t` does, the
  // options move to the front and `--` precedes all positionals, as in `_touch-wrapper -- spine
  // -t`.
  const std::vector<std::pair<Commands, Words>> cases = {
      {Send{.target = "target", .from = std::nullopt, .reply_to = "-x"},
       {"quorl", "send", "target", "--reply-to=-x"}},
      {PsycheWrapper{
           .self_id = "me", .period = 480, .gen = 3, .session_name = "sess", .pulse_psyche = "0"},
       {"quorl", "_psyche-wrapper", "me", "480", "3", "sess", "0"}},
      {TouchWrapper{.spine_id = "spine", .touch_id = "-t"},
       {"quorl", "_touch-wrapper", "--", "spine", "-t"}},
      {Poll{.id = "me",
            .mode = "listen",
            .live = true,
            .timeout = 500,
            .session_id = std::nullopt,
            .pulse_interval = std::nullopt,
            .parent = std::nullopt},
       {"quorl", "poll", "me", "listen", "--live", "--timeout=500"}},
      {NewAlarm{.self_id = "me", .time_spec = "5m", .message_file = "f", .message = {"wake", "up"}},
       {"quorl", "new-alarm", "me", "5m", "--message-file=f", "wake", "up"}},
      {NewAlarm{.self_id = "me", .time_spec = "5m", .message_file = "f", .message = {"-x", "--"}},
       {"quorl", "new-alarm", "--message-file=f", "--", "me", "5m", "-x", "--"}},
      {Live{live::Stop{.id = std::nullopt, .all = true}}, {"quorl", "live", "stop", "--all"}},
      {Live{live::Signoff{.id = "me", .has_psyche = std::nullopt, .message = ""}},
       {"quorl", "live", "signoff", "me", "--message="}},
  };
  // The expected words are wrapped in the variant that to_argv returns, so a refusal shows as a
  // mismatch instead of an exception.
  for (const auto& [record, line] : cases) {
    EXPECT_EQ(to_argv(record), (std::variant<Words, ParseError>(line))) << diagnostic_form(record);
  }
}

// Each refusal, with its whole text. (A positional given after an optional
// one left out, an empty required list and an absent value that always has
// one are refused too, but no quorl record can hold them.)
TEST(ToArgv, RecordsNoLineGivesAreRefused) {
  // Text must be valid UTF-8: \xff never occurs in it, and \xc3 alone is a lead byte without its
  // continuation. In the `amend-signoff` case the first word is fine and the second is enough to
  // refuse the list. The two flags are each valid alone and refused only together.
  const std::vector<std::pair<Commands, std::string_view>> refusals = {
      {NewAlarm{.self_id = "me",
                .time_spec = "5m",
                .message_file = std::filesystem::path{},
                .message = {}},
       "no command line gives this 'new-alarm' record: argument 'message_file' holds a value it "
       "never accepts"},
      {Send{.target = "\xff", .from = std::nullopt, .reply_to = std::nullopt},
       "no command line gives this 'send' record: argument 'target' holds a value it never "
       "accepts"},
      {Send{.target = "t", .from = std::nullopt, .reply_to = "\xc3"},
       "no command line gives this 'send' record: argument 'reply_to' holds a value it never "
       "accepts"},
      {Live{live::AmendSignoff{.self_id = "me", .message = {"ok", "\xff"}}},
       "no command line gives this 'amend-signoff' record: argument 'message' holds a word it "
       "never accepts"},
      {List{.all = true, .offline = true},
       "no command line gives this 'list' record: argument 'offline' is set together with 'all'"},
      {Live{live::List{.all = true, .offline = true}},
       "no command line gives this 'list' record: argument 'offline' is set together with 'all'"},
  };
  for (const auto& [record, message] : refusals) {
    SCOPED_TRACE(diagnostic_form(record));
    const auto line = to_argv(record);
    // A fatal check, since std::get on the next line would throw if a line had been made; it ends
    // the test at the first record that is accepted.
    ASSERT_TRUE(std::holds_alternative<ParseError>(line));
    EXPECT_EQ(std::get<ParseError>(line).message, message);
  }
}

// An optional positional that is left out must be the last positional, or
// its record would have no line; the grammar never declares one earlier.
TEST(ToArgv, OptionalPositionalsComeLast) {
  // A lambda cannot name itself, so it receives itself as `self`. The return type is written out
  // because the recursive call would need it before it could be deduced.
  const auto check = [](const auto& self, const Command& command, const std::string& path) -> void {
    // Starts afresh for each command, since a subcommand's positionals are judged apart from its
    // parent's.
    bool optional_seen = false;
    for (const cmdline::Arg& arg : command.args) {
      if (!arg.is_positional()) continue;
      EXPECT_FALSE(optional_seen) << path << ": " << arg.id << " follows an optional positional";
      // A required or defaulted positional always has a value to write, so it leaves no gap. The
      // update follows the check, so an argument is not held against itself: a required `id` then
      // an optional `mode` passes, while two optional ones fail at the second.
      optional_seen = optional_seen || (!arg.required && !arg.has_default);
    }
    for (const Command& sub : command.subcommands) {
      self(self, sub, path + " " + std::string(sub.name));
    }
  };
  // Kept in a named local so that the tree lives through the whole walk.
  const CommandTree built = build_command_tree();
  const Command& tree = built.root();
  check(check, tree, std::string(tree.name));
}

}  // namespace
