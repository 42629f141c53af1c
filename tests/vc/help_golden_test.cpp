// The help of vc, byte for byte against files under tests/golden/vc/, as
// quorl's is in golden_test.cpp:
//
//   help/    the help of every command level, the hidden debug-dump and
//            `help` itself included; `vc.remote.add.txt` holds what
//            `vc remote add --help` prints.
//   narrow/  the help of a few commands on terminals narrower than 100
//            columns, plain and styled (`vc.log.40.styled.txt` for
//            `vc log --help` at 40 columns in colour).
//
// The failures of vc, which need its front end (the environment, response
// files, programs on PATH), are compared by front_end_test.py.
//
// With QUORL_UPDATE_GOLDEN set in the environment the tests rewrite the files
// instead (tools/update-golden does that); review the diff before keeping it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cmdline/output/doc.hpp"
#include "cmdline/output/help.hpp"
#include "cmdline/output/text.hpp"
#include "cmdline/read/parser.hpp"
#include "vc.hpp"

namespace {

namespace fs = std::filesystem;

struct Golden {
  std::string file;               // below its directory
  std::vector<std::string> args;  // the whole argument vector
  std::string text;               // what the file must hold
};

std::string joined(const std::vector<std::string>& words, std::string_view separator) {
  std::string out;
  for (const std::string& word : words) {
    if (!out.empty()) out += separator;
    out += word;
  }
  return out;
}

// The help `args` ask for; a failure of the test when they ask for none.
const cmdline::Error* help_of(const std::vector<std::string>& args,
                              std::variant<cmdline::MatchSet, cmdline::Error>& result) {
  result = cmdline::parse(vc::root, args);
  const auto* error = std::get_if<cmdline::Error>(&result);
  if (error == nullptr || error->command == nullptr ||
      error->kind != cmdline::ErrorKind::HelpRequested) {
    ADD_FAILURE() << joined(args, " ") << " asks for no help";
    return nullptr;
  }
  return error;
}

// Help: the top level, every command below it (hidden ones too), and `help`
// at every level that has subcommands.
void collect_help(const cmdline::Command& command, const std::vector<std::string>& path,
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

std::vector<Golden> help_goldens() {
  std::vector<Golden> goldens;
  collect_help(vc::root, {"vc"}, goldens);
  for (Golden& golden : goldens) {
    std::variant<cmdline::MatchSet, cmdline::Error> result;
    if (const cmdline::Error* help = help_of(golden.args, result)) {
      golden.text = cmdline::display(*help) + "\n";
    }
  }
  return goldens;
}

// Help on a terminal narrower than 100 columns: each command at 40, 60 and
// 80 columns, and at the narrowest width that keeps its descriptions beside
// their labels.
const std::vector<std::vector<std::string>> kNarrowHelp = {
    {"vc", "--help"},
    {"vc", "commit", "--help"},
    {"vc", "log", "--help"},
    {"vc", "remote", "--help"},
};

// Two spaces, the widest label (the global options' included), two spaces
// and thirty columns of text.
std::size_t side_by_side_width(const cmdline::Command& command, std::string_view path) {
  const cmdline::CommandDoc doc = cmdline::describe(command, path, &vc::root);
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

std::vector<Golden> narrow_goldens() {
  std::vector<Golden> goldens;
  for (const std::vector<std::string>& args : kNarrowHelp) {
    std::variant<cmdline::MatchSet, cmdline::Error> result;
    const cmdline::Error* help = help_of(args, result);
    if (help == nullptr) continue;
    const std::string stem =
        joined(std::vector<std::string>(args.begin(), args.end() - 1), ".") + ".";
    std::vector<std::size_t> widths = {40, 60, 80};
    widths.push_back(side_by_side_width(*help->command, help->path));
    for (const std::size_t width : widths) {
      for (const bool styled : {false, true}) {
        const cmdline::Layout layout{.width = width,
                                     .style = styled ? cmdline::terminal_style : cmdline::Style{}};
        goldens.push_back({stem + std::to_string(width) + (styled ? ".styled.txt" : ".txt"), args,
                           cmdline::display(*help, layout) + "\n"});
      }
    }
  }
  return goldens;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool updating() {
  const char* update = std::getenv("QUORL_UPDATE_GOLDEN");  // NOLINT(concurrency-mt-unsafe)
  return update != nullptr && *update != '\0';
}

// Checks (or, when updating, writes) every file of `dir`: exactly the
// goldens, and no other .txt file.
void check_directory(const fs::path& dir, const std::vector<Golden>& goldens) {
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
    EXPECT_EQ(read_file(path), golden.text)
        << path << " differs from `" << joined(golden.args, " ") << "`.\n"
        << "If the change is intended, run tools/update-golden and review the diff.";
  }
}

const fs::path kGoldenDir = VC_GOLDEN_DIR;

TEST(VcGolden, HelpOfEveryCommandLevel) { check_directory(kGoldenDir / "help", help_goldens()); }

TEST(VcGolden, HelpOnNarrowTerminals) { check_directory(kGoldenDir / "narrow", narrow_goldens()); }

// The walk reaches every level: a command left out of it cannot go
// unnoticed.
TEST(VcGolden, HelpCoversTheWholeTree) {
  std::set<std::string> files;
  for (const Golden& golden : help_goldens()) files.insert(golden.file);
  const std::set<std::string> levels = {
      "vc.txt",
      "vc.help.txt",
      "vc.init.txt",
      "vc.clone.txt",
      "vc.commit.txt",
      "vc.log.txt",
      "vc.remote.txt",
      "vc.remote.help.txt",
      "vc.remote.add.txt",
      "vc.remote.remove.txt",
      "vc.remote.list.txt",
      "vc.push.txt",
      "vc.config.txt",
      "vc.debug-dump.txt",
  };
  EXPECT_EQ(files, levels);
}

// The help text with each line break and the indentation after it as one
// space: what it says, however it is wrapped.
std::string flattened(std::string_view text) {
  std::string out;
  bool space = false;
  for (const char c : text) {
    if (c == ' ' || c == '\n') {
      space = true;
      continue;
    }
    if (space && !out.empty()) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// What the goldens must keep saying, whatever they are regenerated to: the
// global options under their heading at every level, and the facts each
// command's help states; nothing hidden shown.
TEST(VcGolden, HelpStatesWhatItMust) {
  const std::vector<Golden> goldens = help_goldens();
  for (const Golden& golden : goldens) {
    const std::string text = flattened(golden.text);
    SCOPED_TRACE(golden.file);
    EXPECT_NE(golden.text.find("\nGlobal Options:\n"), std::string::npos);
    for (const std::string_view global :
         {"-C <DIR>", "-v, --verbose", "-q, --quiet",
          "--color[=<WHEN>] When to colour the output [env: VC_COLOR] [default: auto] "
          "[possible values: auto, always, never]"}) {
      EXPECT_NE(text.find(global), std::string::npos) << global;
    }
    for (const std::string_view hidden : {"--trace", "--recursive"}) {
      EXPECT_EQ(text.find(hidden), std::string::npos) << hidden;
    }
    if (golden.file != "vc.debug-dump.txt") {
      EXPECT_EQ(text.find("debug-dump"), std::string::npos);
    }
  }
  struct Fact {
    std::string_view file;
    std::string_view text;
  };
  const Fact facts[] = {
      {"vc.init.txt",
       "-b, --initial-branch <NAME> The name of the first branch [env: VC_DEFAULT_BRANCH] "
       "[default: main]"},
      {"vc.commit.txt", "--author <AUTHOR> Who wrote the change [env: VC_AUTHOR]"},
      {"vc.commit.txt", "--[no-]verify"},
      {"vc.commit.txt",
       "Examples: Commit every changed file, with a message vc commit -am \"Fix the parser\" "
       "Amend the last commit without running the hooks vc commit --amend --no-verify"},
      {"vc.log.txt", "[default: short] [possible values: oneline, short, full]"},
      {"vc.remote.txt", "remove Remove a remote [aliases: rm]"},
      {"vc.config.txt", "--set <KEY> <VALUE> Change a setting"},
      {"vc.clone.txt", "--recurse-submodules Copy the submodules too"},
  };
  for (const Fact& fact : facts) {
    const auto golden = std::find_if(goldens.begin(), goldens.end(),
                                     [&](const Golden& g) { return g.file == fact.file; });
    ASSERT_NE(golden, goldens.end()) << fact.file;
    EXPECT_NE(flattened(golden->text).find(fact.text), std::string::npos)
        << fact.file << " does not say: " << fact.text;
  }
}

}  // namespace
