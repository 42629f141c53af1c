#include "cmdline/output/text.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

namespace cmdline::text {

void append_hex_byte(std::string& out, unsigned char byte) {
  static constexpr std::string_view digits = "0123456789abcdef";
  out += "\\x";
  out += digits[byte >> 4U];
  out += digits[byte & 0xFU];
}

std::size_t columns(std::string_view text) {
  std::size_t cells = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++cells;
      ++at;
      continue;
    }
    utf8proc_int32_t point = 0;
    const utf8proc_ssize_t length =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                         static_cast<utf8proc_ssize_t>(text.size() - at), &point);
    if (length <= 0) {
      ++cells;
      ++at;
      continue;
    }
    cells += static_cast<std::size_t>(utf8proc_charwidth(point));
    at += static_cast<std::size_t>(length);
  }
  return cells;
}

bool needs_escape(char32_t code_point, Escapes set) {
  const auto point = static_cast<utf8proc_int32_t>(code_point);
  const utf8proc_property_t* property = utf8proc_get_property(point);
  if (set == Escapes::message && property->ignorable != 0) return true;
  switch (utf8proc_category(point)) {
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
      return true;
    case UTF8PROC_CATEGORY_ZS:
      return code_point != U' ';
    default:
      break;
  }
  // Grapheme_Extend is the grapheme-break class Extend without the emoji
  // skin-tone modifiers, which that class also holds.
  const bool emoji_modifier = code_point >= 0x1F3FB && code_point <= 0x1F3FF;
  return property->boundclass == UTF8PROC_BOUNDCLASS_EXTEND && !emoji_modifier;
}

std::size_t append_escaped_char(std::string& out, std::string_view text, Escapes set) {
  const auto first = static_cast<unsigned char>(text.front());
  std::array<char, 16> buffer{};
  if (first < 0x80) {
    if (first >= 0x20 && first != 0x7F) {
      out += static_cast<char>(first);
    } else {
      std::snprintf(buffer.data(), buffer.size(), "\\u{%x}", static_cast<unsigned>(first));
      out += buffer.data();
    }
    return 1;
  }
  utf8proc_int32_t code_point = 0;
  const utf8proc_ssize_t length =
      utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                       static_cast<utf8proc_ssize_t>(text.size()), &code_point);
  if (length <= 0 || code_point < 0) {
    append_hex_byte(out, first);
    return 1;
  }
  if (needs_escape(static_cast<char32_t>(code_point), set)) {
    std::snprintf(buffer.data(), buffer.size(), "\\u{%x}", static_cast<unsigned>(code_point));
    out += buffer.data();
  } else {
    out.append(text.substr(0, static_cast<std::size_t>(length)));
  }
  return static_cast<std::size_t>(length);
}

std::string escaped(std::string_view text, Escapes set) {
  // Most texts are printable ASCII, kept as they are.
  std::size_t at = 0;
  while (at < text.size() && text[at] >= 0x20 && text[at] < 0x7F) ++at;
  std::string out(text.substr(0, at));
  if (at == text.size()) return out;
  out.reserve(text.size() + 8);
  while (at < text.size()) at += append_escaped_char(out, text.substr(at), set);
  return out;
}

std::string shown(std::string_view word) {
  // Most words are short printable ASCII, shown as they are.
  if (word.size() <= shown_limit &&
      std::ranges::all_of(word, [](char c) { return c >= 0x20 && c < 0x7F; })) {
    return std::string(word);
  }
  std::string out;
  out.reserve(std::min(word.size(), shown_limit));
  std::size_t at = 0;
  for (std::size_t count = 0; at < word.size(); ++count) {
    if (count == shown_limit) {
      out += "... (";
      out += std::to_string(word.size());
      out += " bytes)";
      break;
    }
    at += append_escaped_char(out, word.substr(at), Escapes::message);
  }
  return out;
}

std::string concat(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (const std::string_view part : parts) size += part.size();
  std::string out;
  out.reserve(size);
  for (const std::string_view part : parts) out.append(part);
  return out;
}

