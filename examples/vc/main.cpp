// vc: reads its command line and prints what it got as one line of JSON on
// standard output, with where each value not given came from (`sources`);
// warnings go to standard error. It runs nothing. Words `@FILE` stand for
// the lines of FILE; VC_COLOR, VC_DEFAULT_BRANCH and VC_AUTHOR stand for
// arguments not given, and then the configuration file: the one --config
// names, else $XDG_CONFIG_HOME/vc/config.toml (or $HOME/.config/vc/config.toml
// when XDG_CONFIG_HOME is unset, empty or a relative path), which need not
// exist. A word naming no command is another program's, `vc-WORD`, when an
// executable file of that name is on PATH (cmdline::find_external_program).
//
// Exit status: 0 for a record, or help or the version asked for; 2 for a
// command line that does not parse, or a file that cannot be read; 1 when
// writing the output fails.
//
// With VC_OUTPUT=json, failures are one line of JSON on standard error and
// help asked for is its command's entry of the description (`vc-gen json`)
// on standard output, as quorl's are with QUORL_OUTPUT=json; unset or empty,
// they are text; any other value is refused with exit status 2.
//
// With VC_COMPLETE set and not empty it answers a completion request, as
// quorl does: VC_COMPLETE=<shell> vc INDEX WORD...
#include <unistd.h>

#include <csignal>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cmdline/record/external.hpp"
#include "docs/json.hpp"
#include "front_end.hpp"
#include "vc.hpp"

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX

namespace {

int run(int argc, char** argv) {
  const std::string_view argv0 = argc > 0 ? argv[0] : "";
  front_end::Output out(argv0, vc::program);
  if (!front_end::environment("VC_COMPLETE").empty()) {
    return front_end::answer_completion(out, vc::root, "VC_COMPLETE", argc, argv);
  }
  if (const int refused = out.choose_output("VC_OUTPUT"); refused != 0) return refused;
  const std::string_view name = cmdline::program_name(argv0, vc::program);
  const std::vector<std::string> given(argv, argv + argc);
  auto expanded = cmdline::expand_response_files(vc::root, given);
  if (auto* error = std::get_if<cmdline::Error>(&expanded)) {
    cmdline::complete_failure(*error, vc::root, name, &vc::root.node);
    return out.show(*error);
  }
  const auto& args = std::get<std::vector<std::string>>(expanded);
  const cmdline::Environment environment(environ);
  // The configuration file: the one --config names (as the parse will read
  // the words), else the usual one, which need not exist.
  const std::optional<std::string> named = cmdline::configuration_path(vc::root, args);
  const std::string file =
      named ? *named : cmdline::default_configuration_path(environment, vc::config_file);
  cmdline::Configuration configuration;
  if (!file.empty()) {
    auto read = cmdline::read_configuration(vc::root, file, !named);
    if (auto* failure = std::get_if<cmdline::Error>(&read)) {
      // What is wrong with the words, and help or the version asked for,
      // come first; a required argument missing may be the file's to set.
      const auto plain = cmdline::parse<vc::root>(args, environment);
      if (const auto* error = std::get_if<cmdline::Error>(&plain);
          error != nullptr && error->kind != cmdline::ErrorKind::RequiredArgumentMissing) {
        return out.show(*error);
      }
      cmdline::complete_failure(*failure, vc::root, name, &vc::root.node);
      return out.show(*failure);
    }
    configuration = std::get<cmdline::Configuration>(std::move(read));
  }
  auto parsed = cmdline::parse<vc::root>(args, environment, configuration);
  if (const auto* error = std::get_if<cmdline::Error>(&parsed)) return out.show(*error);
  const cmdline::MatchSet& matches = std::get<cmdline::MatchSet>(parsed);
  auto converted = cmdline::to_record<vc::root>(matches);
  if (auto* error = std::get_if<cmdline::Error>(&converted)) {
    cmdline::complete_failure(*error, vc::root, name, &vc::root.node);
    return out.show(*error);
  }
  const vc::Vc& record = std::get<vc::Vc>(converted);
  if (const auto* other = std::get_if<cmdline::External>(&record.command);
      other != nullptr && !cmdline::find_external_program(
                              vc::program, other->name, front_end::environment_variable("PATH"))) {
    return out.show(cmdline::unknown_subcommand(vc::root, other->name, name, &vc::root.node));
  }
  for (const std::string& warning : matches.warnings()) {
    if (const int status = out.show(STDERR_FILENO, "warning: " + warning, 0); status != 0) {
      return status;
    }
  }
  auto line = docs::record_json<vc::root>(record, name, cmdline::value_sources(matches));
  if (const auto* failure = std::get_if<cmdline::Error>(&line)) return out.show(*failure);
  return out.show(STDOUT_FILENO, std::get<std::string>(std::move(line)), 0);
}

}  // namespace

int main(int argc, char** argv) {
  (void)std::signal(SIGPIPE, SIG_IGN);
  try {
    return run(argc, argv);
  } catch (const std::exception& failure) {
    using front_end::write_all;
    (void)(write_all(STDERR_FILENO, "vc: ") && write_all(STDERR_FILENO, failure.what()) &&
           write_all(STDERR_FILENO, "\n"));
    return 1;
  }
}
