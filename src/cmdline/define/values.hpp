// Value types. A type of value is made readable by one specialisation of
// `cmdline::value_traits`, beside the type:
//
//   template <>
//   struct cmdline::value_traits<Colour> {
//     static constexpr std::string_view name = "a colour";  // in messages
//     static constexpr std::string_view description = "red, green or blue";  // "expected ..."
//     static constexpr bool parse(std::string_view word, Colour& out);  // the reading
//     static void format(std::string& out, const Colour& value);  // the word that gives it back
//   };
//
// and then declared in a grammar as `cmdline::type<Colour>`. Optional members:
//   `check(word) -> ValueCheck`   when `parse` cannot run at compile time, or
//                                 to tell an empty or non-UTF-8 word apart;
//   `form(out, value)`            its diagnostic form (default: as `format`);
//   `range`                       "0 to 65535", for numbers;
//   `example`                     a word it accepts (default "value");
//   `hint`                        what completion offers (default: a hint naming it);
//   `possible_values`             every word it accepts, when they are few;
//   `negative_numbers = true`     a word such as "-5" after its option is its value;
//   `number(value)`               the value as a number, for machines (JSON),
//                                 with `minimum` and `maximum`;
//   `using type = T`              the C++ type it reads into, for a type that
//                                 only tags another (see `bounded`).
// Parsing, checking, failures, help, completion, `to_argv` and diagnostic
// forms all read these, and nothing else, about a value type.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace cmdline {

// The outcome of checking a word against a value type.
enum class ValueCheck : std::uint8_t {
  ok,
  invalid_text,  // not valid UTF-8 where text is required
  empty,         // an empty word where a value must not be empty
  rejected,      // does not pass the type (letters, a number beyond the range)
};

// What completion offers for a value of the type.
enum class ValueHint : std::uint8_t {
  any,        // a hint naming the value: nothing to insert
  file,       // file names
  directory,  // directory names
};

// Specialise for a type of your own; see the top of this file.
template <class T>
struct value_traits;

// ---- words --------------------------------------------------------------------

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

// Whether `word` is valid UTF-8: no overlong forms, no surrogates, nothing
// beyond U+10FFFF. Usable at compile time, so that defaults are checked there.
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

// Reads decimal digits after an optional '+' or '-', within `min` to `max`.
constexpr bool read_signed(std::string_view word, std::int64_t min, std::int64_t max,
                           std::int64_t& number) {
  const bool negative = !word.empty() && word.front() == '-';
  if (negative) word.remove_prefix(1);
  if (negative && word.starts_with('+')) return false;
  std::uint64_t magnitude = 0;
  const std::uint64_t limit = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(min)
                                       : static_cast<std::uint64_t>(max);
  if (!read_unsigned(word, limit, magnitude)) return false;
  number = negative ? static_cast<std::int64_t>(std::uint64_t{0} - magnitude)
                    : static_cast<std::int64_t>(magnitude);
  return true;
}

// Appends `text` in double quotes for a diagnostic form: \\ \" \t \r \n \0,
// other non-printable characters and combining marks as \u{hex}, bytes that
// are not UTF-8 as \xHH.
void append_quoted(std::string& out, std::string_view text);

namespace detail {

// Decimal digits of `value` at compile time, for texts made from numbers.
template <std::size_t N>
struct FixedText {
  std::array<char, N> chars{};
  std::size_t size = 0;

  constexpr FixedText& operator<<(std::string_view part) {
    for (const char c : part) chars[size++] = c;
    return *this;
  }
  // Any whole number, by its sign.
  template <class Integer>
  constexpr FixedText& number(Integer value) {
    if constexpr (std::is_signed_v<Integer>) {
      return *this << static_cast<std::int64_t>(value);
    } else {
      return *this << static_cast<std::uint64_t>(value);
    }
  }
  constexpr FixedText& operator<<(std::int64_t value) {
    if (value >= 0) return *this << static_cast<std::uint64_t>(value);
    chars[size++] = '-';
    return *this << (std::uint64_t{0} - static_cast<std::uint64_t>(value));
  }
  constexpr FixedText& operator<<(std::uint64_t value) {
    std::array<char, 24> digits{};
    std::size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count > 0) chars[size++] = digits[--count];
    return *this;
  }
  [[nodiscard]] constexpr std::string_view view() const { return {chars.data(), size}; }
};

