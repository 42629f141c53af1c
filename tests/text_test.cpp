// Texts at the byte level: which words are UTF-8, and how a long word is cut
// in a message.
//
// UTF-8 is checked against the table of well-formed byte sequences of the
// Unicode Standard (chapter 3, table 3-7): for every row, each byte at its
// first and last valid value and at the value just outside on each side, at
// run time (with the ASCII fast path) and in constant evaluation.
#include "cmdline/output/text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "quorl/cli.hpp"
#include "cmdline/output/help.hpp"
#include "cmdline/define/values.hpp"

namespace {

// ---- UTF-8 -------------------------------------------------------------------

struct Range {
  unsigned char low;
  unsigned char high;
};

// One row of the table: the ranges of the bytes of one character.
struct Row {
  std::size_t length;
  std::array<Range, 4> bytes;
};

constexpr Row kWellFormed[] = {
    {1, {{{0x00, 0x7F}}}},                                            // U+0000..U+007F
    {2, {{{0xC2, 0xDF}, {0x80, 0xBF}}}},                              // U+0080..U+07FF
    {3, {{{0xE0, 0xE0}, {0xA0, 0xBF}, {0x80, 0xBF}}}},                // U+0800..U+0FFF
    {3, {{{0xE1, 0xEC}, {0x80, 0xBF}, {0x80, 0xBF}}}},                // U+1000..U+CFFF
    {3, {{{0xED, 0xED}, {0x80, 0x9F}, {0x80, 0xBF}}}},                // U+D000..U+D7FF
    {3, {{{0xEE, 0xEF}, {0x80, 0xBF}, {0x80, 0xBF}}}},                // U+E000..U+FFFF
    {4, {{{0xF0, 0xF0}, {0x90, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}}},  // U+10000..U+3FFFF
    {4, {{{0xF1, 0xF3}, {0x80, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}}},  // U+40000..U+FFFFF
    {4, {{{0xF4, 0xF4}, {0x80, 0x8F}, {0x80, 0xBF}, {0x80, 0xBF}}}},  // U+100000..U+10FFFF
};

constexpr bool in(Range range, unsigned char byte) {
  return byte >= range.low && byte <= range.high;
}

// Whether `text` is a sequence of rows of the table: the reference.
constexpr bool well_formed(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const Row* match = nullptr;
    for (const Row& row : kWellFormed) {
      if (in(row.bytes[0], static_cast<unsigned char>(text[at]))) match = &row;
    }
    if (match == nullptr || text.size() - at < match->length) return false;
    for (std::size_t i = 1; i < match->length; ++i) {
      if (!in(match->bytes[i], static_cast<unsigned char>(text[at + i]))) return false;
    }
    at += match->length;
  }
  return true;
}

// A byte sequence of at most five bytes, usable in constant evaluation.
struct Bytes {
  std::array<char, 5> data{};
  std::size_t size = 0;
  constexpr void push(unsigned value) { data[size++] = static_cast<char>(value); }
  [[nodiscard]] constexpr std::string_view view() const { return {data.data(), size}; }
};

// Calls `check(bytes)` for every row, every byte of it at its first and last
// valid value and at the values just outside (the other bytes at their first
// or their last valid value), each alone and after an ASCII letter.
template <class Check>
constexpr void for_each_edge(const Check& check) {
  for (const Row& row : kWellFormed) {
    for (std::size_t at = 0; at < row.length; ++at) {
      const Range range = row.bytes[at];
      const int values[] = {range.low - 1, range.low, range.high, range.high + 1};
      for (const int value : values) {
        if (value < 0 || value > 0xFF) continue;
        for (const bool last : {false, true}) {
          for (const bool prefixed : {false, true}) {
            Bytes bytes;
            if (prefixed) bytes.push('a');
            for (std::size_t i = 0; i < row.length; ++i) {
              const Range other = row.bytes[i];
              bytes.push(i == at ? static_cast<unsigned>(value) : last ? other.high : other.low);
            }
            check(bytes.view());
          }
        }
      }
    }
  }
}

constexpr std::size_t edge_mismatches() {
  std::size_t mismatches = 0;
  for_each_edge([&mismatches](std::string_view bytes) {
    if (cmdline::is_valid_utf8(bytes) != well_formed(bytes)) ++mismatches;
  });
  return mismatches;
}
static_assert(edge_mismatches() == 0);

std::string hex(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    std::array<char, 4> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%02X ", static_cast<unsigned char>(c));
    out += buffer.data();
  }
  return out;
}

TEST(Utf8, EveryRowOfTheTableAtItsEdges) {
  for_each_edge([](std::string_view bytes) {
    EXPECT_EQ(cmdline::is_valid_utf8(bytes), well_formed(bytes)) << hex(bytes);
  });
}

// Bytes that begin no character, and sequences cut short or broken.
struct Case {
  std::string_view bytes;
  bool valid;
};
constexpr Case kCases[] = {
    {"", true},
    {"\x80", false},
    {"\xBF", false},
    {"a\x80", false},
    {"\xC3\xA9\x80", false},          // a stray continuation after a character
    {"\x80\x80\x80\x80", false},      // four stray continuations
    {"\xF8\x88\x80\x80", false},      // a lead beyond F4
    {"\xFC\x84\x80\x80\x80", false},  // a five-byte form
    {"\xFE", false},
    {"\xFF", false},
    {"\xC3\x28", false},  // the second byte out of range
    {"\xE2\x28\xA1", false},
    {"\xE2\x82\x28", false},      // the third
    {"\xF0\x90\x8C\x28", false},  // the fourth
    {"\xE2\x82", false},          // cut short
    {"\xF0\x90\x8C", false},
    {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true},  // é € 😀
};
static_assert(std::ranges::all_of(kCases, [](const Case& c) {
  return cmdline::is_valid_utf8(c.bytes) == c.valid;
}));

TEST(Utf8, StrayAndBrokenSequences) {
  for (const Case& c : kCases) {
    EXPECT_EQ(cmdline::is_valid_utf8(c.bytes), c.valid) << hex(c.bytes);
    EXPECT_EQ(well_formed(c.bytes), c.valid) << "the reference, " << hex(c.bytes);
  }
}

// A character cut short by the end of the word, though the bytes after the
// word would complete it.
TEST(Utf8, ACharacterCutShortByTheEndOfTheWord) {
  for (const std::string_view whole : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
    for (std::size_t size = 1; size < whole.size(); ++size) {
      EXPECT_FALSE(cmdline::is_valid_utf8(whole.substr(0, size))) << hex(whole.substr(0, size));
    }
  }
}

// The ASCII fast path reads four or eight bytes at a time, from both ends:
// one byte that is not ASCII is found wherever it stands.
TEST(Utf8, OneByteBeyondAsciiAnywhereInAShortWord) {
  for (std::size_t length = 1; length <= 17; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      std::string word(length, '\x7F');
      EXPECT_TRUE(cmdline::is_valid_utf8(word)) << length;
      for (const char bad : {'\x80', '\xFF'}) {
        word[at] = bad;
        EXPECT_FALSE(cmdline::is_valid_utf8(word)) << hex(word);
      }
    }
    // A character at either end is read as one.
    const std::string ascii(length, 'a');
    EXPECT_TRUE(cmdline::is_valid_utf8("\xC3\xA9" + ascii)) << length;
    EXPECT_TRUE(cmdline::is_valid_utf8(ascii + "\xC3\xA9")) << length;
  }
}

