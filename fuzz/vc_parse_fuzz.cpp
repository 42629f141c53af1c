// Fuzz target for the command line of the example grammar vc
// (examples/vc/vc.hpp), as the vc front end reads it after its response
// files, with no environment.
//
// An input is a list of words separated by NUL bytes, the program name
// (element 0 of the vector) first. Every input must give a record or a
// typed failure; a record must keep the round trip of vc_round_trip.hpp; a
// failure's texts must be safe on a terminal; and the completions of one of
// its words must be clean lines the parser reads where they are offered. A
// violation prints what broke and traps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cmdline.hpp"
#include "completion_property.hpp"
#include "vc.hpp"
#include "vc_round_trip.hpp"

namespace {

constexpr std::size_t max_words = 4096;

[[noreturn]] void violated(std::string_view what, const std::vector<std::string>& args) {
  std::fprintf(stderr, "property violated: %.*s\nwords:", static_cast<int>(what.size()),
               what.data());
  for (const std::string& word : args) {
    std::fprintf(stderr, " \"%s\"", cmdline::text::shown(word).c_str());
  }
  std::fputc('\n', stderr);
  __builtin_trap();
}

// Clean lines, as vc_round_trip::is_clean_line has them, one after another.
bool is_clean_text(std::string_view text) {
  while (true) {
    const std::size_t end = text.find('\n');
    if (!vc_round_trip::is_clean_line(text.substr(0, end))) return false;
    if (end == std::string_view::npos) return true;
    text.remove_prefix(end + 1);
  }
}

void check_error(const cmdline::Error& error, const std::vector<std::string>& args) {
  const auto kind = static_cast<int>(error.kind);
  if (kind < 0 || kind >= cmdline::error_kind_count) violated("error kind out of range", args);
  if (error.message.empty()) violated("error without a message", args);
  if (!is_clean_text(error.message) || !vc_round_trip::is_clean_line(error.tip) ||
      !vc_round_trip::is_clean_line(error.usage)) {
    violated("error text is not clean UTF-8", args);
  }
  const std::string shown = cmdline::display(error);
  if (shown.empty()) violated("empty display of an error", args);
  if (!is_clean_text(shown)) violated("displayed error is not safe on a terminal", args);
}

bool same(const std::variant<vc::Vc, cmdline::Error>& a,
          const std::variant<vc::Vc, cmdline::Error>& b) {
  if (a.index() != b.index()) return false;
  if (const auto* record = std::get_if<vc::Vc>(&a)) return *record == std::get<vc::Vc>(b);
  const auto& x = std::get<cmdline::Error>(a);
  const auto& y = std::get<cmdline::Error>(b);
  return x.kind == y.kind && x.message == y.message && x.tip == y.tip && x.usage == y.usage;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (true) {
    if (args.size() > max_words) return 0;
    const std::size_t end = input.find('\0', start);
    args.emplace_back(input.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }

  const cmdline::Environment none;
  const auto first = vc_round_trip::parse(args, none);
  if (const auto* error = std::get_if<cmdline::Error>(&first)) {
    check_error(*error, args);
  } else if (const auto problem = vc_round_trip::problem(std::get<vc::Vc>(first))) {
    violated(*problem, args);
  }
  if (!same(first, vc_round_trip::parse(args, none))) {
    violated("parsing the same words twice gives different results", args);
  }
  const std::size_t index = size % (args.size() + 1);
  for (const cmdline::Candidate& candidate : cmdline::complete(vc::root, args, index)) {
    if (!vc_round_trip::is_clean_line(candidate.text) ||
        !vc_round_trip::is_clean_line(candidate.description)) {
      violated("a completion candidate is not one clean line", args);
    }
  }
  if (const auto refused = completion_property::refused_candidate(vc::root, args, index)) {
    violated("the parser refuses a completion candidate where it is offered: " + *refused, args);
  }
  return 0;
}
