// Writes a shell completion script of quorl, its manual page, the
// description of its command line as JSON (for programs) or its reference in
// Markdown (for a documentation site) to stdout:
//   quorl-gen bash|zsh|fish|elvish|man|json|markdown
// Exit status: 0 when written; 1 when writing fails (a full disk, a reader
// that went away), after one line on standard error that says why; 2 for a
// bad command line. The man page's date is the release date kept beside the
// version; SOURCE_DATE_EPOCH, when set, wins.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "cmdline/output/text.hpp"
#include "docs/completion.hpp"
#include "docs/json.hpp"
#include "docs/manpage.hpp"
#include "docs/markdown.hpp"
#include "front_end.hpp"
#include "quorl/cli.hpp"

namespace {

constexpr std::string_view usage = "usage: quorl-gen bash|zsh|fish|elvish|man|json|markdown\n";

using front_end::write_all;

// Writes `text` to standard output: 0, or 1 after one line on standard
// error that says why it failed.
int write_out(std::string_view text) {
  if (write_all(STDOUT_FILENO, text)) return 0;
  const int error = errno;
  (void)write_all(STDERR_FILENO,
                  cmdline::text::concat({"quorl-gen: write error: ", std::strerror(error), "\n"}));
  return 1;
}

// SOURCE_DATE_EPOCH as YYYY-MM-DD (UTC), or "" when unset or not a number.
std::string source_date() {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");  // NOLINT(concurrency-mt-unsafe)
  if (epoch == nullptr || *epoch == '\0') return {};
  char* end = nullptr;
  const long long seconds = std::strtoll(epoch, &end, 10);
  if (*end != '\0' || seconds < 0) return {};
  const auto time = static_cast<std::time_t>(seconds);
  std::tm utc{};
  if (gmtime_r(&time, &utc) == nullptr) return {};
  char date[16];
  if (std::strftime(date, sizeof date, "%Y-%m-%d", &utc) == 0) return {};
  return date;
}

// What the man page says of quorl as a whole; `version_line` is what
// `quorl --version` prints.
docs::ManPage quorl_page(std::string_view date, std::string_view version_line) {
  return docs::ManPage{
      .date = date,
      .exit_status =
          {
              {"0",
               "A command line that parses: its record was printed. Also help or the "
               "version, asked for."},
              {"1",
               "The output could not be written (a full disk, a reader that went away); "
               "standard error says why."},
              {"2",
               "A command line that does not parse, with the reason and the usage on "
               "standard error. Also a command that needs more than it got and shows "
               "its help instead, as a bare quorl or quorl live does."},
          },
      .environment =
          {
              {"NO_COLOR", "When set and not empty, nothing is coloured."},
              {"CLICOLOR_FORCE",
               "When set and not 0, help and failures are coloured even "
               "when not written to a terminal, whatever TERM and CLICOLOR say "
               "(NO_COLOR still wins)."},
              {"CLICOLOR", "When 0, nothing is coloured (CLICOLOR_FORCE and NO_COLOR still win)."},
              {"TERM",
               "When unset, empty or dumb, nothing is coloured (CLICOLOR_FORCE and "
               "NO_COLOR still win)."},
              {"QUORL_COMPLETE",
               "When set and not empty, quorl answers a completion request from the "
               "shell scripts instead of parsing its command line: "
               "QUORL_COMPLETE=shell quorl INDEX WORD... prints the candidates for word "
               "INDEX of WORD... (the program first), one a line: kind, text and "
               "description, separated by tabs. INDEX is decimal digits, at most the "
               "number of words; any other INDEX is a usage error (exit status 2)."},
              {"QUORL_OUTPUT",
               "When json, a record is printed as one line of JSON on standard output, "
               "{\"command\":[\"live\",\"stop\"],\"args\":{\"id\":null,\"all\":true}}, "
               "and a failure as one line of JSON on standard error, "
               "{\"error\":{\"kind\":...,\"message\":...}}; help and the version stay "
               "text, and exit statuses do not change. Unset or empty: text. Any other "
               "value is refused (exit status 2). The package quorl-dev installs a JSON "
               "description of every command and of the record it yields, "
               "share/quorl/quorl.description.json."},
          },
      .examples =
          {
              {"Send a message in reply to another; the record of the command line is "
               "printed:",
               {"$ quorl send target --reply-to myid",
                "Send { target: \"target\", from: None, reply_to: Some(\"myid\"), "
                "deferred: false }"}},
              {"Stop every live agent:",
               {"$ quorl live stop --all", "Live { command: Stop { id: None, all: true } }"}},
              {"The version:", {"$ quorl --version", version_line}},
              {"A mistyped command is refused with a suggestion, and exit status 2:",
               {"$ quorl sen t", "error: unrecognized subcommand 'sen'", "",
                "  tip: a similar subcommand exists: 'send'", "", "Usage: quorl [COMMAND]", "",
                "For more information, try '--help'."}},
              {"A value that begins with a dash is passed after --:",
               {"$ quorl send -- -x",
                "Send { target: \"-x\", from: None, reply_to: None, deferred: false }"}},
          },
      .see_also = {{"bash", "1"}, {"zsh", "1"}, {"fish", "1"}},
  };
}

// A command line that does not parse: one line on stderr and status 2.
int refuse(std::string_view problem) {
  std::string line = "quorl-gen: ";
  line += problem;
  line += "; usage: quorl-gen bash|zsh|fish|elvish|man|json|markdown\n";
  (void)write_all(STDERR_FILENO, line);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that went away is a write failure like any other: reported,
  // and exit status 1, rather than death by signal.
  (void)std::signal(SIGPIPE, SIG_IGN);
  if (argc != 2) {
    return refuse(argc < 2 ? "an output is required"
                           : "unexpected argument '" + cmdline::text::shown(argv[2]) + "'");
  }
  const std::string_view what = argv[1];
  if (what == "-h" || what == "--help") return write_out(usage);
  const quorl::CommandTree built = quorl::build_command_tree();
  const cmdline::Command& tree = built.root();
  std::string text;
  if (what == "bash") {
    text = docs::bash_completion(tree.name);
  } else if (what == "zsh") {
    text = docs::zsh_completion(tree.name);
  } else if (what == "fish") {
    text = docs::fish_completion(tree.name);
  } else if (what == "elvish") {
    text = docs::elvish_completion(tree.name);
  } else if (what == "man") {
    const std::string epoch_date = source_date();
    const std::string version_line = cmdline::text::concat({quorl::program, " ", quorl::version});
    text = docs::man_page(
        tree, quorl_page(epoch_date.empty() ? quorl::release_date : std::string_view(epoch_date),
                         version_line));
  } else if (what == "markdown") {
    const std::string version_line = cmdline::text::concat({quorl::program, " ", quorl::version});
    text = docs::markdown(tree, quorl_page(quorl::release_date, version_line));
  } else if (what == "json") {
    text = docs::description(tree) + "\n";
  } else {
    return refuse("unknown output '" + cmdline::text::shown(what) + "'");
  }
  return write_out(text);
}
