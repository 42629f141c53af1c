// What the golden-file tests of help share (golden_test.cpp for quorl,
// vc/help_golden_test.cpp for vc): the walk over every command level, help
// on narrow terminals, and the comparison of a directory of files with the
// texts they must hold. With QUORL_UPDATE_GOLDEN set in the environment the
// files are rewritten instead.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cmdline/fail/error.hpp"
#include "cmdline/output/doc.hpp"
#include "cmdline/output/help.hpp"
#include "cmdline/output/text.hpp"

namespace golden_files {

namespace fs = std::filesystem;

struct Golden {
  std::string file;               // below its directory
  std::vector<std::string> args;  // the whole argument vector
  std::string text;               // what the file must hold
};

inline std::string joined(const std::vector<std::string>& words, std::string_view separator) {
  std::string out;
  for (const std::string& word : words) {
    if (!out.empty()) out += separator;
    out += word;
  }
  return out;
}

// Help: the top level, every command below it, and `help` at every level
// that has subcommands.
inline void collect_help(const cmdline::Command& command, const std::vector<std::string>& path,
                         std::vector<Golden>& out) {
  std::vector<std::string> args = path;
  args.emplace_back("--help");
  out.push_back({joined(path, ".") + ".txt", args, {}});
  if (command.subcommands.empty()) return;
  std::vector<std::string> help_path = path;
  help_path.emplace_back("help");
  std::vector<std::string> help_args = help_path;
  help_args.emplace_back("help");
  out.push_back({joined(help_path, ".") + ".txt", help_args, {}});
  for (const cmdline::Command& sub : command.subcommands) {
    std::vector<std::string> sub_path = path;
    sub_path.emplace_back(sub.name);
    collect_help(sub, sub_path, out);
  }
}

// Two spaces, the widest label (global options' included), two spaces and
// thirty columns of text: the narrowest width that keeps the descriptions
// of `command` beside their labels.
inline std::size_t side_by_side_width(const cmdline::Command& command, std::string_view path,
                                      const cmdline::Command* root) {
  const cmdline::CommandDoc doc = cmdline::describe(command, path, root);
  std::size_t widest = 0;
  for (const cmdline::SubcommandDoc& sub : doc.subcommands) {
    widest = std::max(widest, cmdline::text::columns(sub.name));
  }
  for (const auto* list : {&doc.positionals, &doc.options, &doc.global_options}) {
    for (const cmdline::ArgumentDoc& arg : *list) {
      widest = std::max(widest, cmdline::text::columns(cmdline::plain(arg.label)));
    }
  }
  return 2 + widest + 2 + 30;
}

// The stem of the files of the help `args` ask for: the words before
// `--help` (`quorl.poll.`), and `short.` after them for `-h`.
inline std::string help_stem(const std::vector<std::string>& args) {
  return joined(std::vector<std::string>(args.begin(), args.end() - 1), ".") +
         (args.back() == "-h" ? ".short." : ".");
}

// The goldens of `help`, which `args` asked for, on a terminal narrower
// than 100 columns: at 40, 60 and 80 columns and at its side-by-side width,
// plain and styled (`quorl.poll.40.styled.txt`).
inline void add_narrow(std::vector<Golden>& out, const std::vector<std::string>& args,
                       const cmdline::Error& help, const cmdline::Command* root = nullptr) {
  const std::string stem = help_stem(args);
  std::vector<std::size_t> widths = {40, 60, 80};
  widths.push_back(side_by_side_width(*help.command, help.path, root));
  for (const std::size_t width : widths) {
    for (const bool styled : {false, true}) {
      const cmdline::Layout layout{.width = width,
                                   .style = styled ? cmdline::terminal_style : cmdline::Style{}};
      out.push_back({stem + std::to_string(width) + (styled ? ".styled.txt" : ".txt"), args,
                     cmdline::display(help, layout) + "\n"});
    }
  }
}

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool updating() {
  const char* update = std::getenv("QUORL_UPDATE_GOLDEN");  // NOLINT(concurrency-mt-unsafe)
  return update != nullptr && *update != '\0';
}

// Checks (or, when updating, writes) every file of `dir`: exactly the
// goldens, and no other .txt file.
inline void check_directory(const fs::path& dir, const std::vector<Golden>& goldens) {
  std::set<std::string> expected;
  for (const Golden& golden : goldens) expected.insert(golden.file);
  ASSERT_EQ(expected.size(), goldens.size()) << "two goldens share a file name in " << dir;
  if (updating()) fs::create_directories(dir);
  ASSERT_TRUE(fs::is_directory(dir)) << dir << " is missing; create it with tools/update-golden";

  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".txt" || expected.contains(name)) continue;
    if (updating()) {
      fs::remove(entry.path());
    } else {
      ADD_FAILURE() << (dir / name) << " belongs to no command line; remove it, or run "
                    << "tools/update-golden";
    }
  }
  for (const Golden& golden : goldens) {
    const fs::path path = dir / golden.file;
    if (updating()) {
      std::ofstream(path, std::ios::binary | std::ios::trunc) << golden.text;
      continue;
    }
    const std::string stored = read_file(path);
    // GoogleTest shows a line diff of the two texts (- stored, + now).
    EXPECT_EQ(stored, golden.text)
        << path << " differs from `" << joined(golden.args, " ") << "`.\n"
        << "If the change is intended, run tools/update-golden and review the diff.";
  }
}

}  // namespace golden_files
