// What vc's completion offers from the repository it would run in: its
// remotes and its branches, read from the files of its `.vc` directory. Each
// function is a completer (`cmdline::Completer`), called only while a
// completion request is answered: a file that cannot be read gives nothing.
//
//   .vc/remotes    a remote a line: its name, a tab, its URL (a name may
//                  hold spaces)
//   .vc/branches   a branch name a line
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cmdline.hpp"

namespace vc {

// How much of a repository's file completion reads at most.
inline constexpr std::size_t completion_file_limit = std::size_t{1} << 20;

// The directory a command line runs in, as far as the words before the
// cursor give it: each `-C DIR` relative to the one before (an absolute one
// starts again), or the current directory (empty) when none is given.
inline std::filesystem::path run_directory(const cmdline::CompletionRequest& request) {
  std::filesystem::path directory;
  for (const std::string_view given : request.values("directory")) directory /= given;
  return directory;
}

// The lines of the file `name` of the repository in `directory`, each
// without a final CR; nothing when it cannot be read (it is missing, not a
// regular file, or larger than the bound).
inline std::vector<std::string> repository_lines(const std::filesystem::path& directory,
                                                 std::string_view name) {
  const std::filesystem::path path = directory / ".vc" / name;
  auto read = cmdline::read_regular_file(path.native(), completion_file_limit);
  std::vector<std::string> lines;
  auto* content = std::get_if<std::string>(&read);
  if (content == nullptr) return lines;
  std::string_view rest = *content;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return lines;
}

// The remotes of the repository the command would run in, each described by
// its URL: `vc remote remove <Tab>`, `vc push <Tab>`.
inline std::vector<cmdline::Candidate> remote_names(const cmdline::CompletionRequest& request) {
  std::vector<cmdline::Candidate> found;
  for (const std::string& line : repository_lines(run_directory(request), "remotes")) {
    const std::size_t tab = line.find('\t');
    found.push_back({.text = line.substr(0, tab),
                     .description = tab == std::string::npos ? "" : line.substr(tab + 1),
                     .kind = cmdline::CandidateKind::value});
  }
  return found;
}

inline std::vector<cmdline::Candidate> branches_in(const std::filesystem::path& directory) {
  std::vector<cmdline::Candidate> found;
  for (std::string& line : repository_lines(directory, "branches")) {
    found.push_back(
        {.text = std::move(line), .description = "", .kind = cmdline::CandidateKind::value});
  }
  return found;
}

// The branches of the repository the command would run in: `vc push
// origin <Tab>`.
inline std::vector<cmdline::Candidate> branch_names(const cmdline::CompletionRequest& request) {
  return branches_in(run_directory(request));
}

// The branches of the repository in the current directory, whatever `-C`
// says: `vc clone URL --branch <Tab>`, an example of a completer that reads
// no word of the line.
inline std::vector<cmdline::Candidate> branch_names_here(
    const cmdline::CompletionRequest& /*request*/) {
  return branches_in({});
}

}  // namespace vc
