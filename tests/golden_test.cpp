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
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cmdline/output/doc.hpp"
#include "cmdline/output/help.hpp"
#include "cmdline/output/text.hpp"
#include "docs/json.hpp"
#include "golden_files.hpp"
#include "quorl/cli.hpp"

namespace {

namespace fs = std::filesystem;
using golden_files::add_narrow;
using golden_files::check_directory;
using golden_files::collect_help;
using golden_files::Golden;
using golden_files::joined;

// ---- the texts ------------------------------------------------------------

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
    {"value-missing-before-dash-word", {"quorl", "send", "t", "--reply-to", "-x"}},
    {"value-missing-before-refused-dash-word", {"quorl", "poll", "me", "--timeout", "-5"}},
    {"unexpected-dash-word-refused-positional", {"quorl", "live", "pulse-wait", "-5"}},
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
    add_narrow(goldens, args, *error);
  }
  return goldens;
}

const fs::path kGoldenDir = QUORL_GOLDEN_DIR;

TEST(Golden, HelpOfEveryCommandLevel) { check_directory(kGoldenDir / "help", help_goldens()); }

TEST(Golden, EveryFailureAsDisplayed) {
  check_directory(kGoldenDir / "failures", failure_goldens());
}

TEST(Golden, HelpOnNarrowTerminals) { check_directory(kGoldenDir / "narrow", narrow_goldens()); }

// quorl has no long help texts and no examples: `-h` shows what `--help`
// shows at every level, byte for byte, on a terminal too.
TEST(Golden, ShortHelpIsTheLongHelp) {
  const cmdline::Layout narrow{.width = 60, .style = cmdline::terminal_style};
  for (const Golden& golden : help_goldens()) {
    if (golden.args.back() != "--help") continue;
    std::vector<std::string> args = golden.args;
    args.back() = "-h";
    const auto brief = quorl::parse_command_line(args);
    const auto full = quorl::parse_command_line(golden.args);
    const auto* brief_help = std::get_if<quorl::ParseError>(&brief);
    const auto* full_help = std::get_if<quorl::ParseError>(&full);
    ASSERT_TRUE(brief_help != nullptr && full_help != nullptr) << golden.file;
    EXPECT_EQ(brief_help->help, cmdline::HelpDetail::brief) << golden.file;
    EXPECT_EQ(cmdline::display(*brief_help) + "\n", golden.text) << golden.file;
    EXPECT_EQ(cmdline::display(*brief_help, narrow), cmdline::display(*full_help, narrow))
        << golden.file;
  }
}

// The JSON Schemas of a few records, as text: their layout is what a reader
// of the description sees.
TEST(Golden, RecordSchemasAsWritten) {
  std::vector<Golden> goldens;
  for (const std::vector<std::string_view>& path :
       std::vector<std::vector<std::string_view>>{{"poll"}, {"new-alarm"}, {"live", "stop"}}) {
    std::vector<std::string> words{"quorl"};
    words.insert(words.end(), path.begin(), path.end());
    goldens.push_back({joined(words, ".") + ".txt", words,
                       docs::record_schema(quorl::build_command_tree().root(), path) + "\n"});
  }
  check_directory(kGoldenDir / "schemas", goldens);
}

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
