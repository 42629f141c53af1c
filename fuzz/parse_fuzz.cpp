// Fuzz target for the quorl command line.
//
// An input is a list of words separated by NUL bytes, the program name
// (element 0 of the vector) first. Every input must give a record or a
// typed failure, and the properties below must hold for it (and for the
// completions of one of its words); a violation prints what broke and traps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cmdline/complete/complete.hpp"
#include "cmdline/output/text.hpp"
#include "completion_property.hpp"
#include "quorl/cli.hpp"

namespace {

constexpr std::size_t max_words = 4096;

using Result = std::variant<quorl::Cli, quorl::ParseError>;

[[noreturn]] void violated(std::string_view what, const std::vector<std::string>& args) {
  std::fprintf(stderr, "property violated: %.*s\nwords:", static_cast<int>(what.size()),
               what.data());
  for (const std::string& word : args) {
    std::fprintf(stderr, " \"%s\"", cmdline::text::shown(word).c_str());
  }
  std::fputc('\n', stderr);
  __builtin_trap();
}

// Safe on a terminal: valid UTF-8 with no control character (C0, DEL or
// C1) other than the newline between lines, which `one_line` refuses too.
bool is_clean_text(std::string_view text, bool one_line = false) {
  if (!cmdline::is_valid_utf8(text)) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && (one_line || byte != '\n')) || byte == 0x7F) return false;
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      return false;
    }
  }
  return true;
}

bool is_clean_line(std::string_view text) { return is_clean_text(text, true); }

bool same(const Result& a, const Result& b) {
  if (a.index() != b.index()) return false;
  if (const auto* cli = std::get_if<quorl::Cli>(&a)) return *cli == std::get<quorl::Cli>(b);
  const auto& x = std::get<quorl::ParseError>(a);
  const auto& y = std::get<quorl::ParseError>(b);
  return x.kind == y.kind && x.message == y.message && x.tip == y.tip && x.usage == y.usage;
}

void check_error(const quorl::ParseError& error, const std::vector<std::string>& args) {
  const auto kind = static_cast<int>(error.kind);
  if (kind < 0 || kind >= cmdline::error_kind_count) violated("error kind out of range", args);
  if (error.message.empty()) violated("error without a message", args);
  if (!is_clean_text(error.message) || !is_clean_line(error.tip) || !is_clean_line(error.usage)) {
    violated("error text is not clean UTF-8", args);
  }
  if (const std::string form = quorl::diagnostic_form(error); !is_clean_line(form)) {
    violated("diagnostic form of an error is not one clean line", args);
  }
  const std::string shown = cmdline::display(error);
  if (shown.empty()) violated("empty display of an error", args);
  if (!is_clean_text(shown)) violated("displayed error is not safe on a terminal", args);
}

void check_record(const quorl::Commands& command, const std::vector<std::string>& args) {
  if (const std::string form = quorl::diagnostic_form(command); !is_clean_line(form)) {
    violated("diagnostic form of a record is not one clean line", args);
  }
  const auto line = quorl::to_argv(command);
  if (const auto* refusal = std::get_if<quorl::ParseError>(&line)) {
    violated("to_argv refused a parsed record: " + refusal->message, args);
  }
  const Result again = quorl::parse_command_line(std::get<std::vector<std::string>>(line));
  const auto* cli = std::get_if<quorl::Cli>(&again);
  if (cli == nullptr || cli->command != command) {
    violated("to_argv does not parse back to an equal record", args);
  }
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

  const Result first = quorl::parse_command_line(args);
  if (const auto* error = std::get_if<quorl::ParseError>(&first)) {
    check_error(*error, args);
  } else if (const auto& cli = std::get<quorl::Cli>(first); cli.command) {
    check_record(*cli.command, args);
  }
  if (!same(first, quorl::parse_command_line(args))) {
    violated("parsing the same words twice gives different results", args);
  }
  // Completing any word of the same line gives clean one-line candidates,
  // each a word the parser reads where it is offered.
  const quorl::CommandTree tree = quorl::build_command_tree();
  const std::size_t index = size % (args.size() + 1);
  for (const cmdline::Candidate& candidate : cmdline::complete(tree.root(), args, index)) {
    if (!is_clean_line(candidate.text) || !is_clean_line(candidate.description)) {
      violated("a completion candidate is not one clean line", args);
    }
  }
  if (const auto refused = completion_property::refused_candidate(tree.root(), args, index)) {
    violated("the parser refuses a completion candidate where it is offered: " + *refused, args);
  }
  return 0;
}
