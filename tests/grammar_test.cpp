// Whole quorl command lines through parse_command_line, the conversion of
// parse results into records, and the diagnostic form of records.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cmdline/read/parser.hpp"
#include "command_line.hpp"
#include "command_names.hpp"
#include "quorl/cli.hpp"

namespace {

using quorl::Cli;
using quorl::Commands;
using quorl::ParseError;
using Kind = quorl::ParseErrorKind;

using quorl::test::command_line;
using quorl::test::shown;

// One case of the table: a command line and what must come of it. rows() builds it through ok() or
// fails(), and ParseToRecordOrFailure checks it.
struct Row {
  std::vector<std::string> words;            // after "quorl"
  // The alternative held picks the half of the test that runs: a string is compared with the
  // diagnostic form of the parsed command, a Kind with the kind of the error.
  std::variant<std::string, Kind> expected;  // diagnostic form of the command, or the failure kind
  // Without a value the message goes unchecked and just the kind counts. The two version rows,
  // `--version` and `-V`, are the ones that set it.
  std::optional<std::string> message;        // the failure's exact message, where it matters
};

// 2^64 - 1 and the number after it. As a pair they pin the upper limit of the 64-bit values from
// both sides: `--timeout`, `--period`, the seconds of `pulse-wait` and the period of
// `_psyche-wrapper` take the first and refuse the second with ValueRejected. The 32-bit gen has
// its own pair in the table, 4294967295 and 4294967296. A leading plus and leading zeros are
// accepted, so `+60` and `060` both give 60, while a lone `+` and `1.5` are refused.
constexpr std::string_view kMaxU64 = "18446744073709551615";
constexpr std::string_view kAboveU64 = "18446744073709551616";

// The expected form names the record, not the word typed, so an alias is checked by the form of
// its canonical command: `deliver t` must give Send and `ask t` must give Ring. Options left out
// have to show in the form as well, as None, false or their default, such as `timeout: 500`.
Row ok(std::vector<std::string> words, std::string form) {
  return Row{std::move(words), std::move(form), std::nullopt};
}
// The kinds tell apart where a dash word was refused. `--period -5` is BadValue, for the option
// finds no value in the next word; `--period=-5` hands the text to the number reader and is
// ValueRejected; `pulse-wait -5`, where a positional is due, is UnexpectedArgument. An empty value
// depends on the option: `--session-id=` gives Some(""), `--period=` is ValueRejected and
// `--message-file=` is BadValue. An option or flag given twice shares ConflictingArguments with
// two that exclude each other.
Row fails(std::vector<std::string> words, Kind kind,
          std::optional<std::string> message = std::nullopt) {
  return Row{std::move(words), kind, std::move(message)};
}

// The form of `live start` for the id doyle without --pulse-psyche; both are fixed here, so a row
// with another id or with that flag has to spell out its form. `period` is inserted as it stands
// and has to be a complete option text: "Some(60)", not "60".
std::string start(std::string_view period) {
  return "Live { command: Start { id: \"doyle\", period: " + std::string(period) +
         ", pulse_psyche: false } }";
}
// `period` and `gen` go in bare, as the numbers they are in the record, while `pulse_psyche` goes
// in between quotes: it is text, and the table expects `yes` to come through unchanged. Its
// default "0" is what the record must hold when the fifth word is left out.
std::string psyche_wrapper(std::string_view period, std::string_view gen,
                           std::string_view pulse_psyche = "0") {
  return "PsycheWrapper { self_id: \"me\", period: " + std::string(period) +
         ", gen: " + std::string(gen) + ", session_name: \"sess\", pulse_psyche: \"" +
         std::string(pulse_psyche) + "\" }";
}

// Copies as std::string, which the rows need to join them with literals and to put them into word
// lists. They have to be complete before rows() runs; it is called from a test body, after the
// globals of this file are initialized.
const std::string kMax(kMaxU64);
const std::string kAbove(kAboveU64);

// Builds the table at the first call and returns the same one from then on. Where a form is split
// over several literals the compiler joins them first, so a form is one string without a break. In
// a raw string "\xff" is the four characters of the diagnostic form; in the ordinary literals of
// the words it is a single byte.
const std::vector<Row>& rows() {
  // Once a trailing list has begun, each later word belongs to it, even `--help` or `--`:
  // `new-alarm me 5m hello -- x` gives ["hello", "--", "x"]. Before it begins, a dash word is
  // still read as an option, so `-x` is refused there, and a first `--` is dropped and lets it in:
  // `-- -x` gives ["-x"]. This is why --message-file counts before the text and turns into text
  // after it.
  static const std::vector<Row> table = {
      // ---- top level ----
      fails({}, Kind::HelpWhenEmpty),
      fails({"--version"}, Kind::VersionRequested, "quorl 1.11.17"),
      fails({"-V"}, Kind::VersionRequested, "quorl 1.11.17"),
      fails({"send", "--version"}, Kind::UnexpectedArgument),
      // No flag of the grammar has a letter, so no word is letters written
      // together: not even help's and the version's.
      fails({"-hV"}, Kind::UnexpectedArgument),
      fails({"-Vh"}, Kind::UnexpectedArgument),
      fails({"send", "t", "-hx"}, Kind::UnexpectedArgument),
      fails({"live", "-V"}, Kind::UnexpectedArgument),
      fails({"help"}, Kind::HelpRequested),
      fails({"--help"}, Kind::HelpRequested),
      fails({"--help=x"}, Kind::ExtraValues),
      fails({"help", "nosuch"}, Kind::UnknownCommand),
      fails({"--bogus"}, Kind::UnexpectedArgument),
      fails({"foobar"}, Kind::UnknownCommand),
      fails({"Send", "t"}, Kind::UnknownCommand),
      fails({"sen", "t"}, Kind::UnknownCommand),
      fails({"send", "\xff"}, Kind::InvalidText),
      ok({"deliver", "t"}, R"(Send { target: "t", from: None, reply_to: None, deferred: false })"),
      ok({"ask", "t"}, R"(Ring { target: "t", from: None })"),
      ok({"reply", "a", "b"}, R"(Reply { sender: "a", my_id: Some("b") })"),

      // ---- messaging ----
      ok({"setup", "testid"}, R"(Setup { id: "testid", mode: "listen" })"),
      ok({"setup", "testid", "wait"}, R"(Setup { id: "testid", mode: "wait" })"),
      fails({"setup"}, Kind::RequiredArgumentMissing),
      fails({"setup", "a", "b", "c"}, Kind::UnexpectedArgument),
      ok({"poll", "myid"},
         R"(Poll { id: "myid", mode: "listen", setup: false, live: false, psyche: false, )"
         R"(timeout: 500, session_id: None, pulse_interval: None, parent: None, once: false })"),
      ok({"poll", "--setup", "--live", "--psyche", "myid", "listen"},
         R"(Poll { id: "myid", mode: "listen", setup: true, live: true, psyche: true, )"
         R"(timeout: 500, session_id: None, pulse_interval: None, parent: None, once: false })"),
      ok({"poll", "myid", "wait", "--session-id=abc", "--pulse-interval", "30", "--parent", "p",
          "--once"},
         R"(Poll { id: "myid", mode: "wait", setup: false, live: false, psyche: false, )"
         R"(timeout: 500, session_id: Some("abc"), pulse_interval: Some(30), parent: Some("p"), )"
         R"(once: true })"),
      ok({"poll", "myid", "--session-id="},
         R"(Poll { id: "myid", mode: "listen", setup: false, live: false, psyche: false, )"
         R"(timeout: 500, session_id: Some(""), pulse_interval: None, parent: None, once: false })"),
      ok({"poll", "myid", "--timeout", "0"},
         R"(Poll { id: "myid", mode: "listen", setup: false, live: false, psyche: false, )"
         R"(timeout: 0, session_id: None, pulse_interval: None, parent: None, once: false })"),
      ok({"poll", "myid", "--timeout", kMax},
         R"(Poll { id: "myid", mode: "listen", setup: false, live: false, psyche: false, )"
         "timeout: " +
             kMax + R"(, session_id: None, pulse_interval: None, parent: None, once: false })"),
      fails({"poll", "myid", "--timeout", kAbove}, Kind::ValueRejected),
      fails({"poll", "myid", "--timeout", "abc"}, Kind::ValueRejected),
      fails({"poll", "myid", "--pulse-interval=1.5"}, Kind::ValueRejected),
      fails({"poll", "myid", "--timeout", "1", "--timeout", "2"}, Kind::ConflictingArguments),
      fails({"poll"}, Kind::RequiredArgumentMissing),
      ok({"send", "target", "from"},
         R"(Send { target: "target", from: Some("from"), reply_to: None, deferred: false })"),
      ok({"deliver", "target", "from"},
         R"(Send { target: "target", from: Some("from"), reply_to: None, deferred: false })"),
      ok({"send", "target", "--reply-to", "myid"},
         R"(Send { target: "target", from: None, reply_to: Some("myid"), deferred: false })"),
      ok({"send", "target", "from", "--deferred"},
         R"(Send { target: "target", from: Some("from"), reply_to: None, deferred: true })"),
      ok({"send", "--deferred", "--", "-t"},
         R"(Send { target: "-t", from: None, reply_to: None, deferred: true })"),
      fails({"send", "target", "--reply-to"}, Kind::BadValue),
      fails({"send", "target", "--deferred=yes"}, Kind::ExtraValues),
      fails({"send"}, Kind::RequiredArgumentMissing),
      fails({"send", "a", "b", "c"}, Kind::UnexpectedArgument),
      ok({"ring", "target", "from"}, R"(Ring { target: "target", from: Some("from") })"),
      ok({"ask", "target", "from"}, R"(Ring { target: "target", from: Some("from") })"),
      fails({"ring", "a", "b", "c"}, Kind::UnexpectedArgument),
      ok({"list"}, "List { all: false, offline: false, here: false, verbose: false }"),
      ok({"list", "--here", "--verbose"},
         "List { all: false, offline: false, here: true, verbose: true }"),
      fails({"list", "--all", "--offline"}, Kind::ConflictingArguments),
      fails({"list", "--offline", "--all"}, Kind::ConflictingArguments),
      fails({"list", "x"}, Kind::UnexpectedArgument),
      ok({"whoami"}, "Whoami"),
      fails({"whoami", "now"}, Kind::UnexpectedArgument),
      ok({"stop"}, "Stop { id: None, all: false }"),
      ok({"stop", "myid"}, R"(Stop { id: Some("myid"), all: false })"),
      ok({"stop", "--all"}, "Stop { id: None, all: true }"),
      ok({"stop", "myid", "--all"}, R"(Stop { id: Some("myid"), all: true })"),
      fails({"stop", "a", "b"}, Kind::UnexpectedArgument),
      fails({"reply"}, Kind::RequiredArgumentMissing),
      ok({"list-working"}, "ListWorking { self_id: None }"),
      ok({"list-working", "me"}, R"(ListWorking { self_id: Some("me") })"),
      fails({"list-working", "a", "b"}, Kind::UnexpectedArgument),

      // ---- session and maintenance ----
      ok({"cleanup-session"}, "CleanupSession { session_id: None }"),
      ok({"cleanup-session", "sess123"}, R"(CleanupSession { session_id: Some("sess123") })"),
      ok({"gsd-setup"}, "GsdSetup"),
      fails({"gsd-setup", "extra"}, Kind::UnexpectedArgument),
      ok({"reboot"}, "Reboot { id: None }"),
      ok({"reboot", "myid"}, R"(Reboot { id: Some("myid") })"),
      fails({"reboot", "--id", "x"}, Kind::UnexpectedArgument),
      ok({"signoff", "myid"}, R"(Signoff { id: "myid", has_psyche: None })"),
      ok({"signoff", "myid", "has_psyche"},
         R"(Signoff { id: "myid", has_psyche: Some("has_psyche") })"),
      fails({"signoff", "myid", "--has-psyche"}, Kind::UnexpectedArgument),
      ok({"stash", "myid"}, R"(Stash { id: "myid", has_psyche: None })"),
      ok({"stash", "myid", "has_psyche"},
         R"(Stash { id: "myid", has_psyche: Some("has_psyche") })"),
      fails({"stash", "myid", "--has-psyche"}, Kind::UnexpectedArgument),
      fails({"stash"}, Kind::RequiredArgumentMissing),
      fails({"stash", "a", "b", "c"}, Kind::UnexpectedArgument),
      ok({"session-resume"}, "SessionResume"),
      ok({"plugin-session-start"}, "PluginSessionStart"),
      fails({"session-resume", "x"}, Kind::UnexpectedArgument),
      ok({"sync-pull-async", "--agent", "a"}, R"(SyncPullAsync { agent: "a", project: None })"),
      ok({"sync-pull-async", "--project", "p", "--agent=a"},
         R"(SyncPullAsync { agent: "a", project: Some("p") })"),
      fails({"sync-pull-async", "--project", "p"}, Kind::RequiredArgumentMissing),
      fails({"sync-pull-async", "--agent", "a", "--agent", "b"}, Kind::ConflictingArguments),
      fails({"sync-pull-async", "--agent"}, Kind::BadValue),
      ok({"psyche-sync-setup"}, "PsycheSyncSetup { disable: false }"),
      ok({"psyche-sync-setup", "--disable"}, "PsycheSyncSetup { disable: true }"),
      fails({"psyche-sync-setup", "--disable=true"}, Kind::ExtraValues),
      ok({"new-alarm", "me", "5m"},
         R"(NewAlarm { self_id: "me", time_spec: "5m", message_file: None, message: [] })"),
      ok({"new-alarm", "me", "5m", "hello", "world"},
         R"(NewAlarm { self_id: "me", time_spec: "5m", message_file: None, )"
         R"(message: ["hello", "world"] })"),
      ok({"new-alarm", "me", "5m", "hello", "--message-file", "body.txt"},
         R"(NewAlarm { self_id: "me", time_spec: "5m", message_file: None, )"
         R"(message: ["hello", "--message-file", "body.txt"] })"),
      ok({"new-alarm", "--message-file", "body.txt", "me", "5m"},
         R"(NewAlarm { self_id: "me", time_spec: "5m", message_file: Some("body.txt"), )"
         R"(message: [] })"),
      ok({"new-alarm", "me", "--message-file=body.txt", "5m", "hi"},
         R"(NewAlarm { self_id: "me", time_spec: "5m", message_file: Some("body.txt"), )"
         R"(message: ["hi"] })"),
      ok({"new-alarm", "--message-file", "\xff", "me", "5m"},
         R"(NewAlarm { self_id: "me", time_spec: "5m", message_file: Some("\xff"), message: [] })"),
      fails({"new-alarm", "--message-file=", "me", "5m"}, Kind::BadValue),
      fails({"new-alarm", "--message-file", "", "me", "5m"}, Kind::BadValue),
      fails({"new-alarm", "me", "5m", "--message-file"}, Kind::BadValue),
      ok({"new-alarm", "", "5m"},
         R"(NewAlarm { self_id: "", time_spec: "5m", message_file: None, message: [] })"),
      fails({"new-alarm", "me", "5m", "-x"}, Kind::UnexpectedArgument),
      ok({"new-alarm", "me", "5m", "--", "-x"},
         R"(NewAlarm { self_id: "me", time_spec: "5m", message_file: None, message: ["-x"] })"),
      ok({"new-alarm", "me", "5m", "hello", "--", "x"},
         R"(NewAlarm { self_id: "me", time_spec: "5m", message_file: None, )"
         R"(message: ["hello", "--", "x"] })"),
      ok({"new-alarm", "me", "5m", "hello", "--help"},
         R"(NewAlarm { self_id: "me", time_spec: "5m", message_file: None, )"
         R"(message: ["hello", "--help"] })"),
      fails({"new-alarm", "me"}, Kind::RequiredArgumentMissing),
      ok({"version-remind", "1.10.9"}, R"(VersionRemind { old: "1.10.9" })"),
      ok({"version-remind", "x"}, R"(VersionRemind { old: "x" })"),
      fails({"version-remind"}, Kind::RequiredArgumentMissing),
      fails({"version-remind", "a", "b"}, Kind::UnexpectedArgument),
      ok({"doctor"}, "Doctor { fix: false }"),
      ok({"doctor", "--fix"}, "Doctor { fix: true }"),
      fails({"doctor", "--fix", "--fix"}, Kind::ConflictingArguments),
      fails({"doctor", "--fix=yes"}, Kind::ExtraValues),

      // ---- hooks and wrappers ----
      ok({"hook-subagent-start"}, "HookSubagentStart"),
      ok({"hook-subagent-stop"}, "HookSubagentStop"),
      ok({"hook-check"}, "HookCheck"),
      ok({"hook-idle"}, "HookIdle"),
      ok({"hook-prompt"}, "HookPrompt"),
      fails({"hook-check", "extra"}, Kind::UnexpectedArgument),
      ok({"_psyche-wrapper", "me", "480", "3", "sess"}, psyche_wrapper("480", "3")),
      ok({"_psyche-wrapper", "me", "480", "3", "sess", "1"}, psyche_wrapper("480", "3", "1")),
      ok({"_psyche-wrapper", "me", "480", "3", "sess", "yes"}, psyche_wrapper("480", "3", "yes")),
      ok({"_psyche-wrapper", "me", kMax, "4294967295", "sess"},
         psyche_wrapper(kMaxU64, "4294967295")),
      fails({"_psyche-wrapper", "me", "480", "4294967296", "sess"}, Kind::ValueRejected),
      fails({"_psyche-wrapper", "me", kAbove, "3", "sess"}, Kind::ValueRejected),
      fails({"_psyche-wrapper", "me", "-5", "3", "sess"}, Kind::UnexpectedArgument),
      fails({"_psyche-wrapper", "me", "abc", "3", "sess"}, Kind::ValueRejected),
      fails({"_psyche-wrapper", "me", "480", "3"}, Kind::RequiredArgumentMissing),
      fails({"_psyche-wrapper", "me", "480", "3", "sess", "1", "x"}, Kind::UnexpectedArgument),
      ok({"_spine-wrapper", "sp", "t1"}, R"(SpineWrapper { spine_id: "sp", touch_id: "t1" })"),
      ok({"_touch-wrapper", "sp", "t1"}, R"(TouchWrapper { spine_id: "sp", touch_id: "t1" })"),
      fails({"_spine-wrapper", "sp"}, Kind::RequiredArgumentMissing),
      fails({"_touch-wrapper", "a", "b", "c"}, Kind::UnexpectedArgument),
      ok({"_echo-commune", "u1", "me", "psy"},
         R"(EchoCommune { force: false, forward_to_self: false, session_uuid: "u1", )"
         R"(self_id: "me", psyche_id: "psy" })"),
      ok({"_echo-commune", "--force", "u1", "me", "psy", "--forward-to-self"},
         R"(EchoCommune { force: true, forward_to_self: true, session_uuid: "u1", )"
         R"(self_id: "me", psyche_id: "psy" })"),
      fails({"_echo-commune", "--forward_to_self", "u1", "me", "psy"}, Kind::UnexpectedArgument),
      fails({"_echo-commune", "--force", "u1", "--force", "me", "psy"}, Kind::ConflictingArguments),
      fails({"_echo-commune", "--force=true", "u1", "me", "psy"}, Kind::ExtraValues),
      fails({"_echo-commune", "u1", "me"}, Kind::RequiredArgumentMissing),
      fails({"_echo-commune", "u1", "me", "psy", "x"}, Kind::UnexpectedArgument),

      // ---- live: the group ----
      fails({"live"}, Kind::HelpWhenEmpty),
      fails({"live", "foobar"}, Kind::UnknownCommand),
      fails({"live", "--bogus"}, Kind::UnexpectedArgument),
      fails({"live", "help", "start"}, Kind::HelpRequested),

      // ---- live: lifecycle ----
      ok({"live", "start", "waffle"},
         R"(Live { command: Start { id: "waffle", period: None, pulse_psyche: false } })"),
      ok({"live", "start", "doyle", "--period", "60"}, start("Some(60)")),
      ok({"live", "start", "doyle", "--period=60"}, start("Some(60)")),
      ok({"live", "start", "doyle", "--period", "+60"}, start("Some(60)")),
      ok({"live", "start", "doyle", "--period", "060"}, start("Some(60)")),
      ok({"live", "start", "--period", "0", "doyle"}, start("Some(0)")),
      ok({"live", "start", "doyle", "--period", kMax}, start("Some(" + kMax + ")")),
      fails({"live", "start", "doyle", "--period", kAbove}, Kind::ValueRejected),
      fails({"live", "start", "doyle", "--period", "1.5"}, Kind::ValueRejected),
      fails({"live", "start", "doyle", "--period="}, Kind::ValueRejected),
      fails({"live", "start", "doyle", "--period=+"}, Kind::ValueRejected),
      fails({"live", "start", "doyle", "--period=-5"}, Kind::ValueRejected),
      fails({"live", "start", "doyle", "--period", "-5"}, Kind::BadValue),
      fails({"live", "start", "doyle", "--period", "-z"}, Kind::BadValue),
      fails({"live", "fork", "a", "b", "--period", "--"}, Kind::BadValue),
      fails({"poll", "me", "--timeout", "-5"}, Kind::BadValue),
      fails({"live", "start", "doyle", "--period"}, Kind::BadValue),
      fails({"live", "start", "doyle", "--period", "60", "--period", "600"},
            Kind::ConflictingArguments),
      fails({"live", "start"}, Kind::RequiredArgumentMissing),
      fails({"live", "start", "doyle", "extra"}, Kind::UnexpectedArgument),
      fails({"live", "start", "doyle", "--all"}, Kind::UnexpectedArgument),
      ok({"live", "start", "doyle", "--pulse-psyche"},
         R"(Live { command: Start { id: "doyle", period: None, pulse_psyche: true } })"),
      fails({"live", "start", "doyle", "--pulse-psyche=true"}, Kind::ExtraValues),
      ok({"live", "revive", "myid", "--period", "300"},
         R"(Live { command: Revive { id: "myid", period: Some(300), pulse_psyche: false } })"),
      ok({"live", "revive", "doyle", "--pulse-psyche"},
         R"(Live { command: Revive { id: "doyle", period: None, pulse_psyche: true } })"),
      ok({"live", "fork", "src", "new", "--pulse-psyche"},
         R"(Live { command: Fork { src: "src", new_id: "new", period: None, pulse_psyche: true } })"),
      ok({"live", "fork", "--period", "5", "src", "new"},
         R"(Live { command: Fork { src: "src", new_id: "new", period: Some(5), )"
         R"(pulse_psyche: false } })"),
      fails({"live", "fork", "src"}, Kind::RequiredArgumentMissing),
      fails({"live", "fork", "a", "b", "c"}, Kind::UnexpectedArgument),
      ok({"live", "stop"}, "Live { command: Stop { id: None, all: false } }"),
      ok({"live", "stop", "myid", "--all"},
         R"(Live { command: Stop { id: Some("myid"), all: true } })"),
      fails({"live", "stop", "--all", "--all"}, Kind::ConflictingArguments),
      fails({"live", "stop", "--period", "5"}, Kind::UnexpectedArgument),
      ok({"live", "list"},
         "Live { command: List { all: false, offline: false, here: false, verbose: false } }"),
      ok({"live", "list", "--all", "--here", "--verbose"},
         "Live { command: List { all: true, offline: false, here: true, verbose: true } }"),
      ok({"live", "list", "--offline"},
         "Live { command: List { all: false, offline: true, here: false, verbose: false } }"),
      fails({"live", "list", "--offline", "--all"}, Kind::ConflictingArguments),
      fails({"live", "list", "--all", "--offline"}, Kind::ConflictingArguments),
      fails({"live", "list", "x"}, Kind::UnexpectedArgument),
      ok({"live", "boot-spine", "myid"}, R"(Live { command: BootSpine { id: "myid" } })"),
      fails({"live", "boot-spine"}, Kind::RequiredArgumentMissing),
      fails({"live", "boot-spine", "myid", "--period", "5"}, Kind::UnexpectedArgument),
      ok({"live", "signoff", "doyle"},
         R"(Live { command: Signoff { id: "doyle", has_psyche: None, message: None } })"),
      ok({"live", "signoff", "doyle", "has_psyche", "-m", "done"},
         R"(Live { command: Signoff { id: "doyle", has_psyche: Some("has_psyche"), )"
         R"(message: Some("done") } })"),
      ok({"live", "signoff", "doyle", "has_psyche", "--message", "done"},
         R"(Live { command: Signoff { id: "doyle", has_psyche: Some("has_psyche"), )"
         R"(message: Some("done") } })"),
      fails({"live", "signoff", "doyle", "-m", "a", "--message", "b"}, Kind::ConflictingArguments),
      fails({"live", "signoff", "doyle", "-m"}, Kind::BadValue),
      fails({"live", "signoff", "doyle", "--has-psyche"}, Kind::UnexpectedArgument),
      fails({"live", "signoff"}, Kind::RequiredArgumentMissing),
      ok({"live", "amend-signoff", "doyle", "extra", "work", "done"},
         R"(Live { command: AmendSignoff { self_id: "doyle", message: ["extra", "work", "done"] } })"),
      ok({"live", "amend-signoff", "doyle"},
         R"(Live { command: AmendSignoff { self_id: "doyle", message: [] } })"),
      ok({"live", "amend-signoff", "doyle", "extra", "--all", "-m"},
         R"(Live { command: AmendSignoff { self_id: "doyle", message: ["extra", "--all", "-m"] } })"),
      ok({"live", "amend-signoff", "doyle", "--", "-x"},
         R"(Live { command: AmendSignoff { self_id: "doyle", message: ["-x"] } })"),
      fails({"live", "amend-signoff", "doyle", "-x"}, Kind::UnexpectedArgument),
      fails({"live", "amend-signoff", "doyle", "--message", "x"}, Kind::UnexpectedArgument),
      fails({"live", "amend-signoff"}, Kind::RequiredArgumentMissing),

      // ---- live: psyche and coordination ----
      ok({"live", "commune", "selfid"}, R"(Live { command: Commune { self_id: Some("selfid") } })"),
      ok({"live", "commune"}, "Live { command: Commune { self_id: None } }"),
      fails({"live", "commune", "a", "b"}, Kind::UnexpectedArgument),
      fails({"live", "commune", "--resolve", "x"}, Kind::UnexpectedArgument),
      ok({"live", "pulse-wait", "120"}, "Live { command: PulseWait { seconds: 120 } }"),
      ok({"live", "pulse-wait", "+120"}, "Live { command: PulseWait { seconds: 120 } }"),
      ok({"live", "pulse-wait", "0"}, "Live { command: PulseWait { seconds: 0 } }"),
      ok({"live", "pulse-wait", kMax}, "Live { command: PulseWait { seconds: " + kMax + " } }"),
      fails({"live", "pulse-wait", kAbove}, Kind::ValueRejected),
      fails({"live", "pulse-wait", "1.5"}, Kind::ValueRejected),
      fails({"live", "pulse-wait", "-5"}, Kind::UnexpectedArgument),
      fails({"live", "pulse-wait", "120", "300"}, Kind::UnexpectedArgument),
      fails({"live", "pulse-wait"}, Kind::RequiredArgumentMissing),
      fails({"live", "pulse-wait", "--seconds", "5"}, Kind::UnexpectedArgument),
      ok({"live", "list-psyches"}, "Live { command: ListPsyches }"),
      fails({"live", "list-psyches", "selfid"}, Kind::UnexpectedArgument),
      ok({"live", "psyche-download", "selfid"},
         R"(Live { command: PsycheDownload { self_id: Some("selfid") } })"),
      ok({"live", "psyche-download"}, "Live { command: PsycheDownload { self_id: None } }"),
      ok({"live", "clear-psyche", "selfid"},
         R"(Live { command: ClearPsyche { self_id: Some("selfid") } })"),
      ok({"live", "clear-psyche"}, "Live { command: ClearPsyche { self_id: None } }"),
      ok({"live", "suppress-drift", "selfid", "project"},
         R"(Live { command: SuppressDrift { self_id: "selfid", project: "project" } })"),
      fails({"live", "suppress-drift", "selfid"}, Kind::RequiredArgumentMissing),
      fails({"live", "suppress-drift", "selfid", "--project", "p"}, Kind::UnexpectedArgument),
      ok({"live", "pick-spec"}, "Live { command: PickSpec { resolve: None } }"),
      ok({"live", "pick-spec", "--resolve", "doyle"},
         R"(Live { command: PickSpec { resolve: Some("doyle") } })"),
      ok({"live", "pick-spec", "--resolve=doyle"},
         R"(Live { command: PickSpec { resolve: Some("doyle") } })"),
      fails({"live", "pick-spec", "doyle"}, Kind::UnexpectedArgument),
      fails({"live", "pick-spec", "--resolve"}, Kind::BadValue),
      fails({"live", "pick-spec", "--resolve", "a", "--resolve", "b"}, Kind::ConflictingArguments),
  };
  return table;
}

// Runs each row on its own, and the checks inside are non-fatal, so one run reports every row that
// differs.
TEST(GrammarCommandLines, ParseToRecordOrFailure) {
  for (const Row& row : rows()) {
    // The checks below are shared by the whole table; the trace adds to a failure which command
    // line it belongs to.
    SCOPED_TRACE(shown(row.words));
    const auto result = quorl::parse_command_line(command_line(row.words));
    // One of the two pointers is null, whichever alternative the result does not hold. The code
    // below leans on that: where `error` is null it reads `cli` without testing it.
    const auto* cli = std::get_if<Cli>(&result);
    const auto* error = std::get_if<ParseError>(&result);
    if (const auto* form = std::get_if<std::string>(&row.expected)) {
      if (error != nullptr) {
        ADD_FAILURE() << "expected " << *form << ", got " << quorl::diagnostic_form(*error);
      } else if (!cli->command) {
        // Cli holds its command as an optional, so a parse may succeed without one; reading it
        // unchecked would be undefined.
        ADD_FAILURE() << "expected " << *form << ", got no command";
      } else {
        EXPECT_EQ(quorl::diagnostic_form(*cli->command), *form);
      }
      // Ends the row here: `expected` holds a string, and std::get<Kind> below would throw on it.
      continue;
    }
    const Kind kind = std::get<Kind>(row.expected);
    if (error == nullptr) {
      ADD_FAILURE() << "expected " << cmdline::kind_name(kind) << ", got "
                    << (cli->command ? quorl::diagnostic_form(*cli->command) : "no command");
      continue;
    }
    // Compares names rather than enum values so that a mismatch prints readable words; the message
    // of the error is added for context.
    EXPECT_EQ(cmdline::kind_name(error->kind), cmdline::kind_name(kind)) << error->message;
    if (row.message) {
      EXPECT_EQ(error->message, *row.message);
    }
  }
}

// The names of the "Commands:" section of a help text, in order.
std::vector<std::string> listed_commands(const std::string& help) {
  std::vector<std::string> names;
  std::istringstream lines(help);
  std::string line;
  // Off until the heading has been seen. Lines before it, the usage among them, are skipped,
  // whatever they look like.
  bool inside = false;
  while (std::getline(lines, line)) {
    if (!inside) {
      // The heading must be the entire line. The `continue` after it keeps the heading itself out
      // of the checks below, which apply from the next line on.
      inside = line == "Commands:";
      continue;
    }
    // The section ends at its first empty line, so the options that follow are not taken for
    // commands.
    if (line.empty()) break;
    // An entry is indented by exactly two spaces. A deeper line, such as a description wrapped
    // under its entry, has a space at index 2 and is skipped. The size is tested first so that
    // index 2 exists.
    if (line.size() > 2 && line.starts_with("  ") && line[2] != ' ') {
      // The name runs from index 2 to the next space: in `  send  Text` that space is at 6, so 6 -
      // 2 = 4 characters are taken. With nothing after the name, find gives npos, and substr cuts
      // the huge count at the end of the line.
      names.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
  }
  return names;
}

// The message of a help or version failure; empty (and a test failure) otherwise.
std::string informational_message(const std::vector<std::string>& words, Kind kind) {
  // Several calls below differ just in their words; the trace tells which of them failed.
  SCOPED_TRACE(shown(words));
  const auto result = quorl::parse_command_line(command_line(words));
  const auto* error = std::get_if<ParseError>(&result);
  if (error == nullptr || error->kind != kind) {
    ADD_FAILURE() << "expected " << cmdline::kind_name(kind);
    // ADD_FAILURE does not stop the test, so the caller needs some text to go on with.
    return {};
  }
  // parse_command_line hands help back as the message of an error, so the tests can compare it
  // without capturing any output.
  return error->message;
}

// Takes the help of the bare command as the reference, checks its list, then requires the same
// text from the three ways of asking for it. What differs is the kind: HelpWhenEmpty for no words,
// HelpRequested for `--help`, `-h` and `help`.
TEST(GrammarHelp, TopLevelListsVisibleCommandsInDeclarationOrder) {
  const std::string help = informational_message({}, Kind::HelpWhenEmpty);
  EXPECT_TRUE(help.starts_with("Carrier quorl messaging for Claude Code\n")) << help;
  // Order counts. Commands that the table parses but that are missing here, such as `reply`,
  // `signoff` and `hook-check`, have to stay out of the list, and so do the aliases `deliver` and
  // `ask`. `help` closes it.
  EXPECT_EQ(listed_commands(help),
            (std::vector<std::string>{
                "setup", "poll", "send", "ring", "list", "whoami", "stop", "cleanup-session",
                "gsd-setup", "reboot", "session-resume", "plugin-session-start", "sync-pull-async",
                "psyche-sync-setup", "live", "new-alarm", "list-working", "doctor", "help"}))
      << help;
  EXPECT_EQ(informational_message({"--help"}, Kind::HelpRequested), help);
  EXPECT_EQ(informational_message({"-h"}, Kind::HelpRequested), help);
  EXPECT_EQ(informational_message({"help"}, Kind::HelpRequested), help);
}

// As at the top level, with the bare group as the reference. `live help` and `help live` lead to
// the same text, so `help` has to work both as a subcommand of the group and as a command that is
// given the group's name.
TEST(GrammarHelp, LiveListsItsSubcommandsInDeclarationOrder) {
  const std::string help = informational_message({"live"}, Kind::HelpWhenEmpty);
  EXPECT_EQ(listed_commands(help),
            (std::vector<std::string>{"start", "stop", "list", "commune", "pulse-wait",
                                      "list-psyches", "psyche-download", "clear-psyche",
                                      "suppress-drift", "revive", "boot-spine", "signoff",
                                      "amend-signoff", "fork", "pick-spec", "help"}))
      << help;
  EXPECT_EQ(informational_message({"live", "--help"}, Kind::HelpRequested), help);
  EXPECT_EQ(informational_message({"live", "help"}, Kind::HelpRequested), help);
  EXPECT_EQ(informational_message({"help", "live"}, Kind::HelpRequested), help);
}

// One loop covers the accepted names, the other the near misses. Aliases are refused though the
// parser takes them, as are `help`, an empty name, a name in another case and a path of two words.
// The quotes in the second loop make the empty name visible in a failure.
TEST(GrammarNames, IsCommandNameHoldsForExactlyTheCanonicalNames) {
  for (const std::string_view name : quorl::test::top_level_names) {
    EXPECT_TRUE(quorl::is_command_name(name)) << name;
  }
  for (const std::string_view name : {"deliver", "ask", "help", "", "Send", "live start"}) {
    EXPECT_FALSE(quorl::is_command_name(name)) << "'" << name << "'";
  }
}

// A template because the conversions return different records beside the same ParseError; Result
// is deduced from the argument. ASSERT_NE leaves this function when there is no error, which
// guards the dereferences after it; the calling test runs on.
template <class Result>
void expect_failure(const std::variant<Result, ParseError>& result, Kind kind,
                    std::string_view message) {
  const auto* error = std::get_if<ParseError>(&result);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(cmdline::kind_name(error->kind), cmdline::kind_name(kind));
  EXPECT_EQ(error->message, message);
}

// Parse results from a tree that disagrees with the records: the conversion
// is the last guard and fails with its own messages.
TEST(GrammarConversion, FailsOnMatchesThatDisagreeWithTheRecords) {
  // Here `send` lacks its target, `nosuch` is a name no record answers to, and `live` has no
  // subcommands. cmdline::parse knows just this tree and so accepts all three; what is then
  // refused is refused by the conversion alone.
  static constexpr cmdline::Command subcommands[] = {cmdline::Command{.name = "send"},
                                                     cmdline::Command{.name = "nosuch"},
                                                     cmdline::Command{.name = "live"}};
  const cmdline::Command root{.name = "quorl", .subcommands = subcommands};
  // Parses with `root` in place of the quorl tree and gives back a new MatchSet on each call. If
  // the parse fails, that is recorded and an empty MatchSet is returned, for std::get on the wrong
  // alternative would throw and end the test.
  const auto matches_of = [&root](const std::vector<std::string>& args) {
    auto parsed = cmdline::parse(root, args);
    EXPECT_TRUE(std::holds_alternative<quorl::MatchSet>(parsed)) << shown(args);
    return std::holds_alternative<quorl::MatchSet>(parsed)
               ? std::get<quorl::MatchSet>(std::move(parsed))
               : quorl::MatchSet{};
  };
  // The texts the conversion itself writes. They are compared whole, so a change of wording there
  // has to be made here too.
  constexpr std::string_view missing_target =
      "the following required argument was not provided: target";
  constexpr std::string_view unknown = "the subcommand 'nosuch' wasn't recognized";
  constexpr std::string_view no_subcommand = "a subcommand is required but one was not provided";

  const std::vector<std::string> send{"quorl", "send"};
  {
    // Each block parses anew and passes its own MatchSet as a modifiable lvalue, so that no
    // conversion depends on what an earlier one left behind.
    auto matches = matches_of(send);
    expect_failure(quorl::commands_from_matches(matches), Kind::RequiredArgumentMissing,
                   missing_target);
  }
  {
    auto matches = matches_of(send);
    // A recognized command that cannot be filled in fails here as well: cli_from_matches passes
    // the failure of the command on instead of giving a Cli without one.
    expect_failure(quorl::cli_from_matches(matches), Kind::RequiredArgumentMissing, missing_target);
  }

  const std::vector<std::string> nosuch{"quorl", "nosuch"};
  {
    auto matches = matches_of(nosuch);
    expect_failure(quorl::commands_from_matches(matches), Kind::UnknownCommand, unknown);
  }
  {
    auto matches = matches_of(nosuch);
    // Handed the same top-level matches, the converter for the commands of `live` refuses the
    // unknown name with the same kind and text.
    expect_failure(quorl::live_commands_from_matches(matches), Kind::UnknownCommand, unknown);
  }
  {
    auto matches = matches_of(nosuch);
    // Unlike the two conversions above, cli_from_matches takes an unknown name as no command and
    // succeeds with an empty Cli. Comparing whole variants checks both at once: that it holds a
    // Cli and that this Cli equals a default one.
    EXPECT_EQ(quorl::cli_from_matches(matches), (std::variant<Cli, ParseError>{Cli{}}));
  }

  const std::vector<std::string> bare{"quorl"};
  {
    auto matches = matches_of(bare);
    expect_failure(quorl::commands_from_matches(matches), Kind::CommandMissing, no_subcommand);
  }
  {
    auto matches = matches_of(bare);
    // A missing subcommand is a failure for commands_from_matches above but a valid result here:
    // the command of the Cli stays unset.
    EXPECT_EQ(quorl::cli_from_matches(matches), (std::variant<Cli, ParseError>{Cli{}}));
  }

  const std::vector<std::string> live{"quorl", "live"};
  {
    auto matches = matches_of(live);
    expect_failure(quorl::commands_from_matches(matches), Kind::CommandMissing, no_subcommand);
  }
  {
    auto matches = matches_of(live);
    // The leniency of cli_from_matches ends at the top level: `live` without a subcommand fails,
    // where `quorl` without one gave an empty Cli.
    expect_failure(quorl::cli_from_matches(matches), Kind::CommandMissing, no_subcommand);
  }
}

// ---- diagnostic form ----

struct Escape {
  // A std::string, not a C string, so that it can hold a NUL inside.
  std::string text;
  std::string quoted;  // as it appears between the quotes
};

TEST(GrammarDiagnosticForm, QuotesAndEscapesText) {
  using namespace std::string_literals;
  const Escape escapes[] = {
      {"plain words", "plain words"},
      {"say \"hi\"", R"(say \"hi\")"},
      {"back\\slash", R"(back\\slash)"},
      {"t\tr\rn\n", R"(t\tr\rn\n)"},
      {"nul\0end"s, R"(nul\0end)"},
      {"bell\a del\x7f", R"(bell\u{7} del\u{7f})"},
      {"zero\u200bwidth", R"(zero\u{200b}width)"},
      {"no\u00a0break", R"(no\u{a0}break)"},
      {"line\u2028sep", R"(line\u{2028}sep)"},
      {"e\u0301", R"(e\u{301})"},
      {"private\ue000", R"(private\u{e000})"},
      {"emoji \U0001F600 \U0001F44D\U0001F3FD", "emoji \U0001F600 \U0001F44D\U0001F3FD"},
      {"caf\u00e9", "caf\u00e9"},
      {"it's", "it's"},
  };
  for (const Escape& escape : escapes) {
    SCOPED_TRACE(escape.quoted);
    // Ring serves as the frame, a small record with a text field; the quotes and the rest of the
    // form are written around `quoted`, so an entry holds just the escaped text.
    EXPECT_EQ(quorl::diagnostic_form(Commands{quorl::Ring{.target = escape.text, .from = {}}}),
              "Ring { target: \"" + escape.quoted + "\", from: None }");
  }
}

// A record without fields prints as its bare name, without braces. In the alarm case the path is
// written as "a\xff" and "b" apart, because \xffb would be read as one escape; the form must show
// the byte as the four characters \xff.
TEST(GrammarDiagnosticForm, RecordShapes) {
  EXPECT_EQ(quorl::diagnostic_form(Commands{quorl::Whoami{}}), "Whoami");
  EXPECT_EQ(quorl::diagnostic_form(Commands{quorl::Ring{.target = "target", .from = {}}}),
            R"(Ring { target: "target", from: None })");
  // A path need not be text: bytes that are not UTF-8 show as \xHH.
  EXPECT_EQ(
      quorl::diagnostic_form(Commands{quorl::NewAlarm{.self_id = "me",
                                                      .time_spec = "5m",
                                                      .message_file = std::filesystem::path("a\xff"
                                                                                            "b"),
                                                      .message = {"x", "y z"}}}),
      R"(NewAlarm { self_id: "me", time_spec: "5m", message_file: Some("a\xffb"), )"
      R"(message: ["x", "y z"] })");
  // A LiveCommands value by itself has no Live around it; the next case wraps one in a Commands
  // and expects `Live { command: ... }`.
  EXPECT_EQ(quorl::diagnostic_form(quorl::LiveCommands{quorl::live::ListPsyches{}}), "ListPsyches");
  EXPECT_EQ(quorl::diagnostic_form(Commands{quorl::Live{quorl::live::Stop{.id = "myid"}}}),
            R"(Live { command: Stop { id: Some("myid"), all: false } })");
}

// Looks for the kind and the message inside the form and leaves the layout around them open.
TEST(GrammarDiagnosticForm, ParseErrorNamesKindAndHoldsMessage) {
  const ParseError error{.kind = Kind::UnknownCommand,
                         .message = "the subcommand 'x' wasn't recognized"};
  const std::string form = quorl::diagnostic_form(error);
  EXPECT_NE(form.find("UnknownCommand"), std::string::npos) << form;
  // Found as it stands because the message has none of the characters the form escapes; its single
  // quotes stay plain, as `it's` does above.
  EXPECT_NE(form.find(error.message), std::string::npos) << form;
}

}  // namespace