namespace {

// Optimal string alignment distance of `a` and `b`, computed row by row in
// the band of cells within `limit` of the diagonal, and given up once every
// way on exceeds `limit` (then some value above it). Cells just outside the
// band hold limit + 1, which is "too far" for every use.
template <class Cell>
std::size_t distance_rows(std::string_view a, std::string_view b, std::size_t limit,
                          std::span<Cell> rows) {
  const std::size_t width = b.size() + 1;
  const std::size_t far = limit + 1;
  std::span<Cell> before = rows.subspan(0, width);
  std::span<Cell> previous = rows.subspan(width, width);
  std::span<Cell> current = rows.subspan(2 * width, width);
  for (std::size_t j = 0; j < width; ++j) previous[j] = static_cast<Cell>(std::min(j, far));
  std::size_t previous_min = 0;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    const std::size_t low = i > limit ? i - limit : 1;
    const std::size_t high = std::min(b.size(), i + limit);
    current[low - 1] = static_cast<Cell>(low == 1 ? std::min(i, far) : far);
    std::size_t row_min = current[low - 1];
    for (std::size_t j = low; j <= high; ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      std::size_t cell = std::min({static_cast<std::size_t>(previous[j]) + 1,
                                   static_cast<std::size_t>(current[j - 1]) + 1,
                                   static_cast<std::size_t>(previous[j - 1]) + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        cell = std::min(cell, static_cast<std::size_t>(before[j - 2]) + 1);
      }
      cell = std::min(cell, far);
      current[j] = static_cast<Cell>(cell);
      row_min = std::min(row_min, cell);
    }
    if (high < b.size()) current[high + 1] = static_cast<Cell>(far);
    // Every later cell comes from this row, or from the one before plus one.
    if (row_min > limit && previous_min >= limit) return far;
    previous_min = row_min;
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

std::size_t bounded_distance(std::string_view a, std::string_view b, std::size_t limit) {
  const std::size_t longer = std::max(a.size(), b.size());
  if (longer - std::min(a.size(), b.size()) > limit) return limit + 1;
  // Three rows of the table, on the stack for names of ordinary length.
  constexpr std::size_t inline_width = 64;
  if (a.size() <= inline_width && b.size() <= inline_width) {
    std::array<std::uint16_t, 3 * (inline_width + 1)> rows;  // NOLINT: filled before read
    return distance_rows(a, b, limit, std::span<std::uint16_t>(rows));
  }
  std::vector<std::size_t> rows(3 * (b.size() + 1));
  return distance_rows(a, b, limit, std::span<std::size_t>(rows));
}

// At most one edit per three characters of the candidate, and at least one.
std::size_t allowed_edits(std::string_view candidate) {
  return std::max<std::size_t>(1, candidate.size() / 3);
}

}  // namespace

std::size_t edit_distance(std::string_view a, std::string_view b) {
  return bounded_distance(a, b, std::max(a.size(), b.size()));
}

namespace {

// The bytes a word holds, folded into 64 classes.
std::uint64_t byte_classes(std::string_view word) {
  std::uint64_t classes = 0;
  for (const char c : word) classes |= std::uint64_t{1} << (static_cast<unsigned char>(c) % 64);
  return classes;
}

// Whether `bits` has more than `count` bits set.
bool more_bits_than(std::uint64_t bits, std::size_t count) {
  for (std::size_t seen = 0; bits != 0; bits &= bits - 1) {
    if (++seen > count) return true;
  }
  return false;
}

}  // namespace

Similarity::Similarity(std::string_view typed) : typed_(typed), classes_(byte_classes(typed)) {}

std::optional<std::size_t> Similarity::to(std::string_view candidate) const {
  const std::size_t allowed = allowed_edits(candidate);
  if (std::max(typed_.size(), candidate.size()) - std::min(typed_.size(), candidate.size()) >
      allowed) {
    return std::nullopt;
  }
  // A cheap lower bound next: every class of bytes that one word has and
  // the other lacks takes an edit of its own (a transposition adds none).
  const std::uint64_t candidate_classes = byte_classes(candidate);
  if (more_bits_than(classes_ & ~candidate_classes, allowed) ||
      more_bits_than(candidate_classes & ~classes_, allowed)) {
    return std::nullopt;
  }
  const std::size_t distance = bounded_distance(typed_, candidate, allowed);
  if (distance > allowed) return std::nullopt;
  return distance;
}

bool is_similar(std::string_view typed, std::string_view candidate) {
  return Similarity(typed).to(candidate).has_value();
}

}  // namespace cmdline::text