// ---- the cut of a long word -----------------------------------------------------

std::string repeated(std::string_view text, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += text;
  return out;
}

TEST(Shown, AWordIsCutAfterSixtyFourCodePoints) {
  struct Cut {
    std::string word;
    std::string shown;
  };
  const std::string a64 = repeated("a", 64);
  const std::vector<Cut> cuts = {
      {"", ""},
      {a64, a64},
      {a64 + "b", a64 + "... (65 bytes)"},
      {repeated("a", 63) + "\xE2\x98\x83", repeated("a", 63) + "\xE2\x98\x83"},
      {a64 + "\xE2\x98\x83", a64 + "... (67 bytes)"},
      {repeated("\xC3\xA9", 64), repeated("\xC3\xA9", 64)},
      {repeated("\xC3\xA9", 65), repeated("\xC3\xA9", 64) + "... (130 bytes)"},
      {repeated("\xF0\x9F\x98\x80", 65), repeated("\xF0\x9F\x98\x80", 64) + "... (260 bytes)"},
      // Escapes count as the one code point or byte they stand for.
      {repeated("\x01", 64), repeated("\\u{1}", 64)},
      {repeated("\x01", 65), repeated("\\u{1}", 64) + "... (65 bytes)"},
      {repeated("\xFF", 65), repeated("\\xff", 64) + "... (65 bytes)"},
  };
  for (const Cut& cut : cuts) {
    EXPECT_EQ(cmdline::text::shown(cut.word), cut.shown) << hex(cut.word);
  }
}

TEST(Shown, AFailureShowsTheCutWord) {
  const auto result = quorl::parse_command_line({"quorl", repeated("\xC3\xA9", 65)});
  ASSERT_TRUE(std::holds_alternative<quorl::ParseError>(result));
  EXPECT_EQ(cmdline::display(std::get<quorl::ParseError>(result)),
            "error: unrecognized subcommand '" + repeated("\xC3\xA9", 64) +
                "... (130 bytes)'\n\n"
                "Usage: quorl [COMMAND]\n\n"
                "For more information, try '--help'.");
}

}  // namespace
