// What the engine reads besides the command line, on real files in a
// scratch directory: regular files only, within a bound, never blocking
// (read_regular_file); response files on top of it (expand_response_files);
// another program's command found on PATH (find_external_program); what vc's
// completers read of the repository a command line would run in. And the
// parse where those inputs meet it: an empty word is never another
// program's command, and text from the environment that is not UTF-8 fails
// as the same text on the command line does, naming the variable.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cmdline/complete/complete.hpp"
#include "cmdline/define/definition.hpp"
#include "cmdline/fail/error.hpp"
#include "cmdline/read/parser.hpp"
#include "cmdline/read/regular_file.hpp"
#include "cmdline/read/response_file.hpp"
#include "cmdline/record/external.hpp"
#include "cmdline/record/record.hpp"
#include "vc.hpp"

namespace {

namespace fs = std::filesystem;
using cmdline::Error;
using cmdline::ErrorKind;
using cmdline::FileFailure;

constexpr std::size_t kMiB = std::size_t{1} << 20;

// A scratch directory, made the current one while it lives (names in the
// tests are relative to it, as a user types them).
class Scratch : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "input_test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    root_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(root_);
  }

  // The scratch directory's absolute path.
  [[nodiscard]] std::string root() const { return root_.string(); }

  static void write(const std::string& name, std::string_view content,
                    fs::perms mode = fs::perms::owner_read | fs::perms::owner_write) {
    std::ofstream(name, std::ios::binary)
        .write(content.data(), static_cast<std::streamsize>(content.size()));
    fs::permissions(name, mode);
  }
  static void fifo(const std::string& name) {
    ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0) << std::strerror(errno);
  }
  static void socket(const std::string& name) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(name.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.data(), name.size());
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): bind(2)
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);  // the socket file stays
    ASSERT_EQ(bound, 0) << std::strerror(errno);
  }

 private:
  fs::path root_;
  fs::path previous_;
};

// ---- read_regular_file -----------------------------------------------------

std::string reason_of(const std::variant<std::string, FileFailure>& read) {
  const auto* failure = std::get_if<FileFailure>(&read);
  return failure == nullptr ? "read: " + std::get<std::string>(read) : failure->reason();
}

using ReadRegularFile = Scratch;

TEST_F(ReadRegularFile, RefusesWhatIsNotARegularFileWithoutWaiting) {
  fs::create_directory("directory");
  fifo("fifo");
  socket("socket");
  write("file", "x");
  fs::create_symlink("fifo", "link-to-fifo");
  struct Case {
    std::string path;
    FileFailure::Why why;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"directory", FileFailure::Why::not_regular, "it is a directory, not a regular file"},
      // A FIFO no one writes to: opening it for reading would wait forever.
      {"fifo", FileFailure::Why::not_regular, "it is a FIFO, not a regular file"},
      {"link-to-fifo", FileFailure::Why::not_regular, "it is a FIFO, not a regular file"},
      {"/dev/null", FileFailure::Why::not_regular, "it is a character device, not a regular file"},
      {"/dev/zero", FileFailure::Why::not_regular, "it is a character device, not a regular file"},
      // open(2) refuses a socket outright; it is still named as one.
      {"socket", FileFailure::Why::not_regular, "it is a socket, not a regular file"},
      {"missing", FileFailure::Why::cannot_open, "No such file or directory"},
      {"file/below", FileFailure::Why::cannot_open, "Not a directory"},
      {std::string("file\0x", 6), FileFailure::Why::cannot_open, "No such file or directory"},
  };
  for (const Case& c : cases) {
    const auto read = cmdline::read_regular_file(c.path);
    ASSERT_TRUE(std::holds_alternative<FileFailure>(read)) << c.path;
    const auto& failure = std::get<FileFailure>(read);
    EXPECT_EQ(failure.path, c.path);
    EXPECT_EQ(failure.why, c.why) << c.path;
    EXPECT_EQ(failure.reason(), c.reason) << c.path;
  }
}

