// The help texts of a few representative commands, byte for byte against
// files under tests/golden/. Each file holds the help followed by one
// newline, exactly what `quorl ... --help` prints; tools/update-golden
// rewrites them from a built front end.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli.hpp"

namespace {

struct Golden {
  std::string_view file;           // under the golden directory
  std::vector<std::string> words;  // between "quorl" and "--help"
};

// Keep in step with the list in tools/update-golden.
const std::vector<Golden> kGoldens = {
    {"quorl.txt", {}},
    {"live.txt", {"live"}},
    {"poll.txt", {"poll"}},
    {"new-alarm.txt", {"new-alarm"}},
    {"_echo-commune.txt", {"_echo-commune"}},
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (text.ends_with('\n')) lines.emplace_back();
  return lines;
}

// A line diff of `before` and `after`: changed lines marked '-' and '+',
// with two lines of context around each change.
std::string line_diff(const std::string& before, const std::string& after) {
  const std::vector<std::string> a = lines_of(before);
  const std::vector<std::string> b = lines_of(after);
  // common[i][j]: length of the longest common subsequence of a[i..] and b[j..].
  std::vector<std::vector<std::size_t>> common(a.size() + 1,
                                               std::vector<std::size_t>(b.size() + 1, 0));
  for (std::size_t i = a.size(); i-- > 0;) {
    for (std::size_t j = b.size(); j-- > 0;) {
      common[i][j] =
          a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  std::vector<std::string> script;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && j < b.size() && a[i] == b[j]) {
      script.push_back(" " + a[i++]);
      ++j;
    } else if (i < a.size() && (j == b.size() || common[i + 1][j] >= common[i][j + 1])) {
      script.push_back("-" + a[i++]);
    } else {
      script.push_back("+" + b[j++]);
    }
  }
  constexpr std::size_t context = 2;
  std::string out;
  bool skipped = false;
  for (std::size_t k = 0; k < script.size(); ++k) {
    const std::size_t from = k >= context ? k - context : 0;
    const std::size_t to = std::min(script.size(), k + context + 1);
    const bool near_change = std::any_of(script.begin() + static_cast<std::ptrdiff_t>(from),
                                         script.begin() + static_cast<std::ptrdiff_t>(to),
                                         [](const std::string& line) { return line[0] != ' '; });
    if (!near_change) {
      skipped = true;
      continue;
    }
    if (skipped || out.empty()) out += "@@\n";
    skipped = false;
    out += script[k] + "\n";
  }
  return out;
}

TEST(GoldenHelp, MatchesTheCommittedTexts) {
  for (const Golden& golden : kGoldens) {
    std::vector<std::string> args{"quorl"};
    args.insert(args.end(), golden.words.begin(), golden.words.end());
    args.emplace_back("--help");
    SCOPED_TRACE(std::string(golden.file));

    const auto result = quorl::parse_command_line(args);
    const auto* error = std::get_if<quorl::ParseError>(&result);
    ASSERT_NE(error, nullptr);
    ASSERT_EQ(cmdline::kind_name(error->kind),
              cmdline::kind_name(quorl::ParseErrorKind::HelpRequested));
    const std::string rendered = error->message + "\n";

    const std::string path = std::string(QUORL_GOLDEN_DIR) + "/" + std::string(golden.file);
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
      ADD_FAILURE() << "cannot read " << path << "; create it with tools/update-golden";
      continue;
    }
    const std::string stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(stored == rendered)
        << "the help differs from " << path << " (- stored, + rendered):\n"
        << line_diff(stored, rendered)
        << "If the change is intended, regenerate the files with tools/update-golden [QUORL] "
           "(QUORL defaults to build/default/quorl) and review the diff.";
  }
}

}  // namespace