template <class Integer>
void append_number(std::string& out, Integer value) {
  FixedText<24> text;
  out += text.number(value).view();
}

// "0 to 18446744073709551615" for the bounds of a number type.
template <class Integer, Integer Min, Integer Max>
struct RangeText {
  static constexpr auto text = [] {
    FixedText<56> out;
    out.number(Min) << " to ";
    out.number(Max);
    return out;
  }();
  static constexpr auto described = [] {
    FixedText<96> out;
    out << "a whole decimal number from " << text.view();
    return out;
  }();
};

}  // namespace detail

// ---- the built-in types ----------------------------------------------------------

// Text: any valid UTF-8, taken as given.
template <>
struct value_traits<std::string> {
  static constexpr std::string_view name = "text";
  static constexpr std::string_view example = "text";
  static constexpr ValueCheck check(std::string_view word) {
    return is_valid_utf8(word) ? ValueCheck::ok : ValueCheck::invalid_text;
  }
  static ValueCheck parse(std::string_view word, std::string& out) {
    read(word, out);
    return check(word);
  }
  static void read(std::string_view word, std::string& out) { out.assign(word); }
  static void format(std::string& out, const std::string& value) { out += value; }
  static void form(std::string& out, const std::string& value) { append_quoted(out, value); }
};

// Whole numbers: decimal digits after an optional sign ('+', and '-' for a
// signed type), within the range of `Integer`, or of `Min` to `Max`.
template <class Integer, Integer Min = std::numeric_limits<Integer>::min(),
          Integer Max = std::numeric_limits<Integer>::max()>
struct integer_traits {
  using Range = detail::RangeText<Integer, Min, Max>;
  static constexpr std::string_view range = Range::text.view();
  static constexpr std::string_view description = Range::described.view();
  static constexpr auto example_text = [] {
    detail::FixedText<24> out;
    out.number(Min > 1 ? Min : (Max < 1 ? Max : Integer{1}));
    return out;
  }();
  static constexpr std::string_view example = example_text.view();
  static constexpr bool negative_numbers = Min < 0;

  static constexpr bool parse(std::string_view word, Integer& out) {
    if constexpr (std::is_signed_v<Integer>) {
      std::int64_t number = 0;
      if (!read_signed(word, Min, Max, number)) return false;
      out = static_cast<Integer>(number);
    } else {
      std::uint64_t number = 0;
      if (!read_unsigned(word, Max, number) || number < Min) return false;
      out = static_cast<Integer>(number);
    }
    return true;
  }
  static void format(std::string& out, Integer value) { detail::append_number(out, value); }
  static constexpr Integer number(Integer value) { return value; }
  static constexpr Integer minimum = Min;
  static constexpr Integer maximum = Max;
};

template <>
struct value_traits<std::uint64_t> : integer_traits<std::uint64_t> {
  static constexpr std::string_view name = "an unsigned 64-bit integer";
};

template <>
struct value_traits<std::uint32_t> : integer_traits<std::uint32_t> {
  static constexpr std::string_view name = "an unsigned 32-bit integer";
};

template <>
struct value_traits<std::int64_t> : integer_traits<std::int64_t> {
  static constexpr std::string_view name = "a signed 64-bit integer";
};

template <>
struct value_traits<std::int32_t> : integer_traits<std::int32_t> {
  static constexpr std::string_view name = "a signed 32-bit integer";
};

// A whole number of `Integer` from `Min` to `Max`: declared as
// `cmdline::type<cmdline::bounded<std::uint32_t, 1, 65535>>`, read into `Integer`.
template <class Integer, Integer Min, Integer Max>
struct bounded {};