TEST_F(ReadRegularFile, ReadsAtMostItsBoundAndSaysWhichBound) {
  struct Case {
    std::size_t size;
    std::optional<std::size_t> limit;  // none: the default
    std::string reason;                // empty: read whole
  };
  const std::vector<Case> cases = {
      {0, 0, ""},
      {1, 0, "it is larger than 0 bytes"},
      {10, 10, ""},
      {11, 10, "it is larger than 10 bytes"},
      {2048, 2048, ""},
      {2049, 2048, "it is larger than 2 KiB"},
      {kMiB, std::nullopt, ""},
      {kMiB + 1, std::nullopt, "it is larger than 1 MiB"},
      {2 * kMiB, std::nullopt, "it is larger than 1 MiB"},
      {2 * kMiB, 3 * kMiB, ""},
  };
  for (const Case& c : cases) {
    // Every byte value, NUL and CR among them, comes back as it is.
    std::string content(c.size, '\0');
    for (std::size_t i = 0; i < c.size; ++i) content[i] = static_cast<char>(i * 7 % 256);
    write("file", content);
    const auto read =
        c.limit ? cmdline::read_regular_file("file", *c.limit) : cmdline::read_regular_file("file");
    if (c.reason.empty()) {
      ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.size << ": " << reason_of(read);
      EXPECT_EQ(std::get<std::string>(read), content) << c.size;
    } else {
      ASSERT_TRUE(std::holds_alternative<FileFailure>(read)) << c.size;
      EXPECT_EQ(std::get<FileFailure>(read).why, FileFailure::Why::too_large);
      EXPECT_EQ(std::get<FileFailure>(read).limit, c.limit.value_or(cmdline::default_file_limit));
      EXPECT_EQ(reason_of(read), c.reason) << c.size;
    }
  }
}

