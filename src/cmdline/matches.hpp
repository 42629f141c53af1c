// The result of parsing one command level.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cmdline/definition.hpp"

namespace cmdline {

struct Subcommand;

// Values found for the arguments of one command, keyed by argument id, and
// the chosen subcommand with its own MatchSet.
//
// A MatchSet holds views of the parsed words and of the static definitions:
// it must not outlive the argument vector it was parsed from.
//
// Reading an id as another type than its definition is a programming fault
// and aborts with "Mismatch between definition and access of `ID`...".
// An id the command does not define reads as absent.
class MatchSet {
 public:
  enum class Source : std::uint8_t { absent, given, defaulted };

  MatchSet() = default;
  explicit MatchSet(std::span<const Arg> args);
  MatchSet(MatchSet&&) noexcept;
  MatchSet& operator=(MatchSet&&) noexcept;
  MatchSet(const MatchSet&) = delete;
  MatchSet& operator=(const MatchSet&) = delete;
  ~MatchSet();

  // Canonical name of the chosen subcommand, if any.
  [[nodiscard]] std::optional<std::string_view> subcommand_name() const;
  // Moves the chosen subcommand (name and MatchSet) out; afterwards none is chosen.
  [[nodiscard]] std::optional<Subcommand> take_subcommand();

  // True when the id has a value, given or defaulted (flags always have one).
  [[nodiscard]] bool contains(std::string_view id) const;
  [[nodiscard]] Source source(std::string_view id) const;

  // T is std::string (text), std::uint64_t, std::uint32_t,
  // std::filesystem::path (path) or bool (flag).
  template <class T>
  [[nodiscard]] std::optional<T> get_one(std::string_view id) const;

  // All words of a trailing list, in order; nothing when it was not given.
  [[nodiscard]] std::optional<std::vector<std::string>> get_many(std::string_view id) const;

  // Engine side: recording values.
  struct Value {
    Source source = Source::absent;
    std::string_view word;                 // single value as written
    std::span<const std::string> words{};  // trailing list
    std::uint64_t number = 0;              // parsed integer; 1/0 for flags
  };
  [[nodiscard]] std::span<const Arg> args() const { return args_; }
  [[nodiscard]] const Value& value_at(std::size_t index) const { return values_[index]; }
  Value& value_at(std::size_t index) { return values_[index]; }
  void set_subcommand(std::string_view name, MatchSet matches);

 private:
  [[nodiscard]] const Value* checked(std::string_view id, ValueType type, bool list,
                                     std::string_view cpp_type) const;

  std::span<const Arg> args_{};
  std::vector<Value> values_;
  std::unique_ptr<Subcommand> subcommand_;
};

struct Subcommand {
  std::string_view name;
  MatchSet matches;
};

template <>
std::optional<std::string> MatchSet::get_one<std::string>(std::string_view id) const;
template <>
std::optional<std::uint64_t> MatchSet::get_one<std::uint64_t>(std::string_view id) const;
template <>
std::optional<std::uint32_t> MatchSet::get_one<std::uint32_t>(std::string_view id) const;
template <>
std::optional<std::filesystem::path> MatchSet::get_one<std::filesystem::path>(
    std::string_view id) const;
template <>
std::optional<bool> MatchSet::get_one<bool>(std::string_view id) const;

}  // namespace cmdline
