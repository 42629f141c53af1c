// Value types, one traits type each: how a word is checked and read, the
// range a failure names, the names a mismatch message uses, how a value is
// written back as a word (`to_argv`) and its diagnostic form. The parser,
// MatchSet, help, conversion, `to_argv` and the diagnostic form all read
// these, and nothing else, about a value type.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "definition.hpp"

namespace cmdline {

// The outcome of checking a word against a value type.
enum class ValueCheck : std::uint8_t {
  ok,
  invalid_text,  // not valid UTF-8 where text is required
  empty_path,    // an empty word for a path
  rejected,      // does not pass the type (letters or a number beyond the range)
};

// Whether `word` is valid UTF-8: no overlong forms, no surrogates, nothing
// beyond U+10FFFF. Usable at compile time, so that defaults are checked there.
namespace detail {

// Whether every byte of `word` is ASCII, eight at a time.
inline bool all_ascii(std::string_view word) {
  constexpr std::uint64_t high_bits = 0x8080808080808080ULL;
  const char* bytes = word.data();
  const std::size_t size = word.size();
  const auto load = [](const char* at, std::size_t count) {
    std::uint64_t value = 0;
    std::memcpy(&value, at, count);
    return value;
  };
  if (size >= 8) {
    std::uint64_t seen = load(bytes + size - 8, 8);
    for (std::size_t at = 0; at + 8 <= size; at += 8) seen |= load(bytes + at, 8);
    return (seen & high_bits) == 0;
  }
  if (size >= 4) return ((load(bytes, 4) | load(bytes + size - 4, 4)) & high_bits) == 0;
  std::uint64_t seen = 0;
  for (std::size_t at = 0; at < size; ++at) seen |= static_cast<unsigned char>(bytes[at]);
  return (seen & 0x80U) == 0;
}

}  // namespace detail

constexpr bool is_valid_utf8(std::string_view word) {
  if (!std::is_constant_evaluated() && detail::all_ascii(word)) return true;
  std::size_t at = 0;
  const std::size_t size = word.size();
  while (at < size) {
    const auto first = static_cast<unsigned char>(word[at]);
    if (first < 0x80) {
      ++at;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;  // bounds of the second byte
    if (first >= 0xC2 && first <= 0xDF) {
      length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
      length = 3;
      if (first == 0xE0) low = 0xA0;   // overlong
      if (first == 0xED) high = 0x9F;  // surrogates
    } else if (first >= 0xF0 && first <= 0xF4) {
      length = 4;
      if (first == 0xF0) low = 0x90;   // overlong
      if (first == 0xF4) high = 0x8F;  // beyond U+10FFFF
    } else {
      return false;
    }
    if (size - at < length) return false;
    const auto second = static_cast<unsigned char>(word[at + 1]);
    if (second < low || second > high) return false;
    for (std::size_t i = 2; i < length; ++i) {
      const auto next = static_cast<unsigned char>(word[at + i]);
      if (next < 0x80 || next > 0xBF) return false;
    }
    at += length;
  }
  return true;
}

// Reads decimal digits, optionally after one '+', up to `max`.
constexpr bool read_unsigned(std::string_view word, std::uint64_t max, std::uint64_t& number) {
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  if (word.empty()) return false;
  std::uint64_t value = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (max - digit) / 10) return false;
    value = value * 10 + digit;
  }
  number = value;
  return true;
}

// Appends `text` in double quotes for a diagnostic form: \\ \" \t \r \n \0,
// other non-printable characters and combining marks as \u{hex}, bytes that
// are not UTF-8 as \xHH.
void append_quoted(std::string& out, std::string_view text);

template <ValueType Type>
struct value_traits;

template <>
struct value_traits<ValueType::text> {
  using type = std::string;
  static constexpr std::string_view name = "text";
  static constexpr std::string_view range{};
  static constexpr ValueCheck check(std::string_view word) {
    return is_valid_utf8(word) ? ValueCheck::ok : ValueCheck::invalid_text;
  }
  static type read(std::string_view word) { return type(word); }
  static void append_word(std::string& out, const type& value) { out += value; }
  static void append_form(std::string& out, const type& value) { append_quoted(out, value); }
};

