/*
 * Appends a text to an output string as one double-quoted token in which control characters and
 * undecodable bytes stay visible. A single pass walks the bytes: ASCII is handled by value, and
 * longer sequences are decoded with utf8proc. Content already in the output string is kept, so
 * callers can build a larger rendering piece by piece.
 */
#include "diagnostic.hpp"

#include <utf8proc.h>

#include <array>
#include <cstdio>

#include "cmdline/text.hpp"

namespace quorl {

void append_quoted(std::string& out, std::string_view text) {
  out += '"';
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  auto remaining = static_cast<utf8proc_ssize_t>(text.size());
  std::array<char, 16> buffer{};
  while (remaining > 0) {
    const unsigned char byte = *bytes;
    if (byte < 0x80) {
      switch (byte) {
        case '\\':
          out += "\\\\";
          break;
        case '"':
          out += "\\\"";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\0':
          out += "\\0";
          break;
        default:
          if (byte < 0x20 || byte == 0x7F) {
            std::snprintf(buffer.data(), buffer.size(), "\\u{%x}", static_cast<unsigned>(byte));
            out += buffer.data();
          } else {
            out += static_cast<char>(byte);
          }
      }
      ++bytes;
      --remaining;
      continue;
    }
    utf8proc_int32_t code_point = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(bytes, remaining, &code_point);
    // Malformed or cut-off input yields a negative length. One byte is written, 0xFF as `\xff`,
    // and decoding restarts at the next, so the loop still advances.
    if (length <= 0 || code_point < 0) {
      std::snprintf(buffer.data(), buffer.size(), "\\x%02x", static_cast<unsigned>(byte));
      out += buffer.data();
      ++bytes;
      --remaining;
      continue;
    }
    if (cmdline::text::needs_escape(static_cast<char32_t>(code_point))) {
      std::snprintf(buffer.data(), buffer.size(), "\\u{%x}", static_cast<unsigned>(code_point));
      out += buffer.data();
    } else {
      out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    }
    bytes += length;
    remaining -= length;
  }
  out += '"';
}

}  // namespace quorl
