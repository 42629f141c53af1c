// A bounded number's default outside its range.
// expect: bounded_default_out_of_range.cpp:24: command 'tool run', argument 'jobs': the default '0' is out of the range 1 to 64
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "cmdline.hpp"

namespace {

struct Run {
  std::string id;
  std::uint32_t jobs = 1;
};
struct Tool {
  std::variant<Run> command;
};

constexpr cmdline::CommandOf run{
    cmdline::record<Run>,
    {.name = "run", .about = "Runs"},
    cmdline::positional<&Run::id>().make_required(),
    cmdline::option<&Run::jobs, cmdline::bounded<std::uint32_t, 1, 64>>().with_default("0")};
constexpr auto commands = cmdline::subcommands(run);
constexpr cmdline::CommandOf root{cmdline::record<Tool>,
                                  {.name = "tool", .subcommand_required = true},
                                  cmdline::choice(&Tool::command, commands)};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  return static_cast<int>(cmdline::parse<root>(args).index());
}
