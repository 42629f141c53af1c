// Parsing from many threads at once gives what a sequential run gives.
#include <gtest/gtest.h>

#include <cstddef>
#include <latch>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "../bench/case_vectors.hpp"
#include "quorl/cli.hpp"
#include "edge_vectors.hpp"

namespace {

using Result = std::variant<quorl::Cli, quorl::ParseError>;

constexpr int thread_count = 8;
constexpr int rounds = 200;

std::vector<std::vector<std::string>> all_vectors() {
  std::vector<std::vector<std::string>> vectors;
  for (const auto& vector : quorl::bench::case_vectors) vectors.push_back(vector.args());
  const auto& edges = quorl::edges::edge_vectors();
  vectors.insert(vectors.end(), edges.begin(), edges.end());
  return vectors;
}

// Records compare whole; failures by kind and message.
bool agrees(const Result& got, const Result& expected) {
  if (got.index() != expected.index()) return false;
  if (const auto* cli = std::get_if<quorl::Cli>(&got))
    return *cli == std::get<quorl::Cli>(expected);
  const auto& error = std::get<quorl::ParseError>(got);
  const auto& wanted = std::get<quorl::ParseError>(expected);
  return error.kind == wanted.kind && error.message == wanted.message;
}

TEST(Concurrency, ThreadsAgreeWithASequentialRun) {
  const auto vectors = all_vectors();
  std::vector<Result> expected;
  expected.reserve(vectors.size());
  for (const auto& vector : vectors) expected.push_back(quorl::parse_command_line(vector));

  // Per thread: how many parses disagreed, and the first vector that did.
  struct Tally {
    int disagreements = 0;
    std::size_t first = 0;
  };
  std::vector<Tally> tallies(thread_count);
  std::latch start(thread_count);
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      Tally& tally = tallies[static_cast<std::size_t>(t)];
      for (int round = 0; round < rounds; ++round) {
        // Each thread walks the vectors from its own offset, so that different
        // commands are parsed at the same moment.
        for (std::size_t k = 0; k < vectors.size(); ++k) {
          const std::size_t i = (k + static_cast<std::size_t>(t) * 7) % vectors.size();
          if (!agrees(quorl::parse_command_line(vectors[i]), expected[i]) &&
              tally.disagreements++ == 0) {
            tally.first = i;
          }
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  for (int t = 0; t < thread_count; ++t) {
    const Tally& tally = tallies[static_cast<std::size_t>(t)];
    std::string first;
    for (const std::string& word : vectors[tally.first]) first += " '" + word + "'";
    EXPECT_EQ(tally.disagreements, 0) << "thread " << t << ", first at:" << first;
  }
}

}  // namespace