// With standard input closed, the file opened is descriptor 0: it is read
// as any other, and closed again, whether the file is read or refused.
TEST_F(ReadRegularFile, ReadsThroughDescriptorZeroAndClosesIt) {
  write("file", "content");
  write("large", "more than 8 bytes");
  fs::create_directory("directory");
  struct Case {
    std::string path;
    std::string reason;  // reason_of the read
  };
  const std::vector<Case> cases = {
      {"file", "read: content"},
      {"large", "it is larger than 8 bytes"},
      {"directory", "it is a directory, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const int saved = ::dup(STDIN_FILENO);
    ASSERT_GE(saved, 0) << std::strerror(errno);
    ::close(STDIN_FILENO);
    const auto read = cmdline::read_regular_file(c.path, 8);
    // Descriptor 0 is free again: the next one opened is it.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg,hicpp-vararg): open(2)
    const int next = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (next > STDIN_FILENO) ::close(next);
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    EXPECT_EQ(reason_of(read), c.reason);
    EXPECT_EQ(next, STDIN_FILENO);
  }
}

TEST(ReadRegularFileOfTheSystem, TheBoundHoldsWhenTheSizeTheFileClaimsIsWrong) {
  // /proc/self/maps is a regular file that claims 0 bytes and holds more:
  // the bound is what is read, not what the file claims.
  const auto whole = cmdline::read_regular_file("/proc/self/maps");
  ASSERT_TRUE(std::holds_alternative<std::string>(whole)) << reason_of(whole);
  const std::size_t size = std::get<std::string>(whole).size();
  ASSERT_GT(size, 16U);
  EXPECT_EQ(reason_of(cmdline::read_regular_file("/proc/self/maps", 16)),
            "it is larger than 16 bytes");
}

TEST(FileFailure, MessageNamesTheFileAsAMessageShowsAWord) {
  const FileFailure fifo{
      .path = "a\nb", .why = FileFailure::Why::not_regular, .type = FileFailure::Type::fifo};
  EXPECT_EQ(fifo.message("response file"),
            "cannot read the response file 'a\\u{a}b': it is a FIFO, not a regular file");
  const FileFailure large{.path = "big", .why = FileFailure::Why::too_large, .limit = kMiB};
  EXPECT_EQ(large.message("configuration file"),
            "cannot read the configuration file 'big': it is larger than 1 MiB");
  const FileFailure other{.path = "x", .why = FileFailure::Why::not_regular};
  EXPECT_EQ(other.reason(), "it is not a regular file");
  const FileFailure missing{.path = "x", .why = FileFailure::Why::cannot_open, .error = ENOENT};
  EXPECT_EQ(missing.reason(), "No such file or directory");
}

TEST(SizeText, BytesKibibytesMebibytes) {
  const std::vector<std::pair<std::size_t, std::string>> cases = {
      {0, "0 bytes"},
      {1, "1 byte"},
      {2, "2 bytes"},
      {1023, "1023 bytes"},
      {1024, "1 KiB"},
      {1536, "1536 bytes"},
      {65536, "64 KiB"},
      {kMiB, "1 MiB"},
      {kMiB + 1024, "1025 KiB"},
      {3 * kMiB, "3 MiB"},
      {1024 * kMiB, "1024 MiB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(cmdline::size_text(bytes), text) << bytes;
}

// ---- expand_response_files ---------------------------------------------------

using ResponseFiles = Scratch;

std::variant<std::vector<std::string>, Error> expand(
    std::vector<std::string> words, std::optional<std::size_t> limit = std::nullopt) {
  words.insert(words.begin(), "tool");
  auto expanded =
      limit ? cmdline::expand_response_files(words, *limit) : cmdline::expand_response_files(words);
  if (auto* got = std::get_if<std::vector<std::string>>(&expanded)) got->erase(got->begin());
  return expanded;
}

TEST_F(ResponseFiles, LinesBecomeWordsAsTheyAreSaveOneByteOrderMark) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::string content;
    std::vector<std::string> words;
  };
  const std::vector<Case> cases = {
      {bom + "commit\n-m\nx\n", {"commit", "-m", "x"}},
      {bom, {}},
      {bom + "\n", {""}},
      {bom + "\r\n", {""}},
      {bom + bom + "x", {bom + "x"}},  // one mark only
      {"a\n" + bom + "b", {"a", bom + "b"}},
      {"\xEF\xBB"
       "x",
       {"\xEF\xBB"
        "x"}},
      // Not UTF-8: kept for the parse to judge, as on the command line.
      {"\xff\n\xC3\x28\n", {"\xff", "\xC3\x28"}},
      {"a\r\r\nb\r", {"a\r", "b"}},
  };
  for (const Case& c : cases) {
    write("f", c.content);
    const auto got = expand({"@f", "end"});
    ASSERT_TRUE(std::holds_alternative<std::vector<std::string>>(got))
        << c.content << ": " << std::get<Error>(got).message;
    std::vector<std::string> want = c.words;
    want.emplace_back("end");
    EXPECT_EQ(std::get<std::vector<std::string>>(got), want) << c.content;
  }
}

TEST_F(ResponseFiles, RefusesANulByteNamingTheLine) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {std::string("commit\n-m\na\0b\n", 14), "line 3"},
      {std::string("\0", 1), "line 1"},
      {std::string("\xEF\xBB\xBF\0\n", 5), "line 1"},
      {std::string("a\r\n\r\nb\0", 7), "line 3"},
      {std::string("a\n\0\n", 4), "line 2"},
  };
  for (const auto& [content, line] : cases) {
    write("n", content);
    const auto got = expand({"log", "@n"});
    ASSERT_TRUE(std::holds_alternative<Error>(got)) << line;
    const auto& error = std::get<Error>(got);
    EXPECT_EQ(error.kind, ErrorKind::BadValue);
    EXPECT_EQ(error.message, "cannot read the response file 'n': " + line + " holds a NUL byte");
    EXPECT_EQ(error.word, "@n");
  }
}

