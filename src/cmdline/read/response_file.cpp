#include "cmdline/read/response_file.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

}  // namespace

std::variant<std::vector<std::string>, Error> expand_response_files(
    std::span<const std::string> args, std::size_t limit) {
  std::vector<std::string> out;
  bool literal = false;  // after `--`
  std::size_t read = 0;  // bytes of the files so far, all within `limit`
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (i == 0 || literal || word.size() < 2 || word.front() != '@') {
      literal = literal || (i != 0 && word == "--");
      out.push_back(word);
      continue;
    }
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
    const std::size_t first = out.size();
    if (auto refused = append_lines(std::get<std::string>(content), name, word, out)) {
      return *std::move(refused);
    }
    for (std::size_t j = first; j < out.size(); ++j) literal = literal || out[j] == "--";
  }
  return out;
}

}  // namespace cmdline
