// The quorl grammar in CLI11, side by side with our own parser, on the same
// argument vectors; prints CLI11's time over ours for each vector.
//
// The CLI11 grammar is made by walking our command tree: subcommands
// (recursively, with their aliases, hidden ones in the hidden group),
// positionals, options with their value names, flags, trailing lists as
// vector positionals, required arguments, defaults, conflicts and version
// flags. Every CLI11 option is bound to a typed variable (text, u64, u32,
// bool, list of texts), as a program would bind them.
//
// Two pairings:
//   fresh/    ours: quorl::parse_command_line, which parses against the
//                   constant command tree and converts to a record;
//             CLI11: a new CLI::App built on every call, then parsed.
//   prebuilt/ ours: cmdline::parse on the same tree (no record);
//             CLI11: one CLI::App built once, cleared and parsed on every call.
// Failures are caught as CLI11 exceptions; a help request renders the help
// text on both sides.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "case_vectors.hpp"
#include "quorl/cli.hpp"
#include "cmdline/read/parser.hpp"
#include "recording_reporter.hpp"

namespace {

// Variables bound to CLI11 options; deques keep their addresses stable.
struct Bindings {
  std::deque<std::string> texts;
  std::deque<std::uint64_t> u64s;
  std::deque<std::uint32_t> u32s;
  std::deque<bool> flags;
  std::deque<std::vector<std::string>> lists;
};

std::string option_names(const cmdline::Arg& arg) {
  std::string names;
  if (arg.short_name != '\0') {
    names += '-';
    names += arg.short_name;
    names += ',';
  }
  names += arg.long_name;
  return names;
}

CLI::Option* add_arg(CLI::App& app, const cmdline::Arg& arg, Bindings& bound) {
  using cmdline::ArgKind;
  const std::string help(arg.help);
  if (arg.kind == ArgKind::flag)
    return app.add_flag(option_names(arg), bound.flags.emplace_back(false), help);
  const std::string name = arg.is_positional() ? std::string(arg.id) : option_names(arg);
  CLI::Option* option = nullptr;
  if (arg.kind == ArgKind::trailing) {
    option = app.add_option(name, bound.lists.emplace_back(), help);
  } else if (arg.type == cmdline::type<std::uint64_t>) {
    option = app.add_option(name, bound.u64s.emplace_back(0), help);
  } else if (arg.type == cmdline::type<std::uint32_t>) {
    option = app.add_option(name, bound.u32s.emplace_back(0), help);
  } else {
    option = app.add_option(name, bound.texts.emplace_back(), help);
  }
  if (!arg.value_name.empty()) option->type_name(std::string(arg.value_name));
  if (arg.required) option->required();
  if (arg.has_default) option->default_val(std::string(arg.default_value));
  return option;
}

void add_command(CLI::App& app, const cmdline::Command& command, Bindings& bound) {
  std::vector<CLI::Option*> options;
  options.reserve(command.args.size());
  for (const auto& arg : command.args) options.push_back(add_arg(app, arg, bound));
  for (std::size_t i = 0; i < command.args.size(); ++i) {
    for (const auto other : command.args[i].conflicts) {
      if (other.empty()) continue;
      for (std::size_t j = 0; j < command.args.size(); ++j) {
        if (command.args[j].id == other) options[i]->excludes(options[j]);
      }
    }
  }
  if (!command.version.empty()) app.set_version_flag("-V,--version", std::string(command.version));
  for (const auto& sub : command.subcommands) {
    CLI::App* child = app.add_subcommand(std::string(sub.name), std::string(sub.about));
    if (sub.hidden) child->group("");
    for (const auto alias : sub.aliases) child->alias(std::string(alias));
    add_command(*child, sub, bound);
  }
  if (!command.subcommands.empty()) app.require_subcommand(command.subcommand_required ? 1 : 0, 1);
}

// One CLI11 application of the whole grammar with its bound variables.
struct Cli11Grammar {
  Bindings bound;
  CLI::App app;

  explicit Cli11Grammar(const cmdline::Command& tree)
      : app(std::string(tree.about), std::string(tree.name)) {
    add_command(app, tree, bound);
  }
};

enum class Outcome { parsed, failed, help };

Outcome cli11_parse(CLI::App& app, const std::vector<const char*>& argv) {
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
    return Outcome::parsed;
  } catch (const CLI::CallForHelp&) {
    auto text = app.help();
    benchmark::DoNotOptimize(text);
    return Outcome::help;
  } catch (const CLI::ParseError&) {
    return Outcome::failed;
  }
}

Outcome ours_outcome(const std::vector<std::string>& args) {
  const auto result = quorl::parse_command_line(args);
  if (const auto* error = std::get_if<quorl::ParseError>(&result)) {
    return error->kind == quorl::ParseErrorKind::HelpRequested ? Outcome::help : Outcome::failed;
  }
  return Outcome::parsed;
}

