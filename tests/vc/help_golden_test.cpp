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
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cmdline/output/doc.hpp"
#include "cmdline/output/help.hpp"
#include "cmdline/output/text.hpp"
#include "cmdline/read/parser.hpp"
#include "golden_files.hpp"
#include "vc.hpp"

namespace {

namespace fs = std::filesystem;
using golden_files::add_narrow;
using golden_files::check_directory;
using golden_files::collect_help;
using golden_files::Golden;
using golden_files::joined;

// The help `args` ask for; a failure of the test when they ask for none.
const cmdline::Error* help_of(const std::vector<std::string>& args,
                              std::variant<cmdline::MatchSet, cmdline::Error>& result) {
  result = cmdline::parse<vc::root>(args);
  const auto* error = std::get_if<cmdline::Error>(&result);
  if (error == nullptr || error->command == nullptr ||
      error->kind != cmdline::ErrorKind::HelpRequested) {
    ADD_FAILURE() << joined(args, " ") << " asks for no help";
    return nullptr;
  }
  return error;
}

// The short help where it differs from the long one (`vc.commit.short.txt`
// for `vc commit -h`).
const std::vector<std::vector<std::string>> kShortHelp = {
    {"vc", "commit", "-h"},
};

std::vector<Golden> help_goldens() {
  std::vector<Golden> goldens;
  collect_help(vc::root, {"vc"}, goldens);
  for (const std::vector<std::string>& args : kShortHelp) {
    goldens.push_back({golden_files::help_stem(args) + "txt", args, {}});
  }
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
    {"vc", "--help"},       {"vc", "clone", "--help"}, {"vc", "commit", "--help"},
    {"vc", "commit", "-h"}, {"vc", "log", "--help"},   {"vc", "remote", "--help"},
};

std::vector<Golden> narrow_goldens() {
  std::vector<Golden> goldens;
  for (const std::vector<std::string>& args : kNarrowHelp) {
    std::variant<cmdline::MatchSet, cmdline::Error> result;
    if (const cmdline::Error* help = help_of(args, result)) {
      add_narrow(goldens, args, *help, &vc::root.node);
    }
  }
  return goldens;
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
      "vc.commit.short.txt",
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
      {"vc.commit.txt",
       "--[no-]verify Run the pre-commit and commit-msg hooks before recording the commit. "
       "--no-verify skips them; the last of the two given wins."},
      {"vc.commit.txt", "-h, --help Print help (see a summary with '-h')"},
      {"vc.commit.short.txt", "--[no-]verify Run the hooks first (on unless --no-verify)"},
      {"vc.commit.short.txt", "-h, --help Print help (see more with '--help')"},
      {"vc.commit.txt",
       "Examples: Commit every changed file, with a message vc commit -am \"Fix the parser\" "
       "Amend the last commit without running the hooks vc commit --amend --no-verify"},
      {"vc.log.txt",
       "[default: short; oneline with --graph] [possible values: oneline, short, full, custom]"},
      {"vc.log.txt",
       "--template <TEMPLATE> How a commit is shown in the custom format [required "
       "when --format is custom]"},
      {"vc.log.txt",
       "--author <AUTHOR> Show only commits by these authors [values separated by "
       "',']"},
      {"vc.push.txt",
       "--force-with-lease Overwrite it only if it is as last fetched [requires "
       "[REMOTE]]"},
      {"vc.push.txt", "[BRANCH] What to push [conflicts with: --all]"},
      {"vc.push.txt", "--all Push every branch [conflicts with: [BRANCH]]"},
      {"vc.push.txt",
       "-f, --force Overwrite the remote branch [conflicts with: --force-with-lease]"},
      {"vc.push.txt", "[requires [REMOTE]] [conflicts with: --force]"},
      {"vc.txt", "-v, --verbose Say more; again to say even more [conflicts with: --quiet]"},
      {"vc.txt", "-q, --quiet Say only what went wrong [conflicts with: --verbose]"},
      {"vc.clone.txt", "--depth <DEPTH> Copy only this many recent commits [range: 1 to 1000000]"},
      {"vc.remote.txt", "remove Remove a remote [aliases: rm]"},
      {"vc.remote.txt",
       "help Print this message or the help of the given subcommand(s) Given alone, 'vc remote' "
       "runs 'vc remote list'. Options:"},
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
  // The short help shows no examples.
  for (const Golden& golden : goldens) {
    if (golden.args.back() == "-h") {
      EXPECT_EQ(golden.text.find("Examples"), std::string::npos) << golden.file;
    }
  }
}

// `-h` shows less than `--help` only where a text is longer or there are
// examples: of vc's commands, `commit` alone; elsewhere the two are the
// same, byte for byte, on a terminal too.
TEST(VcGolden, ShortHelpDiffersOnlyWhereThereIsMore) {
  std::set<std::string> differing;
  for (const Golden& golden : help_goldens()) {
    if (golden.args.back() != "--help") continue;
    std::vector<std::string> args = golden.args;
    args.back() = "-h";
    std::variant<cmdline::MatchSet, cmdline::Error> result;
    const cmdline::Error* brief = help_of(args, result);
    if (brief == nullptr) continue;
    EXPECT_EQ(brief->help, cmdline::HelpDetail::brief);
    const cmdline::Layout narrow{.width = 60, .style = cmdline::terminal_style};
    std::variant<cmdline::MatchSet, cmdline::Error> full_result;
    const cmdline::Error* full = help_of(golden.args, full_result);
    ASSERT_NE(full, nullptr);
    const bool same = cmdline::display(*brief) + "\n" == golden.text;
    EXPECT_EQ(same, cmdline::display(*brief, narrow) == cmdline::display(*full, narrow))
        << golden.file;
    if (!same) differing.insert(golden.file);
  }
  EXPECT_EQ(differing, std::set<std::string>{"vc.commit.txt"});
}

}  // namespace
