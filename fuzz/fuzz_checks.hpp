// What the fuzz targets of both grammars share: an input read as words,
// a violation reported, the checks of a failure's texts and of the
// completions of a word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clean_text.hpp"
#include "cmdline/complete/complete.hpp"
#include "cmdline/define/definition.hpp"
#include "cmdline/fail/error.hpp"
#include "cmdline/output/help.hpp"
#include "cmdline/output/text.hpp"
#include "cmdline/read/parser.hpp"
#include "completion_property.hpp"

namespace fuzz_checks {

using clean_text::is_clean_line;
using clean_text::is_clean_text;

// An input as a list of words separated by NUL bytes, the program name
// (element 0 of the vector) first; nothing when it holds too many.
inline std::optional<std::vector<std::string>> words_of(const std::uint8_t* data,
                                                        std::size_t size) {
  constexpr std::size_t max_words = 4096;
  std::vector<std::string> args;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (true) {
    if (args.size() > max_words) return std::nullopt;
    const std::size_t end = input.find('\0', start);
    args.emplace_back(input.substr(start, end - start));
    if (end == std::string_view::npos) return args;
    start = end + 1;
  }
}

// Prints what broke and the words, and traps.
[[noreturn]] inline void violated(std::string_view what, const std::vector<std::string>& args) {
  std::fprintf(stderr, "property violated: %.*s\nwords:", static_cast<int>(what.size()),
               what.data());
  for (const std::string& word : args) {
    std::fprintf(stderr, " \"%s\"", cmdline::text::shown(word).c_str());
  }
  std::fputc('\n', stderr);
  __builtin_trap();
}

// A failure has a kind, a message, and texts safe on a terminal.
inline void check_error(const cmdline::Error& error, const std::vector<std::string>& args) {
  const auto kind = static_cast<int>(error.kind);
  if (kind < 0 || kind >= cmdline::error_kind_count) violated("error kind out of range", args);
  if (error.message.empty()) violated("error without a message", args);
  if (!is_clean_text(error.message) || !is_clean_line(error.tip)) {
    violated("error text is not clean UTF-8", args);
  }
  // The usage holds the program's name as it was started, escaped only
  // when shown; the rest of it is the grammar's own.
  const std::string whole_usage = cmdline::usage(error);
  std::string_view usage = whole_usage;
  const std::string_view program = args.empty() ? "" : cmdline::program_name(args[0]);
  if (!program.empty() && usage.starts_with(program)) usage.remove_prefix(program.size());
  if (!is_clean_line(usage)) violated("error usage is not clean UTF-8", args);
  const std::string shown = cmdline::display(error);
  if (shown.empty()) violated("empty display of an error", args);
  if (!is_clean_text(shown)) violated("displayed error is not safe on a terminal", args);
}

// Two failures alike in all a user reads.
inline bool same_error(const cmdline::Error& x, const cmdline::Error& y) {
  return x.kind == y.kind && x.message == y.message && x.tip == y.tip &&
         cmdline::usage(x) == cmdline::usage(y);
}

// Completing word `index` of the line gives clean one-line candidates, each
// a word the parser reads where it is offered.
inline void check_completions(const cmdline::Command& root, const std::vector<std::string>& args,
                              std::size_t index) {
  for (const cmdline::Candidate& candidate : cmdline::complete(root, args, index)) {
    if (!is_clean_line(candidate.text) || !is_clean_line(candidate.description)) {
      violated("a completion candidate is not one clean line", args);
    }
  }
  if (const auto refused = completion_property::refused_candidate(root, args, index)) {
    violated("the parser refuses a completion candidate where it is offered: " + *refused, args);
  }
}

}  // namespace fuzz_checks
