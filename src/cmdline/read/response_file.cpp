#include "cmdline/read/response_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "cmdline/output/text.hpp"

namespace cmdline {

namespace {

// The lines of `name`, or nothing with errno set.
bool read_lines(const std::string& name, std::vector<std::string>& lines) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(name.c_str(), "rb"),
                                                             &std::fclose);
  if (!file) return false;
  std::string content;
  char buffer[4096];
  std::size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
    content.append(buffer, read);
  if (std::ferror(file.get()) != 0) return false;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return true;
}

}  // namespace

std::variant<std::vector<std::string>, Error> expand_response_files(
    std::span<const std::string> args) {
  std::vector<std::string> out;
  bool literal = false;  // after `--`
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (i == 0 || literal || word.size() < 2 || word.front() != '@') {
      literal = literal || (i != 0 && word == "--");
      out.push_back(word);
      continue;
    }
    const std::string name = word.substr(1);
    const std::size_t first = out.size();
    if (!read_lines(name, out)) {
      const int error = errno;
      return Error{.kind = ErrorKind::BadValue,
                   .message = text::concat({"cannot read the response file '", text::shown(name),
                                            "': ", std::strerror(error)}),
                   .word = word};
    }
    for (std::size_t j = first; j < out.size(); ++j) literal = literal || out[j] == "--";
  }
  return out;
}

}  // namespace cmdline
