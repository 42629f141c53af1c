// Two arguments that fill one member, and so share its name as their id.
// expect: member_filled_twice.cpp:17: command 'tool', argument 'name': it fills the member that argument 'name' fills
#include <optional>
#include <string>
#include <vector>

#include "cmdline.hpp"

namespace {

struct Tool {
  std::optional<std::string> name;
};

constexpr cmdline::CommandOf root{cmdline::record<Tool>, {.name = "tool"},
                                  cmdline::option<&Tool::name>(),
                                  cmdline::option<&Tool::name>("--title")};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  return static_cast<int>(cmdline::parse_record<root>(args).index());
}
