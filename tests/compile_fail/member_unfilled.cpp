// A member of the record that no argument fills.
// expect: member_unfilled.cpp:16-17: command 'tool', record Tool: a member is filled by no argument; each member is declared with the argument that fills it
#include <optional>
#include <string>
#include <vector>

#include "cmdline.hpp"

namespace {

struct Tool {
  std::optional<std::string> name;
  bool verbose = false;
};

constexpr cmdline::CommandOf root{cmdline::record<Tool>, {.name = "tool"},
                                  cmdline::option<&Tool::name>()};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  return static_cast<int>(cmdline::parse<root>(args).index());
}
