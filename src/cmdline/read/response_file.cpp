#include "cmdline/read/response_file.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "cmdline/detail/reading.hpp"
#include "cmdline/output/text.hpp"

namespace cmdline {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

Error failure(const std::string& word, std::string message) {
  return Error{.kind = ErrorKind::BadValue, .message = std::move(message), .word = word};
}

// Appends the lines of `content`, the file `name`, to `lines`; a failure
// for a line holding a NUL byte.
std::optional<Error> append_lines(std::string_view content, const std::string& name,
                                  const std::string& word, std::vector<std::string>& lines) {
  if (content.starts_with(byte_order_mark)) content.remove_prefix(byte_order_mark.size());
  std::size_t number = 0;
  while (!content.empty()) {
    ++number;
    const std::size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    if (line.find('\0') != std::string_view::npos) {
      return failure(word, text::concat({"cannot read the response file '", text::shown(name),
                                         "': line ", std::to_string(number), " holds a NUL byte"}));
    }
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
  }
  return std::nullopt;
}

// Whether `word` stands for the lines of a file.
bool is_response_file(std::string_view word) { return word.size() >= 2 && word.front() == '@'; }

// Reads the file word `at` of `words` names into its place, within what
// `limit` leaves after `read` bytes; the number of words it became.
std::variant<std::size_t, Error> expand_at(std::vector<std::string>& words, std::size_t at,
                                           std::size_t limit, std::size_t& read) {
  const std::string word = words[at];
  const std::string name = word.substr(1);
  auto content = read_regular_file(name, limit - read);
  if (auto* refused = std::get_if<FileFailure>(&content)) {
    if (refused->why == FileFailure::Why::too_large && read > 0) {
      return failure(word, text::concat({"cannot read the response file '", text::shown(name),
                                         "': the response files of a command line hold ",
                                         size_text(limit), " at most together"}));
    }
    return failure(word, refused->message("response file"));
  }
  read += std::get<std::string>(content).size();
  std::vector<std::string> lines;
  if (auto refused = append_lines(std::get<std::string>(content), name, word, lines)) {
    return *std::move(refused);
  }
  words.erase(words.begin() + static_cast<std::ptrdiff_t>(at));
  words.insert(words.begin() + static_cast<std::ptrdiff_t>(at),
               std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
  return lines.size();
}

// Expands each word `@FILE` of `args` from element 1 on, up to `--` (given
// or read from a file); `own(words, at)` says whether the word at `at` of
// the words as expanded so far is still the program's to expand.
template <class Own>
std::variant<std::vector<std::string>, Error> expand(std::span<const std::string> args,
                                                     std::size_t limit, Own own) {
  std::vector<std::string> words(args.begin(), args.end());
  std::size_t read = 0;  // bytes of the files so far, all within `limit`
  for (std::size_t at = 1; at < words.size();) {
    if (words[at] == "--") break;
    if (!is_response_file(words[at])) {
      ++at;
      continue;
    }
    if (!own(words, at)) break;
    auto expanded = expand_at(words, at, limit, read);
    if (auto* refused = std::get_if<Error>(&expanded)) return std::move(*refused);
    // Not recursive: the words of a file are words like any other.
    const std::size_t end = at + std::get<std::size_t>(expanded);
    for (; at < end; ++at) {
      if (words[at] == "--") return words;
    }
  }
  return words;
}

}  // namespace

std::variant<std::vector<std::string>, Error> expand_response_files(
    std::span<const std::string> args, std::size_t limit) {
  return expand(args, limit, [](const std::vector<std::string>&, std::size_t) { return true; });
}

std::variant<std::vector<std::string>, Error> expand_response_files(
    const Command& root, std::span<const std::string> args, std::size_t limit) {
  if (!root.takes_external()) return expand_response_files(args, limit);
  // The words up to the one at `at` are read again for each file until the
  // reading reaches a command under which no other program's command can
  // be named.
  bool settled = false;
  return expand(args, limit, [&](const std::vector<std::string>& words, std::size_t at) {
    if (settled) return true;
    const detail::OwnWords own =
        detail::own_words(root, std::span<const std::string>(words).first(at + 1));
    // Where a command's name would stand, `@FILE` is a file whose words
    // are still to be read.
    settled = own.settled && own.end > at;
    return at <= own.end;
  });
}

}  // namespace cmdline