template <class Integer, Integer Min, Integer Max>
struct value_traits<bounded<Integer, Min, Max>> : integer_traits<Integer, Min, Max> {
  static_assert(Min <= Max, "bounded<Integer, Min, Max> needs Min <= Max");
  using type = Integer;
  static constexpr std::string_view name = value_traits<Integer>::name;
};

// A path: any bytes but none.
template <>
struct value_traits<std::filesystem::path> {
  static constexpr std::string_view name = "a path";
  static constexpr std::string_view description = "a file name";
  static constexpr std::string_view example = "file.txt";
  static constexpr ValueHint hint = ValueHint::file;
  static constexpr ValueCheck check(std::string_view word) {
    return word.empty() ? ValueCheck::empty : ValueCheck::ok;
  }
  static ValueCheck parse(std::string_view word, std::filesystem::path& out) {
    read(word, out);
    return check(word);
  }
  static void read(std::string_view word, std::filesystem::path& out) {
    out.assign(word.begin(), word.end());
  }
  static void format(std::string& out, const std::filesystem::path& value) {
    out += value.native();
  }
  static void form(std::string& out, const std::filesystem::path& value) {
    append_quoted(out, value.native());
  }
};

// A path that names a directory: completion offers directories only.
struct directory {};

template <>
struct value_traits<directory> : value_traits<std::filesystem::path> {
  using type = std::filesystem::path;
  static constexpr std::string_view description = "a directory";
  static constexpr std::string_view example = "dir";
  static constexpr ValueHint hint = ValueHint::directory;
};

// A flag's value: true when given. It is never written as a word.
template <>
struct value_traits<bool> {
  static constexpr std::string_view name = "a flag";
  static constexpr ValueCheck check(std::string_view /*word*/) { return ValueCheck::rejected; }
  static constexpr bool parse(std::string_view /*word*/, bool& /*out*/) { return false; }
  static void format(std::string& out, bool value) { out += value ? "true" : "false"; }
};

// A duration: one or more of a number and a unit (s, m, h, d, w), such as
// 90s, 15m, 1h30m or 2w, read into seconds.
template <>
struct value_traits<std::chrono::seconds> {
  static constexpr std::string_view name = "a duration";
  static constexpr std::string_view description =
      "a duration such as 90s, 15m or 1h30m (units s, m, h, d, w)";
  static constexpr std::string_view example = "90s";

  static constexpr std::int64_t seconds_in(char unit) {
    switch (unit) {
      case 's':
        return 1;
      case 'm':
        return 60;
      case 'h':
        return 3600;
      case 'd':
        return 86400;
      case 'w':
        return 604800;
      default:
        return 0;
    }
  }
  static constexpr bool parse(std::string_view word, std::chrono::seconds& out) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    if (word.empty()) return false;
    std::int64_t total = 0;
    while (!word.empty()) {
      std::size_t digits = 0;
      while (digits < word.size() && word[digits] >= '0' && word[digits] <= '9') ++digits;
      if (digits == 0 || digits == word.size()) return false;
      const std::int64_t unit = seconds_in(word[digits]);
      std::uint64_t count = 0;
      if (unit == 0 ||
          !read_unsigned(word.substr(0, digits), static_cast<std::uint64_t>(max / unit), count)) {
        return false;
      }
      const auto seconds = static_cast<std::int64_t>(count) * unit;
      if (total > max - seconds) return false;
      total += seconds;
      word.remove_prefix(digits + 1);
    }
    out = std::chrono::seconds(total);
    return true;
  }
  static constexpr std::int64_t number(std::chrono::seconds value) { return value.count(); }
  static constexpr std::int64_t minimum = 0;
  static constexpr std::int64_t maximum = std::numeric_limits<std::int64_t>::max();
  // The largest units first: 5400 seconds is "1h30m", none is "0s".
  static void format(std::string& out, std::chrono::seconds value) {
    std::int64_t rest = value.count();
    if (rest <= 0) {
      out += "0s";
      return;
    }
    for (const char unit : {'w', 'd', 'h', 'm', 's'}) {
      const std::int64_t size = seconds_in(unit);
      if (rest >= size) {
        detail::append_number(out, rest / size);
        out += unit;
        rest %= size;
      }
    }
  }
};

