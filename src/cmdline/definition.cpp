/*
 * Looks up subcommands and arguments by exact match, returning a pointer into the command's own
 * spans, or null.
 */
#include "cmdline/definition.hpp"

#include <algorithm>

namespace cmdline {

const Command* Command::find_subcommand(std::string_view word) const {
  for (const Command& sub : subcommands) {
    // Declaration order decides between duplicates.
    if (sub.name == word || std::ranges::find(sub.aliases, word) != sub.aliases.end()) return &sub;
  }
  return nullptr;
}

const Arg* Command::find_arg(std::string_view id) const {
  for (const Arg& arg : args) {
    if (arg.id == id) return &arg;
  }
  return nullptr;
}

}  // namespace cmdline
