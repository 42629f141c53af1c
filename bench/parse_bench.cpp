// Benchmarks of the quorl command line and of the engine under it.
//
//   parse/<case>              parse_command_line on each vector of the parse suite
//   parse_failure/...         an unknown subcommand
//   parse_help/...            `quorl --help` (renders the help text)
//   build_command_tree        the grammar alone, no parsing
//   parse_new_alarm_1000_words
//   trailing_words/N          parse_command_line with a trailing list of N words
//   engine_synthetic/N        cmdline::parse alone on a grammar of N commands x 10 arguments
//
// `parse_command_line` builds its command tree afresh on every call, so every
// parse/ figure includes one tree build.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <string>
#include <variant>
#include <vector>

#include "case_vectors.hpp"
#include "cli.hpp"
#include "cmdline/parser.hpp"

namespace {

using quorl::bench::case_vectors;

// Stops the run when a vector does not give the expected kind of result, so
// that no figure is taken from a parse that went another way.
bool outcome_is(const std::vector<std::string>& args, bool must_fail) {
  const auto result = quorl::parse_command_line(args);
  return std::holds_alternative<quorl::ParseError>(result) == must_fail;
}

void run_parse(benchmark::State& state, const std::vector<std::string>& args, bool must_fail) {
  if (!outcome_is(args, must_fail)) {
    state.SkipWithError(must_fail ? "the vector parsed but must fail" : "the vector failed");
    return;
  }
  for (auto _ : state) {
    auto result = quorl::parse_command_line(args);
    benchmark::DoNotOptimize(result);
  }
}

void build_command_tree(benchmark::State& state) {
  for (auto _ : state) {
    auto tree = quorl::build_command_tree();
    benchmark::DoNotOptimize(tree);
  }
}

void trailing_words(benchmark::State& state) {
  const auto words = static_cast<std::size_t>(state.range(0));
  const auto args = quorl::bench::new_alarm_with_words(words);
  if (!outcome_is(args, false)) {
    state.SkipWithError("the trailing list failed to parse");
    return;
  }
  for (auto _ : state) {
    auto result = quorl::parse_command_line(args);
    benchmark::DoNotOptimize(result);
  }
  state.SetComplexityN(state.range(0));
}

// ---- the engine on a synthetic grammar ---------------------------------

inline constexpr int args_per_command = 10;

// N commands `cmd0` .. `cmdN-1`, each with eight options `--opt0` ..
// `--opt7` (the odd ones numeric) and two flags `--flag8`, `--flag9`.
// Definitions hold views: the texts live in a deque (stable addresses) and
// each command's arguments in a vector of their own, all owned here.
struct SyntheticGrammar {
  std::deque<std::string> texts;
  std::vector<std::vector<cmdline::Arg>> args;
  std::vector<cmdline::Command> commands;
  cmdline::Command root;
  std::vector<std::string> line;

  std::string_view text(std::string value) { return texts.emplace_back(std::move(value)); }

  explicit SyntheticGrammar(int count) {
    root.name = "synthetic";
    root.about = "A generated grammar";
    args.reserve(static_cast<std::size_t>(count));
    commands.reserve(static_cast<std::size_t>(count));
    for (int c = 0; c < count; ++c) {
      auto& own = args.emplace_back();
      for (int a = 0; a < args_per_command; ++a) {
        const std::string n = std::to_string(a);
        if (a < 8) {
          own.push_back(
              cmdline::option(text("opt" + n), text("--opt" + n), text("VALUE" + n),
                              a % 2 == 1 ? cmdline::ValueType::u64 : cmdline::ValueType::text));
        } else {
          own.push_back(cmdline::flag(text("flag" + n), text("--flag" + n)));
        }
      }
      commands.push_back(cmdline::Command{
          .name = text("cmd" + std::to_string(c)), .about = "A generated command", .args = own});
    }
    root.subcommands = commands;
    line = {"synthetic",    "cmd" + std::to_string(count - 1),
            "--opt0",       "alpha",
            "--opt3",       "42",
            "--opt6=omega", "--flag9"};
  }
};

void engine_synthetic(benchmark::State& state) {
  const SyntheticGrammar grammar(static_cast<int>(state.range(0)));
  const auto check = cmdline::parse(grammar.root, grammar.line);
  if (!std::holds_alternative<cmdline::MatchSet>(check)) {
    state.SkipWithError("the synthetic command line failed to parse");
    return;
  }
  for (auto _ : state) {
    auto result = cmdline::parse(grammar.root, grammar.line);
    benchmark::DoNotOptimize(result);
  }
  state.SetComplexityN(state.range(0));
}

}  // namespace

int main(int argc, char** argv) {
  for (const auto& entry : case_vectors) {
    const std::string name = "parse/" + std::string(entry.name);
    benchmark::RegisterBenchmark(name.c_str(), run_parse, entry.args(), entry.must_fail);
  }
  benchmark::RegisterBenchmark("parse_failure/unknown_subcommand", run_parse,
                               std::vector<std::string>{"quorl", "foobar"}, true);
  benchmark::RegisterBenchmark("parse_help/--help", run_parse,
                               std::vector<std::string>{"quorl", "--help"}, true);
  benchmark::RegisterBenchmark("build_command_tree", build_command_tree);
  benchmark::RegisterBenchmark("parse_new_alarm_1000_words", run_parse,
                               quorl::bench::new_alarm_with_words(1000), false);
  benchmark::RegisterBenchmark("trailing_words", trailing_words)
      ->RangeMultiplier(10)
      ->Range(10, 10000)
      ->Complexity(benchmark::oN);
  benchmark::RegisterBenchmark("engine_synthetic", engine_synthetic)
      ->RangeMultiplier(10)
      ->Range(10, 1000)
      ->Complexity();

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
