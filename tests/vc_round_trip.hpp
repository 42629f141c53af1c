// The promise records of the example grammar `vc` keep (examples/vc/vc.hpp):
// a record's canonical command line, `cmdline::to_argv<vc::root>("vc",
// record)`, parses back with an empty environment to an equal record, and
// its diagnostic form is one line safe on a terminal. Shared by vc's tests
// and the fuzz target.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "clean_text.hpp"
#include "cmdline.hpp"
#include "vc.hpp"

namespace vc_round_trip {

// `words` (the program first) read as the vc front end reads them after its
// response files, with `environment`: the record, or the failure.
inline std::variant<vc::Vc, cmdline::Error> parse(const std::vector<std::string>& words,
                                                  const cmdline::Environment& environment) {
  return cmdline::parse_record<vc::root>(words, environment);
}

// What breaks the promise for `record`, or nothing.
inline std::optional<std::string> problem(const vc::Vc& record) {
  if (!clean_text::is_clean_line(cmdline::diagnostic_form<vc::root>(record))) {
    return "the diagnostic form is not one clean line: " +
           cmdline::diagnostic_form<vc::root>(record);
  }
  const auto line = cmdline::to_argv<vc::root>(vc::program, record);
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
    return "its line" + shown + " parses to another record: " +
           cmdline::diagnostic_form<vc::root>(std::get<vc::Vc>(again));
  }
  return std::nullopt;
}

}  // namespace vc_round_trip
