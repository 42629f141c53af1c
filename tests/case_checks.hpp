// The checks a parse case is written in.
//
// A case is a plain function. Its first failed check throws CaseFailure with
// the failure text, which ends the case at once; the suite entry turns it
// into a test failure.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "quorl/cli.hpp"
#include "cmdline/record/record.hpp"
#include "quorl/records.hpp"

namespace quorl::checks {

// The failure of a case; `text` is all that is reported about it.
struct CaseFailure {
  std::string text;
};

[[noreturn]] inline void fail(std::string text) { throw CaseFailure{std::move(text)}; }

// Parses `args` (element 0 is the program name) and gives the chosen command.
inline Commands parse_record(const std::vector<std::string>& args) {
  auto result = parse_command_line(args);
  if (const auto* error = std::get_if<ParseError>(&result)) {
    fail("expected a successful parse, got an error: " + diagnostic_form(*error));
  }
  auto& cli = std::get<Cli>(result);
  if (!cli.command) fail("expected a command, got none");
  return std::move(*cli.command);
}

// The record of `command` if it is the variant V and `accepts` it; otherwise
// fails with `text` followed by the form of the whole command.
template <class V, class Accepts>
const V& expect_variant(const Commands& command, std::string_view text, Accepts&& accepts) {
  const auto* record = std::get_if<V>(&command);
  if (record == nullptr || !accepts(*record)) fail(std::string(text) + diagnostic_form(command));
  return *record;
}

template <class V>
const V& expect_variant(const Commands& command, std::string_view text) {
  return expect_variant<V>(command, text, [](const V&) { return true; });
}

// As expect_variant, for a `live` subcommand: `command` must be Live holding
// the live variant V. A failure shows the whole command, not only its live part.
template <class V, class Accepts>
const V& expect_live(const Commands& command, std::string_view text, Accepts&& accepts) {
  const auto* group = std::get_if<Live>(&command);
  const auto* record = group != nullptr ? std::get_if<V>(&group->command) : nullptr;
  if (record == nullptr || !accepts(*record)) fail(std::string(text) + diagnostic_form(command));
  return *record;
}

template <class V>
const V& expect_live(const Commands& command, std::string_view text) {
  return expect_live<V>(command, text, [](const V&) { return true; });
}

// A present optional value, for expectations: `check_eq(from, some("from"))`.
template <class T>
std::optional<T> some(T value) {
  return std::optional<T>(std::move(value));
}

// Equality of a field (left) with its expected value (right). The expected
// value is taken as a value of the field's type, so `std::nullopt`, a text
// literal or a braced list can stand on the right.
template <class L>
void check_eq(const L& left, const std::type_identity_t<L>& right) {
  if (left == right) return;
  fail("assertion `left == right` failed\n  left: " + cmdline::diagnostic_form(left) +
       "\n right: " + cmdline::diagnostic_form(right));
}

inline void check(bool condition, std::string_view text) {
  if (!condition) fail(std::string(text));
}

}  // namespace quorl::checks

// Fails with "assertion failed: " and the source text of the condition, e.g.
// "assertion failed: !deferred". Variadic so that a condition may hold braced
// lists with commas.
#define CHECK(...) \
  ::quorl::checks::check(static_cast<bool>(__VA_ARGS__), "assertion failed: " #__VA_ARGS__)
