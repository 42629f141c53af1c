// The argument vectors of the parse suite (tests/cli_parse.cpp), as one
// constant table for the benchmarks and the instruction-count driver.
//
// The suite has 48 cases; 47 of them parse a vector. The 48th,
// `live_start_default_period_is_480`, parses nothing (it resolves an absent
// period to its default), so it has no vector here. The table keeps the
// suite's order and names; `reject_unknown_subcommand` is the one vector
// that must fail.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorl::bench {

// Turns short word lists into compile-time table entries and into the owned strings a parser
// takes. `parses` builds an entry that is expected to succeed, and `fails` builds the same entry
// and flips its expectation; both fill `case_vectors`, whose names and words are views of string
// literals. A consumer walks the table, calls `args()` for an owned copy of one entry's words and
// compares the parse with `must_fail`. `new_alarm_with_words` stands apart: its length is chosen
// at run time and may exceed the fixed capacity below, so it returns a vector of strings directly.
inline constexpr std::size_t max_case_words = 8;

// An aggregate of views that owns no text: whatever `name` and `words` refer to must outlive the
// entry, which string literals do. It has to stay usable in constant expressions, because the
// table is built at compile time.
struct CaseVector {
  std::string_view name;
  bool must_fail = false;
  // How many leading elements of `words` are in use. The slots after them are empty views, which
  // could not be told from real empty arguments without this count.
  std::size_t size = 0;
  std::array<std::string_view, max_case_words> words{};

  // The vector as `parse_command_line` takes it.
  [[nodiscard]] std::vector<std::string> args() const {
    // Copies the used prefix only: `parse_doctor` has size 2, so the result is {"quorl", "doctor"}
    // and the six unused slots do not reach the parser as empty arguments. The iterator-range
    // constructor is what allows the explicit conversion from string_view to string.
    return {words.begin(), words.begin() + static_cast<std::ptrdiff_t>(size)};
  }
};

// The words are given as argv would hold them, program name first, and their count becomes `size`.
template <class... Words>
constexpr CaseVector parses(std::string_view name, Words... words) {
  // The longest entries have seven words, so one slot is spare. A vector of more than eight words
  // stops the build here until `max_case_words` is raised.
  static_assert(sizeof...(Words) <= max_case_words);
  return CaseVector{.name = name,
                    .must_fail = false,
                    .size = sizeof...(Words),
                    .words = {std::string_view(words)...}};
}

// Goes through `parses` so that packing and the capacity check are written once; only the
// expectation differs.
template <class... Words>
constexpr CaseVector fails(std::string_view name, Words... words) {
  CaseVector entry = parses(name, words...);
  entry.must_fail = true;
  return entry;
}

// clang-format off
inline constexpr std::array case_vectors = {
    parses("live_fork_pulse_psyche_flag_parses", "quorl", "live", "fork", "src", "new", "--pulse-psyche"),
    parses("live_revive_pulse_psyche_flag_parses", "quorl", "live", "revive", "doyle", "--pulse-psyche"),
    parses("live_start_period_60_threads_through", "quorl", "live", "start", "doyle", "--period", "60"),
    parses("live_start_pulse_psyche_default_false", "quorl", "live", "start", "doyle"),
    parses("live_start_pulse_psyche_flag_parses", "quorl", "live", "start", "doyle", "--pulse-psyche"),
    parses("parse_ask_alias", "quorl", "ask", "target", "from"),
    parses("parse_cleanup_session", "quorl", "cleanup-session"),
    parses("parse_cleanup_session_with_id", "quorl", "cleanup-session", "sess123"),
    parses("parse_deliver_alias", "quorl", "deliver", "target", "from"),
    parses("parse_doctor", "quorl", "doctor"),
    parses("parse_doctor_fix", "quorl", "doctor", "--fix"),
    parses("parse_gsd_setup", "quorl", "gsd-setup"),
    parses("parse_list", "quorl", "list"),
    parses("parse_live_amend_signoff", "quorl", "live", "amend-signoff", "doyle", "extra", "work", "done"),
    parses("parse_live_clear_psyche", "quorl", "live", "clear-psyche", "selfid"),
    parses("parse_live_commune", "quorl", "live", "commune", "selfid"),
    parses("parse_live_commune_no_id", "quorl", "live", "commune"),
    parses("parse_live_list", "quorl", "live", "list"),
    parses("parse_live_list_psyches", "quorl", "live", "list-psyches"),
    parses("parse_live_psyche_download", "quorl", "live", "psyche-download", "selfid"),
    parses("parse_live_pulse_wait", "quorl", "live", "pulse-wait", "120"),
    parses("parse_live_revive", "quorl", "live", "revive", "myid"),
    parses("parse_live_revive_period", "quorl", "live", "revive", "myid", "--period", "300"),
    parses("parse_live_start", "quorl", "live", "start", "waffle"),
    parses("parse_live_start_period", "quorl", "live", "start", "waffle", "--period", "600"),
    parses("parse_live_stop", "quorl", "live", "stop", "myid"),
    parses("parse_live_stop_all", "quorl", "live", "stop", "--all"),
    parses("parse_poll_all_flags", "quorl", "poll", "myid", "listen", "--setup", "--live", "--psyche"),
    parses("parse_poll_minimal", "quorl", "poll", "myid"),
    parses("parse_poll_session_id", "quorl", "poll", "myid", "--session-id", "abc-123-uuid"),
    parses("parse_reboot", "quorl", "reboot", "myid"),
    parses("parse_reboot_without_id", "quorl", "reboot"),
    parses("parse_reply_deprecated", "quorl", "reply", "sender", "myid"),
    parses("parse_ring", "quorl", "ring", "target", "from"),
    parses("parse_ring_without_from", "quorl", "ring", "target"),
    parses("parse_send", "quorl", "send", "target", "from"),
    parses("parse_send_deferred", "quorl", "send", "target", "from", "--deferred"),
    parses("parse_send_with_reply_to", "quorl", "send", "target", "--reply-to", "myid"),
    parses("parse_send_without_from", "quorl", "send", "target"),
    parses("parse_session_resume", "quorl", "session-resume"),
    parses("parse_setup", "quorl", "setup", "testid"),
    parses("parse_setup_with_mode", "quorl", "setup", "testid", "wait"),
    parses("parse_stash", "quorl", "stash", "myid"),
    parses("parse_stash_with_psyche", "quorl", "stash", "myid", "has_psyche"),
    parses("parse_stop_all", "quorl", "stop", "--all"),
    parses("parse_stop_id", "quorl", "stop", "myid"),
    fails("reject_unknown_subcommand", "quorl", "foobar"),
};
// clang-format on

static_assert(case_vectors.size() == 47, "one vector per parsing case of the suite");

// `quorl new-alarm me 5m w1 ... wN`: a trailing list of `words` words.
inline std::vector<std::string> new_alarm_with_words(std::size_t words) {
  // These four words come before the list, so `words` = 0 still gives a complete command with an
  // empty trailing list.
  std::vector<std::string> args{"quorl", "new-alarm", "me", "5m"};
  // Room for the whole line at once: 1000 words make 1004 strings, and the loop then never has to
  // move the ones already stored.
  args.reserve(args.size() + words);
  // Counting starts at 1, and `insert(0, 1, 'w')` puts one 'w' in front of the digits: i = 12
  // gives "w12". The words differ from each other and none begins with a dash.
  for (std::size_t i = 1; i <= words; ++i) args.push_back(std::to_string(i).insert(0, 1, 'w'));
  return args;
}

}  // namespace quorl::bench
