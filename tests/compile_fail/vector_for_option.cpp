// A std::vector member for an option given once.
// expect: vector_for_option.cpp:15: command 'tool', argument 'tags': a std::vector holds a repeated option, an option of several values or a trailing list
#include <string>
#include <vector>

#include "cmdline.hpp"

namespace {

struct Tool {
  std::vector<std::string> tags;
};

constexpr cmdline::CommandOf root{cmdline::record<Tool>, {.name = "tool"},
                                  cmdline::option<&Tool::tags>()};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  auto parsed = cmdline::parse<root>(args);
  if (parsed.index() != 0) return 2;
  return static_cast<int>(cmdline::to_record<root>(std::get<0>(parsed)).index());
}
