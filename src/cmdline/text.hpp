// Small text helpers of the engine (UTF-8 checks, widths, safe quoting).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace cmdline::text {

bool is_valid_utf8(std::string_view word);

// Number of code points; invalid bytes count one each.
std::size_t columns(std::string_view text);

// `word` made safe to show inside a message: control characters and bytes
// that are not valid UTF-8 are written as \xHH / \u{..}.
std::string shown(std::string_view word);

// The parts joined, with one allocation. (Also keeps g++ 12 at -O3 from a
// false -Wrestrict report on `"literal" + std::string`.)
std::string concat(std::initializer_list<std::string_view> parts);

// Optimal string alignment distance (Levenshtein with adjacent
// transpositions), counted in bytes.
std::size_t edit_distance(std::string_view a, std::string_view b);

// Whether `typed` is close enough to `candidate` to suggest it: at most one
// edit per three characters of the candidate, and at least one.
bool is_similar(std::string_view typed, std::string_view candidate);

}  // namespace cmdline::text