// One argument vector, with the argv form CLI11 reads.
struct Vector {
  std::string name;
  std::vector<std::string> args;
  std::vector<const char*> argv;

  Vector(std::string vector_name, std::vector<std::string> words)
      : name(std::move(vector_name)), args(std::move(words)) {
    for (const auto& word : args) argv.push_back(word.c_str());
  }
  Vector(const Vector&) = delete;
  Vector& operator=(const Vector&) = delete;
};

const cmdline::Command& quorl_root() { return quorl::build_command_tree().root(); }

void register_pairs(const Vector& vector) {
  const Outcome expected = ours_outcome(vector.args);
  {
    Cli11Grammar grammar(quorl_root());
    if (cli11_parse(grammar.app, vector.argv) != expected) {
      std::fprintf(stderr, "CLI11 and quorl disagree on %s; it is left out\n", vector.name.c_str());
      return;
    }
  }
  benchmark::RegisterBenchmark(("fresh/ours/" + vector.name).c_str(),
                               [&vector](benchmark::State& state) {
                                 for (auto _ : state) {
                                   auto result = quorl::parse_command_line(vector.args);
                                   benchmark::DoNotOptimize(result);
                                 }
                               });
  benchmark::RegisterBenchmark(("fresh/cli11/" + vector.name).c_str(),
                               [&vector](benchmark::State& state) {
                                 for (auto _ : state) {
                                   Cli11Grammar grammar(quorl_root());
                                   auto outcome = cli11_parse(grammar.app, vector.argv);
                                   benchmark::DoNotOptimize(outcome);
                                   benchmark::DoNotOptimize(grammar.bound);
                                 }
                               });
  benchmark::RegisterBenchmark(("prebuilt/ours/" + vector.name).c_str(),
                               [&vector](benchmark::State& state) {
                                 const auto& root = quorl_root();
                                 for (auto _ : state) {
                                   auto result = cmdline::parse(root, vector.args);
                                   benchmark::DoNotOptimize(result);
                                 }
                               });
  benchmark::RegisterBenchmark(
      ("prebuilt/cli11/" + vector.name).c_str(), [&vector, expected](benchmark::State& state) {
        Cli11Grammar grammar(quorl_root());
        // The same outcome again after clear(), as the loop runs it.
        if (cli11_parse(grammar.app, vector.argv) != expected ||
            (grammar.app.clear(), cli11_parse(grammar.app, vector.argv)) != expected) {
          state.SkipWithError("CLI11 gives another outcome after clear()");
          return;
        }
        for (auto _ : state) {
          grammar.app.clear();
          auto outcome = cli11_parse(grammar.app, vector.argv);
          benchmark::DoNotOptimize(outcome);
          benchmark::DoNotOptimize(grammar.bound);
        }
      });
}

// Prints CLI11 time / our time per vector of one pairing, their geometric
// mean over the vectors of the parse suite and the ratio of the summed times.
void print_ratios(const std::map<std::string, double>& times, const std::string& pairing,
                  const std::deque<Vector>& vectors, std::size_t suite_vectors) {
  std::printf("\n%s: CLI11 time / quorl time\n", pairing.c_str());
  double log_sum = 0;
  double ours_sum = 0;
  double cli11_sum = 0;
  std::size_t counted = 0;
  for (std::size_t i = 0; i < vectors.size(); ++i) {
    const auto ours = times.find(pairing + "/ours/" + vectors[i].name);
    const auto cli11 = times.find(pairing + "/cli11/" + vectors[i].name);
    if (ours == times.end() || cli11 == times.end() || ours->second <= 0) continue;
    const double ratio = cli11->second / ours->second;
    std::printf("  %-42s %8.1f\n", vectors[i].name.c_str(), ratio);
    if (i < suite_vectors) {
      log_sum += std::log(ratio);
      ours_sum += ours->second;
      cli11_sum += cli11->second;
      ++counted;
    }
  }
  if (counted == 0) return;
  std::printf("  over the %zu vectors of the parse suite: geometric mean %.1f, summed times %.1f\n",
              counted, std::exp(log_sum / static_cast<double>(counted)), cli11_sum / ours_sum);
}

}  // namespace

int main(int argc, char** argv) {
  std::deque<Vector> vectors;
  for (const auto& entry : quorl::bench::case_vectors) {
    vectors.emplace_back(std::string(entry.name), entry.args());
  }
  const std::size_t suite_vectors = vectors.size();
  vectors.emplace_back("help", std::vector<std::string>{"quorl", "--help"});
  vectors.emplace_back("new_alarm_1000_words", quorl::bench::new_alarm_with_words(1000));
  for (const auto& vector : vectors) register_pairs(vector);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  quorl::bench::RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  print_ratios(reporter.times(), "fresh", vectors, suite_vectors);
  print_ratios(reporter.times(), "prebuilt", vectors, suite_vectors);
  benchmark::Shutdown();
  return 0;
}
