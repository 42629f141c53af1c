// Every text a user reads, byte for byte against files under tests/golden/:
//
//   help/      the help of every command level, hidden commands included, and
//              of `help` itself wherever it is offered; each file holds what
//              `quorl ... --help` prints (`quorl.live.start.txt` for
//              `quorl live start --help`).
//   failures/  every way a command line can fail, as displayed: the first
//              line is the command line (`$ quorl ...`), the rest what the
//              front end prints on standard error.
//   narrow/    the help of a few commands on terminals narrower than 100
//              columns, plain and styled (`quorl.poll.40.styled.txt` for
//              `quorl poll --help` at 40 columns in colour).
//
// What quorl-gen writes (man page, completion scripts) is compared by
// docs_golden_test.sh, against docs/.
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

#include "quorl/cli.hpp"
#include "cmdline/output/doc.hpp"
#include "cmdline/output/help.hpp"
#include "cmdline/output/text.hpp"

namespace {

namespace fs = std::filesystem;

// ---- the texts ------------------------------------------------------------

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

// Help: the top level, every command below it, and `help` at every level
// that has subcommands.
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
  const quorl::CommandTree tree = quorl::build_command_tree();
  collect_help(tree.root(), {"quorl"}, goldens);
  for (Golden& golden : goldens) {
    const auto result = quorl::parse_command_line(golden.args);
    const auto* error = std::get_if<quorl::ParseError>(&result);
    if (error == nullptr || error->kind != quorl::ParseErrorKind::HelpRequested) {
      ADD_FAILURE() << joined(golden.args, " ") << " asks for no help";
      continue;
    }
    golden.text = cmdline::display(*error) + "\n";
  }
  return goldens;
}

// Each path by which the parser can refuse a command line, with its tips.
struct Failure {
  std::string_view name;
  std::vector<std::string> args;
};

const std::vector<Failure> kFailures = {
    {"unknown-subcommand", {"quorl", "foobar"}},
    {"unknown-subcommand-similar", {"quorl", "sen", "t"}},
    {"unknown-subcommand-live", {"quorl", "live", "strat", "x"}},
    {"unknown-subcommand-of-help", {"quorl", "help", "sned"}},
    {"unknown-subcommand-hidden-not-suggested", {"quorl", "_psyche-wraper", "me"}},
    {"unknown-option", {"quorl", "poll", "me", "mode", "--xyz"}},
    {"unknown-option-similar", {"quorl", "poll", "me", "--sesion-id", "x"}},
    {"unknown-option-prefix", {"quorl", "send", "t", "--rep", "x"}},
    {"unknown-option-of-help", {"quorl", "help", "--all"}},
    {"unknown-short-option", {"quorl", "whoami", "-x"}},
    {"version-below-the-top", {"quorl", "send", "--version"}},
    {"dash-word-for-a-positional", {"quorl", "send", "-x"}},
    {"dash-word-for-a-trailing-list", {"quorl", "new-alarm", "me", "5m", "-5"}},
    {"surplus-word", {"quorl", "whoami", "now"}},
    {"surplus-word-after-positionals", {"quorl", "send", "t", "f", "g"}},
    {"surplus-word-after-help-help", {"quorl", "help", "help", "send"}},
    {"value-missing", {"quorl", "send", "t", "--reply-to"}},
    {"value-missing-short", {"quorl", "live", "signoff", "me", "-m"}},
    {"value-missing-before-dash-word", {"quorl", "poll", "me", "--timeout", "-5"}},
    {"value-missing-before-known-option", {"quorl", "send", "t", "--reply-to", "--deferred"}},
    {"empty-path", {"quorl", "new-alarm", "me", "5m", "--message-file="}},
    {"value-rejected-u64", {"quorl", "poll", "me", "--timeout", "5s"}},
    {"value-rejected-u64-range", {"quorl", "live", "pulse-wait", "18446744073709551616"}},
    {"value-rejected-u32", {"quorl", "_psyche-wrapper", "me", "480", "4294967296", "sess"}},
    {"flag-with-value", {"quorl", "live", "stop", "--all=yes"}},
    {"help-with-value", {"quorl", "--help=x"}},
    {"given-twice-option", {"quorl", "send", "t", "--reply-to", "a", "--reply-to=b"}},
    {"given-twice-flag", {"quorl", "stop", "--all", "--all"}},
    {"given-twice-short-and-long", {"quorl", "live", "signoff", "me", "-m", "a", "--message", "b"}},
    {"conflict", {"quorl", "list", "--all", "--offline"}},
    {"conflict-other-order", {"quorl", "live", "list", "--offline", "--all"}},
    {"required-missing-one", {"quorl", "send"}},
    {"required-missing-option", {"quorl", "sync-pull-async", "--project", "p"}},
    {"required-missing-several", {"quorl", "_echo-commune", "uuid"}},
    {"invalid-utf8", {"quorl", "send", "\xff"}},
    {"invalid-utf8-in-trailing-list", {"quorl", "new-alarm", "me", "5m", "ok", "\xc3\x28"}},
    {"invisible-characters", {"quorl", "\xe3\x85\xa4\xe1\x85\x9f"}},
    {"hostile-program-name", {"/tmp/\x1b]52;c;cHduZWQ=\a\x1b[31mq\xff", "send"}},
    {"help-when-empty", {"quorl"}},
    {"help-when-empty-live", {"quorl", "live"}},
};

