// A plain member for an option that may be absent and has no default.
// expect: plain_for_optional.cpp:16: command 'tool', argument 'level': it may be absent, so its member is a std::optional, unless it has a default
#include <cstdint>
#include <string>
#include <vector>

#include "cmdline.hpp"

namespace {

struct Tool {
  std::uint32_t level = 0;
};

constexpr cmdline::CommandOf root{cmdline::record<Tool>, {.name = "tool"},
                                  cmdline::option<&Tool::level>()};

}  // namespace

int main() {
  const auto line = cmdline::to_argv<root>("tool", Tool{});
  return static_cast<int>(line.index());
}
