// Command lines of the tests, written as the words after the program name.
#pragma once

#include <string>
#include <vector>

namespace quorl::test {

// The argument vector `quorl WORDS...`.
inline std::vector<std::string> command_line(const std::vector<std::string>& words) {
  std::vector<std::string> args{"quorl"};
  args.insert(args.end(), words.begin(), words.end());
  return args;
}

// `quorl WORDS...` as a failure message names it; an empty word as ''.
inline std::string shown(const std::vector<std::string>& words) {
  std::string out = "quorl";
  for (const std::string& word : words) {
    out += ' ';
    out += word.empty() ? std::string("''") : word;
  }
  return out;
}

}  // namespace quorl::test
