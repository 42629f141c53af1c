// The promise records of the example grammar `vc` keep (examples/vc/vc.hpp):
// a record's canonical command line, `cmdline::to_argv(vc::root, "vc",
// record)`, parses back with an empty environment to an equal record, and
// its diagnostic form is one line safe on a terminal. Shared by vc's tests
// and the fuzz target.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cmdline.hpp"
#include "vc.hpp"

namespace vc_round_trip {

// Valid UTF-8 with no control character (C0, DEL or C1), so no line break.
inline bool is_clean_line(std::string_view text) {
  if (!cmdline::is_valid_utf8(text)) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return false;
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      return false;
    }
  }
  return true;
}

// `words` (the program first) read as the vc front end reads them after its
// response files, with `environment`: the record, or the failure.
inline std::variant<vc::Vc, cmdline::Error> parse(const std::vector<std::string>& words,
                                                  const cmdline::Environment& environment) {
  const auto parsed = cmdline::parse(vc::root, words, environment);
  if (const auto* error = std::get_if<cmdline::Error>(&parsed)) return *error;
  vc::Vc record;
  if (const auto stop =
          cmdline::fill_from(record, std::get<cmdline::MatchSet>(parsed).view(), vc::root)) {
    return cmdline::conversion_error(stop);
  }
  return record;
}

// What breaks the promise for `record`, or nothing.
inline std::optional<std::string> problem(const vc::Vc& record) {
  if (!is_clean_line(cmdline::diagnostic_form(record))) {
    return "the diagnostic form is not one clean line: " + cmdline::diagnostic_form(record);
  }
  const auto line = cmdline::to_argv(vc::root, vc::program, record);
  if (const auto* refusal = std::get_if<cmdline::Error>(&line)) {
    return "to_argv refuses it: " + refusal->message;
  }
  const auto& words = std::get<std::vector<std::string>>(line);
  std::string shown;
  for (const std::string& word : words) shown += " '" + cmdline::text::shown(word) + "'";
  const auto again = parse(words, cmdline::Environment{});
  if (const auto* error = std::get_if<cmdline::Error>(&again)) {
    return "its line" + shown + " does not parse: " + error->message;
  }
  if (std::get<vc::Vc>(again) != record) {
    return "its line" + shown +
           " parses to another record: " + cmdline::diagnostic_form(std::get<vc::Vc>(again));
  }
  return std::nullopt;
}

}  // namespace vc_round_trip