TEST_F(ResponseFiles, RefusesWhatReadRegularFileRefusesNamingTheFile) {
  fifo("fifo");
  fs::create_directory("dir");
  write("eleven", "0123456789\n");
  write("big", std::string(kMiB + 1, 'x'));
  write("mib", std::string(kMiB, 'x'));
  struct Case {
    std::vector<std::string> words;
    std::optional<std::size_t> limit;
    std::string message;  // empty: expanded
  };
  const std::vector<Case> cases = {
      {{"@fifo"}, {}, "cannot read the response file 'fifo': it is a FIFO, not a regular file"},
      {{"x", "@dir"},
       {},
       "cannot read the response file 'dir': it is a directory, not a regular file"},
      {{"@/dev/zero"},
       {},
       "cannot read the response file '/dev/zero': it is a character device, not a regular file"},
      {{"@missing"}, {}, "cannot read the response file 'missing': No such file or directory"},
      {{"@big"}, {}, "cannot read the response file 'big': it is larger than 1 MiB"},
      {{"@mib"}, {}, ""},
      {{"@big"}, 2 * kMiB, ""},
      {{"@eleven"}, 10, "cannot read the response file 'eleven': it is larger than 10 bytes"},
      {{"@eleven"}, 11, ""},
      // The bound holds for the files of a command line together.
      {{"@eleven", "@eleven"}, 22, ""},
      {{"@eleven", "x", "@eleven"},
       21,
       "cannot read the response file 'eleven': the response files of a command line hold 21 "
       "bytes at most together"},
      {{"@mib", "@eleven"},
       {},
       "cannot read the response file 'eleven': the response files of a command line hold 1 MiB "
       "at most together"},
      // Not read at all: after `--`, or a file's own `--`.
      {{"--", "@fifo"}, {}, ""},
  };
  for (const Case& c : cases) {
    const auto got = expand(c.words, c.limit);
    if (c.message.empty()) {
      EXPECT_TRUE(std::holds_alternative<std::vector<std::string>>(got))
          << c.words.back() << ": " << std::get<Error>(got).message;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<Error>(got)) << c.words.back();
    const auto& error = std::get<Error>(got);
    EXPECT_EQ(error.kind, ErrorKind::BadValue);
    EXPECT_EQ(error.message, c.message);
    EXPECT_EQ(error.word, c.words.back());
  }
}

// A word read from a file is the same word given on the command line: the
// parse refuses it where the argument takes text, with the same failure,
// and keeps its bytes where it takes a path.
TEST_F(ResponseFiles, AWordReadIsJudgedAsTheSameWordGiven) {
  const auto record_of = [](const std::vector<std::string>& words) {
    return cmdline::parse_record<vc::root>(words);
  };
  for (const std::vector<std::string>& words : {
           std::vector<std::string>{"vc", "commit", "-m", "\xff"},
           {"vc", "commit", "--author", "a\xC3\x28"},
           {"vc", "init", "\xff"},
           {"vc", "-C", "\xC0\xAF", "log", "--", "\xff"},
       }) {
    std::string content;
    for (std::size_t i = 1; i < words.size(); ++i) content.append(words[i]).append("\n");
    write("words", content);
    const auto expanded = cmdline::expand_response_files(std::vector<std::string>{"vc", "@words"});
    ASSERT_TRUE(std::holds_alternative<std::vector<std::string>>(expanded));
    const auto& read = std::get<std::vector<std::string>>(expanded);
    EXPECT_EQ(read, words);
    EXPECT_EQ(record_of(read), record_of(words)) << words[1];
  }
  // What each gives: text refused, paths kept byte for byte.
  const auto refused = record_of({"vc", "commit", "-m", "\xff"});
  ASSERT_TRUE(std::holds_alternative<Error>(refused));
  EXPECT_EQ(std::get<Error>(refused).kind, ErrorKind::InvalidText);
  const auto kept = record_of({"vc", "init", "\xff"});
  ASSERT_TRUE(std::holds_alternative<vc::Vc>(kept));
  EXPECT_EQ(std::get<vc::Init>(std::get<vc::Vc>(kept).command).path, std::filesystem::path("\xff"));
}

