// Reading a value of the quorl grammar as another type than the one its
// argument declares is a programming fault and aborts loudly.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "quorl/cli.hpp"
#include "cmdline/read/parser.hpp"

namespace {

// Parses valid command lines and then reads one argument from each with an accessor that does not
// fit its declared type, expecting the process to abort with a message that names the argument.
// `As` stands in the table for the accessor's template argument, which must be fixed at compile
// time; `read_as` turns it into the matching call.
enum class As { text, u64, u32, path, flag, list };

void read_as(const quorl::MatchSet& matches, std::string_view id, As as) {
  switch (as) {
    case As::text:
      (void)matches.get_one<std::string>(id);
      break;
    case As::u64:
      (void)matches.get_one<std::uint64_t>(id);
      break;
    case As::u32:
      (void)matches.get_one<std::uint32_t>(id);
      break;
    case As::path:
      (void)matches.get_one<std::filesystem::path>(id);
      break;
    case As::flag:
      (void)matches.get_one<bool>(id);
      break;
    case As::list:
      (void)matches.get_many(id);
      break;
  }
}

TEST(GrammarAccessDeathTest, ReadingAValueAsAnotherTypeAborts) {
  // The child process runs the test binary anew instead of only forking, which is slower but holds
  // up when other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Row {
    std::vector<std::string> args;
    std::string_view id;
    As as;
  };
  // The rows for `timeout` and `once` do not give the option: the mismatch is caught without a
  // typed value.
  const Row rows[] = {
      {{"quorl", "poll", "me"}, "timeout", As::text},
      {{"quorl", "poll", "me", "--pulse-interval", "5"}, "pulse_interval", As::u32},
      {{"quorl", "poll", "me"}, "once", As::text},
      {{"quorl", "new-alarm", "me", "5m", "--message-file", "f"}, "message_file", As::text},
      {{"quorl", "new-alarm", "me", "5m", "hi"}, "message", As::text},
      {{"quorl", "new-alarm", "me", "5m"}, "self_id", As::list},
      {{"quorl", "_psyche-wrapper", "me", "1", "2", "s"}, "gen", As::u64},
      {{"quorl", "live", "pulse-wait", "5"}, "seconds", As::path},
      {{"quorl", "live", "stop", "--all"}, "all", As::u64},
  };
  const quorl::CommandTree built = quorl::build_command_tree();
  const quorl::Command& tree = built.root();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args[1] + " " + std::string(row.id));
    auto parsed = cmdline::parse(tree, row.args);
    ASSERT_TRUE(std::holds_alternative<quorl::MatchSet>(parsed));
    // Arguments belong to the innermost command: `poll` takes one step down, `live stop` two.
    quorl::MatchSet matches = std::get<quorl::MatchSet>(std::move(parsed));
    while (auto sub = matches.take_subcommand()) matches = std::move(sub->matches);
    // Only the child process dies, so the loop goes on with the next row.
    EXPECT_DEATH(read_as(matches, row.id, row.as),
                 "Mismatch between definition and access of `" + std::string(row.id) + "`");
  }
}

}  // namespace
