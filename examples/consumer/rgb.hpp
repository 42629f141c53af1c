// A value type of this program's own: a colour written as #rrggbb. One
// specialisation of cmdline::value_traits makes it readable, writable and
// checkable wherever the engine meets it.
#pragma once

#include <cstdint>
#include <quorl/cmdline/define/values.hpp>
#include <string>
#include <string_view>

// Keeps a colour as three bytes and converts it to and from seven characters; parse accepts
// whatever format writes and gets an equal colour back.
struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

template <>
struct cmdline::value_traits<Rgb> {
  static constexpr std::string_view name = "a colour";
  static constexpr std::string_view description = "a colour as #rrggbb";
  static constexpr std::string_view example = "#ff8000";

  // Gives 0 to 15, or -1 for any other character, capitals included, so "#FF8000" is refused.
  static constexpr int digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  }
  static constexpr bool parse(std::string_view word, Rgb& out) {
    // The length is checked first, so no index below can pass the end of the word.
    if (word.size() != 7 || word[0] != '#') return false;
    std::uint8_t parts[3] = {};
    for (int i = 0; i < 3; ++i) {
      const int high = digit(word[1 + 2 * i]);
      const int low = digit(word[2 + 2 * i]);
      if (high < 0 || low < 0) return false;
      // In "#ff8000", i = 1 reads '8' and '0': 8 * 16 + 0 = 128.
      parts[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    // Assigned only once all six digits are read, so a refused word leaves out unchanged.
    out = Rgb{parts[0], parts[1], parts[2]};
    return true;
  }
  static void format(std::string& out, const Rgb& colour) {
    constexpr char hex[] = "0123456789abcdef";
    out += '#';
    for (const std::uint8_t part : {colour.red, colour.green, colour.blue}) {
      // Two digits even for small values: 5 gives "05", keeping the length parse requires.
      out += hex[part >> 4];
      out += hex[part & 15];
    }
  }
};
