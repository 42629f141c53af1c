// A default that does not parse as its argument's type.
// expect: bad_default.cpp:22: command 'tool run', argument 'timeout': the default '5x' does not parse as an unsigned 64-bit integer
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "cmdline.hpp"

namespace {

struct Run {
  std::string id;
  std::uint64_t timeout = 0;
};
struct Tool {
  std::variant<Run> command;
};

constexpr cmdline::CommandOf run{cmdline::record<Run>, {.name = "run", .about = "Runs"},
                                 cmdline::positional<&Run::id>().make_required(),
                                 cmdline::option<&Run::timeout>().with_default("5x")};
constexpr auto commands = cmdline::subcommands(run);
constexpr cmdline::CommandOf root{cmdline::record<Tool>,
                                  {.name = "tool", .subcommand_required = true},
                                  cmdline::choice(&Tool::command, commands)};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  return static_cast<int>(cmdline::parse<root>(args).index());
}
