// The round trip of vc's records (vc_round_trip.hpp): the canonical command
// line of a record parses back, with no environment, to an equal record,
// and its diagnostic form is one clean line. Over command lines of every
// command and every kind of argument, some with the environment standing
// for an argument, and over records no command line of those gives.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "vc.hpp"
#include "vc_round_trip.hpp"

namespace {

struct Line {
  std::vector<std::string> words;        // after "vc"
  std::vector<std::string> environment;  // NAME=VALUE
};

TEST(VcRoundTrip, EveryParsedRecordComesBack) {
  const std::vector<Line> lines = {
      // Globals before and after the command, at every depth; counts;
      // repeated -C; optional values.
      {{"init"}, {}},
      {{"-vvv", "-C", "a", "-Cb", "--color", "init", "--bare", "-b", "dev", "repo"}, {}},
      {{"init", "-v", "--verbose", "--color=never", "-C", "/x"}, {}},
      {{"-q", "--trace", "init"}, {}},
      {{"init"}, {"VC_DEFAULT_BRANCH=trunk", "VC_COLOR=always"}},
      // clone: required and optional positionals, a bounded number, the
      // deprecated spelling.
      {{"clone", "u"}, {}},
      {{"clone", "--depth", "1000000", "-b", "dev", "--recursive", "u", "dir"}, {}},
      {{"clone", "--recurse-submodules", "--depth=1", "--", "-u", "-p"}, {}},
      // commit: repeated messages, negation, required unless --amend,
      // environment.
      {{"commit", "-am", "Fix", "-m", "", "--message=-x", "--no-verify"}, {}},
      {{"commit", "--amend", "--no-verify", "--verify"}, {}},
      {{"commit", "--amend"}, {"VC_AUTHOR=me <me@example.org>"}},
      {{"commit", "-m", "m", "--author=-a"}, {}},
      // log: negative numbers, durations, an enum, a trailing list.
      {{"log"}, {}},
      {{"log", "-n", "-1", "--since", "90m", "--format", "oneline", "--graph", "a", "b"}, {}},
      {{"log", "--max-count=0", "--since=2h", "--format=full", "--", "-x", "--"}, {}},
      {{"log", "-n5", "--since", "0s", "--", "--graph"}, {}},
      // remote: its default subcommand, an alias, nested arguments.
      {{"remote"}, {}},
      {{"-v", "remote", "-vCd"}, {}},
      {{"remote", "list"}, {}},
      {{"remote", "add", "-f", "origin", "https://example.org/r"}, {}},
      {{"remote", "add", "--", "-n", "-u"}, {}},
      {{"remote", "rm", "origin"}, {}},
      {{"remote", "remove", "--color=auto", "x"}, {}},
      // push: conflicts kept apart.
      {{"push"}, {}},
      {{"push", "--all", "--tags", "-f", "origin"}, {}},
      {{"push", "--force-with-lease", "origin", "main"}, {}},
      // config: one of a group; an option of two values.
      {{"config", "--get", "user.name"}, {}},
      {{"config", "--set", "user.name", "A B"}, {}},
      {{"config", "--set=-k", "v"}, {}},
      {{"config", "--unset", "k"}, {}},
      {{"config", "-l"}, {}},
      // Hidden and another program's commands.
      {{"debug-dump"}, {}},
      {{"--trace", "debug-dump", "-vv"}, {}},
      {{"foo"}, {}},
      {{"-C", "d", "foo", "--bar", "-v", "baz", ""}, {}},
      {{"foo", "--", "x"}, {}},
  };
  for (const Line& line : lines) {
    std::vector<std::string> words{"vc"};
    words.insert(words.end(), line.words.begin(), line.words.end());
    const cmdline::Environment environment(line.environment);
    const auto parsed = vc_round_trip::parse(words, environment);
    const auto* record = std::get_if<vc::Vc>(&parsed);
    ASSERT_NE(record, nullptr) << ::testing::PrintToString(words) << ": "
                               << std::get<cmdline::Error>(parsed).message;
    EXPECT_EQ(vc_round_trip::problem(*record), std::nullopt) << ::testing::PrintToString(words);
  }
}

TEST(VcRoundTrip, RecordsOfAwkwardValuesComeBack) {
  using namespace std::chrono_literals;
  const auto with = [](vc::Commands command) {
    vc::Vc record;
    record.command = std::move(command);
    return record;
  };
  vc::Commit commit;
  commit.message = {"-", "--", "-m", "--all", "a\nb", "\u00e9"};
  commit.verify = false;
  vc::Commit amend;
  amend.amend = true;
  amend.author = "";
  vc::Log log;
  log.max_count = std::numeric_limits<std::int64_t>::min();
  log.since = 0s;
  log.paths = {"-", "--", ""};
  vc::Log log_full;
  log_full.max_count = std::numeric_limits<std::int64_t>::max();
  log_full.since = 86400s;
  log_full.format = vc::Format::full;
  vc::Clone clone;
  clone.url = "--";
  clone.path = "-";
  clone.depth = 1000000;
  clone.branch = "-b";
  vc::Init init;
  init.path = "--bare";
  init.initial_branch = "";
  vc::remotes::Add add;
  add.name = "--fetch";
  add.url = "-";
  add.fetch = true;
  vc::remotes::Remove remove;
  remove.name = "-h";
  vc::Push push;
  push.remote = "--all";
  push.branch = "-";
  push.force_with_lease = true;
  vc::Config set;
  set.set = {"--get", "v"};
  vc::Config get;
  get.get = "-l";
  cmdline::External other;
  other.name = "foo";
  other.words = {"--help", "-V", "--", ""};
  std::vector<vc::Vc> records = {
      with(commit),
      with(amend),
      with(log),
      with(log_full),
      with(clone),
      with(init),
      with(vc::Remote{add}),
      with(vc::Remote{remove}),
      with(push),
      with(set),
      with(get),
      with(other),
  };
  vc::Vc globals = with(vc::DebugDump{});
  globals.directory = {"-", "--", "a b"};
  globals.verbose = 7;
  globals.color = vc::Color::never;
  globals.trace = true;
  records.push_back(globals);
  vc::Vc quiet = with(vc::Remote{vc::remotes::List{}});
  quiet.quiet = true;
  quiet.color = vc::Color::always;
  records.push_back(quiet);
  for (const vc::Vc& record : records) {
    EXPECT_EQ(vc_round_trip::problem(record), std::nullopt)
        << cmdline::diagnostic_form<vc::root>(record);
  }
}

}  // namespace
