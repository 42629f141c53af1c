// Fuzz target for the quorl command line.
//
// An input is a list of words separated by NUL bytes (an empty input is no
// word at all); "quorl" is put in front as the program name. Every input
// must give a record or a typed failure, and the properties below must hold
// for it; a violation prints what broke and traps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli.hpp"
#include "cmdline/text.hpp"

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

// Shown to a user or a log: valid UTF-8 without NUL bytes.
bool is_clean_text(std::string_view text) {
  return cmdline::text::is_valid_utf8(text) && text.find('\0') == std::string_view::npos;
}

// A one-line diagnostic form: valid UTF-8 without control characters.
bool is_clean_line(std::string_view text) {
  if (!cmdline::text::is_valid_utf8(text)) return false;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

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
  if (!is_clean_text(error.message) || !is_clean_text(error.tip) || !is_clean_text(error.usage)) {
    violated("error text is not clean UTF-8", args);
  }
  if (const std::string form = quorl::diagnostic_form(error); !is_clean_line(form)) {
    violated("diagnostic form of an error is not one clean line", args);
  }
  if (cmdline::display(error).empty()) violated("empty display of an error", args);
}

void check_record(const quorl::Commands& command, const std::vector<std::string>& args) {
  if (const std::string form = quorl::diagnostic_form(command); !is_clean_line(form)) {
    violated("diagnostic form of a record is not one clean line", args);
  }
  std::vector<std::string> line;
  try {
    line = quorl::to_argv(command);
  } catch (const std::exception& error) {
    violated(std::string("to_argv threw: ") + error.what(), args);
  }
  const Result again = quorl::parse_command_line(line);
  const auto* cli = std::get_if<quorl::Cli>(&again);
  if (cli == nullptr || cli->command != command) {
    violated("to_argv does not parse back to an equal record", args);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args{"quorl"};
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (!input.empty()) {
    std::size_t start = 0;
    while (true) {
      if (args.size() > max_words) return 0;
      const std::size_t end = input.find('\0', start);
      args.emplace_back(input.substr(start, end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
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
  return 0;
}
