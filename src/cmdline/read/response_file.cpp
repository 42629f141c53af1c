#include "cmdline/read/response_file.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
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
    // The last line may lack its newline. "a\n\nb\n" gives "a", an empty word and "b", with no
    // extra word after the final newline.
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

// Appends the lines of the file `word` names to `out`, within what `limit`
// leaves after `read` bytes.
std::optional<Error> append_file(const std::string& word, std::size_t limit, std::size_t& read,
                                 std::vector<std::string>& out) {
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
  return append_lines(std::get<std::string>(content), name, word, out);
}

// Whether a word `@FILE` is the program's to expand.
enum class Whose : std::uint8_t { own, others, unknown };

// Expands each word `@FILE` of `args` from element 1 on, up to `--` (given
// or read from a file). `whose(words)` says whether the last of `words`,
// the words as expanded so far and then the word `@FILE`, is the program's;
// from one that is another program's on, every word is left as given.
template <class Decide>
std::variant<std::vector<std::string>, Error> expand(std::span<const std::string> args,
                                                     std::size_t limit, Decide whose) {
  std::vector<std::string> out;
  out.reserve(args.size());
  std::size_t read = 0;  // bytes of the files so far, all within `limit`
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (i == 0 || !is_response_file(word)) {
      out.push_back(word);
      if (i != 0 && word == "--") {
        ++i;
        break;
      }
      continue;
    }
    out.push_back(word);
    const Whose verdict = whose(std::span<const std::string>(out));
    out.pop_back();
    if (verdict == Whose::others) {
      out.insert(out.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      return out;
    }
    if (verdict == Whose::unknown) {
      return failure(word, text::concat({"cannot read the response file '",
                                         text::shown(std::string_view(word).substr(1)),
                                         "': too many words before it to tell whether it is this "
                                         "program's or another program's"}));
    }
    // Not recursive: the words of a file are words like any other.
    const std::size_t first = out.size();
    if (auto refused = append_file(word, limit, read, out)) return *std::move(refused);
    if (std::find(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), "--") != out.end()) {
      ++i;
      break;
    }
  }
  // After `--`, every word as given.
  out.insert(out.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  return out;
}

}  // namespace

std::variant<std::vector<std::string>, Error> expand_response_files(
    std::span<const std::string> args, std::size_t limit) {
  return expand(args, limit, [](std::span<const std::string>) { return Whose::own; });
}

std::variant<std::vector<std::string>, Error> expand_response_files(
    const Command& root, std::span<const std::string> args, std::size_t limit) {
  if (!root.takes_external()) return expand_response_files(args, limit);
  // The words up to each file are read again, until the reading reaches a
  // command under which no other program's command can be named; within a
  // bound on the words so read, so that a line of many files stays cheap.
  constexpr std::size_t reading_bound = std::size_t{1} << 22;
  std::size_t words_read = 0;
  bool settled = false;
  return expand(args, limit, [&](std::span<const std::string> words) {
    if (settled) return Whose::own;
    words_read += words.size();
    if (words_read > reading_bound) return Whose::unknown;
    const std::size_t at = words.size() - 1;
    const detail::OwnWords own = detail::own_words(root, words);
    // Where a command's name would stand, `@FILE` is a file whose words
    // are still to be read.
    settled = own.settled && own.end > at;
    return at <= own.end ? Whose::own : Whose::others;
  });
}

}  // namespace cmdline
