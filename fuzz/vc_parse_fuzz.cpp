// Fuzz target for the command line of the example grammar vc
// (examples/vc/vc.hpp), as the vc front end reads it after its response
// files, with no environment, and then with a configuration file.
//
// An input is a list of words separated by NUL bytes, the program name
// (element 0 of the vector) first. Every input must give a record or a
// typed failure; a record must keep the round trip of vc_round_trip.hpp; a
// failure's texts must be safe on a terminal; and the completions of one of
// its words must be clean lines the parser reads where they are offered,
// those vc's completers find included: at start-up it makes a repository in
// a scratch directory (its remotes and branches hostile names: a leading '-'
// or '@', blanks, controls, bytes that are not UTF-8), with another in its
// subdirectory `r`, and completes there. The last word is also read as the
// text of a configuration file: it gives settings or a typed failure, and
// the words parsed with those settings hold to the same promises. A violation prints what broke and
// traps; what libFuzzer writes of it (-artifact_prefix, by default the
// current directory) lands where it was started.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "cmdline.hpp"
#include "fuzz_checks.hpp"
#include "vc.hpp"
#include "vc_round_trip.hpp"

namespace {

using fuzz_checks::violated;
using Result = std::variant<vc::Vc, cmdline::Error>;

bool same(const Result& a, const Result& b) {
  if (a.index() != b.index()) return false;
  if (const auto* record = std::get_if<vc::Vc>(&a)) return *record == std::get<vc::Vc>(b);
  return fuzz_checks::same_error(std::get<cmdline::Error>(a), std::get<cmdline::Error>(b));
}

// The scratch repository, removed at exit, and the directory the fuzzer
// was started in.
std::filesystem::path scratch;
std::filesystem::path started_in;

void write(const std::filesystem::path& name, std::string_view content) {
  std::filesystem::create_directories(name.parent_path());
  std::ofstream(name, std::ios::binary)
      .write(content.data(), static_cast<std::streamsize>(content.size()));
}

// The fuzzer's arguments, with the paths it writes what breaks to made
// absolute (an input breaks while the scratch repository is the current
// directory).
std::vector<std::string> arguments;
std::vector<char*> argument_pointers;

void absolute_artifact_paths(int& argc, char**& argv) {
  bool prefixed = false;
  for (int i = 0; i < argc; ++i) {
    std::string argument = argv[i];
    for (const std::string_view flag : {"-artifact_prefix=", "-exact_artifact_path="}) {
      if (!argument.starts_with(flag)) continue;
      prefixed = prefixed || flag == "-artifact_prefix=";
      const std::string path = argument.substr(flag.size());
      if (!path.starts_with('/')) argument = std::string(flag) + (started_in / path).string();
    }
    arguments.push_back(std::move(argument));
  }
  if (!prefixed) arguments.push_back("-artifact_prefix=" + started_in.string() + "/");
  for (std::string& argument : arguments) argument_pointers.push_back(argument.data());
  argument_pointers.push_back(nullptr);
  argc = static_cast<int>(arguments.size());
  argv = argument_pointers.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  started_in = std::filesystem::current_path();
  absolute_artifact_paths(*argc, *argv);
  std::string pattern = (std::filesystem::temp_directory_path() / "vc_fuzz.XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("vc_parse_fuzz: mkdtemp");
    std::abort();
  }
  scratch = pattern;
  constexpr std::string_view names =
      "origin\thttps://example.org/origin\n"
      "sp ace\tssh://host/sp ace\n"
      "-dash\tx\n"
      "--\tx\n"
      "-\ta lone dash\n"
      "@at\tx\n"
      "=eq:co\"q'$(x)\\\n"
      "ctl\x01\tx\n"
      "del\x7f\tx\n"
      "c1\xc2\x85\tx\n"
      "bad\xff\tx\n"
      "desc\t\x1b[31m\xff\xc2\x85\n"
      "\tno name\n"
      "push\thelp\n";
  write(scratch / ".vc" / "remotes", names);
  write(scratch / ".vc" / "branches", names);
  write(scratch / "r" / ".vc" / "remotes", "inner\tx\n-inner\ty\n");
  write(scratch / "r" / ".vc" / "branches", "main\n@main\n");
  (void)std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto words = fuzz_checks::words_of(data, size);
  if (!words) return 0;
  const std::vector<std::string>& args = *words;

  const cmdline::Environment none;
  const Result first = vc_round_trip::parse(args, none);
  if (const auto* error = std::get_if<cmdline::Error>(&first)) {
    fuzz_checks::check_error(*error, args);
  } else if (const auto problem = vc_round_trip::problem(std::get<vc::Vc>(first))) {
    violated(*problem, args);
  }
  if (!same(first, vc_round_trip::parse(args, none))) {
    violated("parsing the same words twice gives different results", args);
  }
  // In the scratch repository, where vc's completers find what to offer.
  if (::chdir(scratch.c_str()) != 0) violated("cannot enter the scratch repository", args);
  fuzz_checks::check_completions(vc::root, args, size % (args.size() + 1));
  if (::chdir(started_in.c_str()) != 0) violated("cannot leave the scratch repository", args);

  // The last word as a configuration file's text.
  auto read = cmdline::configuration_from_text(vc::root, "fuzz.toml", args.back());
  if (const auto* error = std::get_if<cmdline::Error>(&read)) {
    fuzz_checks::check_error(*error, args);
    return 0;
  }
  const auto& configuration = std::get<cmdline::Configuration>(read);
  const Result configured = cmdline::parse_record<vc::root>(args, none, configuration);
  if (const auto* error = std::get_if<cmdline::Error>(&configured)) {
    fuzz_checks::check_error(*error, args);
  } else if (const auto problem = vc_round_trip::problem(std::get<vc::Vc>(configured))) {
    violated("with the configuration file: " + *problem, args);
  }
  if (!same(configured, cmdline::parse_record<vc::root>(args, none, configuration))) {
    violated("parsing the same words with the same file twice gives different results", args);
  }
  return 0;
}
