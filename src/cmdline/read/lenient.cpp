// Reading a command line leniently, as completion reads the words before
// the cursor and as response files find where another program's words
// begin.
#include "cmdline/detail/reader.hpp"

namespace cmdline {

using detail::reading::Reader;

Stand read_to_cursor(const Command& root, std::span<const std::string> words, MatchSet& matches) {
  matches.start(root, words);
  Reader<true> reader(words, {}, matches, nullptr);
  (void)reader.read(root);
  return reader.stand();
}

void read_leniently(const Command& root, std::span<const std::string> words, MatchSet& matches) {
  matches.start(root, words);
  Reader<true> reader(words, {}, matches, nullptr);
  reader.follow_hidden();
  (void)reader.read(root);
}

namespace detail {

OwnWords own_words(const Command& root, std::span<const std::string> args) {
  const auto words = args.empty() ? args : args.subspan(1);
  // Read as completion reads the words before the cursor: past what the
  // parse would refuse where the line could be mended, hidden commands
  // followed as the parse follows them.
  MatchSet matches;
  matches.start(root, words);
  Reader<true> reader(words, {}, matches, nullptr);
  reader.follow_hidden();
  (void)reader.read(root);
  if (const auto word = matches.external_word()) return {.end = *word + 1, .settled = true};
  // Where nothing can follow, later words are not known to be this
  // program's: each is looked at again.
  return {.end = args.size(),
          .settled = !reader.stand().dead &&
                     !matches.command_at(matches.levels_used() - 1).takes_external()};
}

}  // namespace detail

}  // namespace cmdline