// Another program's words are its own: the files before its name are
// read, those after it are not, and finding that name stays cheap however
// many files come before it.
TEST_F(ResponseFiles, AnotherProgramsWordsAreLeftAsGiven) {
  write("dir", "d\n");
  write("external", "-v\nfrob\n");
  write("nothing", "");
  using Words = std::vector<std::string>;
  struct Case {
    Words given;
    Words expanded;
  };
  const std::vector<Case> cases = {
      {{"vc", "frob", "@missing"}, {"vc", "frob", "@missing"}},
      {{"vc", "-C", "@dir", "frob", "@dir"}, {"vc", "-C", "d", "frob", "@dir"}},
      {{"vc", "@external", "@dir"}, {"vc", "-v", "frob", "@dir"}},
      {{"vc", "@nothing", "@external", "@missing"}, {"vc", "-v", "frob", "@missing"}},
      {{"vc", "log", "-C", "@dir", "--", "@dir"}, {"vc", "log", "-C", "d", "--", "@dir"}},
  };
  for (const Case& c : cases) {
    const auto expanded = cmdline::expand_response_files(vc::root, c.given);
    ASSERT_TRUE(std::holds_alternative<Words>(expanded)) << testing::PrintToString(c.given);
    EXPECT_EQ(std::get<Words>(expanded), c.expanded);
  }
  // Each file before the command makes the words before it read again: a
  // line of thousands of them is refused at a bound, not read for minutes.
  Words many{"vc"};
  for (int i = 0; i < 1000; ++i) many.insert(many.end(), {"-C", "@dir"});
  many.emplace_back("log");
  const auto thousand = cmdline::expand_response_files(vc::root, many);
  ASSERT_TRUE(std::holds_alternative<Words>(thousand));
  EXPECT_EQ(std::get<Words>(thousand).size(), many.size());
  for (int i = 0; i < 4000; ++i) many.insert(many.end() - 1, {"-C", "@dir"});
  const auto beyond = cmdline::expand_response_files(vc::root, many);
  ASSERT_TRUE(std::holds_alternative<Error>(beyond));
  EXPECT_EQ(std::get<Error>(beyond).message,
            "cannot read the response file 'dir': too many words before it to tell whether it "
            "is this program's or another program's");
  // A program with no other programs' commands reads every file, at once.
  const auto plain = cmdline::expand_response_files(many);
  ASSERT_TRUE(std::holds_alternative<Words>(plain));
}

// ---- find_external_program ---------------------------------------------------

using ExternalProgram = Scratch;

TEST_F(ExternalProgram, OnlyAnExecutableRegularFileAsExecvpFindsIt) {
  constexpr auto executable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec;
  constexpr auto plain = fs::perms::owner_read | fs::perms::owner_write;
  const std::string script = "#!/bin/sh\nexit 0\n";
  for (const char* directory : {"first", "second", "empty", "first/tool-a"}) {
    fs::create_directory(directory);
  }
  write("file", "");
  write("second/tool-run", script, executable);
  fs::create_directory("first/tool-dir");  // a directory named as the program
  write("second/tool-dir", script, executable);
  write("first/tool-plain", script, plain);  // not executable
  write("second/tool-plain", script, executable);
  write("first/tool-only-plain", script, plain);
  fs::create_directory("first/tool-only-dir");
  fs::create_symlink("../second/tool-run", "first/tool-link");
  fs::create_symlink("tool-only-dir", "first/tool-link-to-dir");
  fs::create_symlink("nowhere", "first/tool-dangling");
  write("tool-here", script, executable);  // in the current directory
  write("tool-", script, executable);      // what an empty name would find
  write("first/tool-a/b", script, executable);
  write("second/tool-x", script, executable);

  struct Case {
    std::string search_path;  // $ stands for the scratch directory
    std::string name;
    std::optional<std::string> found;
  };
  const std::vector<Case> cases = {
      {"$/second", "run", "$/second/tool-run"},
      // Not the first entry; after a missing directory, a file, an empty one.
      {"$/first:$/second", "run", "$/second/tool-run"},
      {"$/empty:$/first:$/second", "run", "$/second/tool-run"},
      {"$/missing:$/second", "run", "$/second/tool-run"},
      {"$/file:$/second", "run", "$/second/tool-run"},
      {":$/second", "run", "$/second/tool-run"},
      {"$/first::$/second", "run", "$/second/tool-run"},
      {"/nonexistent/a:/nonexistent/b:$/second", "run", "$/second/tool-run"},
      {"$/second/", "run", "$/second//tool-run"},
      {"second", "run", "second/tool-run"},
      {"$/first", "run", std::nullopt},
      // An empty entry is the current directory: leading, doubled, trailing, alone.
      {":$/second", "here", "./tool-here"},
      {"$/first::$/second", "here", "./tool-here"},
      {"$/first:", "here", "./tool-here"},
      {":", "here", "./tool-here"},
      {"$/first:$/second", "here", std::nullopt},
      // An empty variable is one empty entry, as execvp reads it.
      {"", "here", "./tool-here"},
      // Directories and files that cannot be executed are passed over.
      {"$/first:$/second", "dir", "$/second/tool-dir"},
      {"$/first", "dir", std::nullopt},
      {"$/first:$/second", "plain", "$/second/tool-plain"},
      {"$/first", "only-plain", std::nullopt},
      {"$/first", "only-dir", std::nullopt},
      // Symbolic links are followed.
      {"$/first", "link", "$/first/tool-link"},
      {"$/first", "link-to-dir", std::nullopt},
      {"$/first:$/second", "dangling", std::nullopt},
      // Names that are no program's.
      {":$/first:$/second", "", std::nullopt},
      {"$/first", "a/b", std::nullopt},
      {"$/second", std::string("x\0y", 3), std::nullopt},
  };
  const std::string scratch = root();
  const auto placed = [&scratch](std::string text) {
    for (std::size_t at = 0; (at = text.find('$', at)) != std::string::npos;) {
      text.replace(at, 1, scratch);
      at += scratch.size();
    }
    return text;
  };
  for (const Case& c : cases) {
    const std::string search_path = placed(c.search_path);
    const auto found = cmdline::find_external_program("tool", c.name, search_path);
    const std::optional<std::string> want =
        c.found ? std::optional<std::string>(placed(*c.found)) : std::nullopt;
    EXPECT_EQ(found, want) << "'" << c.name << "' in " << c.search_path;
  }
  // No variable at all: the system's default path, never the current directory.
  EXPECT_EQ(cmdline::find_external_program("tool", "here", std::nullopt), std::nullopt);
  EXPECT_EQ(cmdline::find_external_program("run", "parts", std::nullopt), "/bin/run-parts");
}

