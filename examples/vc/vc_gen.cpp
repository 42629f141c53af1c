// Writes a shell completion script of vc, its manual page, its reference in
// Markdown or the description of its command line as JSON to standard
// output:
//   vc-gen bash|zsh|fish|elvish|man|markdown|json
// Exit status: 0 when written, 1 when writing fails, 2 for a bad command line.
#include <unistd.h>

#include <csignal>
#include <string>
#include <string_view>

#include "docs/completion.hpp"
#include "docs/json.hpp"
#include "docs/manpage.hpp"
#include "docs/markdown.hpp"
#include "front_end.hpp"
#include "vc.hpp"

namespace {

// What the man page and the Markdown say of vc as a whole; `version_line`
// is what `vc --version` prints.
docs::ManPage vc_page(std::string_view version_line) {
  return docs::ManPage{
      .date = "2026-12-14",
      .exit_status =
          {
              {"0",
               "A command line that parses: its record was printed. Also help or the "
               "version, asked for."},
              {"1", "The output could not be written; standard error says why."},
              {"2",
               "A command line that does not parse, or a response file or configuration "
               "file that cannot be read, with the reason on standard error."},
          },
      .environment =
          {
              {"VC_COMPLETE",
               "When set and not empty, vc answers a completion request from the "
               "shell scripts instead of parsing its command line."},
              {"VC_OUTPUT",
               "json: failures are one line of JSON on standard error, and help asked for is "
               "its command's entry of the description (vc-gen json) on standard output. Unset "
               "or empty: text. Any other value is refused with exit status 2."},
              {"XDG_CONFIG_HOME",
               "The directory of the configuration file, vc/config.toml below it; "
               "$HOME/.config when unset, empty or not an absolute path."},
          },
      .files =
          {
              {"${XDG_CONFIG_HOME:-~/.config}/vc/config.toml",
               "The configuration file, in TOML, unless --config names another; vc runs "
               "without it. Its keys are the ids of the arguments: the global options at "
               "the top, and a table for each command, [init], [log] or [remote.add], with "
               "that command's options and flags. A value is a string, a whole number for "
               "a number or a count, true or false for a flag, and an array for a repeated "
               "option or one of several values. The command line comes first, then the "
               "environment, then this file, then the defaults."},
          },
      .examples =
          {
              {"The version:", {"$ vc --version", version_line}},
              {"A mistyped command is refused with a suggestion, and exit status 2:",
               {"$ vc comit -m x", "error: unrecognized subcommand 'comit'", "",
                "  tip: a similar subcommand exists: 'commit'", "", "Usage: vc [OPTIONS] <COMMAND>",
                "", "For more information, try '--help'."}},
          },
      .see_also = {{"bash", "1"}, {"zsh", "1"}, {"fish", "1"}},
  };
}

}  // namespace

int main(int argc, char** argv) {
  (void)std::signal(SIGPIPE, SIG_IGN);
  const front_end::Output out(argc > 0 ? argv[0] : "", "vc-gen");
  const std::string_view what = argc == 2 ? std::string_view(argv[1]) : std::string_view();
  const bool directories = docs::offers_directories(vc::root);
  const std::string version_line = cmdline::render_version(vc::root);
  std::string text;
  if (what == "bash") {
    text = docs::bash_completion(vc::program, directories, docs::offers_program_values(vc::root));
  } else if (what == "zsh") {
    text = docs::zsh_completion(vc::program, directories, docs::offers_program_values(vc::root));
  } else if (what == "fish") {
    text = docs::fish_completion(vc::program, directories);
  } else if (what == "elvish") {
    text = docs::elvish_completion(vc::program, directories);
  } else if (what == "man") {
    text = docs::man_page(vc::root, vc_page(version_line));
  } else if (what == "markdown") {
    text = docs::markdown(vc::root, vc_page(version_line));
  } else if (what == "json") {
    text = docs::description(vc::root) + "\n";
  } else {
    return out.show(STDERR_FILENO, "usage: vc-gen bash|zsh|fish|elvish|man|markdown|json", 2);
  }
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return out.show(STDOUT_FILENO, std::move(text), 0);
}
