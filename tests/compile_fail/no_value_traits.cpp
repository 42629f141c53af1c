// A member whose type no value type reads.
// expect: no_value_traits.cpp:19: command 'tool', argument 'when': its member's type has no cmdline::value_traits; specialise it beside the type
#include <optional>
#include <string>
#include <vector>

#include "cmdline.hpp"

namespace {

struct Moment {
  long ticks = 0;
};
struct Tool {
  std::optional<Moment> when;
};

constexpr cmdline::CommandOf root{cmdline::record<Tool>, {.name = "tool"},
                                  cmdline::option<&Tool::when>()};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  return static_cast<int>(cmdline::parse<root>(args).index());
}
