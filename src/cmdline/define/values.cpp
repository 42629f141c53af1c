/*
 * Writes a text in double quotes for diagnostic forms, with short escapes chosen here and the rest
 * left to the text helper.
 */
#include "cmdline/define/values.hpp"

#include "cmdline/output/text.hpp"

namespace cmdline {

void append_quoted(std::string& out, std::string_view text) {
  out += '"';
  std::size_t at = 0;
  while (at < text.size()) {
    switch (text[at]) {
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
        // The helper returns how many bytes it consumed, so `continue` skips the single step
        // below.
        at += text::append_escaped_char(out, text.substr(at));
        continue;
    }
    ++at;
  }
  out += '"';
}

}  // namespace cmdline
