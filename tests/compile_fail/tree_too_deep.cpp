// A tree of commands deeper than the checks follow: nine levels.
// expect: tree_too_deep.cpp:22: command 'n1 n2 n3 n4 n5 n6 n7 n8': the tree is deeper than the checks follow
#include <string>
#include <variant>
#include <vector>

#include "cmdline.hpp"

// Level N: a record holding the record of level N + 1, and its command.
#define LEVEL(N, M)                                                                \
  struct R##N {                                                                    \
    std::variant<R##M> command;                                                    \
  };                                                                               \
  constexpr auto l##N = cmdline::subcommands(c##M);                                \
  constexpr cmdline::CommandOf c##N{cmdline::record<R##N>,                         \
                                    {.name = "n" #N, .subcommand_required = true}, \
                                    cmdline::choice(&R##N::command, l##N)};

namespace {

struct R9 {};
constexpr cmdline::CommandOf c9{cmdline::record<R9>, {.name = "n9"}};
LEVEL(8, 9)
LEVEL(7, 8)
LEVEL(6, 7)
LEVEL(5, 6)
LEVEL(4, 5)
LEVEL(3, 4)
LEVEL(2, 3)
LEVEL(1, 2)

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  return static_cast<int>(cmdline::parse_record<c1>(args).index());
}