// ---- enumerations ----------------------------------------------------------------

// One word of an enumeration and the value it reads into.
template <class Enum>
struct EnumWord {
  std::string_view word;
  Enum value;
};

// The traits of an enumeration read from a fixed set of words:
//
//   enum class Format { oneline, full };
//   inline constexpr cmdline::EnumWord<Format> format_words[] = {
//       {"oneline", Format::oneline}, {"full", Format::full}};
//   template <>
//   struct cmdline::value_traits<Format> : cmdline::enum_traits<Format, format_words> {};
//
// Help, failures and completion list the words in this order.
template <class Enum, const auto& Words>
struct enum_traits {
  static constexpr std::size_t count = std::size(Words);
  static constexpr std::array<std::string_view, count> words = [] {
    std::array<std::string_view, count> out{};
    for (std::size_t i = 0; i < count; ++i) out[i] = Words[i].word;
    return out;
  }();
  static constexpr std::string_view name = "one of a fixed set of words";
  static constexpr std::span<const std::string_view> possible_values = words;
  static constexpr std::string_view example = Words[0].word;

  static constexpr bool parse(std::string_view word, Enum& out) {
    for (const auto& entry : Words) {
      if (entry.word == word) {
        out = entry.value;
        return true;
      }
    }
    return false;
  }
  static void format(std::string& out, Enum value) {
    for (const auto& entry : Words) {
      if (entry.value == value) {
        out += entry.word;
        return;
      }
    }
  }
};

// Reads a word that passed the check of the value type `Tag` into
// `target`, as `Tag` reads it: with the traits' `read` when it has one
// (reading without checking again), else with `parse`. `Tag` is the type
// itself, or one that tags it (`bounded`, `directory`).
template <class Tag = void, class T>
void read_into(T& target, std::string_view word) {
  using Traits = value_traits<std::conditional_t<std::is_void_v<Tag>, T, Tag>>;
  if constexpr (requires { Traits::read(word, target); }) {
    Traits::read(word, target);
  } else {
    (void)Traits::parse(word, target);
  }
}

// ---- the engine's view of a type -------------------------------------------------

template <class T>
concept has_value_traits = requires {
  value_traits<T>::name;
};

// Whether values of T are numbers to a machine: their traits give one with
// `number(value)`, as whole numbers and durations (in seconds) do.
template <class T>
concept is_numeric = requires(const T& value) {
  value_traits<T>::number(value);
};

namespace detail {

template <class Tag>
struct read_type {
  using type = Tag;
};
template <class Tag>
requires requires { typename value_traits<Tag>::type; }
struct read_type<Tag> {
  using type = typename value_traits<Tag>::type;
};

// One object per C++ type: its address tells types apart, also at compile time.
template <class T>
inline constexpr char type_identity = 0;

}  // namespace detail

// The C++ type that values declared as `Tag` read into.
template <class Tag>
using value_of = typename detail::read_type<Tag>::type;

// Everything the engine knows of a value type, made from its traits. A
// grammar names one as `cmdline::type<T>`.
struct ValueType {
  std::string_view name{};         // in messages: "an unsigned 64-bit integer"
  std::string_view description{};  // "a whole decimal number from 0 to 9"; empty: any word
  std::string_view range{};        // "0 to 9" for numbers; else empty
  std::string_view example{};      // a word it accepts
  std::span<const std::string_view> possible_values{};
  ValueCheck (*check)(std::string_view word) = nullptr;
  // Reads a word that passed `check` into `*out`, a value of the C++ type
  // it reads into, as the type reads it.
  void (*read)(std::string_view word, void* out) = nullptr;
  const void* reads_into = nullptr;  // the C++ type: see `reads_as`
  ValueHint hint = ValueHint::any;
  bool negative_numbers = false;
  // A number to a machine (its traits have `number`), within `minimum` to
  // `maximum` when `bounded`: what a description of the grammar says.
  bool numeric = false;
  bool bounded = false;
  // Help states `range`: the type has one, and it is narrower than what the
  // C++ type it reads into holds (`bounded`), or that type is no number.
  bool range_in_help = false;
  std::int64_t minimum = 0;
  std::uint64_t maximum = 0;

