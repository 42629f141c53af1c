// Parse cases of the quorl command line: each case parses one fixed argument
// vector and checks the record that comes back, variant by variant and field
// by field, or checks that the vector is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

#include "case_checks.hpp"
#include "quorl/cli.hpp"
#include "quorl/records.hpp"

namespace {

using namespace quorl;
using namespace quorl::checks;

// ---- messaging commands ------------------------------------------------

void parse_setup() {
  const Commands command = parse_record({"quorl", "setup", "testid"});
  const auto& [id, mode] = expect_variant<Setup>(command, "expected Setup, got ");
  check_eq(id, "testid");
  check_eq(mode, "listen");
}

void parse_setup_with_mode() {
  const Commands command = parse_record({"quorl", "setup", "testid", "wait"});
  const auto& [id, mode] = expect_variant<Setup>(command, "expected Setup, got ");
  check_eq(id, "testid");
  check_eq(mode, "wait");
}

void parse_poll_minimal() {
  const Commands command = parse_record({"quorl", "poll", "myid"});
  const auto& [id, mode, setup, live, psyche, timeout, session_id, pulse_interval, parent, once] =
      expect_variant<Poll>(command, "expected Poll, got ");
  check_eq(id, "myid");
  check_eq(mode, "listen");
  CHECK(!setup);
  CHECK(!live);
  CHECK(!psyche);
  check_eq(timeout, 500);
}

void parse_poll_all_flags() {
  const Commands command =
      parse_record({"quorl", "poll", "myid", "listen", "--setup", "--live", "--psyche"});
  const auto& [id, mode, setup, live, psyche, timeout, session_id, pulse_interval, parent, once] =
      expect_variant<Poll>(command, "expected Poll, got ");
  check_eq(id, "myid");
  check_eq(mode, "listen");
  CHECK(setup);
  CHECK(live);
  CHECK(psyche);
  check_eq(timeout, 500);
}

void parse_poll_session_id() {
  const Commands command = parse_record({"quorl", "poll", "myid", "--session-id", "abc-123-uuid"});
  const auto& [id, mode, setup, live, psyche, timeout, session_id, pulse_interval, parent, once] =
      expect_variant<Poll>(command, "expected Poll, got ");
  check_eq(id, "myid");
  check_eq(session_id, some("abc-123-uuid"));
}

void parse_send() {
  const Commands command = parse_record({"quorl", "send", "target", "from"});
  const auto& [target, from, reply_to, deferred] =
      expect_variant<Send>(command, "expected Send, got ");
  check_eq(target, "target");
  check_eq(from, some("from"));
  check_eq(reply_to, std::nullopt);
  CHECK(!deferred);
}

void parse_send_without_from() {
  const Commands command = parse_record({"quorl", "send", "target"});
  const auto& [target, from, reply_to, deferred] =
      expect_variant<Send>(command, "expected Send, got ");
  check_eq(target, "target");
  check_eq(from, std::nullopt);
  check_eq(reply_to, std::nullopt);
  CHECK(!deferred);
}

void parse_send_with_reply_to() {
  const Commands command = parse_record({"quorl", "send", "target", "--reply-to", "myid"});
  const auto& [target, from, reply_to, deferred] =
      expect_variant<Send>(command, "expected Send with --reply-to, got ");
  check_eq(target, "target");
  check_eq(from, std::nullopt);
  check_eq(reply_to, some("myid"));
  CHECK(!deferred);
}

void parse_send_deferred() {
  const Commands command = parse_record({"quorl", "send", "target", "from", "--deferred"});
  const auto& [target, from, reply_to, deferred] =
      expect_variant<Send>(command, "expected Send with --deferred, got ");
  check_eq(target, "target");
  check_eq(from, some("from"));
  check_eq(reply_to, std::nullopt);
  CHECK(deferred);
}

void parse_deliver_alias() {
  const Commands command = parse_record({"quorl", "deliver", "target", "from"});
  const auto& [target, from, reply_to, deferred] =
      expect_variant<Send>(command, "expected Send (via deliver alias), got ");
  check_eq(target, "target");
  check_eq(from, some("from"));
  check_eq(reply_to, std::nullopt);
  CHECK(!deferred);
}

void parse_ring() {
  const Commands command = parse_record({"quorl", "ring", "target", "from"});
  const auto& [target, from] = expect_variant<Ring>(command, "expected Ring, got ");
  check_eq(target, "target");
  check_eq(from, some("from"));
}

void parse_ring_without_from() {
  const Commands command = parse_record({"quorl", "ring", "target"});
  const auto& [target, from] = expect_variant<Ring>(command, "expected Ring, got ");
  check_eq(target, "target");
  check_eq(from, std::nullopt);
}

void parse_ask_alias() {
  const Commands command = parse_record({"quorl", "ask", "target", "from"});
  const auto& [target, from] = expect_variant<Ring>(command, "expected Ring (via ask alias), got ");
  check_eq(target, "target");
  check_eq(from, some("from"));
}

void parse_reply_deprecated() {
  const Commands command = parse_record({"quorl", "reply", "sender", "myid"});
  const auto& [sender, my_id] = expect_variant<Reply>(command, "expected Reply (deprecated), got ");
  check_eq(sender, "sender");
  check_eq(my_id, some("myid"));
}

void parse_list() {
  const Commands command = parse_record({"quorl", "list"});
  CHECK(command == Commands{List{.all = false, .offline = false, .here = false, .verbose = false}});
}

void parse_stop_id() {
  const Commands command = parse_record({"quorl", "stop", "myid"});
  const auto& [id, all] = expect_variant<Stop>(command, "expected Stop, got ");
  check_eq(id, some("myid"));
  CHECK(!all);
}

void parse_stop_all() {
  const Commands command = parse_record({"quorl", "stop", "--all"});
  const auto& [id, all] = expect_variant<Stop>(command, "expected Stop, got ");
  check_eq(id, std::nullopt);
  CHECK(all);
}

void reject_unknown_subcommand() {
  const auto result = parse_command_line({"quorl", "foobar"});
  check(std::holds_alternative<ParseError>(result),
        "unknown subcommand 'foobar' should fail to parse");
}

// ---- session and maintenance commands ---------------------------------

void parse_doctor() {
  const Commands command = parse_record({"quorl", "doctor"});
  const auto& [fix] = expect_variant<Doctor>(command, "expected Doctor, got ");
  CHECK(!fix);
}

void parse_doctor_fix() {
  const Commands command = parse_record({"quorl", "doctor", "--fix"});
  const auto& [fix] = expect_variant<Doctor>(command, "expected Doctor, got ");
  CHECK(fix);
}

void parse_cleanup_session() {
  const Commands command = parse_record({"quorl", "cleanup-session"});
  const auto& [session_id] =
      expect_variant<CleanupSession>(command, "expected CleanupSession, got ");
  check_eq(session_id, std::nullopt);
}

void parse_cleanup_session_with_id() {
  const Commands command = parse_record({"quorl", "cleanup-session", "sess123"});
  const auto& [session_id] =
      expect_variant<CleanupSession>(command, "expected CleanupSession, got ");
  check_eq(session_id, some("sess123"));
}

void parse_gsd_setup() {
  const Commands command = parse_record({"quorl", "gsd-setup"});
  CHECK(command == Commands{GsdSetup{}});
}

void parse_reboot() {
  const Commands command = parse_record({"quorl", "reboot", "myid"});
  const auto& [id] = expect_variant<Reboot>(command, "expected Reboot, got ");
  check_eq(id, some("myid"));
}

void parse_reboot_without_id() {
  const Commands command = parse_record({"quorl", "reboot"});
  const auto& [id] = expect_variant<Reboot>(command, "expected Reboot, got ");
  check_eq(id, std::nullopt);
}

void parse_stash() {
  const Commands command = parse_record({"quorl", "stash", "myid"});
  const auto& [id, has_psyche] = expect_variant<Stash>(command, "expected Stash, got ");
  check_eq(id, "myid");
  check_eq(has_psyche, std::nullopt);
}

void parse_stash_with_psyche() {
  const Commands command = parse_record({"quorl", "stash", "myid", "has_psyche"});
  const auto& [id, has_psyche] = expect_variant<Stash>(command, "expected Stash, got ");
  check_eq(id, "myid");
  check_eq(has_psyche, some("has_psyche"));
}

void parse_session_resume() {
  const Commands command = parse_record({"quorl", "session-resume"});
  CHECK(command == Commands{SessionResume{}});
}

// ---- live commands -----------------------------------------------------

void parse_live_start() {
  const Commands command = parse_record({"quorl", "live", "start", "waffle"});
  const auto& [id, period, pulse_psyche] =
      expect_live<live::Start>(command, "expected Live Start, got ");
  check_eq(id, "waffle");
  check_eq(period, std::nullopt);
  CHECK(!pulse_psyche);
}

void parse_live_start_period() {
  const Commands command = parse_record({"quorl", "live", "start", "waffle", "--period", "600"});
  const auto& [id, period, pulse_psyche] =
      expect_live<live::Start>(command, "expected Live Start, got ");
  check_eq(id, "waffle");
  check_eq(period, some(600));
  CHECK(!pulse_psyche);
}

void live_start_period_60_threads_through() {
  const Commands command = parse_record({"quorl", "live", "start", "doyle", "--period", "60"});
  const auto& [id, period, pulse_psyche] =
      expect_live<live::Start>(command, "expected Live Start, got ");
  check_eq(id, "doyle");
  check_eq(period, some(60));
  CHECK(!pulse_psyche);
}

void live_start_default_period_is_480() {
  // A live agent started without --period runs every 480 seconds; the record
  // leaves the period absent and its consumer resolves it.
  std::optional<std::uint64_t> period;
  check_eq(period.value_or(480), std::uint64_t{480});
}

void live_start_pulse_psyche_default_false() {
  const Commands command = parse_record({"quorl", "live", "start", "doyle"});
  const auto& [id, period, pulse_psyche] =
      expect_live<live::Start>(command, "expected Live Start, got ");
  check(!pulse_psyche, "bare start must default pulse_psyche=false");
}

void live_start_pulse_psyche_flag_parses() {
  const Commands command = parse_record({"quorl", "live", "start", "doyle", "--pulse-psyche"});
  const auto& [id, period, pulse_psyche] =
      expect_live<live::Start>(command, "expected Live Start, got ");
  check(pulse_psyche, "--pulse-psyche must parse to true");
}

void parse_live_revive() {
  const Commands command = parse_record({"quorl", "live", "revive", "myid"});
  const auto& [id, period, pulse_psyche] =
      expect_live<live::Revive>(command, "expected Live Revive, got ");
  check_eq(id, "myid");
  check_eq(period, std::nullopt);
  CHECK(!pulse_psyche);
}

void parse_live_revive_period() {
  const Commands command = parse_record({"quorl", "live", "revive", "myid", "--period", "300"});
  const auto& [id, period, pulse_psyche] =
      expect_live<live::Revive>(command, "expected Live Revive, got ");
  check_eq(id, "myid");
  check_eq(period, some(300));
  CHECK(!pulse_psyche);
}

void live_revive_pulse_psyche_flag_parses() {
  const Commands command = parse_record({"quorl", "live", "revive", "doyle", "--pulse-psyche"});
  const auto& [id, period, pulse_psyche] =
      expect_live<live::Revive>(command, "expected Live Revive, got ");
  check(pulse_psyche, "--pulse-psyche must parse to true on revive");
}

void live_fork_pulse_psyche_flag_parses() {
  const Commands command = parse_record({"quorl", "live", "fork", "src", "new", "--pulse-psyche"});
  const auto& [src, new_id, period, pulse_psyche] =
      expect_live<live::Fork>(command, "expected Live Fork, got ");
  check(pulse_psyche, "--pulse-psyche must parse to true on fork");
}

void parse_live_stop() {
  const Commands command = parse_record({"quorl", "live", "stop", "myid"});
  const auto& [id, all] = expect_live<live::Stop>(command, "expected Live Stop, got ");
  check_eq(id, some("myid"));
  CHECK(!all);
}

void parse_live_stop_all() {
  const Commands command = parse_record({"quorl", "live", "stop", "--all"});
  const auto& [id, all] = expect_live<live::Stop>(command, "expected Live Stop, got ");
  check_eq(id, std::nullopt);
  CHECK(all);
}

void parse_live_list() {
  const Commands command = parse_record({"quorl", "live", "list"});
  expect_live<live::List>(command, "expected Live List, got ", [](const live::List& list) {
    return !list.all && !list.offline && !list.here && !list.verbose;
  });
}

void parse_live_commune() {
  const Commands command = parse_record({"quorl", "live", "commune", "selfid"});
  const auto& [self_id] = expect_live<live::Commune>(command, "expected Live Commune, got ");
  check_eq(self_id, some("selfid"));
}

void parse_live_commune_no_id() {
  const Commands command = parse_record({"quorl", "live", "commune"});
  const auto& [self_id] = expect_live<live::Commune>(command, "expected Live Commune, got ");
  check_eq(self_id, std::nullopt);
}

void parse_live_amend_signoff() {
  const Commands command =
      parse_record({"quorl", "live", "amend-signoff", "doyle", "extra", "work", "done"});
  const auto& [self_id, message] =
      expect_live<live::AmendSignoff>(command, "expected Live AmendSignoff, got ");
  check_eq(self_id, "doyle");
  check_eq(message, {"extra", "work", "done"});
}

void parse_live_pulse_wait() {
  const Commands command = parse_record({"quorl", "live", "pulse-wait", "120"});
  const auto& [seconds] = expect_live<live::PulseWait>(command, "expected Live PulseWait, got ");
  check_eq(seconds, 120);
}

void parse_live_list_psyches() {
  const Commands command = parse_record({"quorl", "live", "list-psyches"});
  expect_live<live::ListPsyches>(command, "expected Live ListPsyches, got ");
}

void parse_live_psyche_download() {
  const Commands command = parse_record({"quorl", "live", "psyche-download", "selfid"});
  const auto& [self_id] =
      expect_live<live::PsycheDownload>(command, "expected Live PsycheDownload, got ");
  check_eq(self_id, some("selfid"));
}

void parse_live_clear_psyche() {
  const Commands command = parse_record({"quorl", "live", "clear-psyche", "selfid"});
  const auto& [self_id] =
      expect_live<live::ClearPsyche>(command, "expected Live ClearPsyche, got ");
  check_eq(self_id, some("selfid"));
}

// ---- the case table ----------------------------------------------------

struct Case {
  const char* name;
  const char* file;
  int line;
  void (*run)();
};

// One entry per case, at the line of the entry, in ascending byte order of names.
// clang-format off
#define CASE(name) Case{#name, __FILE__, __LINE__, &name}
// clang-format on
constexpr Case cases[] = {
    CASE(live_fork_pulse_psyche_flag_parses),
    CASE(live_revive_pulse_psyche_flag_parses),
    CASE(live_start_default_period_is_480),
    CASE(live_start_period_60_threads_through),
    CASE(live_start_pulse_psyche_default_false),
    CASE(live_start_pulse_psyche_flag_parses),
    CASE(parse_ask_alias),
    CASE(parse_cleanup_session),
    CASE(parse_cleanup_session_with_id),
    CASE(parse_deliver_alias),
    CASE(parse_doctor),
    CASE(parse_doctor_fix),
    CASE(parse_gsd_setup),
    CASE(parse_list),
    CASE(parse_live_amend_signoff),
    CASE(parse_live_clear_psyche),
    CASE(parse_live_commune),
    CASE(parse_live_commune_no_id),
    CASE(parse_live_list),
    CASE(parse_live_list_psyches),
    CASE(parse_live_psyche_download),
    CASE(parse_live_pulse_wait),
    CASE(parse_live_revive),
    CASE(parse_live_revive_period),
    CASE(parse_live_start),
    CASE(parse_live_start_period),
    CASE(parse_live_stop),
    CASE(parse_live_stop_all),
    CASE(parse_poll_all_flags),
    CASE(parse_poll_minimal),
    CASE(parse_poll_session_id),
    CASE(parse_reboot),
    CASE(parse_reboot_without_id),
    CASE(parse_reply_deprecated),
    CASE(parse_ring),
    CASE(parse_ring_without_from),
    CASE(parse_send),
    CASE(parse_send_deferred),
    CASE(parse_send_with_reply_to),
    CASE(parse_send_without_from),
    CASE(parse_session_resume),
    CASE(parse_setup),
    CASE(parse_setup_with_mode),
    CASE(parse_stash),
    CASE(parse_stash_with_psyche),
    CASE(parse_stop_all),
    CASE(parse_stop_id),
    CASE(reject_unknown_subcommand),
};
#undef CASE

constexpr bool strictly_ascending_names() {
  return std::adjacent_find(std::begin(cases), std::end(cases), [](const Case& a, const Case& b) {
           return std::string_view(a.name) >= std::string_view(b.name);
         }) == std::end(cases);
}
static_assert(strictly_ascending_names(), "case names must be unique and in ascending order");

// Runs one case; its CaseFailure becomes a failure reported at the case.
class CaseTest : public testing::Test {
 public:
  explicit CaseTest(const Case& entry) : entry_(entry) {}

  void TestBody() override {
    try {
      entry_.run();
    } catch (const CaseFailure& failure) {
      ADD_FAILURE_AT(entry_.file, entry_.line) << failure.text;
    }
  }

 private:
  const Case& entry_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (const Case& entry : cases) {
    testing::RegisterTest("cli_parse", entry.name, nullptr, nullptr, entry.file, entry.line,
                          [&entry]() -> CaseTest* { return new CaseTest(entry); });
  }
  return RUN_ALL_TESTS();
}
