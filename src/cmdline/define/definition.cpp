/*
 * Look-ups by linear scan: the inline ones in the header fall back on them when a list has no
 * index, and the search by id is a scan for every list.
 */
#include "cmdline/define/definition.hpp"

#include <algorithm>

namespace cmdline {

int Command::scan_subcommands(std::string_view word) const {
  for (std::size_t i = 0; i < subcommands.size(); ++i) {
    const Command& sub = subcommands[i];
    // An alias gives the same position as the name; the first match in declaration order wins.
    if (sub.name == word || std::ranges::find(sub.aliases, word) != sub.aliases.end() ||
        std::ranges::find(sub.visible_aliases, word) != sub.visible_aliases.end()) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool Command::takes_external() const {
  return external_subcommands ||
         std::ranges::any_of(subcommands, [](const Command& sub) { return sub.takes_external(); });
}

const Arg* Command::find_arg(std::string_view id) const {
  for (const Arg& arg : args) {
    if (arg.id == id) return &arg;
  }
  return nullptr;
}

int Command::scan_spellings(std::string_view spelling) const {
  // This target is no position in `args`, so a caller must test for it before indexing.
  if (spelling == "--help" || spelling == "-h") return help_target;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Arg& arg = args[i];
    if (arg.is_positional()) continue;
    if ((!arg.long_name.empty() && arg.long_name == spelling) ||
        (arg.short_name != '\0' && spelling.size() == 2 && spelling[0] == '-' &&
         spelling[1] == arg.short_name)) {
      return static_cast<int>(i);
    }
    // The offset keeps which spelling matched: for argument 3, a negation returns 0x4003 and a
    // deprecated spelling 0x8003, which `spelling_of` subtracts back to 3.
    if (!arg.negation.empty() && arg.negation == spelling) {
      return static_cast<int>(negation_target + i);
    }
    if (!arg.deprecated.empty() && arg.deprecated == spelling) {
      return static_cast<int>(deprecated_target + i);
    }
  }
  return -1;
}

}  // namespace cmdline
