// Writes a shell completion script or the manual page of quorl to stdout:
//   quorl-gen bash|zsh|fish|man
// Exit status: 0 when written, 1 when writing fails, 2 for a bad command
// line. The man page's date comes from SOURCE_DATE_EPOCH when set, so that
// builds are reproducible; otherwise the date field stays blank.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "cli.hpp"
#include "cmdline/text.hpp"
#include "docs/completion.hpp"
#include "docs/manpage.hpp"

namespace {

constexpr std::string_view usage = "usage: quorl-gen bash|zsh|fish|man\n";

bool write(std::FILE* stream, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
         std::fflush(stream) == 0;
}

// SOURCE_DATE_EPOCH as YYYY-MM-DD (UTC), or "" when unset or not a number.
std::string source_date() {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");  // NOLINT(concurrency-mt-unsafe)
  if (epoch == nullptr || *epoch == '\0') return {};
  char* end = nullptr;
  const long long seconds = std::strtoll(epoch, &end, 10);
  if (*end != '\0' || seconds < 0) return {};
  const auto time = static_cast<std::time_t>(seconds);
  std::tm utc{};
  if (gmtime_r(&time, &utc) == nullptr) return {};
  char date[16];
  if (std::strftime(date, sizeof date, "%Y-%m-%d", &utc) == 0) return {};
  return date;
}

// A command line that does not parse: one line on stderr and status 2.
int refuse(std::string_view problem) {
  std::string line = "quorl-gen: ";
  line += problem;
  line += "; usage: quorl-gen bash|zsh|fish|man\n";
  (void)write(stderr, line);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    return refuse(argc < 2 ? "an output is required"
                           : "unexpected argument '" + cmdline::text::shown(argv[2]) + "'");
  }
  const std::string_view what = argv[1];
  if (what == "-h" || what == "--help") return write(stdout, usage) ? 0 : 1;
  const quorl::CommandTree built = quorl::build_command_tree();
  const cmdline::Command& tree = built.root();
  std::string text;
  if (what == "bash") {
    text = cmdline::bash_completion(tree);
  } else if (what == "zsh") {
    text = cmdline::zsh_completion(tree);
  } else if (what == "fish") {
    text = cmdline::fish_completion(tree);
  } else if (what == "man") {
    const std::string date = source_date();
    text = cmdline::man_page(tree, {.date = date});
  } else {
    return refuse("unknown output '" + cmdline::text::shown(what) + "'");
  }
  return write(stdout, text) ? 0 : 1;
}
