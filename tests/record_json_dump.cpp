// Writes what the JSON writers (docs/json.hpp) make of command lines, for
// json_test.py to check with a real JSON Schema validator:
//   record_json_dump quorl    every vector of the parse suite and the edge
//                             vectors, one line each:
//                             {"words":[...],"json":RECORD_OR_FAILURE}
//   record_json_dump tool     the same for the second grammar's vectors
//   record_json_dump tool-description | layered-description
//                             the second grammar's description, and that of
//                             the tree with arguments above its leaf
//   record_json_dump layered  the record JSON of that tree's record
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "../bench/case_vectors.hpp"
#include "docs/json.hpp"
#include "edge_vectors.hpp"
#include "json_grammar.hpp"
#include "quorl/cli.hpp"
#include "quorl/grammar/tree.hpp"

namespace {

std::string line(const std::vector<std::string>& words, const std::string& json) {
  std::string out = "{\"words\":[";
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i != 0) out += ',';
    docs::json_detail::append_string(out, words[i]);
  }
  out += "],\"json\":";
  out += json;
  out += "}\n";
  return out;
}

// The JSON of a record of the grammar `Root`, or of its failure.
template <const auto& Root, class Record>
std::string json_of(const Record& record) {
  const auto line = docs::record_json<Root>(record);
  if (const auto* error = std::get_if<cmdline::Error>(&line)) return docs::error_json(*error);
  return std::get<std::string>(line);
}

template <const auto& Root, class Parse>
std::string outcome(const std::vector<std::string>& words, const Parse& parse) {
  const auto result = parse(words);
  if (const auto* error = std::get_if<cmdline::Error>(&result)) return docs::error_json(*error);
  return json_of<Root>(std::get<0>(result));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view what = argc == 2 ? argv[1] : "";
  std::string out;
  if (what == "quorl") {
    std::vector<std::vector<std::string>> all;
    all.reserve(quorl::bench::case_vectors.size() + quorl::edges::edge_vectors().size());
    for (const auto& vector : quorl::bench::case_vectors) all.push_back(vector.args());
    for (const auto& vector : quorl::edges::edge_vectors()) all.push_back(vector);
    for (const auto& words : all)
      out += line(words, outcome<quorl::grammar::root>(words, quorl::parse_command_line));
  } else if (what == "tool") {
    for (const auto& words : jsontest::tool_vectors()) {
      out += line(words, outcome<jsontest::tool>(words, jsontest::parse_tool));
    }
  } else if (what == "tool-description") {
    out = docs::description(jsontest::tool) + "\n";
  } else if (what == "layered-description") {
    out = docs::description(jsontest::layered) + "\n";
  } else if (what == "layered") {
    out = json_of<jsontest::layered>(jsontest::layered_record()) + "\n";
  } else {
    std::fputs("usage: record_json_dump quorl|tool|tool-description|layered-description|layered\n",
               stderr);
    return 2;
  }
  return std::fputs(out.c_str(), stdout) < 0 ? 1 : 0;
}
