// Fuzz target for the command line of the example grammar vc
// (examples/vc/vc.hpp), as the vc front end reads it after its response
// files, with no environment, and then with a configuration file.
//
// An input is a list of words separated by NUL bytes, the program name
// (element 0 of the vector) first. Every input must give a record or a
// typed failure; a record must keep the round trip of vc_round_trip.hpp; a
// failure's texts must be safe on a terminal; and the completions of one of
// its words must be clean lines the parser reads where they are offered.
// The last word is also read as the text of a configuration file: it gives
// settings or a typed failure, and the words parsed with those settings
// hold to the same promises. A violation prints what broke and traps.
#include <cstddef>
#include <cstdint>
#include <string>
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

}  // namespace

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
  fuzz_checks::check_completions(vc::root, args, size % (args.size() + 1));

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
