// The look-up tables of a grammar: open-addressing hash tables from a name
// or spelling to the position of what it names, built at compile time and
// read at run time the same way, and the table of one-letter spellings.
// Generic: the definitions (definition.hpp) index their names with them.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

namespace cmdline {

namespace detail {

// `count` (4 or 8) bytes at `at` as a little-endian number.
constexpr std::uint64_t load_le(const char* at, std::size_t count) {
  if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
    if (count == 8) {
      std::uint64_t value = 0;
      std::memcpy(&value, at, 8);
      return value;
    }
    std::uint32_t value = 0;
    std::memcpy(&value, at, 4);
    return value;
  }
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    value |= static_cast<std::uint64_t>(static_cast<unsigned char>(at[i])) << (8 * i);
  }
  return value;
}

}  // namespace detail

// A name reduced to at most sixteen of its bytes and its length, the same
// at compile time and at run time. Two names of up to sixteen bytes are
// equal exactly when their keys are.
struct NameKey {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  // The name's length, up to the most this holds: a longer name is
  // compared in full.
  std::uint32_t size = 0;

  static constexpr NameKey of(std::string_view word) {
    const char* bytes = word.data();
    const std::size_t size = word.size();
    NameKey key{.size = static_cast<std::uint32_t>(
                    size < std::uint32_t{0xFFFFFFFF} ? size : std::uint32_t{0xFFFFFFFF})};
    if (size >= 8) {
      key.low = detail::load_le(bytes, 8);
      key.high = detail::load_le(bytes + size - 8, 8);
    } else if (size >= 4) {
      key.low = detail::load_le(bytes, 4) | detail::load_le(bytes + size - 4, 4) << 32;
    } else if (size > 0) {
      const auto byte = [bytes](std::size_t at) {
        return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at]));
      };
      key.low = byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16;
    }
    return key;
  }
  // The slot of this key in a table of 2^(64 - shift) slots.
  [[nodiscard]] constexpr std::size_t slot(std::uint64_t seed, unsigned shift) const {
    const std::uint64_t mixed =
        ((low ^ seed) * 0x9E3779B97F4A7C15ULL) ^ ((high + size) * 0xC2B2AE3D27D4EB4FULL);
    return static_cast<std::size_t>(mixed >> shift);
  }
  friend constexpr bool operator==(const NameKey&, const NameKey&) = default;
};

// One slot of an open-addressing hash table from a name or spelling to the
// position of what it names. Built at compile time; see `arguments` and
// `subcommands`.
struct IndexSlot {
  static constexpr std::uint16_t empty = 0xFFFF;
  NameKey key{};                 // the name's key; a longer name is compared in full too
  std::uint16_t target = empty;  // position in the list (or a built-in, for spellings)
  std::uint16_t variant = 0;     // which name of the target: see `SpellingOf`
};

// The number of bits to shift a 64-bit hash right by to index `room` slots.
constexpr unsigned index_shift(std::size_t room) {
  unsigned bits = 0;
  while ((std::size_t{1} << bits) < room) ++bits;
  return 64 - bits;
}

// The arguments a command spells with one letter, `-x`: by the letter's
// byte, the position of its argument, `short_help` for `-h`, or `no_short`.
// A list of more arguments than that has none, and is searched by its index.
inline constexpr std::size_t short_letters = 128;
inline constexpr std::uint8_t no_short = 0xFF;
inline constexpr std::uint8_t short_help = 0xFE;
using ShortSpellings = std::array<std::uint8_t, short_letters>;

struct Index {
  std::span<const IndexSlot> slots{};  // a power of two long; empty: no index
  std::uint64_t seed = 0;
  unsigned shift = 64;                     // index_shift(slots.size())
  const ShortSpellings* shorts = nullptr;  // when the list has them

  // The slot of `word`, whose name `name_of(slot)` gives; nullptr when none.
  template <class NameOf>
  [[nodiscard]] constexpr const IndexSlot* find(std::string_view word,
                                                const NameOf& name_of) const {
    const NameKey key = NameKey::of(word);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t at = key.slot(seed, shift);; at = (at + 1) & mask) {
      const IndexSlot& slot = slots[at];
      if (slot.target == IndexSlot::empty) return nullptr;
      if (slot.key == key && (key.size <= 16 || name_of(slot) == word)) return &slot;
    }
  }
};

// Room for `keys` keys at most half full.
constexpr std::size_t index_room(std::size_t keys) {
  std::size_t room = 4;
  while (room < 2 * keys) room *= 2;
  return room;
}

namespace detail {

// Fills `slots` with the keys `key(0) .. key(count-1)` (each a position and a
// variant, or skipped when `present` is false), choosing among a few seeds
// the one with the shortest longest probe. Returns that seed.
template <class Keys>
constexpr std::uint64_t build_index(std::span<IndexSlot> slots, const Keys& keys) {
  const std::size_t mask = slots.size() - 1;
  const auto fill = [&](std::uint64_t seed) {
    for (IndexSlot& slot : slots) slot = IndexSlot{};
    std::size_t longest = 0;
    keys([&](std::string_view name, std::uint16_t target, std::uint16_t variant) {
      const NameKey key = NameKey::of(name);
      std::size_t at = key.slot(seed, index_shift(slots.size()));
      std::size_t probe = 1;
      while (slots[at].target != IndexSlot::empty) {
        at = (at + 1) & mask;
        ++probe;
      }
      slots[at] = IndexSlot{.key = key, .target = target, .variant = variant};
      if (probe > longest) longest = probe;
    });
    return longest;
  };
  std::uint64_t best_seed = 0;
  auto best = static_cast<std::size_t>(-1);
  for (std::uint64_t seed = 1; seed <= 8 && best > 1; ++seed) {
    const std::size_t longest = fill(seed * 0x2545F4914F6CDD1DULL);
    if (longest < best) {
      best = longest;
      best_seed = seed * 0x2545F4914F6CDD1DULL;
    }
  }
  fill(best_seed);
  return best_seed;
}

}  // namespace detail

}  // namespace cmdline
