/*
 * Stores what was found for one command's arguments and hands it out as typed, owned values. The
 * argument definitions and the values sit in two parallel sequences, so an id is looked up by
 * scanning the definitions and using the same index in the values. The typed getters go through
 * one shared check, which compares the requested type with the definition before it looks for a
 * value. A chosen subcommand hangs off its parent as a nested set, which the caller can move out
 * and read in the same way.
 */
#include "cmdline/matches.hpp"

#include <cstdio>
#include <cstdlib>

namespace cmdline {

// Creates one value per definition, each starting as absent. `args_` is only a view, so the
// definitions must outlive the set.
MatchSet::MatchSet(std::span<const Arg> args) : args_(args), values_(args.size()) {}
// The special members are defaulted here rather than in the class body, where Subcommand is still
// incomplete and its unique_ptr could not be destroyed. Moving empties `values_` but leaves
// `args_` in place, so a moved-from set must not be queried until it is assigned again.
MatchSet::MatchSet(MatchSet&&) noexcept = default;
MatchSet& MatchSet::operator=(MatchSet&&) noexcept = default;
MatchSet::~MatchSet() = default;

std::optional<std::string_view> MatchSet::subcommand_name() const {
  if (!subcommand_) return std::nullopt;
  return subcommand_->name;
}

std::optional<Subcommand> MatchSet::take_subcommand() {
  if (!subcommand_) return std::nullopt;
  std::optional<Subcommand> taken(std::move(*subcommand_));
  // The contents were moved out above; the reset makes a second call return nothing instead of a
  // hollow subcommand.
  subcommand_.reset();
  return taken;
}

void MatchSet::set_subcommand(std::string_view name, MatchSet matches) {
  // A second call replaces the subcommand stored before. The name is kept as a view and is not
  // copied.
  subcommand_ = std::make_unique<Subcommand>(Subcommand{name, std::move(matches)});
}

MatchSet::Source MatchSet::source(std::string_view id) const {
  for (std::size_t i = 0; i < args_.size(); ++i) {
    if (args_[i].id == id) return values_[i].source;
  }
  return Source::absent;
}

bool MatchSet::contains(std::string_view id) const { return source(id) != Source::absent; }

namespace {

std::string_view type_name(ValueType type, ArgKind kind) {
  // Tested before the type, because a trailing list has the element type text and would otherwise
  // be reported as plain text.
  if (kind == ArgKind::trailing) return "a list of text";
  switch (type) {
    case ValueType::text:
      return "text";
    case ValueType::u64:
      return "an unsigned 64-bit integer";
    case ValueType::u32:
      return "an unsigned 32-bit integer";
    case ValueType::path:
      return "a path";
    case ValueType::flag:
      return "a flag";
  }
  return "an unknown type";
}

}  // namespace

// Returns the recorded value, or null when the id is unknown or has no value.
const MatchSet::Value* MatchSet::checked(std::string_view id, ValueType type, bool list,
                                         std::string_view cpp_type) const {
  for (std::size_t i = 0; i < args_.size(); ++i) {
    const Arg& arg = args_[i];
    if (arg.id != id) continue;
    const bool is_list = arg.kind == ArgKind::trailing;
    // Comes before the test for absence, so a wrong getter aborts even when the user did not give
    // the argument, and the mistake shows on any run that reaches it.
    if (arg.type != type || is_list != list) {
      // A programming fault: the grammar and the code reading it disagree.
      std::fprintf(stderr,
                   "Mismatch between definition and access of `%.*s`. Could not read it as %.*s, "
                   "it is defined as %.*s\n",
                   static_cast<int>(id.size()), id.data(), static_cast<int>(cpp_type.size()),
                   cpp_type.data(), static_cast<int>(type_name(arg.type, arg.kind).size()),
                   type_name(arg.type, arg.kind).data());
      std::abort();
    }
    return values_[i].source == Source::absent ? nullptr : &values_[i];
  }
  return nullptr;
}

template <>
std::optional<std::string> MatchSet::get_one<std::string>(std::string_view id) const {
  const Value* value = checked(id, ValueType::text, false, "text");
  if (value == nullptr) return std::nullopt;
  return std::string(value->word);
}

template <>
std::optional<std::uint64_t> MatchSet::get_one<std::uint64_t>(std::string_view id) const {
  const Value* value = checked(id, ValueType::u64, false, "an unsigned 64-bit integer");
  if (value == nullptr) return std::nullopt;
  return value->number;
}

template <>
std::optional<std::uint32_t> MatchSet::get_one<std::uint32_t>(std::string_view id) const {
  const Value* value = checked(id, ValueType::u32, false, "an unsigned 32-bit integer");
  if (value == nullptr) return std::nullopt;
  // The cast keeps the low 32 bits, so the recorded number must already fit in 32 bits.
  return static_cast<std::uint32_t>(value->number);
}

template <>
std::optional<std::filesystem::path> MatchSet::get_one<std::filesystem::path>(
    std::string_view id) const {
  const Value* value = checked(id, ValueType::path, false, "a path");
  if (value == nullptr) return std::nullopt;
  return std::filesystem::path(std::string(value->word));
}

template <>
std::optional<bool> MatchSet::get_one<bool>(std::string_view id) const {
  const Value* value = checked(id, ValueType::flag, false, "a flag");
  if (value == nullptr) return std::nullopt;
  return value->number != 0;
}

std::optional<std::vector<std::string>> MatchSet::get_many(std::string_view id) const {
  const Value* value = checked(id, ValueType::text, true, "a list of text");
  if (value == nullptr) return std::nullopt;
  // Copies the words, so the result does not depend on the argument vector. A list recorded with
  // no words gives an empty vector, unlike the nullopt for an absent one.
  return std::vector<std::string>(value->words.begin(), value->words.end());
}

}  // namespace cmdline
