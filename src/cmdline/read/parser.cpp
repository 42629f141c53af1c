#include "cmdline/read/parser.hpp"

#include "cmdline/detail/reader.hpp"

namespace cmdline {

std::string_view program_name(std::string_view argv0) {
  const auto slash = argv0.find_last_of('/');
  return slash == std::string_view::npos ? argv0 : argv0.substr(slash + 1);
}

std::string_view program_name(std::string_view argv0, std::string_view fallback) {
  const std::string_view name = program_name(argv0);
  return name.empty() ? fallback : name;
}

std::string shown_program_name(std::string_view argv0, std::string_view fallback) {
  const std::string_view name = program_name(argv0);
  return name.empty() ? std::string(fallback) : text::shown(name);
}

namespace {

constexpr auto help_command_args = arguments({
    trailing("command", "COMMAND").with_help("Print help for the subcommand(s)"),
});
constexpr Command help_command_definition{
    .name = "help", .about = help_about, .args = help_command_args};

}  // namespace

const Command& help_command() { return help_command_definition; }

namespace {
using namespace detail::reading;
}  // namespace

Error unknown_subcommand(const Command& command, std::string_view word, std::string_view path,
                         const Command* root) {
  Error failure{.kind = ErrorKind::UnknownCommand,
                .message = "unrecognized subcommand " + in_quotes(word),
                .word = std::string(word)};
  if (const auto similar = similar_subcommand(command, word); !similar.empty()) {
    failure.tip = text::concat({"a similar subcommand exists: '", similar, "'"});
    failure.suggestion = similar;
  }
  complete_failure(failure, command, path, root);
  return failure;
}

Environment::Environment(const char* const* entries) {
  for (; entries != nullptr && *entries != nullptr; ++entries) entries_.emplace_back(*entries);
}

Environment::Environment(std::span<const std::string> entries)
    : entries_(entries.begin(), entries.end()) {}

std::string_view Environment::find(std::string_view name) const {
  if (entries_.empty()) return {};
  for (const std::string_view entry : entries_) {
    if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=') {
      return entry.substr(name.size() + 1);
    }
  }
  return {};
}

std::variant<MatchSet, Error> parse(const Command& root, std::span<const std::string> args,
                                    const Environment& environment) {
  return read_all<false>(root, args, &environment);
}

std::variant<MatchSet, Error> parse(const Command& root, std::span<const std::string> args) {
  return read_all<false>(root, args, nullptr);
}

}  // namespace cmdline
