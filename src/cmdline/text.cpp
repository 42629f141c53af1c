/*
 * Checks UTF-8, renders untrusted words as printable text and measures how far apart two names
 * are, using utf8proc for decoding and character properties. For display, shown walks a word and
 * hands the rest of it to append_escaped_char, which writes one character or escape and returns
 * how many bytes it used; needs_escape decides between the two for non-ASCII characters. For
 * suggestions, is_similar turns the candidate's length into an edit budget and compares it with
 * edit_distance. The functions share no mutable state.
 */
#include "cmdline/text.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <vector>

namespace cmdline::text {

namespace {

bool is_ascii(std::string_view word) {
  return std::ranges::all_of(word, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void append_hex_byte(std::string& out, unsigned char byte) {
  static constexpr std::string_view digits = "0123456789abcdef";
  out += "\\x";
  out += digits[byte >> 4U];
  out += digits[byte & 0xFU];
}

}  // namespace

bool is_valid_utf8(std::string_view word) {
  if (is_ascii(word)) return true;
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(word.data());
  auto remaining = static_cast<utf8proc_ssize_t>(word.size());
  while (remaining > 0) {
    utf8proc_int32_t code_point = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(bytes, remaining, &code_point);
    // A positive length also guarantees that the loop advances and ends.
    if (length <= 0 || code_point < 0) return false;
    bytes += length;
    remaining -= length;
  }
  return true;
}

std::size_t columns(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) ++count;
  }
  return count;
}

bool needs_escape(char32_t code_point, Escapes set) {
  const auto point = static_cast<utf8proc_int32_t>(code_point);
  const utf8proc_property_t* property = utf8proc_get_property(point);
  // Tested before the category, because some ignorable characters are letters by category (U+3164,
  // for one) and would pass the switch while showing nothing.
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
      // Only the plain space stays as it is; others such as U+00A0 look the same and are escaped.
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
  // `text` must not be empty, since front() has no byte to read then; the loop in shown ensures
  // this.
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
  // Consumes just the bad byte, so decoding resumes at the next one: FF 61 becomes \xff followed
  // by a.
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

std::string shown(std::string_view word) {
  std::string out;
  out.reserve(std::min(word.size(), shown_limit));
  std::size_t at = 0;
  for (std::size_t count = 0; at < word.size(); ++count) {
    // The limit counts characters or bad bytes, not bytes of output. The test runs only while
    // input remains, so a word of exactly shown_limit characters gets no ellipsis.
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

std::size_t edit_distance(std::string_view a, std::string_view b) {
  // Three rolling rows of the dynamic-programming table; on the stack for
  // names of ordinary length.
  constexpr std::size_t inline_width = 64;
  std::array<std::size_t, 3 * (inline_width + 1)> inline_rows{};
  std::vector<std::size_t> heap_rows;
  std::size_t* rows = inline_rows.data();
  if (b.size() > inline_width) {
    heap_rows.resize(3 * (b.size() + 1));
    rows = heap_rows.data();
  }
  const std::size_t width = b.size() + 1;
  std::span<std::size_t> before(rows, width);
  std::span<std::size_t> previous(rows + width, width);
  std::span<std::size_t> current(rows + 2 * width, width);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      // Swapped neighbours cost one edit on top of the row two back: "ab" against "ba" gives
      // before[0] + 1 = 1 instead of 2. The i > 1 guard also keeps `before` unread until it holds
      // a real row.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    // Swaps the views, not the numbers. Afterwards `before` and `previous` are the last two rows,
    // and `current` is the oldest, free to be overwritten.
    std::swap(before, previous);
    std::swap(previous, current);
  }
  // The final swap left the last row in `previous`; with an empty `a` it is still the initial row,
  // giving b.size().
  return previous[b.size()];
}

bool is_similar(std::string_view typed, std::string_view candidate) {
  const std::size_t allowed = std::max<std::size_t>(1, candidate.size() / 3);
  const std::size_t longer = std::max(typed.size(), candidate.size());
  const std::size_t shorter = std::min(typed.size(), candidate.size());
  // Each insertion or deletion changes the length by one, so the difference is a lower bound on
  // the distance. A 7-byte candidate allows 2 edits, so a 4-byte word is refused without building
  // the table.
  if (longer - shorter > allowed) return false;
  return edit_distance(typed, candidate) <= allowed;
}

}  // namespace cmdline::text
