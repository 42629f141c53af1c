#include "cmdline/record/external.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cmdline {

namespace {

// Whether `path` is a regular file this process may execute.
bool is_executable_file(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

}  // namespace

std::optional<std::string> find_external_program(std::string_view program, std::string_view name,
                                                 std::string_view search_path) {
  if (name.empty() || name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos ||
      program.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
    return std::nullopt;
  }
  if (search_path.empty()) return std::nullopt;
  std::string file;
  file.reserve(program.size() + 1 + name.size());
  file.append(program).append("-").append(name);
  std::string candidate;
  for (std::size_t start = 0;;) {
    const std::size_t colon = search_path.find(':', start);
    std::string_view directory = search_path.substr(start, colon - start);
    if (directory.empty()) directory = ".";  // the current directory
    if (directory.find('\0') == std::string_view::npos) {
      candidate.assign(directory).append("/").append(file);
      if (is_executable_file(candidate)) return candidate;
    }
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  return std::nullopt;
}

}  // namespace cmdline