// A word as a POSIX shell reads it back: bare when it is plain, else quoted.
std::string shell_word(std::string_view word) {
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("-_./=:+,@%").find(c) != std::string_view::npos;
  });
  if (plain) return std::string(word);
  std::string out = "$'";
  for (const char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\'' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      cmdline::text::append_hex_byte(out, byte);
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::vector<Golden> failure_goldens() {
  std::vector<Golden> goldens;
  for (const Failure& failure : kFailures) {
    std::string line = "$";
    for (const std::string& word : failure.args) line += " " + shell_word(word);
    const auto result = quorl::parse_command_line(failure.args);
    const auto* error = std::get_if<quorl::ParseError>(&result);
    if (error == nullptr || error->kind == quorl::ParseErrorKind::HelpRequested ||
        error->kind == quorl::ParseErrorKind::VersionRequested) {
      ADD_FAILURE() << line << " does not fail";
      continue;
    }
    goldens.push_back({std::string(failure.name) + ".txt", failure.args,
                       line + "\n" + cmdline::display(*error) + "\n"});
  }
  return goldens;
}

// Help on a terminal narrower than 100 columns: wrapped to its width, with
// descriptions under their labels when beside them they would get fewer
// than thirty columns. Each command at 40, 60 and 80 columns, and at the
// narrowest width that keeps its descriptions beside their labels.
const std::vector<std::vector<std::string>> kNarrowHelp = {
    {"quorl", "--help"},
    {"quorl", "poll", "--help"},
    {"quorl", "live", "start", "--help"},
    {"quorl", "new-alarm", "--help"},
};

// Two spaces, the widest label, two spaces and thirty columns of text.
std::size_t side_by_side_width(const cmdline::Command& command, std::string_view path) {
  const cmdline::CommandDoc doc = cmdline::describe(command, path);
  std::size_t widest = 0;
  for (const cmdline::SubcommandDoc& sub : doc.subcommands) {
    widest = std::max(widest, cmdline::text::columns(sub.name));
  }
  for (const auto* list : {&doc.positionals, &doc.options}) {
    for (const cmdline::ArgumentDoc& arg : *list) {
      widest = std::max(widest, cmdline::text::columns(cmdline::plain(arg.label)));
    }
  }
  return 2 + widest + 2 + 30;
}

std::vector<Golden> narrow_goldens() {
  std::vector<Golden> goldens;
  for (const std::vector<std::string>& args : kNarrowHelp) {
    const auto result = quorl::parse_command_line(args);
    const auto* error = std::get_if<quorl::ParseError>(&result);
    if (error == nullptr || error->command == nullptr ||
        error->kind != quorl::ParseErrorKind::HelpRequested) {
      ADD_FAILURE() << joined(args, " ") << " asks for no help";
      continue;
    }
    const std::string stem =
        joined(std::vector<std::string>(args.begin(), args.end() - 1), ".") + ".";
    std::vector<std::size_t> widths = {40, 60, 80};
    widths.push_back(side_by_side_width(*error->command, error->path));
    for (const std::size_t width : widths) {
      for (const bool styled : {false, true}) {
        const cmdline::Layout layout{.width = width,
                                     .style = styled ? cmdline::terminal_style : cmdline::Style{}};
        goldens.push_back({stem + std::to_string(width) + (styled ? ".styled.txt" : ".txt"), args,
                           cmdline::display(*error, layout) + "\n"});
      }
    }
  }
  return goldens;
}

// ---- comparing and updating -----------------------------------------------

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
    const std::string stored = read_file(path);
    // GoogleTest shows a line diff of the two texts (- stored, + now).
    EXPECT_EQ(stored, golden.text)
        << path << " differs from `" << joined(golden.args, " ") << "`.\n"
        << "If the change is intended, run tools/update-golden and review the diff.";
  }
}

const fs::path kGoldenDir = QUORL_GOLDEN_DIR;

TEST(Golden, HelpOfEveryCommandLevel) { check_directory(kGoldenDir / "help", help_goldens()); }

TEST(Golden, EveryFailureAsDisplayed) {
  check_directory(kGoldenDir / "failures", failure_goldens());
}

TEST(Golden, HelpOnNarrowTerminals) { check_directory(kGoldenDir / "narrow", narrow_goldens()); }

// The levels the help goldens cover, so that a command left out of the
// walk cannot go unnoticed.
TEST(Golden, HelpCoversTheWholeTree) {
  std::set<std::string> files;
  for (const Golden& golden : help_goldens()) files.insert(golden.file);
  EXPECT_EQ(files.size(), 1 + 1 + 31 + 1 + 15) << "top, its help, 31 commands, live's help, 15";
  for (const std::string_view file :
       {"quorl.txt", "quorl.help.txt", "quorl.version-remind.txt", "quorl._echo-commune.txt",
        "quorl.live.txt", "quorl.live.help.txt", "quorl.live.start.txt", "quorl.live.pick-spec.txt",
        "quorl.psyche-sync-setup.txt"}) {
    EXPECT_TRUE(files.contains(std::string(file))) << file;
  }
}

}  // namespace
