// A subcommand declared without the record it fills.
// expect: subcommand_without_record.cpp:20-22: command 'tool', subcommand 'stop': it has no record; declare it with cmdline::CommandOf
#include <string>
#include <variant>
#include <vector>

#include "cmdline.hpp"

namespace {

struct Start {};
struct Stop {};
struct Tool {
  std::variant<Start, Stop> command;
};

constexpr cmdline::CommandOf start{cmdline::record<Start>, {.name = "start"}};
constexpr cmdline::Command stop{.name = "stop"};
constexpr auto commands = cmdline::subcommands(start, stop);
constexpr cmdline::CommandOf root{cmdline::record<Tool>,
                                  {.name = "tool", .subcommand_required = true},
                                  cmdline::choice(&Tool::command, commands)};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  return static_cast<int>(cmdline::parse<root>(args).index());
}
