// Benchmarks of the quorl command line and of the engine under it.
//
//   parse/<case>              parse_command_line on each vector of the parse suite
//   parse_failure/...         an unknown subcommand
//   parse_help/...            `quorl --help` (renders the help text)
//   parse_new_alarm_1000_words
//   trailing_words/N          parse_command_line with a trailing list of N words
//   engine_synthetic/N/first  cmdline::parse alone on a grammar of N commands x 10 arguments,
//   engine_synthetic/N/last   choosing the first or the last of them
//
// The command tree is constant data: `parse_command_line` builds nothing.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "case_vectors.hpp"
#include "quorl/cli.hpp"
#include "cmdline/read/parser.hpp"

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

// N commands `cmd0000` .. `cmd{N-1}`, built at compile time like any
// grammar, each with eight options `--opt0` .. `--opt7` (the odd ones
// numeric) and two flags `--flag8`, `--flag9`.
template <std::size_t N>
struct SyntheticNames {
  static constexpr std::size_t width = 7;  // "cmd" and four digits
  std::array<char, N * width> text{};
  constexpr SyntheticNames() {
    for (std::size_t i = 0; i < N; ++i) {
      char* name = text.data() + i * width;
      name[0] = 'c';
      name[1] = 'm';
      name[2] = 'd';
      for (std::size_t digit = 0, rest = i; digit < 4; ++digit, rest /= 10) {
        name[6 - digit] = static_cast<char>('0' + rest % 10);
      }
    }
  }
  [[nodiscard]] constexpr std::string_view name(std::size_t i) const {
    return {text.data() + i * width, width};
  }
};

template <std::size_t N>
inline constexpr SyntheticNames<N> synthetic_names{};

inline constexpr auto synthetic_args = cmdline::arguments({
    cmdline::option("opt0", "--opt0", "VALUE0"),
    cmdline::option("opt1", "--opt1", "VALUE1", cmdline::type<std::uint64_t>),
    cmdline::option("opt2", "--opt2", "VALUE2"),
    cmdline::option("opt3", "--opt3", "VALUE3", cmdline::type<std::uint64_t>),
    cmdline::option("opt4", "--opt4", "VALUE4"),
    cmdline::option("opt5", "--opt5", "VALUE5", cmdline::type<std::uint64_t>),
    cmdline::option("opt6", "--opt6", "VALUE6"),
    cmdline::option("opt7", "--opt7", "VALUE7", cmdline::type<std::uint64_t>),
    cmdline::flag("flag8", "--flag8"),
    cmdline::flag("flag9", "--flag9"),
});

template <std::size_t N>
constexpr std::array<cmdline::Command, N> synthetic_nodes() {
  std::array<cmdline::Command, N> nodes{};
  for (std::size_t i = 0; i < N; ++i) {
    nodes[i] = cmdline::Command{
        .name = synthetic_names<N>.name(i), .about = "A generated command", .args = synthetic_args};
  }
  return nodes;
}

template <std::size_t N>
inline constexpr auto synthetic_list = cmdline::subcommands_of(synthetic_nodes<N>());

template <std::size_t N>
inline constexpr cmdline::Command synthetic_root{
    .name = "synthetic", .about = "A generated grammar", .subcommands = synthetic_list<N>};

// Parses a line that chooses command `which` of N, with four of its arguments.
template <std::size_t N>
void engine_synthetic(benchmark::State& state, std::size_t which) {
  const std::vector<std::string> line = {
      "synthetic",    std::string(synthetic_names<N>.name(which)),
      "--opt0",       "alpha",
      "--opt3",       "42",
      "--opt6=omega", "--flag9"};
  if (!std::holds_alternative<cmdline::MatchSet>(cmdline::parse(synthetic_root<N>, line))) {
    state.SkipWithError("the synthetic command line failed to parse");
    return;
  }
  for (auto _ : state) {
    auto result = cmdline::parse(synthetic_root<N>, line);
    benchmark::DoNotOptimize(result);
  }
}

template <std::size_t N>
void register_synthetic() {
  const std::string size = std::to_string(N);
  benchmark::RegisterBenchmark(("engine_synthetic/" + size + "/first").c_str(), engine_synthetic<N>,
                               std::size_t{0});
  benchmark::RegisterBenchmark(("engine_synthetic/" + size + "/last").c_str(), engine_synthetic<N>,
                               N - 1);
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
  benchmark::RegisterBenchmark("parse_new_alarm_1000_words", run_parse,
                               quorl::bench::new_alarm_with_words(1000), false);
  benchmark::RegisterBenchmark("trailing_words", trailing_words)
      ->RangeMultiplier(10)
      ->Range(10, 10000)
      ->Complexity(benchmark::oN);
  register_synthetic<10>();
  register_synthetic<100>();
  register_synthetic<1000>();

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