template <class Unsigned, ValueType Type>
struct unsigned_traits {
  using type = Unsigned;
  static constexpr std::uint64_t max = std::numeric_limits<Unsigned>::max();
  static constexpr ValueCheck check(std::string_view word) {
    std::uint64_t number = 0;
    return read_unsigned(word, max, number) ? ValueCheck::ok : ValueCheck::rejected;
  }
  // For a word that passed `check`.
  static type read(std::string_view word) {
    std::uint64_t number = 0;
    (void)read_unsigned(word, max, number);
    return static_cast<type>(number);
  }
  static void append_word(std::string& out, type value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
  }
  static void append_form(std::string& out, type value) { append_word(out, value); }
};

template <>
struct value_traits<ValueType::u64> : unsigned_traits<std::uint64_t, ValueType::u64> {
  static constexpr std::string_view name = "an unsigned 64-bit integer";
  static constexpr std::string_view range = "0 to 18446744073709551615";
};

template <>
struct value_traits<ValueType::u32> : unsigned_traits<std::uint32_t, ValueType::u32> {
  static constexpr std::string_view name = "an unsigned 32-bit integer";
  static constexpr std::string_view range = "0 to 4294967295";
};

template <>
struct value_traits<ValueType::path> {
  using type = std::filesystem::path;
  static constexpr std::string_view name = "a path";
  static constexpr std::string_view range{};
  static constexpr ValueCheck check(std::string_view word) {
    return word.empty() ? ValueCheck::empty_path : ValueCheck::ok;
  }
  static type read(std::string_view word) { return type{std::string(word)}; }
  static void append_word(std::string& out, const type& value) { out += value.native(); }
  static void append_form(std::string& out, const type& value) {
    append_quoted(out, value.native());
  }
};

template <>
struct value_traits<ValueType::flag> {
  using type = bool;
  static constexpr std::string_view name = "a flag";
  static constexpr std::string_view range{};
  static constexpr ValueCheck check(std::string_view /*word*/) { return ValueCheck::rejected; }
  static void append_form(std::string& out, bool value) { out += value ? "true" : "false"; }
};

// A trailing list: every remaining word, each text.
struct list_traits {
  using type = std::vector<std::string>;
  static constexpr std::string_view name = "a list of text";
  static void append_form(std::string& out, const type& values) {
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i != 0) out += ", ";
      append_quoted(out, values[i]);
    }
    out += ']';
  }
};

// Calls `visit(value_traits<T>{})` for the traits of `type`.
template <class Visit>
constexpr decltype(auto) visit_value_type(ValueType type, Visit&& visit) {
  switch (type) {
    case ValueType::text:
      return std::forward<Visit>(visit)(value_traits<ValueType::text>{});
    case ValueType::u64:
      return std::forward<Visit>(visit)(value_traits<ValueType::u64>{});
    case ValueType::u32:
      return std::forward<Visit>(visit)(value_traits<ValueType::u32>{});
    case ValueType::path:
      return std::forward<Visit>(visit)(value_traits<ValueType::path>{});
    case ValueType::flag:
      break;
  }
  return std::forward<Visit>(visit)(value_traits<ValueType::flag>{});
}

// Checks a word against a value type.
constexpr ValueCheck check_value(ValueType type, std::string_view word) {
  return visit_value_type(type, [word](auto traits) { return decltype(traits)::check(word); });
}

// The name of a value type in messages ("an unsigned 64-bit integer"), a
// trailing list's when `list`.
constexpr std::string_view value_type_name(ValueType type, bool list = false) {
  if (list) return list_traits::name;
  return visit_value_type(type, [](auto traits) { return decltype(traits)::name; });
}

// The range a number of the type lies in ("0 to 4294967295"); empty for
// types that are not numbers.
constexpr std::string_view value_range(ValueType type) {
  return visit_value_type(type, [](auto traits) { return decltype(traits)::range; });
}

// The value type whose values a C++ type holds: the key from record fields
// to the traits above.
template <class T>
struct value_type_of;
template <>
struct value_type_of<std::string> : std::integral_constant<ValueType, ValueType::text> {};
template <>
struct value_type_of<std::uint64_t> : std::integral_constant<ValueType, ValueType::u64> {};
template <>
struct value_type_of<std::uint32_t> : std::integral_constant<ValueType, ValueType::u32> {};
template <>
struct value_type_of<std::filesystem::path> : std::integral_constant<ValueType, ValueType::path> {};
template <>
struct value_type_of<bool> : std::integral_constant<ValueType, ValueType::flag> {};

template <class T>
using traits_of = value_traits<value_type_of<T>::value>;

}  // namespace cmdline
