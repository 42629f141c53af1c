// What completion offers on the vc grammar (examples/vc/vc.hpp): global
// options after the subcommand, negations, optional values after `=`,
// directories only for -C, groups that keep to one member, the remotes and
// branches of the repository the command would run in, and never a hidden
// argument or command, an alias or a deprecated spelling.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "cmdline.hpp"
#include "completion_property.hpp"
#include "vc.hpp"

namespace {

using completion_property::offered;

struct Row {
  std::vector<std::string> words;  // after "vc"; the last one is being typed
  std::string offered;             // "kind:text" of each candidate, space-separated
};

namespace fs = std::filesystem;

// A repository in a scratch directory, named by its path (the current
// directory stays as it is): remotes and branches with awkward names, and
// another repository in its subdirectory `sub`.
class Repository {
 public:
  Repository() {
    std::string pattern = (fs::temp_directory_path() / "vc_complete.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << std::strerror(errno);
    root_ = pattern;
    write(".vc/remotes",
          "origin\thttps://example.org/origin.vc\r\n"
          "up stream\tssh://host/up stream\n"
          "-dash\thttps://example.org/dash\n"
          "@at\thttps://example.org/at\n"
          "q'u\"o$(touch pwned)\thttps://example.org/q\n"
          "a=b:c\t\n"
          "ctl\x1b[31m\tbad\n"
          "\tno name\n"
          "nourl\n"
          "origin\tagain\n");
    write(".vc/branches", "main\nfeature/x\nsp ace\n-b\n\n");
    write("sub/.vc/remotes", "inner\thttps://example.org/inner\n");
  }
  Repository(const Repository&) = delete;
  Repository& operator=(const Repository&) = delete;
  ~Repository() { fs::remove_all(root_); }

  [[nodiscard]] std::string path() const { return root_.string(); }

 private:
  void write(const std::string& name, std::string_view content) const {
    fs::create_directories((root_ / name).parent_path());
    std::ofstream(root_ / name, std::ios::binary)
        .write(content.data(), static_cast<std::streamsize>(content.size()));
  }
  fs::path root_;
};

const std::string kRemotes =
    "value:origin value:up stream value:q'u\"o$(touch pwned) value:a=b:c value:nourl";
const std::string kBranches = "value:main value:feature/x value:sp ace";

TEST(VcComplete, OffersWhatTheParserWouldRead) {
  const std::vector<Row> rows = {
      // Commands: the visible ones and `help`; never debug-dump, nor another
      // program's.
      {{""},
       "subcommand:init subcommand:clone subcommand:commit subcommand:log subcommand:remote "
       "subcommand:push subcommand:config subcommand:help"},
      {{"d"}, ""},
      {{"foo", ""}, ""},
      // A command's aliases are followed, not offered: `rm` is not.
      {{"remote", ""}, "subcommand:add subcommand:remove subcommand:list subcommand:help"},
      {{"remote", "r"}, "subcommand:remove"},
      {{"help", "remote", ""}, "subcommand:add subcommand:remove subcommand:list subcommand:help"},
      {{"-C", "REPO", "remote", "rm", ""}, kRemotes},
      // Global options at the top and after a command; --version only at
      // the top; never --trace. -v counts, so it is offered again; --quiet
      // conflicts with it.
      {{"-"},
       "option:-h option:--help option:-V option:--version option:-C option:-v "
       "option:--verbose option:-q option:--quiet option:--color option:--config"},
      {{"-v", "-"},
       "option:-h option:--help option:-V option:--version option:-C option:-v "
       "option:--verbose option:--color option:--config"},
      {{"-q", "--"}, "option:--help option:--version option:--color option:--config"},
      {{"--t"}, ""},
      {{"commit", "--"},
       "option:--message option:--all option:--amend option:--verify option:--no-verify "
       "option:--author option:--help option:--verbose option:--quiet option:--color "
       "option:--config"},
      {{"-C", "/tmp", "commit", "--c"}, "option:--color option:--config"},
      {{"remote", "add", "--tr"}, ""},
      // A negatable flag by both spellings, again after either.
      {{"commit", "--no-"}, "option:--no-verify"},
      {{"commit", "--no-verify", "--v"}, "option:--verify option:--verbose"},
      // A repeatable option again.
      {{"commit", "-m", "x", "--m"}, "option:--message"},
      // Values: the words of an enum; a bare optional value takes no next
      // word, so after `--color ` comes a command.
      {{"log", "--format", ""}, "value:oneline value:short value:full value:custom"},
      {{"log", "--format=f"}, "value:--format=full"},
      {{"--color="}, "value:--color=auto value:--color=always value:--color=never"},
      {{"--color=n"}, "value:--color=never"},
      {{"--color", "cl"}, "subcommand:clone"},
      {{"-C", ""}, "directory:"},
      {{"log", "--config", ""}, "file:"},
      {{"log", "--since", ""}, "hint:WHEN"},
      // A remote's name, and a branch's, from the repository -C names:
      // those the parser reads there (not -dash, nor @at, a response file).
      {{"-C", "REPO", "push", "--all", ""}, kRemotes},
      {{"-C", "REPO", "push", ""}, kRemotes},
      {{"push", "-C", "REPO", "u"}, "value:up stream"},
      {{"-C", "REPO", "remote", "remove", "q"}, "value:q'u\"o$(touch pwned)"},
      {{"-C", "REPO", "push", "origin", ""}, kBranches},
      {{"-C", "REPO", "push", "origin", "f"}, "value:feature/x"},
      {{"-C", "REPO", "push", "origin", "main", ""}, ""},
      // Each -C relative to the one before; an absolute one starts again.
      {{"-C", "REPO", "-C", "sub", "push", ""}, "value:inner"},
      {{"-C", "/nonexistent", "-C", "REPO", "push", ""}, kRemotes},
      {{"-C", "REPO", "-C", "/nonexistent", "push", ""}, ""},
      // An option of two values: each by its name.
      {{"config", "--set", ""}, "hint:KEY"},
      {{"config", "--set", "k", ""}, "hint:VALUE"},
      {{"config", "--set=k", ""}, "hint:VALUE"},
      // The deprecated spelling is read, never offered.
      {{"clone", "--re"}, "option:--recurse-submodules"},
      {{"clone", "--recursive", "--re"}, ""},
      // One member of a group; nothing that conflicts.
      {{"config", "--get", "k", "-"},
       "option:-h option:--help option:-C option:-v option:--verbose option:-q option:--quiet "
       "option:--color option:--config"},
      {{"config", "-l", "--"},
       "option:--help option:--verbose option:--quiet option:--color option:--config"},
      {{"push", "-f", "--force"}, ""},
      {{"push", "origin", "--all", "--a"}, ""},
      {{"push", "origin", "main", "--a"}, ""},
      {{"push", "--all", "origin", ""}, ""},
      // After `--`, nothing, a path included: a file name with nothing
      // before it stands only where a word beginning with '-' is an option.
      {{"init", "--", ""}, ""},
      {{"clone", "u", "--", "-"}, ""},
      // A word `@FILE` is a response file wherever vc expands one: any word
      // before `--`, a value or a word of a trailing list too; `@` stays.
      {{"@"}, "file:@"},
      {{"@no"}, "file:@"},
      {{"-C", "@"}, "file:@"},
      {{"commit", "-m", "@x"}, "file:@"},
      {{"log", "a", "@"}, "file:@"},
      {{"remote", "@"}, "file:@"},
      {{"help", "@"}, "file:@"},
      {{"log", "--", "@"}, ""},
      {{"--", "@"}, ""},
      {{"--color=@"}, ""},
  };
  const Repository repository;
  for (const Row& row : rows) {
    std::vector<std::string> words{"vc"};
    words.insert(words.end(), row.words.begin(), row.words.end());
    for (std::string& word : words) {
      if (word == "REPO") word = repository.path();
    }
    const std::size_t index = words.size() - 1;
    EXPECT_EQ(offered(cmdline::complete(vc::root, words, index)), row.offered)
        << "vc " << ::testing::PrintToString(row.words);
    EXPECT_EQ(completion_property::refused_candidate(vc::root, words, index), std::nullopt)
        << "vc " << ::testing::PrintToString(row.words);
  }
}

// A remote is described by its URL, made safe to show; a branch by
// nothing. The words after the cursor are not read: the last -C before it
// names the repository.
TEST(VcComplete, RemotesAndBranchesOfTheRepository) {
  const Repository repository;
  const std::string path = repository.path();
  const auto described = [](const std::vector<std::string>& words, std::size_t index) {
    std::string out;
    for (const cmdline::Candidate& candidate : cmdline::complete(vc::root, words, index)) {
      out += candidate.text + " (" + candidate.description + ")\n";
    }
    return out;
  };
  EXPECT_EQ(described({"vc", "-C", path, "push", "o"}, 4),
            "origin (https://example.org/origin.vc)\n");
  EXPECT_EQ(described({"vc", "-C", path, "push", ""}, 4),
            "origin (https://example.org/origin.vc)\n"
            "up stream (ssh://host/up stream)\n"
            "q'u\"o$(touch pwned) (https://example.org/q)\n"
            "a=b:c ()\n"
            "nourl ()\n");
  EXPECT_EQ(described({"vc", "-C", path, "push", "o", "s"}, 5), "sp ace ()\n");
  EXPECT_EQ(described({"vc", "-C", path, "push", "o", "-C", "/nonexistent"}, 4),
            "origin (https://example.org/origin.vc)\n");
}

// clone's branches come from the repository in the current directory,
// whatever -C says; elsewhere, nothing.
TEST(VcComplete, CloneBranchesOfTheCurrentDirectory) {
  const Repository repository;
  const fs::path started = fs::current_path();
  const std::vector<std::string> words{"vc", "-C", "/nonexistent", "clone", "u", "--branch", ""};
  const std::vector<std::string> joined{"vc", "clone", "u", "--branch=s"};
  EXPECT_EQ(offered(cmdline::complete(vc::root, words, 6)), "");
  fs::current_path(repository.path());
  EXPECT_EQ(offered(cmdline::complete(vc::root, words, 6)), kBranches);
  EXPECT_EQ(completion_property::refused_candidate(vc::root, words, 6), std::nullopt);
  EXPECT_EQ(offered(cmdline::complete(vc::root, joined, 3)), "value:--branch=sp ace");
  fs::current_path(started);
}

// The program's own name is never a response file, and the candidate for
// one says what it is.
TEST(VcComplete, ResponseFiles) {
  const std::vector<std::string> words{"@vc", "@"};
  EXPECT_TRUE(cmdline::complete(vc::root, words, 0).empty());
  const std::vector<cmdline::Candidate> candidates = cmdline::complete(vc::root, words, 1);
  ASSERT_EQ(candidates.size(), 1U);
  EXPECT_EQ(candidates[0].description, "A file of words, one a line");
}

}  // namespace
