// What a configuration file says, as the parse takes it: its settings, how
// failures place them, and the checks a value from it shares with the
// command line. No TOML here: a program that parses without a
// configuration file links none of the reader (configuration.cpp).
#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "cmdline/detail/reading.hpp"
#include "cmdline/output/doc.hpp"
#include "cmdline/output/help.hpp"
#include "cmdline/output/text.hpp"
#include "cmdline/read/configuration.hpp"
#include "cmdline/read/matches.hpp"
#include "cmdline/read/parser.hpp"

namespace cmdline {

std::string Configuration::Setting::key() const {
  std::string out;
  for (const std::string& name : path) {
    out += name;
    out += '.';
  }
  out += id;
  return out;
}

Configuration::Configuration(std::string file, std::vector<Setting> settings)
    : file_(std::move(file)), settings_(std::move(settings)) {}

namespace {

// The possible value to suggest for `typed`, or "".
std::string_view similar_value(const Arg& arg, std::string_view typed) {
  const text::Similarity similarity(typed);
  std::string_view best;
  std::size_t distance = 0;
  for (const std::string_view candidate : arg.possible_values) {
    const auto to = similarity.to(candidate);
    if (to && (best.empty() || *to < distance)) {
      best = candidate;
      distance = *to;
    }
  }
  return best;
}

}  // namespace

namespace detail {

// "(line 3, column 7)", or nothing for a place not known.
std::string position_text(std::uint32_t line, std::uint32_t column) {
  if (line == 0) return {};
  return text::concat({" (line ", std::to_string(line), ", column ", std::to_string(column), ")"});
}

// "'FILE', key 'KEY' (line L, column C)".
std::string place_text(std::string_view file, std::string_view key, std::uint32_t line,
                       std::uint32_t column) {
  return text::concat(
      {"'", text::shown(file), "', key '", text::shown(key), "'", position_text(line, column)});
}

std::optional<Error> refuse_file_word(const Arg& arg, std::string_view word,
                                      std::string_view place) {
  const auto refused = [&](ErrorKind kind, std::string message) {
    return Error{.kind = kind,
                 .message = std::move(message),
                 .word = std::string(word),
                 .arg = std::string(arg.id)};
  };
  if (arg.delimiter != '\0' && word.find(arg.delimiter) != std::string_view::npos) {
    // Each piece between delimiters is a value of its own, as on the
    // command line.
    Arg each = arg;
    each.delimiter = '\0';
    while (true) {
      const std::size_t end = word.find(arg.delimiter);
      if (auto refused = refuse_file_word(each, word.substr(0, end), place)) return refused;
      if (end == std::string_view::npos) return std::nullopt;
      word.remove_prefix(end + 1);
    }
  }
  const std::string label = argument_label(arg);
  const std::string invalid =
      text::concat({"invalid value ", in_quotes(word), " in ", place, " for '", label, "'"});
  if (word.find('\0') != std::string_view::npos) {
    return refused(ErrorKind::BadValue, invalid + ": a NUL byte, which no command line can carry");
  }
  bool passes = false;
  if (arg.kind == ArgKind::flag && !arg.counted) {
    passes = word == "true" || word == "false";
  } else if (arg.counted) {
    std::uint64_t count = 0;
    passes = read_unsigned(word, most_counted(arg), count);
  } else {
    const ValueCheck check = arg.type->check(word);
    if (check == ValueCheck::invalid_text) return invalid_text_error(arg, word, place);
    // Outside the possible values, a word is refused as such, as on the
    // command line.
    if (!arg.possible_values.empty() &&
        std::ranges::find(arg.possible_values, word) == arg.possible_values.end()) {
      Error failure = refused(
          ErrorKind::BadValue,
          text::concat({invalid, "\n  [possible values: ", possible_values_text(arg), "]"}));
      if (const auto similar = similar_value(arg, word); !similar.empty()) {
        failure.tip = text::concat({"a similar value exists: '", similar, "'"});
        failure.suggestion = similar;
      }
      return failure;
    }
    passes = check == ValueCheck::ok;
  }
  if (passes) return std::nullopt;
  return refused(ErrorKind::ValueRejected,
                 text::concat({invalid, ": expected ", value_expected(arg)}));
}

}  // namespace detail

std::string Configuration::place(const Setting& setting) const {
  return detail::place_text(file_, setting.key(), setting.line, setting.column);
}

std::string default_configuration_path(const Environment& environment, std::string_view relative) {
  // A relative path there is no base directory: it is ignored, as when unset.
  if (const std::string_view base = environment.find("XDG_CONFIG_HOME"); base.starts_with('/')) {
    return text::concat({base, "/", relative});
  }
  if (const std::string_view home = environment.find("HOME"); !home.empty()) {
    return text::concat({home, "/.config/", relative});
  }
  return {};
}

std::optional<std::string> configuration_path(const Command& root,
                                              std::span<const std::string> args) {
  if (root.config_option.empty() || args.empty()) return std::nullopt;
  const Arg* option = root.find_arg(root.config_option);
  if (option == nullptr) return std::nullopt;
  MatchSet matches;
  read_leniently(root, args.subspan(1), matches);
  const MatchView view = matches.view();
  const auto index = static_cast<std::size_t>(option - root.args.data());
  if (!view.valid() || view.source(index) != MatchSet::Source::given) return std::nullopt;
  return std::string(view.word(index));
}

}  // namespace cmdline
