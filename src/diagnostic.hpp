// Diagnostic forms of single values, as used inside record renderings:
// texts quoted and escaped, optionals as None / Some(..), lists in brackets.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorl {

// Appends `text` in double quotes, escaping \\ \" \t \r \n \0, other
// non-printable characters and combining marks as \u{hex}, and bytes that
// are not valid UTF-8 as \xHH.
void append_quoted(std::string& out, std::string_view text);

inline void append_value(std::string& out, std::string_view text) { append_quoted(out, text); }
inline void append_value(std::string& out, const std::string& text) { append_quoted(out, text); }
inline void append_value(std::string& out, const char* text) { append_quoted(out, text); }
inline void append_value(std::string& out, const std::filesystem::path& path) {
  append_quoted(out, path.native());
}
inline void append_value(std::string& out, bool value) { out += value ? "true" : "false"; }
inline void append_value(std::string& out, std::uint64_t value) { out += std::to_string(value); }
inline void append_value(std::string& out, std::uint32_t value) { out += std::to_string(value); }
inline void append_value(std::string& out, int value) { out += std::to_string(value); }

template <class T>
void append_value(std::string& out, const std::optional<T>& value) {
  if (!value) {
    out += "None";
    return;
  }
  out += "Some(";
  append_value(out, *value);
  out += ')';
}

template <class T>
void append_value(std::string& out, const std::vector<T>& values) {
  out += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) out += ", ";
    append_value(out, values[i]);
  }
  out += ']';
}

// The diagnostic form of one value.
template <class T>
std::string value_form(const T& value) {
  std::string out;
  append_value(out, value);
  return out;
}

}  // namespace quorl