// ---- the parse --------------------------------------------------------------

constexpr auto kRootArgs = cmdline::arguments({
    cmdline::option("name", "--name", "NAME").with_env("TEST_NAME"),
    cmdline::option("file", "--file", "FILE", cmdline::type<std::filesystem::path>)
        .with_env("TEST_FILE"),
});
constexpr auto kSubcommands = cmdline::subcommands({
    cmdline::Command{.name = "run", .about = "Run"},
});
constexpr cmdline::Command kRoot{.name = "tool",
                                 .about = "A tool",
                                 .subcommand_required = true,
                                 .args = kRootArgs,
                                 .subcommands = kSubcommands,
                                 .external_subcommands = true};

std::variant<cmdline::MatchSet, Error> parse(std::vector<std::string> words,
                                             const std::vector<std::string>& environment = {}) {
  words.insert(words.begin(), "tool");
  static std::vector<std::string> kept;  // the words the matches refer to
  kept = std::move(words);
  return cmdline::parse(kRoot, kept, cmdline::Environment(environment));
}

TEST(ExternalSubcommand, AnEmptyWordIsAnUnrecognizedSubcommand) {
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{""}, {"", "x"}, {"--name", "n", ""}}) {
    const auto parsed = parse(words);
    ASSERT_TRUE(std::holds_alternative<Error>(parsed)) << words.size();
    const auto& error = std::get<Error>(parsed);
    EXPECT_EQ(error.kind, ErrorKind::UnknownCommand);
    EXPECT_EQ(error.message, "unrecognized subcommand ''");
    EXPECT_EQ(error.word, "");
  }
  // A word that is not empty still is another program's command.
  EXPECT_TRUE(std::holds_alternative<cmdline::MatchSet>(parse({"x", ""})));
  EXPECT_TRUE(std::holds_alternative<cmdline::MatchSet>(parse({" "})));
}

TEST(Environment, TextThatIsNotUtf8FailsAsOnTheCommandLineNamingTheVariable) {
  const auto given = parse({"--name", "\xff", "run"});
  const auto from_environment = parse({"run"}, {"TEST_NAME=\xff"});
  ASSERT_TRUE(std::holds_alternative<Error>(given));
  ASSERT_TRUE(std::holds_alternative<Error>(from_environment));
  const auto& on_line = std::get<Error>(given);
  const auto& in_variable = std::get<Error>(from_environment);
  EXPECT_EQ(on_line.message, "invalid UTF-8 was detected in the value '\\xff' for '--name <NAME>'");
  EXPECT_EQ(in_variable.message,
            "invalid UTF-8 was detected in the value '\\xff' in TEST_NAME for '--name <NAME>'");
  EXPECT_EQ(in_variable.kind, ErrorKind::InvalidText);
  EXPECT_EQ(in_variable.kind, on_line.kind);
  EXPECT_EQ(in_variable.word, on_line.word);
  EXPECT_EQ(in_variable.arg, on_line.arg);
  // A path keeps its bytes, from either.
  EXPECT_TRUE(std::holds_alternative<cmdline::MatchSet>(parse({"--file", "\xff", "run"})));
  EXPECT_TRUE(std::holds_alternative<cmdline::MatchSet>(parse({"run"}, {"TEST_FILE=\xff"})));
}

