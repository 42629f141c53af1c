// A subcommand whose alias is another subcommand's name.
// expect: subcommand_name_taken.cpp:20: command 'tool', subcommand 'halt': its name or an alias is 'help' or another subcommand's
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cmdline.hpp"

namespace {

struct Stop {};
struct Halt {};
struct Tool {
  std::variant<Stop, Halt> command;
};

constexpr std::string_view halt_aliases[] = {"stop"};
constexpr cmdline::CommandOf stop{cmdline::record<Stop>, {.name = "stop"}};
constexpr cmdline::CommandOf halt{cmdline::record<Halt>, {.name = "halt", .aliases = halt_aliases}};
constexpr auto commands = cmdline::subcommands(stop, halt);
constexpr cmdline::CommandOf root{cmdline::record<Tool>,
                                  {.name = "tool", .subcommand_required = true},
                                  cmdline::choice(&Tool::command, commands)};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  return static_cast<int>(cmdline::parse_record<root>(args).index());
}
