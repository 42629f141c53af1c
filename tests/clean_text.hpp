// Text safe on a terminal: valid UTF-8 with no control character (C0, DEL
// or C1) other than the newline between lines. Shared by the round trips
// and the fuzz targets.
#pragma once

#include <cstddef>
#include <string_view>

#include "cmdline/define/values.hpp"

namespace clean_text {

// Safe on a terminal; with `one_line`, no newline either.
inline bool is_clean_text(std::string_view text, bool one_line = false) {
  if (!cmdline::is_valid_utf8(text)) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && (one_line || byte != '\n')) || byte == 0x7F) return false;
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      return false;
    }
  }
  return true;
}

inline bool is_clean_line(std::string_view text) { return is_clean_text(text, true); }

}  // namespace clean_text
