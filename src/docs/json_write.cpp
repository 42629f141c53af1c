// Records and failures as JSON text: what the front end writes. Kept apart
// from the description (json.cpp) so that a program printing records links
// this small object alone.
#include <utf8proc.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cmdline/output/help.hpp"
#include "cmdline/output/text.hpp"
#include "docs/json.hpp"

namespace docs {

namespace json_detail {

namespace {

constexpr std::string_view hex_digits = "0123456789abcdef";

void append_unit(std::string& out, std::uint32_t unit) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += hex_digits[(unit >> shift) & 0xFU];
}

// A code point as \uXXXX, or as a surrogate pair beyond the first plane.
void append_escaped_point(std::string& out, std::uint32_t point) {
  if (point < 0x10000) {
    append_unit(out, point);
    return;
  }
  const std::uint32_t offset = point - 0x10000;
  append_unit(out, 0xD800 + (offset >> 10));
  append_unit(out, 0xDC00 + (offset & 0x3FF));
}

template <class Integer>
void append_integer(std::string& out, Integer value) {
  // The longest 64-bit values take 20 characters, sign included, so the conversion can't run out
  // of room and its error code goes unread.
  std::array<char, 24> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  out.append(digits.data(), result.ptr);
}

// "null" for an empty fact, else the text as a string.
void append_fact(std::string& out, std::string_view key, std::string_view text) {
  // The comma comes first, so a member must already stand before this one in the object.
  out += ',';
  append_string(out, key);
  out += ':';
  if (text.empty()) {
    out += "null";
  } else {
    append_string(out, text);
  }
}

}  // namespace

// Appends `text` in quotes, as valid JSON even when `text` is not valid UTF-8. ASCII is handled
// byte by byte; a byte from 0x80 up is decoded together with those that follow it.
void append_string(std::string& out, std::string_view text) {
  // Room for the text and its two quotes; escapes may still make the string grow.
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  std::size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x20 && byte < 0x7F) {
      if (byte == '"' || byte == '\\') out += '\\';
      out += static_cast<char>(byte);
      ++at;
      continue;
    }
    if (byte < 0x80) {
      switch (byte) {
        case '\n':
          out += "\\n";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\r':
          out += "\\r";
          break;
        default:
          // The other control characters, and DEL (0x7F), which the printable range above leaves
          // out.
          append_unit(out, byte);
      }
      ++at;
      continue;
    }
    utf8proc_int32_t point = 0;
    const utf8proc_ssize_t length =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                         static_cast<utf8proc_ssize_t>(text.size() - at), &point);
    if (length <= 0 || point < 0) {
      append_unit(out, 0xFFFD);  // a byte that is not UTF-8
      ++at;
      continue;
    }
    if (cmdline::text::needs_escape(static_cast<char32_t>(point),
                                    cmdline::text::Escapes::message)) {
      append_escaped_point(out, static_cast<std::uint32_t>(point));
    } else {
      out.append(text.substr(at, static_cast<std::size_t>(length)));
    }
    at += static_cast<std::size_t>(length);
  }
  out += '"';
}

void append_number(std::string& out, std::int64_t value) { append_integer(out, value); }
void append_number(std::string& out, std::uint64_t value) { append_integer(out, value); }

// False for every word that is not UTF-8, but only the first such word sets `failure`; later ones
// leave it as it is. `nodes_` must not be empty by then, as its first and last entries complete
// the error.
bool RecordWriter::check_word(std::string_view word, const cmdline::Arg& arg) {
  if (cmdline::is_valid_utf8(word)) return true;
  if (!failure) {
    failure = cmdline::invalid_text_error(arg, word);
    cmdline::complete_failure(*failure, *nodes_.back(), path_text_, nodes_.front());
  }
  return false;
}

const cmdline::Arg& RecordWriter::external_name() {
  static constexpr cmdline::Arg name = cmdline::positional("name", "COMMAND").make_required();
  return name;
}

const cmdline::Arg& RecordWriter::external_words() {
  static constexpr cmdline::Arg words = cmdline::trailing("words", "ARGS");
  return words;
}

// Only the words of `path` are escaped here. `global`, `args` and `sources` are pasted between
// braces, so they must already be members joined by commas. A null pointer leaves its key out,
// while empty `args` still gives "args":{}. The path {"prog", "live"} with all three pointers null
// and empty `args` gives {"command":["prog","live"],"args":{}}.
std::string envelope(const std::vector<std::string_view>& path, const std::string* global,
                     const std::string& args, const bool* external, const std::string* sources) {
  std::string out = "{\"command\":[";
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (i != 0) out += ',';
    append_string(out, path[i]);
  }
  out += ']';
  if (external != nullptr) out += *external ? ",\"external\":true" : ",\"external\":false";
  if (global != nullptr) {
    out += ",\"global\":{";
    out += *global;
    out += '}';
  }
  out += ",\"args\":{";
  out += args;
  out += '}';
  if (sources != nullptr) {
    out += ",\"sources\":{";
    out += *sources;
    out += '}';
  }
  out += '}';
  return out;
}

// Members without their braces, as `envelope` takes them; empty when every value came from the
// command line.
std::string sources_members(std::span<const cmdline::ValueSource> sources) {
  std::string out;
  for (const cmdline::ValueSource& source : sources) {
    if (source.origin == cmdline::Origin::command_line) continue;
    // Tested on the output, not on the position, since skipped sources write nothing.
    if (!out.empty()) out += ',';
    append_string(out, source.arg->id);
    out += ':';
    append_string(out, cmdline::origin_name(source.origin));
  }
  return out;
}

}  // namespace json_detail

std::string error_json(const cmdline::Error& error) {
  using json_detail::append_fact;
  // Opens two objects, closed together at the end. The kind is written first and without a comma,
  // which the facts after it rely on.
  std::string out = R"({"error":{"kind":)";
  json_detail::append_string(out, cmdline::kind_name(error.kind));
  append_fact(out, "message", error.message);
  append_fact(out, "tip", error.tip);
  append_fact(out, "word", error.word);
  append_fact(out, "arg", error.arg);
  append_fact(out, "suggestion", error.suggestion);
  append_fact(out, "usage", cmdline::usage(error));
  append_fact(out, "path", error.path);
  out += "}}";
  return out;
}

}  // namespace docs
