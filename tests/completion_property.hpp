// The promise completion keeps: any candidate it offers for a word, put at
// that word, is a word the parser reads there. The parser may still want
// more (a value, a required argument, a subcommand) but never refuses the
// candidate itself as unknown, unexpected, conflicting or given twice, nor
// as a value its argument does not take: what a program's completer finds
// (a value, with its description) is held to it as much as the grammar's
// own names. Shared by the completion tests and the fuzz target.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "cmdline/complete/complete.hpp"
#include "cmdline/define/definition.hpp"
#include "cmdline/fail/error.hpp"
#include "cmdline/read/matches.hpp"
#include "cmdline/read/parser.hpp"

namespace completion_property {

// Candidates as one line: "kind:text" of each, space-separated.
inline std::string offered(const std::vector<cmdline::Candidate>& candidates) {
  std::string out;
  for (const cmdline::Candidate& candidate : candidates) {
    if (!out.empty()) out += ' ';
    out += std::string(cmdline::kind_name(candidate.kind)) + ":" + candidate.text;
  }
  return out;
}

// Whether a parse of `words` fails in a way a further word is refused by.
inline bool refuses_a_word(const cmdline::Command& root, std::span<const std::string> words) {
  using cmdline::ErrorKind;
  const auto parsed = cmdline::parse(root, words);
  const auto* error = std::get_if<cmdline::Error>(&parsed);
  if (error == nullptr) return false;
  return error->kind == ErrorKind::UnexpectedArgument || error->kind == ErrorKind::UnknownCommand ||
         error->kind == ErrorKind::ConflictingArguments ||
         error->kind == ErrorKind::ValueRejected || error->kind == ErrorKind::InvalidText;
}

// The first candidate for word `index` of `words` (the program first) that
// the parser refuses there, as "text (kind)"; nothing when none is. Lines
// whose words before `index` already fail as the parser reads them are
// passed over: the parser never reaches the candidate.
inline std::optional<std::string> refused_candidate(const cmdline::Command& root,
                                                    const std::vector<std::string>& words,
                                                    std::size_t index) {
  if (index == 0 || index > words.size()) return std::nullopt;
  std::vector<std::string> line(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(index));
  {
    const auto parsed = cmdline::parse(root, line);
    if (const auto* error = std::get_if<cmdline::Error>(&parsed)) {
      using cmdline::ErrorKind;
      const bool at_the_end = error->kind == ErrorKind::RequiredArgumentMissing ||
                              error->kind == ErrorKind::CommandMissing ||
                              error->kind == ErrorKind::HelpWhenEmpty;
      if (!at_the_end) return std::nullopt;
    }
  }
  for (const cmdline::Candidate& candidate : cmdline::complete(root, words, index)) {
    if (candidate.kind == cmdline::CandidateKind::hint ||
        candidate.kind == cmdline::CandidateKind::file) {
      continue;  // shown, not typed
    }
    line.push_back(candidate.text);
    if (refuses_a_word(root, line)) {
      return candidate.text + " (" + std::string(cmdline::kind_name(candidate.kind)) + ")";
    }
    line.pop_back();
  }
  return std::nullopt;
}

}  // namespace completion_property
