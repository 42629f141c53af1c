// Two arguments spelled alike.
// expect: spelling_taken.cpp:25: command 'tool run', argument 'quiet': its spelling '-v' is also that of argument 'verbose'
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "cmdline.hpp"

namespace {

struct Run {
  std::string id;
  bool verbose = false;
  bool quiet = false;
};
struct Tool {
  std::variant<Run> command;
};

constexpr cmdline::CommandOf run{cmdline::record<Run>,
                                 {.name = "run", .about = "Runs"},
                                 cmdline::positional<&Run::id>().make_required(),
                                 cmdline::flag<&Run::verbose>().with_short('v'),
                                 cmdline::flag<&Run::quiet>().with_short('v')};
constexpr auto commands = cmdline::subcommands(run);
constexpr cmdline::CommandOf root{cmdline::record<Tool>,
                                  {.name = "tool", .subcommand_required = true},
                                  cmdline::choice(&Tool::command, commands)};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  return static_cast<int>(cmdline::parse<root>(args).index());
}