  // Whether values of this type read into a `T`.
  template <class T>
  [[nodiscard]] constexpr bool reads_as() const {
    return reads_into == &detail::type_identity<T>;
  }
};

namespace detail {

template <class T>
constexpr ValueCheck as_check(T outcome) {
  if constexpr (std::is_same_v<T, ValueCheck>) {
    return outcome;
  } else {
    return outcome ? ValueCheck::ok : ValueCheck::rejected;
  }
}

template <class Tag>
constexpr ValueCheck check_word(std::string_view word) {
  using Traits = value_traits<Tag>;
  if constexpr (requires { Traits::check(word); }) {
    return Traits::check(word);
  } else {
    value_of<Tag> value{};
    return as_check(Traits::parse(word, value));
  }
}

template <class Tag>
void read_word(std::string_view word, void* out) {
  read_into<Tag>(*static_cast<value_of<Tag>*>(out), word);
}

template <class Tag>
consteval ValueType describe_type() {
  static_assert(has_value_traits<Tag>,
                "no cmdline::value_traits<T> for this type: specialise it beside the type, with "
                "`name`, `parse` and `format` (see cmdline/values.hpp)");
  using Traits = value_traits<Tag>;
  ValueType type{.name = Traits::name,
                 .check = &check_word<Tag>,
                 .read = &read_word<Tag>,
                 .reads_into = &type_identity<value_of<Tag>>};
  if constexpr (requires { Traits::description; }) type.description = Traits::description;
  if constexpr (requires { Traits::range; }) {
    type.range = Traits::range;
    type.range_in_help = !type.range.empty();
    using Read = value_of<Tag>;
    if constexpr (std::numeric_limits<Read>::is_integer && requires {
                    Traits::minimum;
                    Traits::maximum;
                  }) {
      type.range_in_help = std::cmp_not_equal(Traits::minimum, std::numeric_limits<Read>::min()) ||
                           std::cmp_not_equal(Traits::maximum, std::numeric_limits<Read>::max());
    }
  }
  type.example = "value";
  if constexpr (requires { Traits::example; }) type.example = Traits::example;
  if constexpr (requires { Traits::possible_values; }) {
    type.possible_values = Traits::possible_values;
  }
  if constexpr (requires { Traits::hint; }) type.hint = Traits::hint;
  if constexpr (requires { Traits::negative_numbers; }) {
    type.negative_numbers = Traits::negative_numbers;
  }
  type.numeric = is_numeric<value_of<Tag>>;
  if constexpr (requires {
                  Traits::minimum;
                  Traits::maximum;
                }) {
    type.bounded = true;
    type.minimum = static_cast<std::int64_t>(Traits::minimum);
    type.maximum = static_cast<std::uint64_t>(Traits::maximum);
  }
  return type;
}

template <class Tag>
inline constexpr ValueType value_type_of = describe_type<Tag>();

}  // namespace detail

// The value type `Tag`, for a grammar: `option("port", "--port", "PORT",
// cmdline::type<std::uint16_t>)`.
template <class Tag>
inline constexpr const ValueType* type = &detail::value_type_of<Tag>;

// The same, as a new value.
template <class T>
T read_value(std::string_view word) {
  T value{};
  read_into(value, word);
  return value;
}

// The word that gives `value` back.
template <class T>
void append_word(std::string& out, const T& value) {
  value_traits<T>::format(out, value);
}

// The diagnostic form of `value`: its `form`, or its word.
template <class T>
void append_form(std::string& out, const T& value) {
  if constexpr (requires { value_traits<T>::form(out, value); }) {
    value_traits<T>::form(out, value);
  } else {
    value_traits<T>::format(out, value);
  }
}

}  // namespace cmdline
