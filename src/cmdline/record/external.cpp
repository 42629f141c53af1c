#include "cmdline/record/external.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace cmdline {

namespace {

// Whether `path` is a regular file this process may execute.
bool is_executable_file(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

// The system's default search path, for a PATH that is unset.
std::string default_search_path() {
  std::string path(::confstr(_CS_PATH, nullptr, 0), '\0');
  if (path.empty()) return "/bin:/usr/bin";
  (void)::confstr(_CS_PATH, path.data(), path.size());
  path.pop_back();  // the terminating NUL
  return path;
}

}  // namespace

std::optional<std::string> find_external_program(std::string_view program, std::string_view name,
                                                 std::optional<std::string_view> search_path) {
  if (name.empty() || name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos ||
      program.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string fallback = search_path ? std::string() : default_search_path();
  const std::string_view path = search_path ? *search_path : std::string_view(fallback);
  std::string file;
  file.reserve(program.size() + 1 + name.size());
  file.append(program).append("-").append(name);
  std::string candidate;
  for (std::size_t start = 0;;) {
    const std::size_t colon = path.find(':', start);
    std::string_view directory = path.substr(start, colon - start);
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
