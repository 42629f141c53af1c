// The quorl front end: parses its own command line and shows the result.
// It runs no command handlers. Exit status: 0 for a record or for help and
// version asked for; 2 for a command line that does not parse, including
// one that gave nothing to a command that then shows its help; 1 if
// writing the output fails (a full disk, a closed pipe), after one line on
// standard error that says why.
//
// On a terminal, help is wrapped to its width (100 columns at most) and
// failures and help are coloured. NO_COLOR (set and not empty) turns colour
// off, always; else CLICOLOR_FORCE (set and not 0) turns it on, even when
// not writing to a terminal; else a terminal is coloured unless TERM is
// unset, empty or dumb, or CLICOLOR is 0.
//
// A record is printed in its diagnostic form with every invisible
// (default-ignorable) character escaped too, as failures show them.
//
// With QUORL_OUTPUT=json, a record is printed as one line of JSON on
// standard output and a failure as one line of JSON on standard error
// (docs/json.hpp); help asked for is the entry of its command in the
// description (`quorl-gen json`), one line on standard output; the version
// stays text; exit statuses do not change. Unset or empty, the output is
// text; any other value is refused with one line on standard error and exit
// status 2.
//
// With QUORL_COMPLETE set and not empty it answers a completion
// request instead (the shell scripts of `quorl-gen` ask it so):
//   QUORL_COMPLETE=<shell> quorl INDEX WORD...
// where WORD... is the command line being typed (its first word the
// program) and INDEX the position of the word to complete: decimal digits,
// at most the number of words (which means a word after the last). It prints one
// candidate a line: its kind (subcommand, option, value, file or hint), its
// text and its description, separated by tabs.
#include <unistd.h>

#include <csignal>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "docs/json.hpp"
#include "front_end.hpp"
#include "quorl/cli.hpp"
#include "quorl/grammar/tree.hpp"

namespace {

using front_end::environment;

int run(int argc, char** argv) {
  front_end::Output out(argc > 0 ? argv[0] : "", quorl::program);
  if (!environment("QUORL_COMPLETE").empty()) {
    return front_end::answer_completion(out, quorl::build_command_tree().root(), "QUORL_COMPLETE",
                                        argc, argv);
  }
  if (const int refused = out.choose_output("QUORL_OUTPUT"); refused != 0) return refused;
  const bool json = out.json();
  const std::vector<std::string> args(argv, argv + argc);
  const auto result = quorl::parse_command_line(args);
  if (const auto* cli = std::get_if<quorl::Cli>(&result)) {
    if (json) {
      // A value no JSON string carries (a path that is not UTF-8) is a
      // failure, not a replacement character.
      auto line = docs::record_json<quorl::grammar::root>(
          *cli, cmdline::program_name(argc > 0 ? argv[0] : "", quorl::program));
      if (const auto* failure = std::get_if<cmdline::Error>(&line)) {
        return out.show(STDERR_FILENO, docs::error_json(*failure),
                        cmdline::exit_status(failure->kind));
      }
      return out.show(STDOUT_FILENO, std::get<std::string>(std::move(line)), 0);
    }
    return out.show(STDOUT_FILENO,
                    cli->command ? cmdline::text::escaped(quorl::diagnostic_form(*cli->command),
                                                          cmdline::text::Escapes::message)
                                 : "None",
                    0);
  }
  return out.show(std::get<quorl::ParseError>(result));
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that went away is a write failure like any other: reported,
  // and exit status 1, rather than death by signal.
  (void)std::signal(SIGPIPE, SIG_IGN);
  try {
    return run(argc, argv);
  } catch (const std::exception& failure) {  // out of memory, in practice
    // Written piece by piece: there may be no memory for one more string.
    using front_end::write_all;
    (void)(write_all(STDERR_FILENO, "quorl: ") && write_all(STDERR_FILENO, failure.what()) &&
           write_all(STDERR_FILENO, "\n"));
    return 1;
  }
}