// ---- vc's completers ------------------------------------------------------------

using VcCompleters = Scratch;

// What completion offers for the last of `words` (after "vc"): each value
// and its description.
std::string vc_offers(std::vector<std::string> words) {
  words.insert(words.begin(), "vc");
  std::string out;
  for (const cmdline::Candidate& candidate : cmdline::complete(vc::root, words, words.size() - 1)) {
    out += std::string(cmdline::kind_name(candidate.kind)) + ":" + candidate.text + " (" +
           candidate.description + ") ";
  }
  return out;
}

TEST_F(VcCompleters, ReadTheRepositoryTheCommandWouldRunIn) {
  fs::create_directories(".vc");
  fs::create_directories("a/.vc");
  fs::create_directories("a/b/.vc");
  fs::create_directories("elsewhere/.vc");
  write(".vc/remotes", "here\thttps://example.org/here\n");
  write(".vc/branches", "main\n");
  write("a/.vc/remotes", "in-a\thttps://example.org/a\n");
  write("a/b/.vc/remotes", "in-b\thttps://example.org/b\n");
  write("a/b/.vc/branches", "topic\n");
  write("elsewhere/.vc/branches", "far\n");
  EXPECT_EQ(vc_offers({"push", ""}), "value:here (https://example.org/here) ");
  EXPECT_EQ(vc_offers({"remote", "remove", ""}), "value:here (https://example.org/here) ");
  EXPECT_EQ(vc_offers({"push", "here", ""}), "value:main () ");
  // Each -C relative to the one before, wherever it is given before the
  // cursor; an absolute one starts again.
  EXPECT_EQ(vc_offers({"-C", "a", "push", ""}), "value:in-a (https://example.org/a) ");
  EXPECT_EQ(vc_offers({"-C", "a", "push", "-C", "b", ""}), "value:in-b (https://example.org/b) ");
  EXPECT_EQ(vc_offers({"-Ca", "-C", "b", "push", "x", ""}), "value:topic () ");
  EXPECT_EQ(vc_offers({"-C", "elsewhere", "-C", root() + "/a", "push", ""}),
            "value:in-a (https://example.org/a) ");
  // clone's branches come from the current directory, whatever -C says.
  EXPECT_EQ(vc_offers({"clone", "u", "--branch", ""}), "value:main () ");
  EXPECT_EQ(vc_offers({"-C", "elsewhere", "clone", "u", "-b", ""}), "value:main () ");
  EXPECT_EQ(vc_offers({"-C", "elsewhere", "clone", "u", "--branch=m"}), "value:--branch=main () ");
}

// A repository's file that cannot be read gives nothing, not even a hint,
// and nothing waits on it.
TEST_F(VcCompleters, AFileThatCannotBeReadGivesNothing) {
  EXPECT_EQ(vc_offers({"push", ""}), "");
  EXPECT_EQ(vc_offers({"clone", "u", "--branch", ""}), "");
  fs::create_directories(".vc/remotes");
  fifo(".vc/branches");
  EXPECT_EQ(vc_offers({"push", ""}), "");
  EXPECT_EQ(vc_offers({"push", "o", ""}), "");
  EXPECT_EQ(vc_offers({"clone", "u", "--branch", ""}), "");
  fs::create_directories("big/.vc");
  write("big/.vc/remotes", "big\tx\n" + std::string(kMiB, 'x'));
  EXPECT_EQ(vc_offers({"-C", "big", "push", ""}), "");
  write("big/.vc/branches", "fits\n" + std::string(kMiB - 5, 'x'));
  EXPECT_EQ(vc_offers({"-C", "big", "push", "o", "f"}), "value:fits () ");
}

}  // namespace
