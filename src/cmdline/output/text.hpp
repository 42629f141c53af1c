// Small text helpers of the engine (UTF-8 checks, widths, safe quoting).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace cmdline::text {

// The terminal cells `text` takes: two for a wide character (CJK, most
// emoji), none for a combining mark or another character of no width, one
// for the rest and for each byte that is not UTF-8.
std::size_t columns(std::string_view text);

// Which characters are written as escapes rather than as themselves.
enum class Escapes : unsigned char {
  // Non-printable characters (general categories Cc, Cf, Cs, Co, Cn, Zl,
  // Zp, and Zs other than the ASCII space) and combining marks
  // (Grapheme_Extend): the set of the diagnostic form of records.
  diagnostic,
  // The same, and every Default_Ignorable_Code_Point (fillers such as
  // U+3164 that show as nothing): what messages and usage lines show, so
  // that no word can look blank or reorder the line around it.
  message,
};

bool needs_escape(char32_t code_point, Escapes set = Escapes::diagnostic);

// Appends the first character of `text` (which must not be empty) to `out`:
// as itself, or as \u{..} when it needs an escape in `set`, or its first
// byte as \xHH when that byte does not begin a valid UTF-8 character.
// Returns how many bytes of `text` it took.
std::size_t append_escaped_char(std::string& out, std::string_view text,
                                Escapes set = Escapes::diagnostic);

// `text` with every character that needs an escape in `set` written as
// \u{..} and every byte that does not begin a valid UTF-8 character as
// \xHH; the rest, backslashes included, as it stands. A diagnostic form
// escapes its own backslashes, so the escapes the message set adds to it
// cannot be mistaken for its text.
std::string escaped(std::string_view text, Escapes set);

// Appends `byte` as \xHH (lower-case hex digits).
void append_hex_byte(std::string& out, unsigned char byte);

// How many code points of a word a message shows at most.
inline constexpr std::size_t shown_limit = 64;

// `word` made safe and short enough to show inside a message: characters
// that need an escape in the message set are written as \u{..}, bytes that
// are not valid UTF-8 as \xHH, and a word longer than `shown_limit` code
// points is cut, ending in "..." and its length in bytes.
std::string shown(std::string_view word);

// The parts joined, with one allocation. (Also keeps g++ 12 at -O3 from a
// false -Wrestrict report on `"literal" + std::string`.)
std::string concat(std::initializer_list<std::string_view> parts);

// Optimal string alignment distance (Levenshtein with adjacent
// transpositions), counted in bytes.
std::size_t edit_distance(std::string_view a, std::string_view b);

// Whether `typed` is close enough to `candidate` to suggest it: at most one
// edit per three characters of the candidate, and at least one.
bool is_similar(std::string_view typed, std::string_view candidate);

// One typed word against many candidates.
class Similarity {
 public:
  explicit Similarity(std::string_view typed);
  // The edit distance of `typed` from `candidate` when they are similar as
  // above; nothing otherwise. Cheaper than edit_distance for words that
  // are not: it stops as soon as they cannot be.
  [[nodiscard]] std::optional<std::size_t> to(std::string_view candidate) const;

 private:
  std::string_view typed_;
  std::uint64_t classes_;
};

}  // namespace cmdline::text
