// The reader of words: the one reading of a command line, for parsing and
// for completion, with its failures and the checks at the end of each
// command. Internal: the sources that parse (parser.cpp), parse with a
// configuration file (parse_configured.cpp) and read leniently, as
// completion and response files do (lenient.cpp), each include it, so
// that a program links only the reading it uses.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

#include "cmdline/define/values.hpp"
#include "cmdline/detail/reading.hpp"
#include "cmdline/output/text.hpp"
#include "cmdline/read/configuration.hpp"
#include "cmdline/read/parser.hpp"
#include "cmdline/rules/rules.hpp"

// Failures are rare: their code is kept out of the way of the reading,
// and the few steps of reading a word are inlined into the loop.
#define CMDLINE_COLD [[gnu::cold, gnu::noinline]]
#define CMDLINE_HOT [[gnu::always_inline]] inline

namespace cmdline::detail::reading {
// Of internal linkage in each source that reads, as the reader's own
// functions were in one source: the compiler inlines them as freely.
namespace {  // NOLINT(cert-dcl59-cpp, google-build-namespaces)

// Text, the common type, is checked without a call.
CMDLINE_HOT ValueCheck check_word(const ValueType& type, std::string_view word) {
  if (&type == cmdline::type<std::string>) {
    return is_valid_utf8(word) ? ValueCheck::ok : ValueCheck::invalid_text;
  }
  return type.check(word);
}

// The command being read and its level in the MatchSet; the levels above
// it are the commands that lead to it. `named` extends the way to it for
// `help NAME...`, whose names are not parsed into levels.
struct Frame {
  const Command* command;
  std::size_t level;
  std::uint64_t given = 0;  // arguments given so far (the first 64), one bit each
  std::span<const Command* const> named{};

  void mark_given(std::size_t index) {
    if (index < 64) given |= std::uint64_t{1} << index;
  }
};

using detail::in_quotes;

// Whether `word` passes as a value of `arg`, as it would joined to the
// option by '=' or after `--`: each piece between its delimiters passes its
// type and is one of its possible values, where it has a list of them.
inline bool accepts(const Arg& arg, std::string_view word) {
  const auto passes = [&arg](std::string_view piece) {
    return check_word(*arg.type, piece) == ValueCheck::ok &&
           (arg.possible_values.empty() ||
            std::ranges::find(arg.possible_values, piece) != arg.possible_values.end());
  };
  if (arg.delimiter == '\0') return passes(word);
  for (std::string_view rest = word;;) {
    const std::size_t end = rest.find(arg.delimiter);
    if (!passes(rest.substr(0, end))) return false;
    if (end == std::string_view::npos) return true;
    rest.remove_prefix(end + 1);
  }
}

// Whether `word` has the form of a negative whole number: '-' and digits.
inline bool is_negative_number(std::string_view word) {
  return word.size() >= 2 && word.front() == '-' &&
         std::ranges::all_of(word.substr(1), [](char c) { return c >= '0' && c <= '9'; });
}

// The candidate to suggest for `typed`: the most similar by edit distance,
// ties going to the first considered; "" when none is similar enough.
class Closest {
 public:
  explicit Closest(std::string_view typed) : similarity_(typed) {}
  void consider(std::string_view candidate) {
    if (candidate.empty()) return;
    const auto distance = similarity_.to(candidate);
    if (distance && (best_.empty() || *distance < distance_)) {
      best_ = candidate;
      distance_ = *distance;
    }
  }
  [[nodiscard]] std::string_view best() const { return best_; }

 private:
  text::Similarity similarity_;
  std::string_view best_;
  std::size_t distance_ = 0;
};

// The visible subcommand of `command` to suggest for `typed`; `help` last.
inline std::string_view similar_subcommand(const Command& command, std::string_view typed) {
  Closest closest(typed);
  for (const Command& sub : command.subcommands) {
    if (!sub.hidden) closest.consider(sub.name);
  }
  closest.consider("help");
  return closest.best();
}

// The long spelling that `command` accepts to suggest for `typed`, or "".
// A spelling that begins with the typed word comes first; otherwise the
// most similar one. Ties go to the first in declaration order, with
// `--help` and `--version` after the command's own arguments.
inline std::string_view similar_option(const Command& command, std::string_view typed) {
  std::string_view prefixed;
  Closest closest(typed);
  const auto consider = [&](std::string_view candidate) {
    if (prefixed.empty() && typed.size() > 2 && candidate.starts_with(typed)) {
      prefixed = candidate;
    }
    closest.consider(candidate);
  };
  for (const Arg& arg : command.args) consider(arg.long_name);
  consider("--help");
  if (!command.version.empty()) consider("--version");
  return prefixed.empty() ? closest.best() : prefixed;
}

// The possible value of `arg` to suggest for `typed`, or "".
inline std::string_view similar_value(const Arg& arg, std::string_view typed) {
  Closest closest(typed);
  for (const std::string_view candidate : arg.possible_values) closest.consider(candidate);
  return closest.best();
}

// Whether `word` is a spelling `command` reads as an option or flag,
// built-in ones included.
inline bool is_known_spelling(const Command& command, std::string_view word) {
  std::string_view spelled = word;
  if (spelled.starts_with("--")) {
    spelled = spelled.substr(0, spelled.find('='));
    if (!command.version.empty() && spelled == "--version") return true;
  } else if (spelled.size() > 2) {
    spelled = spelled.substr(0, 2);
  }
  if (spelled == "-V" && !command.version.empty()) return true;
  return command.find_spelling(spelled) >= 0;
}

// Reads words against a command tree. Parsing (`completing` false) stops at
// the first failure. Completing reads the words before the cursor and keeps
// going where it can, as the parse would if the line were mended there, to
// record where it stands (`stand`); each failure's comment says what it
// does then. A reader that `reads_file` takes values from a configuration
// file; one that does not has none of that code.
template <bool completing, bool reads_file = false>
class Reader {
 public:
  Reader(std::span<const std::string> words, std::string_view argv0, MatchSet& matches,
         const Environment* environment, const Configuration* configuration = nullptr)
      : words_(words),
        argv0_(argv0),
        matches_(matches),
        environment_(environment),
        configuration_(configuration) {}

  // Reads every word against the tree under `root`, and checks each level
  // of the chosen chain, deepest first. False on failure, which `take_error`
  // then gives. `configured`: with the values of the configuration file, a
  // reading of its own so that a parse without one pays nothing for them.
  template <bool configured = false>
  bool read(const Command& root);
  // Completing: follows hidden commands too, as a parse does.
  void follow_hidden() { into_hidden_ = true; }
  Error&& take_error() { return std::move(*error_); }
  [[nodiscard]] const Stand& stand() const requires completing { return stand_; }

 private:
  static constexpr std::size_t no_value = static_cast<std::size_t>(-1);

  // ---- reading ----
  // Checks the value at `offset` bytes into word `at` for argument `index`
  // and records it.
  CMDLINE_HOT bool store(Frame& frame, std::size_t index, std::size_t at, std::size_t offset);
  // The same for a value split at its argument's delimiter: each piece checked.
  CMDLINE_COLD bool store_pieces(Frame& frame, std::size_t index, std::size_t at,
                                 std::size_t offset);
  // Whether the word at `pos_` is no value of `arg`: there is none, or it
  // reads as an option (unless the argument takes values that begin with '-').
  [[nodiscard]] bool no_value_next(const Arg& arg) const {
    return pos_ >= words_.size() || (looks_like_option(words_[pos_]) && !arg.hyphen_values);
  }
  // Reads a word that begins with '-' (not `--`): an option, a flag, help
  // or version.
  CMDLINE_HOT bool read_option_word(Frame& frame, std::string_view word,
                                    std::size_t next_positional);
  // Reads an option or flag that `frame`'s command spells `found`.
  CMDLINE_HOT bool read_found(Frame& frame, int found, std::string_view word,
                              std::string_view spelled, std::size_t attached,
                              std::size_t next_positional);
  CMDLINE_HOT bool read_option(Frame& frame, std::size_t index, std::string_view spelled,
                               std::size_t attached);
  // The value of an option that takes it the long way: after `=` only, or
  // given bare; or several words.
  CMDLINE_COLD bool take_special(Frame& frame, std::size_t index, std::string_view spelled,
                                 std::size_t attached);
  // An option or flag given again: repeated, counted, or the last of a
  // negatable flag's spellings; else a failure.
  CMDLINE_COLD bool again(Frame& frame, std::size_t index, std::string_view spelled,
                          std::size_t attached);
  // A counting flag given once more.
  CMDLINE_COLD bool count(Frame& frame, std::size_t index, std::string_view spelled,
                          std::size_t attached);
  // Help, a negation or a deprecated spelling.
  CMDLINE_COLD bool special_spelling(Frame& frame, int found, std::string_view word,
                                     std::string_view spelled, std::size_t attached,
                                     std::size_t next_positional);
  // A spelling this command does not know: a global one of a command above
  // it, or a failure.
  CMDLINE_COLD bool unknown_option(Frame& frame, std::string_view word, std::string_view spelled,
                                   std::size_t attached, std::size_t next_positional);
  // The global argument spelled `spelled` of a command above `frame`'s, and
  // that command's frame in `owner`; -1 when there is none.
  int find_global(const Frame& frame, std::string_view spelled, Frame& owner);
  CMDLINE_COLD bool conflict_above(std::size_t level);
  // Short flags written together, `-am`: each read in turn; an option among
  // them takes the rest of the word, or the next word.
  // `global`, `global_found`: where the first letter was found, when it is
  // a global argument of a command above.
  CMDLINE_COLD bool cluster(Frame& frame, std::string_view word, std::size_t next_positional,
                            const Frame* global = nullptr, int global_found = -1);
  // Whether a flag of `frame`'s command, or a global one above it, has a
  // letter of its own.
  [[nodiscard]] bool short_flags(const Frame& frame) const;
  // Records that argument `index` got the value at `offset` bytes into word `at`.
  CMDLINE_HOT void note(Frame& frame, std::size_t index, std::size_t at, std::size_t offset) {
    matches_.value(frame.level, index) =
        MatchSet::Value{.word = static_cast<std::uint32_t>(at),
                        .offset = static_cast<std::uint16_t>(offset),
                        .source = MatchSet::Source::given};
    frame.mark_given(index);
  }
  // Completing: nothing can follow the word just read.
  bool dead() {
    if constexpr (completing) stand_.dead = true;
    return false;
  }
  bool read_trailing(Frame& frame, std::size_t index);
  CMDLINE_HOT bool finish(std::size_t level);
  bool finish_more(const Frame& frame);
  // The end of a command of a parse with a configuration file: the long way.
  bool finish_configured(std::size_t level);
  // The subcommand a command chooses when none is given, and its own, down.
  CMDLINE_COLD void choose_default(Frame& frame);
  // Argument `index`, when not given, takes its environment variable when
  // that is set: false when the value does not pass.
  bool from_environment(const Frame& frame, std::size_t index);
  // Argument `index`, without a value so far, takes the configuration
  // file's when it has one, unless it cannot be given with an argument
  // given: false when the value does not pass.
  bool from_configuration(const Frame& frame, std::size_t index);
  // The configuration file's setting of `arg` of the frame's command, if
  // any.
  [[nodiscard]] const Configuration::Setting* file_setting(const Frame& frame,
                                                           const Arg& arg) const;
  // The setting argument `index` took its value from, when it took the
  // configuration file's.
  [[nodiscard]] const Configuration::Setting* setting_of(const Frame& frame,
                                                         std::size_t index) const;
  // Whether argument `index` may not hold a value with one that holds one
  // from the command line (or, `or_environment`, from the environment too):
  // a value from a later source gives way to one from an earlier.
  [[nodiscard]] bool gives_way(const Frame& frame, std::size_t index, bool or_environment) const;

  // ---- failures, and help and version asked for ----
  // Each records what it builds and gives false, so that `return fail_...`
  // ends the read.
  [[nodiscard]] std::string path(const Frame& frame) const;
  // The same, the program's name escaped where it is not clean text, as a
  // text a user reads holds it.
  [[nodiscard]] std::string shown_path(const Frame& frame) const;
  // Makes the failure of the read, completed against the frame's command.
  Error& error(const Frame& frame, ErrorKind kind, std::string message, std::string_view word = {},
               std::string_view arg = {});
  bool failed(Error error) {
    error_ = std::move(error);
    return false;
  }
  CMDLINE_COLD bool fail(const Frame& frame, ErrorKind kind, std::string message,
                         std::string_view word = {}, std::string_view arg = {});
  // A value that does not pass, given or from the environment variable
  // `variable`.
  CMDLINE_COLD bool fail_value(const Frame& frame, const Arg& arg, std::string_view word,
                               ValueCheck check, std::string_view variable = {});
  CMDLINE_COLD bool fail_not_possible(const Frame& frame, const Arg& arg, std::string_view word,
                                      std::string_view variable = {});
  CMDLINE_COLD bool fail_twice(const Frame& frame, const Arg& arg, std::string_view spelled,
                               std::size_t at);
  CMDLINE_COLD bool fail_counted_too_often(const Frame& frame, const Arg& arg, std::uint64_t most);
  CMDLINE_COLD bool fail_extra_value(const Frame& frame, std::string_view spelled,
                                     std::string_view extra, std::string_view arg);
  CMDLINE_COLD bool fail_equals(const Frame& frame, const Arg& arg, std::size_t at);
  CMDLINE_COLD bool fail_fewer_values(const Frame& frame, const Arg& arg, std::size_t given);
  // The word after an option that takes a value begins with '-': a
  // negative number for a type that reads them, else a value missing.
  CMDLINE_COLD bool dash_value(Frame& frame, std::size_t index, std::string_view spelled);
  CMDLINE_COLD bool fail_missing_value(const Frame& frame, const Arg& arg,
                                       std::string_view spelled);
  CMDLINE_COLD bool fail_unknown_option(const Frame& frame, std::string_view word,
                                        std::string_view spelled, std::size_t next_positional);
  CMDLINE_COLD bool fail_unknown_subcommand(const Frame& frame, std::string_view word);
  CMDLINE_COLD bool fail_unexpected(const Frame& frame, std::string_view word);
  // `variable`: the environment variable the value came from, if any.
  CMDLINE_COLD bool fail_invalid_text(const Frame& frame, const Arg& arg, std::string_view word,
                                      std::string_view variable = {});
  CMDLINE_COLD bool fail_checks(const Frame& frame);
  CMDLINE_COLD bool show_help(const Frame& frame, ErrorKind kind, HelpDetail detail);
  CMDLINE_COLD bool show_version(const Frame& frame);
  CMDLINE_COLD bool help_subcommand(const Frame& frame);
  // Each makes its failure and gives true when it finds one: what was
  // given wrongly (a conflict, a group broken), a conflict alone, what is
  // lacking.
  bool given_wrongly(const Frame& frame);
  bool conflict(const Frame& frame);
  bool missing(const Frame& frame);
  // The rules' view of the frame's command: what each argument holds, and
  // from where.
  class Looking {
   public:
    Looking(const Reader& reader, const Frame& frame) : reader_(reader), frame_(frame) {}
    [[nodiscard]] const ArgList& args() const { return frame_.command->args; }
    [[nodiscard]] detail::rules::Origin origin(std::size_t index) const {
      using enum MatchSet::Source;
      switch (reader_.matches_.value(frame_.level, index).source) {
        case given:
        case negated:
        case implicit:
        case counted:
          return detail::rules::Origin::command_line;
        case environment:
          return detail::rules::Origin::environment;
        case file:
        case file_on:
          return detail::rules::Origin::file;
        default:
          return detail::rules::Origin::none;
      }
    }
    [[nodiscard]] bool holds(std::size_t index) const { return reader_.holds(frame_, index); }
    [[nodiscard]] std::uint64_t given_bits() const { return frame_.given; }
    [[nodiscard]] std::optional<std::string_view> word(std::size_t index) const {
      // A value of its own, read at once; a default, the long way.
      using enum MatchSet::Source;
      const MatchSet::Source source = reader_.matches_.value(frame_.level, index).source;
      if (source != absent && source != defaulted && source != on) {
        return reader_.matches_.word_at(frame_.level, index);
      }
      return reader_.effective_word(frame_, index);
    }
    [[nodiscard]] int other(std::size_t index, ArgMasks::Rule link, std::string_view id) const {
      const int linked = args().masks().linked(index, link);
      return linked >= 0 ? linked : detail::rules::position_of(args(), id);
    }

   private:
    const Reader& reader_;
    const Frame& frame_;
  };
  // Whether argument `index` holds a value that is no default: given, or
  // from the environment or the configuration file; a flag, true (a count
  // above 0).
  [[nodiscard]] bool holds(const Frame& frame, std::size_t index) const;
  // The word argument `index` has, or takes by default ("true" or "false"
  // of a flag), before the defaults are in place or after; nothing when none.
  [[nodiscard]] std::optional<std::string_view> effective_word(const Frame& frame,
                                                               std::size_t index) const;
  // The source of the default argument `index` takes when not given: its
  // conditional default when the argument that names is held.
  [[nodiscard]] MatchSet::Source default_source(const Frame& frame, std::size_t index) const;
  // Whether an argument's requirement of another, or a requirement when
  // another has a value, is not met; read once the defaults are in place.
  [[nodiscard]] bool rules_broken(const Frame& frame) const;
  // Whether argument `index` was given on the command line.
  [[nodiscard]] bool given(const Frame& frame, std::size_t index) const {
    using enum MatchSet::Source;
    const MatchSet::Source source = matches_.value(frame.level, index).source;
    return source == given || source == counted || source == negated || source == implicit;
  }

  std::span<const std::string> words_;
  std::string_view argv0_;
  MatchSet& matches_;
  const Environment* environment_;      // none: no argument falls back on it
  const Configuration* configuration_;  // none: no configuration file
  bool into_hidden_ = false;            // see follow_hidden()
  std::size_t pos_ = 0;
  std::optional<Error> error_;  // made only when the read fails
  // Completing: where the reading stopped. A parse keeps none.
  struct NoStand {};
  [[no_unique_address]] std::conditional_t<completing, Stand, NoStand> stand_;
};

// ---- reading -------------------------------------------------------------------

template <bool completing, bool reads_file>
CMDLINE_HOT bool Reader<completing, reads_file>::store(Frame& frame, std::size_t index,
                                                       std::size_t at, std::size_t offset) {
  const Arg& arg = frame.command->args[index];
  const std::string& whole = words_[at];
  const std::string_view word(whole.data() + offset, whole.size() - offset);
  if (arg.delimiter != '\0') return store_pieces(frame, index, at, offset);
  // A word outside the possible values is refused as such, unless it is no
  // text at all.
  if (const ValueCheck check = check_word(*arg.type, word);
      check != ValueCheck::ok &&
      (arg.possible_values.empty() || check == ValueCheck::invalid_text)) {
    if constexpr (completing) note(frame, index, at, offset);  // given, though wrong
    return fail_value(frame, arg, word, check);
  }
  if (!arg.possible_values.empty() &&
      std::ranges::find(arg.possible_values, word) == arg.possible_values.end()) {
    if constexpr (completing) note(frame, index, at, offset);
    return fail_not_possible(frame, arg, word);
  }
  note(frame, index, at, offset);
  return true;
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::store_pieces(Frame& frame, std::size_t index, std::size_t at,
                                                  std::size_t offset) {
  const Arg& arg = frame.command->args[index];
  std::string_view rest = std::string_view(words_[at]).substr(offset);
  // Each piece between delimiters is a value of its own.
  while (true) {
    const std::size_t end = rest.find(arg.delimiter);
    const std::string_view piece = rest.substr(0, end);
    const ValueCheck check = check_word(*arg.type, piece);
    if (check != ValueCheck::ok &&
        (arg.possible_values.empty() || check == ValueCheck::invalid_text)) {
      if constexpr (completing) note(frame, index, at, offset);
      return fail_value(frame, arg, piece, check);
    }
    if (!arg.possible_values.empty() &&
        std::ranges::find(arg.possible_values, piece) == arg.possible_values.end()) {
      if constexpr (completing) note(frame, index, at, offset);
      return fail_not_possible(frame, arg, piece);
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  note(frame, index, at, offset);
  return true;
}

template <bool completing, bool reads_file>
CMDLINE_HOT bool Reader<completing, reads_file>::read_option(Frame& frame, std::size_t index,
                                                             std::string_view spelled,
                                                             std::size_t attached) {
  const Arg& arg = frame.command->args[index];
  const std::size_t at = pos_ - 1;  // the word that spelled the option
  // Completing: an option given again is read again, and a repeatable one
  // keeps each value, as a parse does.
  if ((!completing || arg.repeatable) &&
      matches_.value(frame.level, index).source == MatchSet::Source::given) {
    return again(frame, index, spelled, attached);
  }
  if (arg.kind == ArgKind::flag) {
    if (arg.counted) return count(frame, index, spelled, attached);
    note(frame, index, at, 0);
    if (attached != no_value) {
      return fail_extra_value(frame, spelled, std::string_view(words_[at]).substr(attached),
                              arg.id);
    }
    return true;
  }
  if (arg.special_value) return take_special(frame, index, spelled, attached);
  if (attached != no_value) return store(frame, index, at, attached);
  if (no_value_next(arg)) return dash_value(frame, index, spelled);
  return store(frame, index, pos_++, 0);
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::take_special(Frame& frame, std::size_t index,
                                                  std::string_view spelled, std::size_t attached) {
  const Arg& arg = frame.command->args[index];
  const std::size_t at = pos_ - 1;
  // Given bare before (`--color --color=never`): given again.
  if (!completing && matches_.value(frame.level, index).source == MatchSet::Source::implicit) {
    return again(frame, index, spelled, attached);
  }
  if (arg.require_equals && attached == no_value) {
    if (!arg.has_implicit) {
      // Completing: given, and the next word is not its value.
      if constexpr (completing) note(frame, index, at, 0);
      return fail_equals(frame, arg, at);
    }
    note(frame, index, at, 0);
    matches_.value(frame.level, index).source = MatchSet::Source::implicit;
    return true;
  }
  // The first value, joined or the next word; then the words of the rest.
  if (attached != no_value) {
    if (!store(frame, index, at, attached)) return false;
  } else if (no_value_next(arg)) {
    return dash_value(frame, index, spelled);
  } else if (!store(frame, index, pos_++, 0)) {
    return false;
  }
  for (std::size_t more = 1; more < arg.value_count(); ++more) {
    if (no_value_next(arg)) {
      if constexpr (completing) {
        if (pos_ == words_.size()) {
          stand_.pending = static_cast<int>(index);
          stand_.pending_owner = frame.command;
          stand_.pending_value = more;
          return true;
        }
      }
      return fail_fewer_values(frame, arg, more);
    }
    if (const ValueCheck check = check_word(*arg.type, words_[pos_]); check != ValueCheck::ok) {
      return fail_value(frame, arg, words_[pos_], check);
    }
    ++pos_;
  }
  return true;
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::again(Frame& frame, std::size_t index,
                                           std::string_view spelled, std::size_t attached) {
  const Arg& arg = frame.command->args[index];
  MatchSet::Value& value = matches_.value(frame.level, index);
  if (arg.repeatable) {
    // Read as the first was, then kept apart from it.
    const MatchSet::Value first = value;
    value = MatchSet::Value{};
    const bool read = read_option(frame, index, spelled, attached);
    const MatchSet::Value added = matches_.value(frame.level, index);
    matches_.value(frame.level, index) = first;
    // Completing, an option whose value is still to come has none yet.
    if (read && added.source != MatchSet::Source::absent) {
      matches_.add_repeat(frame.level, index, added);
    }
    return read;
  }
  if (arg.kind == ArgKind::flag && !arg.negation.empty()) {
    value = MatchSet::Value{};
    return read_option(frame, index, spelled, attached);
  }
  return fail_twice(frame, arg, spelled, pos_ - 1);
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::count(Frame& frame, std::size_t index,
                                           std::string_view spelled, std::size_t attached) {
  const Arg& arg = frame.command->args[index];
  const std::size_t at = pos_ - 1;
  if (attached != no_value) {
    return fail_extra_value(frame, spelled, std::string_view(words_[at]).substr(attached), arg.id);
  }
  MatchSet::Value& value = matches_.value(frame.level, index);
  const bool counting = value.source == MatchSet::Source::counted;
  const std::uint32_t so_far = counting ? value.word : 0;
  // A count its type cannot hold is refused, not cut.
  const std::uint64_t most = detail::most_counted(arg);
  if (so_far >= most) return fail_counted_too_often(frame, arg, most);
  note(frame, index, at, 0);
  value.source = MatchSet::Source::counted;
  value.word = so_far + 1;
  return true;
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::read_trailing(Frame& frame, std::size_t index) {
  for (std::size_t i = pos_; i < words_.size(); ++i) {
    if (!is_valid_utf8(words_[i])) {
      return fail_invalid_text(frame, frame.command->args[index], words_[i]);
    }
  }
  matches_.value(frame.level, index) = MatchSet::Value{
      .word = static_cast<std::uint32_t>(pos_), .offset = 0, .source = MatchSet::Source::given};
  frame.mark_given(index);
  pos_ = words_.size();
  return true;
}

template <bool completing, bool reads_file>
CMDLINE_HOT bool Reader<completing, reads_file>::finish(std::size_t level) {
  const Command& command = matches_.command_at(level);
  const ArgMasks& masks = command.args.masks();
  const std::uint64_t given = matches_.given_at(level);
  const bool has_subcommand = matches_.has_chosen(level);
  // A quick look for anything to report; the long way when there may be.
  if ((command.help_when_empty && !matches_.any_given_at(level) && !has_subcommand) ||
      (command.subcommand_required && !has_subcommand) || masks.slow ||
      (masks.required & ~given) != 0) {
    return fail_checks(Frame{&command, level, given});
  }
  if (masks.more) return finish_more(Frame{&command, level, given});
  if (masks.may_conflict(given)) return fail_checks(Frame{&command, level, given});
  // Defaults; a flag not given reads as false. Defaults were checked against
  // their types when the grammar was validated.
  for (std::uint64_t rest = masks.defaulted & ~given; rest != 0; rest &= rest - 1) {
    matches_.value(level, static_cast<std::size_t>(std::countr_zero(rest))).source =
        MatchSet::Source::defaulted;
  }
  return true;
}

// The end of a command with more to see to: arguments required unless
// another is given, groups, fallbacks on the environment, flags on by
// default.
template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::finish_more(const Frame& frame) {
  const ArgMasks& masks = frame.command->args.masks();
  const std::uint64_t given = frame.given;
  const std::uint64_t grouped = given & masks.grouped;
  if (masks.may_miss(given) || (grouped & (grouped - 1)) != 0 ||
      (masks.group_needed != 0 && (masks.group_needed & given) == 0)) {
    return fail_checks(frame);
  }
  const std::size_t level = frame.level;
  // Values from the environment, for what was not given.
  std::uint64_t unset = ~given;
  if (environment_ != nullptr && !environment_->empty()) {
    for (std::uint64_t rest = masks.environment & ~given; rest != 0; rest &= rest - 1) {
      const auto index = static_cast<std::size_t>(std::countr_zero(rest));
      if (!from_environment(frame, index)) return false;
      if (matches_.value(level, index).source != MatchSet::Source::absent) {
        unset &= ~(std::uint64_t{1} << index);
      }
    }
  }
  // A conflict, or two of a group, among the values now held.
  const std::uint64_t held = ~unset;
  const std::uint64_t held_grouped = held & masks.grouped;
  if (masks.may_conflict(held) && conflict(frame)) return false;
  if ((held_grouped & (held_grouped - 1)) != 0) return fail_checks(frame);
  // Defaults; a flag not given reads as false, or true when on by default.
  const std::uint64_t defaults = (masks.defaulted | masks.on | masks.conditional_defaults) & unset;
  for (std::uint64_t rest = masks.defaulted & unset; rest != 0; rest &= rest - 1) {
    matches_.value(level, static_cast<std::size_t>(std::countr_zero(rest))).source =
        MatchSet::Source::defaulted;
  }
  for (std::uint64_t rest = masks.on & unset; rest != 0; rest &= rest - 1) {
    matches_.value(level, static_cast<std::size_t>(std::countr_zero(rest))).source =
        MatchSet::Source::on;
  }
  // Another default, only where an argument it depends on holds a value.
  if ((held & masks.default_triggers) != 0) {
    for (std::uint64_t rest = masks.conditional_defaults & unset; rest != 0; rest &= rest - 1) {
      const auto index = static_cast<std::size_t>(std::countr_zero(rest));
      matches_.value(level, index).source = default_source(frame, index);
    }
  }
  // The rules, against the values each argument now has, where one may be
  // broken; when one is, the long way finds its failure, from the values
  // before the defaults.
  if (masks.rules != 0 && (masks.rules_always || (held & masks.rule_triggers) != 0) &&
      rules_broken(frame)) {
    for (std::uint64_t rest = defaults; rest != 0; rest &= rest - 1) {
      matches_.value(level, static_cast<std::size_t>(std::countr_zero(rest))).source =
          MatchSet::Source::absent;
    }
    return fail_checks(frame);
  }
  return true;
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::finish_configured(std::size_t level) {
  return fail_checks(Frame{&matches_.command_at(level), level, matches_.given_at(level)});
}

template <bool completing, bool reads_file>
void Reader<completing, reads_file>::choose_default(Frame& frame) {
  while (!frame.command->default_subcommand.empty() && !matches_.has_chosen(frame.level)) {
    const int position = frame.command->subcommand_position(frame.command->default_subcommand);
    if (position < 0) return;
    const Command* sub = &frame.command->subcommands[static_cast<std::size_t>(position)];
    frame = Frame{sub, matches_.push(*sub, static_cast<std::uint16_t>(position))};
    matches_.note(frame.level, 0, false);
  }
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::from_environment(const Frame& frame, std::size_t index) {
  const Arg& arg = frame.command->args[index];
  MatchSet::Value& value = matches_.value(frame.level, index);
  if (arg.env.empty() || value.source != MatchSet::Source::absent || environment_ == nullptr) {
    return true;
  }
  const std::string_view text = environment_->find(arg.env);
  if (text.empty() || gives_way(frame, index, false)) return true;
  const ValueCheck check = check_word(*arg.type, text);
  if (check != ValueCheck::ok &&
      (arg.possible_values.empty() || check == ValueCheck::invalid_text)) {
    return fail_value(frame, arg, text, check, arg.env);
  }
  if (!arg.possible_values.empty() &&
      std::ranges::find(arg.possible_values, text) == arg.possible_values.end()) {
    return fail_not_possible(frame, arg, text, arg.env);
  }
  value = matches_.add_environment(text);
  return true;
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::from_configuration(const Frame& frame, std::size_t index) {
  const Arg& arg = frame.command->args[index];
  MatchSet::Value& value = matches_.value(frame.level, index);
  if (value.source != MatchSet::Source::absent || arg.is_positional()) return true;
  const Configuration::Setting* setting = file_setting(frame, arg);
  if (setting == nullptr || setting->words.empty() || gives_way(frame, index, true)) return true;
  const std::size_t count = setting->words.size();
  if (arg.is_list()
          ? count % arg.value_count() != 0 || (!arg.repeatable && count > arg.value_count())
          : count != 1) {
    return fail(
        frame, ErrorKind::ValueCountMismatch,
        text::concat({std::to_string(count), count == 1 ? " value" : " values", " in ",
                      configuration_->place(*setting), " for '", argument_label(arg),
                      "', which takes ", arg.is_list() && arg.repeatable ? "a multiple of " : "",
                      std::to_string(arg.value_count())}),
        setting->words.front(), arg.id);
  }
  for (const std::string& word : setting->words) {
    if (auto refused = detail::refuse_file_word(arg, word, configuration_->place(*setting))) {
      Error& made = error_.emplace(*std::move(refused));
      complete_failure(made, *frame.command, path(frame), &matches_.command_at(0));
      return false;
    }
  }
  // A flag set true, or counted at least once: odd, as a flag given is.
  const bool on = arg.kind == ArgKind::flag && setting->words.front() != "false" &&
                  setting->words.front() != "0";
  value = matches_.add_environment(setting->words.front(),
                                   on ? MatchSet::Source::file_on : MatchSet::Source::file);
  for (std::size_t more = 1; more < count; ++more) {
    matches_.add_repeat(frame.level, index,
                        matches_.add_environment(setting->words[more], MatchSet::Source::file));
  }
  return true;
}

template <bool completing, bool reads_file>
const Configuration::Setting* Reader<completing, reads_file>::file_setting(const Frame& frame,
                                                                           const Arg& arg) const {
  const Configuration::Setting* setting = nullptr;
  for (const Configuration::Setting& candidate : configuration_->settings()) {
    if (candidate.id != arg.id || candidate.path.size() != frame.level) continue;
    bool same = true;
    for (std::size_t level = 0; same && level < frame.level; ++level) {
      same = candidate.path[level] == matches_.command_at(level + 1).name;
    }
    if (same) setting = &candidate;
  }
  return setting;
}

template <bool completing, bool reads_file>
const Configuration::Setting* Reader<completing, reads_file>::setting_of(const Frame& frame,
                                                                         std::size_t index) const {
  if constexpr (!reads_file) return nullptr;
  const MatchSet::Source source = matches_.value(frame.level, index).source;
  if (configuration_ == nullptr ||
      (source != MatchSet::Source::file && source != MatchSet::Source::file_on)) {
    return nullptr;
  }
  return file_setting(frame, frame.command->args[index]);
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::gives_way(const Frame& frame, std::size_t index,
                                               bool or_environment) const {
  return detail::rules::excluded(frame.command->args, index, [&](std::size_t other) {
    const MatchSet::Source source = matches_.value(frame.level, other).source;
    return (given(frame, other) || (or_environment && source == MatchSet::Source::environment)) &&
           holds(frame, other);
  });
}

template <bool completing, bool reads_file>
template <bool configured>
bool Reader<completing, reads_file>::read(const Command& root) {
  Frame frame{&root, 0};
  const ArgList* args = &root.args;
  std::size_t next_positional = 0;  // index into args where the search for the next one starts
  bool positionals_only = false;
  bool any_given = false;
  // Completing: the word that failed is passed over, unless nothing can
  // follow it (`dead`), and the reading goes on.
  const auto stop = [&]() {
    if constexpr (completing) {
      if (!stand_.dead) {
        error_.reset();
        return false;
      }
    }
    return true;
  };

  while (pos_ < words_.size()) {
    const Command& command = *frame.command;
    const std::string& whole = words_[pos_];
    const std::string_view word = whole;
    if (!positionals_only && looks_like_option(word)) {
      if (word.size() == 2 && word[1] == '-') {
        positionals_only = true;
        ++pos_;
        continue;
      }
      if (!read_option_word(frame, word, next_positional)) {
        if (stop()) return false;
        if (pos_ < words_.size() && &words_[pos_] == &whole) ++pos_;
        continue;
      }
      any_given = true;
      continue;
    }

    // A free word: a subcommand, the help subcommand, or the next positional.
    const bool positional_taken = next_positional != 0;
    if (!positionals_only && !positional_taken && !command.subcommands.empty()) {
      if (const int position = command.subcommand_position(word); position >= 0) {
        // The rest of the words belong to the subcommand.
        ++pos_;
        matches_.note(frame.level, frame.given, any_given);
        const Command* sub = &command.subcommands[static_cast<std::size_t>(position)];
        if constexpr (completing) {
          // A hidden command leads nowhere.
          if (sub->hidden && !into_hidden_) return dead();
        }
        frame = Frame{sub, matches_.push(*sub, static_cast<std::uint16_t>(position))};
        args = &sub->args;
        next_positional = 0;
        positionals_only = false;
        any_given = false;
        continue;
      }
      if (word == "help") {
        ++pos_;
        return help_subcommand(frame);
      }
    }
    while (next_positional < args->size() && !(*args)[next_positional].is_positional()) {
      ++next_positional;
    }
    if (next_positional >= args->size()) {
      const bool external = !positional_taken && !command.subcommands.empty() &&
                            !positionals_only && command.external_subcommands && !word.empty();
      if constexpr (completing) {
        // Nothing of this program's follows; another program's command
        // is noted as the parse notes it.
        if (external) matches_.choose_external(pos_);
        return dead();
      }
      if (!positional_taken && !command.subcommands.empty() && !positionals_only) {
        // An empty word is never another program's command.
        if (!external) return fail_unknown_subcommand(frame, word);
        // Another program's command: it and every word after it, as given.
        matches_.choose_external(pos_);
        pos_ = words_.size();
        break;
      }
      return fail_unexpected(frame, word);
    }
    const std::size_t index = next_positional++;
    any_given = true;
    if ((*args)[index].kind == ArgKind::trailing) {
      if constexpr (completing) {
        stand_.in_trailing = true;
        pos_ = words_.size();
        break;
      }
      if (!read_trailing(frame, index)) return false;
      break;
    }
    if (!store(frame, index, pos_, 0) && !completing) return false;
    ++pos_;
  }
  matches_.note(frame.level, frame.given, any_given);
  if constexpr (completing) {
    stand_.command = frame.command;
    stand_.level = frame.level;
    stand_.next_positional = next_positional;
    stand_.positionals_only = positionals_only;
    error_.reset();
    return true;
  }

  // A command left without its subcommand runs its default one.
  if (!frame.command->default_subcommand.empty() && !frame.command->help_when_empty) {
    choose_default(frame);
  }
  // The checks of each level, from the deepest up.
  for (std::size_t level = frame.level + 1; level-- > 0;) {
    if constexpr (configured) {
      if (!finish_configured(level)) return conflict_above(level);
    } else {
      if (!finish(level)) return conflict_above(level);
    }
  }
  return true;
}

// After a failure of the checks of `level`: a conflict among the arguments
// of a command above it outranks what that level lacks, as a conflict does
// within one level. Always false.
template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::conflict_above(std::size_t level) {
  if (!error_ || error_->kind == ErrorKind::ConflictingArguments ||
      error_->kind == ErrorKind::HelpWhenEmpty || is_informational(error_->kind)) {
    return false;
  }
  for (std::size_t above = 0; above < level; ++above) {
    const Command& command = matches_.command_at(above);
    if (conflict(Frame{&command, above, matches_.given_at(above)})) break;
  }
  return false;
}

template <bool completing, bool reads_file>
CMDLINE_HOT bool Reader<completing, reads_file>::read_option_word(Frame& frame,
                                                                  std::string_view word,
                                                                  std::size_t next_positional) {
  const Command& command = *frame.command;
  std::string_view spelled;
  std::size_t attached = no_value;  // offset of a value joined to the spelling
  if (word[1] == '-') {
    const void* equals = std::memchr(word.data() + 2, '=', word.size() - 2);
    if (equals != nullptr) {
      attached = static_cast<std::size_t>(static_cast<const char*>(equals) - word.data()) + 1;
      spelled = word.substr(0, attached - 1);
    } else {
      spelled = word;
    }
    if (!command.version.empty() && spelled == "--version") {
      if (attached == no_value) return show_version(frame);
      return fail_extra_value(frame, spelled, word.substr(attached), {});
    }
  } else {
    spelled = word.substr(0, 2);
    if (word[1] == 'V' && !command.version.empty()) {
      if (word.size() == 2) return show_version(frame);
      return cluster(frame, word, next_positional);
    }
  }
  const int found = command.find_spelling(spelled);
  if (found < 0) return unknown_option(frame, word, spelled, attached, next_positional);
  return read_found(frame, found, word, spelled, attached, next_positional);
}

template <bool completing, bool reads_file>
CMDLINE_HOT bool Reader<completing, reads_file>::read_found(Frame& frame, int found,
                                                            std::string_view word,
                                                            std::string_view spelled,
                                                            std::size_t attached,
                                                            std::size_t next_positional) {
  if (found >= special_target) {
    return special_spelling(frame, found, word, spelled, attached, next_positional);
  }
  const auto index = static_cast<std::size_t>(found);
  if (word[1] != '-' && word.size() > 2) {
    // A short option with its value joined: `-mVALUE` or `-m=VALUE`; a
    // short flag with more letters: a cluster of them, `-am`.
    if (frame.command->args[index].kind == ArgKind::flag) {
      return cluster(frame, word, next_positional);
    }
    attached = word[2] == '=' ? 3 : 2;
  }
  ++pos_;
  return read_option(frame, index, spelled, attached);
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::special_spelling(Frame& frame, int found,
                                                      std::string_view word,
                                                      std::string_view spelled,
                                                      std::size_t attached,
                                                      std::size_t next_positional) {
  if (found == help_target) {
    if (word[1] == '-' ? attached == no_value : word.size() == 2) {
      // `-h` asks for the short texts, `--help` for the long ones.
      return show_help(frame, ErrorKind::HelpRequested,
                       word[1] == '-' ? HelpDetail::full : HelpDetail::brief);
    }
    // `-hV`: the first letter of a cluster.
    if (word[1] != '-') return cluster(frame, word, next_positional);
    return fail_extra_value(frame, spelled, word.substr(attached), {});
  }
  if (found >= deprecated_target) {
    // The old spelling reads as the new one, with a warning.
    const auto index = static_cast<std::size_t>(found - deprecated_target);
    matches_.add_warning(frame.command->args[index], pos_);
    ++pos_;
    return read_option(frame, index, spelled, attached);
  }
  // The spelling that sets a flag false; the last of its spellings wins.
  const auto index = static_cast<std::size_t>(found - negation_target);
  const Arg& arg = frame.command->args[index];
  ++pos_;
  if (attached != no_value) {
    return fail_extra_value(frame, spelled, word.substr(attached), arg.id);
  }
  note(frame, index, pos_ - 1, 0);
  matches_.value(frame.level, index).source = MatchSet::Source::negated;
  return true;
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::unknown_option(Frame& frame, std::string_view word,
                                                    std::string_view spelled, std::size_t attached,
                                                    std::size_t next_positional) {
  // A global argument of a command above this one.
  Frame owner = frame;
  const int found = find_global(frame, spelled, owner);
  if (found >= 0 && found != help_target) {
    // Flags written together are read letter by letter from this command:
    // its help, a global one, or its own.
    if (word[1] != '-' && word.size() > 2 && found < special_target &&
        owner.command->args[static_cast<std::size_t>(found)].kind == ArgKind::flag) {
      return cluster(frame, word, next_positional, &owner, found);
    }
    const bool read = read_found(owner, found, word, spelled, attached, next_positional);
    matches_.note(owner.level, owner.given, true);
    return read;
  }
  return fail_unknown_option(frame, word, spelled, next_positional);
}

template <bool completing, bool reads_file>
int Reader<completing, reads_file>::find_global(const Frame& frame, std::string_view spelled,
                                                Frame& owner) {
  for (std::size_t level = frame.level; level-- > 0;) {
    const Command& command = matches_.command_at(level);
    const int found = command.find_spelling(spelled);
    if (found < 0 || found == help_target) continue;
    const std::size_t index = static_cast<std::size_t>(found) % special_target;
    if (!command.args[index].global) continue;
    owner = Frame{&command, level, matches_.given_at(level)};
    return found;
  }
  return -1;
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::short_flags(const Frame& frame) const {
  const auto lettered = [](const Arg& arg) {
    return arg.kind == ArgKind::flag && arg.short_name != '\0';
  };
  if (std::ranges::any_of(frame.command->args, lettered)) return true;
  for (std::size_t level = 0; level < frame.level; ++level) {
    if (std::ranges::any_of(matches_.command_at(level).args,
                            [&](const Arg& arg) { return arg.global && lettered(arg); })) {
      return true;
    }
  }
  return false;
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::cluster(Frame& frame, std::string_view word,
                                             std::size_t next_positional, const Frame* global,
                                             int global_found) {
  // Where no flag has a letter, no word is a cluster: `-hV` is then an
  // option the command does not have. (A word that begins with a flag's
  // letter is one.)
  const bool flag_first = word[1] != 'h' && word[1] != 'V';
  if (!flag_first && !short_flags(frame)) {
    return fail_unknown_option(frame, word, word.substr(0, 2), next_positional);
  }
  ++pos_;
  // The global argument a letter was last found as, and its command's
  // frame: the same letter again is found there at once.
  Frame above = global != nullptr ? *global : frame;
  char above_letter = global != nullptr ? word[1] : '\0';
  for (std::size_t i = 1; i < word.size(); ++i) {
    const char letters[2] = {'-', word[i]};
    const std::string_view spelled(letters, 2);
    // Read into this frame, or into that of the command above whose global
    // argument the letter is.
    bool is_global = word[i] == above_letter;
    int found = is_global ? global_found : frame.command->find_spelling(spelled);
    if (found < 0) {
      Frame owner = frame;
      found = find_global(frame, spelled, owner);
      if (found >= 0 && found != help_target) {
        above = owner;
        above_letter = word[i];
        global_found = found;
        is_global = true;
      }
    }
    // Help and the version cluster like any flag, and end the reading.
    if (found == help_target) return show_help(frame, ErrorKind::HelpRequested, HelpDetail::brief);
    if (found < 0 && word[i] == 'V' && !frame.command->version.empty()) return show_version(frame);
    if (found < 0 || found >= special_target) {
      // The first letter began the word as an option of its own; a later
      // one is named by itself.
      --pos_;
      if (i == 1) return fail_unknown_option(frame, word, spelled, next_positional);
      return fail_unknown_option(frame, spelled, spelled, next_positional);
    }
    Frame& owner = is_global ? above : frame;
    const auto index = static_cast<std::size_t>(found);
    bool read = false;
    bool last = false;
    if (owner.command->args[index].kind == ArgKind::flag) {
      read = read_option(owner, index, spelled, no_value);
    } else {
      // An option takes the rest of the word as its value, or the next word.
      std::size_t attached = no_value;
      if (i + 1 < word.size()) attached = word[i + 1] == '=' ? i + 2 : i + 1;
      read = read_option(owner, index, spelled, attached);
      last = true;
    }
    if (is_global) matches_.note(owner.level, owner.given, true);
    if (!read || last) return read;
  }
  return true;
}

// ---- failures ------------------------------------------------------------------

template <bool completing, bool reads_file>
std::string Reader<completing, reads_file>::shown_path(const Frame& frame) const {
  std::string at = path(frame);
  const std::string_view program = program_name(argv0_, matches_.command_at(0).name);
  std::string shown = text::shown(program);
  if (shown == program) return at;
  return shown + at.substr(program.size());
}

template <bool completing, bool reads_file>
std::string Reader<completing, reads_file>::path(const Frame& frame) const {
  std::string out(program_name(argv0_, matches_.command_at(0).name));
  for (std::size_t level = 1; level <= frame.level; ++level) {
    out += ' ';
    out += matches_.command_at(level).name;
  }
  for (const Command* named : frame.named) {
    out += ' ';
    out += named->name;
  }
  return out;
}

template <bool completing, bool reads_file>
Error& Reader<completing, reads_file>::error(const Frame& frame, ErrorKind kind,
                                             std::string message, std::string_view word,
                                             std::string_view arg) {
  Error& made = error_.emplace();
  made.kind = kind;
  made.message = std::move(message);
  made.word = word;
  made.arg = arg;
  complete_failure(made, *frame.command, path(frame), &matches_.command_at(0));
  return made;
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::fail(const Frame& frame, ErrorKind kind, std::string message,
                                          std::string_view word, std::string_view arg) {
  error(frame, kind, std::move(message), word, arg);
  return false;
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::fail_value(const Frame& frame, const Arg& arg,
                                                std::string_view word, ValueCheck check,
                                                std::string_view variable) {
  const std::string from = variable.empty() ? std::string() : text::concat({" in ", variable});
  switch (check) {
    case ValueCheck::invalid_text:
      return fail_invalid_text(frame, arg, word, variable);
    case ValueCheck::empty:
      return fail(frame, ErrorKind::BadValue,
                  text::concat({"a value is required for '", argument_label(arg),
                                "' but none was supplied"}),
                  word, arg.id);
    case ValueCheck::ok:
    case ValueCheck::rejected:
      break;
  }
  const ValueType& type = *arg.type;
  return fail(
      frame, ErrorKind::ValueRejected,
      text::concat({"invalid value ", in_quotes(word), from, " for '", argument_label(arg),
                    "': expected ", type.description.empty() ? type.name : type.description}),
      word, arg.id);
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::fail_invalid_text(const Frame& frame, const Arg& arg,
                                                       std::string_view word,
                                                       std::string_view variable) {
  Error& made = error_.emplace(invalid_text_error(arg, word, variable));
  complete_failure(made, *frame.command, path(frame), &matches_.command_at(0));
  return false;
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::fail_not_possible(const Frame& frame, const Arg& arg,
                                                       std::string_view word,
                                                       std::string_view variable) {
  const std::string from = variable.empty() ? std::string() : text::concat({" in ", variable});
  Error& failure =
      error(frame, ErrorKind::BadValue,
            text::concat({"invalid value ", in_quotes(word), from, " for '", argument_label(arg),
                          "'\n  [possible values: ", possible_values_text(arg), "]"}),
            word, arg.id);
  if (const auto similar = similar_value(arg, word); !similar.empty()) {
    failure.tip = text::concat({"a similar value exists: '", similar, "'"});
    failure.suggestion = similar;
  }
  return false;
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::fail_twice(const Frame& frame, const Arg& arg,
                                                std::string_view spelled, std::size_t at) {
  // Named as typed: an old spelling by itself, and said to be old.
  const bool old = !arg.deprecated.empty() && spelled == arg.deprecated;
  std::string label = argument_label(arg);
  if (old && label.starts_with(arg.long_name)) {
    label.replace(0, arg.long_name.size(), arg.deprecated);
  }
  Error& failure = error(frame, ErrorKind::ConflictingArguments,
                         text::concat({"the argument '", label, "' cannot be used multiple times"}),
                         words_[at], arg.id);
  if (old) {
    failure.tip = text::concat({"'", arg.deprecated, "' is deprecated; use '", arg.long_name, "'"});
    failure.suggestion = arg.long_name;
  }
  return false;
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::fail_counted_too_often(const Frame& frame, const Arg& arg,
                                                            std::uint64_t most) {
  return fail(frame, ErrorKind::ValueCountMismatch,
              text::concat({"the argument '", argument_label(arg), "' cannot be given more than ",
                            std::to_string(most), " times"}),
              words_[pos_ - 1], arg.id);
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::fail_extra_value(const Frame& frame, std::string_view spelled,
                                                      std::string_view extra,
                                                      std::string_view arg) {
  return fail(frame, ErrorKind::ExtraValues,
              text::concat({"unexpected value ", in_quotes(extra), " for '", spelled,
                            "' found; no more were expected"}),
              extra, arg);
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::fail_fewer_values(const Frame& frame, const Arg& arg,
                                                       std::size_t given) {
  return fail(
      frame, ErrorKind::MissingValues,
      text::concat({std::to_string(arg.value_count()), " values required by '", argument_label(arg),
                    "'; only ", std::to_string(given), given == 1 ? " was" : " were", " provided"}),
      pos_ < words_.size() ? std::string_view(words_[pos_]) : std::string_view{}, arg.id);
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::fail_equals(const Frame& frame, const Arg& arg,
                                                 std::size_t at) {
  return fail(frame, ErrorKind::EqualsRequired,
              text::concat({"equal sign is needed when assigning values to '", arg.long_name, "=<",
                            arg.value_name, ">'"}),
              words_[at], arg.id);
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::dash_value(Frame& frame, std::size_t index,
                                                std::string_view spelled) {
  const Arg& arg = frame.command->args[index];
  // A type that reads negative numbers takes a word of that form as its
  // value, to judge it: one beyond its range fails as such.
  if (pos_ < words_.size() && arg.type->negative_numbers && is_negative_number(words_[pos_])) {
    return store(frame, index, pos_++, 0);
  }
  if constexpr (completing) {
    // The value is the word at the cursor; else given, without its value.
    if (pos_ == words_.size()) {
      stand_.pending = static_cast<int>(index);
      stand_.pending_owner = frame.command;
      return true;
    }
    note(frame, index, pos_ - 1, 0);
  }
  return fail_missing_value(frame, arg, spelled);
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::fail_missing_value(const Frame& frame, const Arg& arg,
                                                        std::string_view spelled) {
  const bool next = pos_ < words_.size();
  Error& failure = error(
      frame, ErrorKind::BadValue,
      text::concat({"a value is required for '", argument_label(arg), "' but none was supplied"}),
      next ? std::string_view(words_[pos_]) : std::string_view{}, arg.id);
  // A value that begins with '-' is read as an option; joined by '=' it is
  // a value. Not suggested for a spelling the command knows, which more
  // likely means the value was forgotten; nor for a word the argument would
  // refuse joined too, since following the tip would fail again.
  if (next && !is_known_spelling(*frame.command, words_[pos_]) && accepts(arg, words_[pos_])) {
    const std::string_view spelling = arg.long_name.empty() ? spelled : arg.long_name;
    failure.suggestion = text::concat({spelling, "=", words_[pos_]});
    failure.tip = text::concat({"to pass ", in_quotes(words_[pos_]), " as the value, use '",
                                text::shown(failure.suggestion), "'"});
  }
  return false;
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::fail_unknown_option(const Frame& frame, std::string_view word,
                                                         std::string_view spelled,
                                                         std::size_t next_positional) {
  const Command& command = *frame.command;
  Error& failure = error(frame, ErrorKind::UnexpectedArgument,
                         text::concat({"unexpected argument ", in_quotes(word), " found"}), word);
  // An option of a command above, which only that command reads: it goes
  // before the subcommand that command chose.
  for (std::size_t level = frame.level; level-- > 0;) {
    const int found = matches_.command_at(level).find_spelling(spelled);
    if (found >= 0 && found != help_target) {
      failure.tip = text::concat({in_quotes(spelled), " belongs to '",
                                  shown_path(Frame{&matches_.command_at(level), level}),
                                  "': give it before '", matches_.command_at(level + 1).name, "'"});
      return false;
    }
  }
  if (word[1] == '-') {
    if (const auto similar = similar_option(command, spelled); !similar.empty()) {
      failure.tip = text::concat({"a similar argument exists: '", similar, "'"});
      failure.suggestion = similar;
      return false;
    }
  }
  // After `--`, a word that begins with '-' fills the next positional:
  // suggested where that positional would take it.
  const auto rest = command.args.span().subspan(std::min(next_positional, command.args.size()));
  const auto positional =
      std::ranges::find_if(rest, [](const Arg& arg) { return arg.is_positional(); });
  if (positional != rest.end() && accepts(*positional, word)) {
    failure.suggestion = text::concat({"-- ", word});
    failure.tip = text::concat(
        {"to pass ", in_quotes(word), " as a value, use '", text::shown(failure.suggestion), "'"});
  }
  return false;
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::fail_unknown_subcommand(const Frame& frame,
                                                             std::string_view word) {
  error_ = unknown_subcommand(*frame.command, word, path(frame), &matches_.command_at(0));
  return false;
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::fail_unexpected(const Frame& frame, std::string_view word) {
  return fail(frame, ErrorKind::UnexpectedArgument,
              text::concat({"unexpected argument ", in_quotes(word), " found"}), word);
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::show_help(const Frame& frame, ErrorKind kind,
                                               HelpDetail detail) {
  std::string at = path(frame);
  const Command* root = &matches_.command_at(0);
  std::string help = render_help(*frame.command, at, {}, root, detail);
  return failed(Error{.kind = kind,
                      .message = std::move(help),
                      .command = frame.command,
                      .path = std::move(at),
                      .root = root,
                      .help = detail});
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::show_version(const Frame& frame) {
  return failed(Error{.kind = ErrorKind::VersionRequested,
                      .message = render_version(*frame.command),
                      .command = frame.command,
                      .path = path(frame)});
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::help_subcommand(const Frame& frame) {
  // The named commands, in a fixed room; deeper nesting than this is not
  // shown more precisely.
  std::array<const Command*, 8> chain{};
  std::size_t depth = 0;
  const Command* target = frame.command;
  bool help_flag = false;
  bool names_only = false;
  // `help` itself is a command: `help help` and `help --help` show its help.
  const auto into = [&](const Command& command) {
    if (depth < chain.size()) {
      chain[depth++] = &command;
      target = &command;
    }
  };
  const auto at = [&]() {
    return Frame{target, frame.level, 0, std::span<const Command* const>(chain.data(), depth)};
  };
  for (; pos_ < words_.size(); ++pos_) {
    const std::string_view word = words_[pos_];
    if (!names_only && (word == "-h" || word == "--help")) {
      help_flag = true;
      continue;
    }
    if (!names_only && word == "--") {
      names_only = true;
      continue;
    }
    if ((!names_only && looks_like_option(word)) || target == &help_command()) {
      if constexpr (completing) return dead();
      const Command* help = &help_command();
      return fail_unexpected(Frame{help, frame.level, 0, std::span<const Command* const>(&help, 1)},
                             word);
    }
    if (const Command* sub = target->find_subcommand(word)) {
      // Completing: a hidden command leads nowhere.
      if constexpr (completing) {
        if (sub->hidden) return dead();
      }
      into(*sub);
    } else if (word == "help" && !target->subcommands.empty()) {
      into(help_command());
    } else {
      if constexpr (completing) return dead();
      return fail_unknown_subcommand(at(), word);
    }
  }
  if constexpr (completing) {
    stand_.command = frame.command;
    stand_.level = frame.level;
    stand_.help_target = target;
    return true;
  }
  if (depth == 0 && help_flag) into(help_command());
  return show_help(at(), ErrorKind::HelpRequested, HelpDetail::full);
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::given_wrongly(const Frame& frame) {
  auto breach = detail::rules::given_wrongly(Looking(*this, frame));
  if (!breach) return false;
  error(frame, breach->kind, std::move(breach->message), {}, breach->arg);
  return true;
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::conflict(const Frame& frame) {
  const auto pair = detail::rules::Conflicts::clash(Looking(*this, frame));
  if (!pair) return false;
  const ArgList& args = frame.command->args;
  error(frame, ErrorKind::ConflictingArguments,
        detail::rules::Conflicts::message(args[pair->first], args[pair->second]), {},
        args[pair->first].id);
  return true;
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::holds(const Frame& frame, std::size_t index) const {
  using enum MatchSet::Source;
  const MatchSet::Source source = matches_.value(frame.level, index).source;
  if (source == absent || source == defaulted || source == on || source == conditional_default) {
    return false;
  }
  const Arg& arg = frame.command->args[index];
  if (arg.kind != ArgKind::flag) return true;
  // A flag given or set true by the file: odd; given false, or from the
  // environment, as the record reads it: even.
  if (!arg.counted) return (static_cast<unsigned>(source) & 1U) != 0;
  // A count above 0.
  return source == given || source == counted || source == file_on ||
         (source == environment && matches_.word_at(frame.level, index) != "0");
}

template <bool completing, bool reads_file>
MatchSet::Source Reader<completing, reads_file>::default_source(const Frame& frame,
                                                                std::size_t index) const {
  const Arg& arg = frame.command->args[index];
  if (detail::rules::DefaultIf::applies(Looking(*this, frame), index)) {
    return MatchSet::Source::conditional_default;
  }
  return arg.kind == ArgKind::flag && !arg.counted && arg.default_value == "true"
             ? MatchSet::Source::on
             : MatchSet::Source::defaulted;
}

template <bool completing, bool reads_file>
std::optional<std::string_view> Reader<completing, reads_file>::effective_word(
    const Frame& frame, std::size_t index) const {
  using enum MatchSet::Source;
  const MatchSet::Source source = matches_.value(frame.level, index).source;
  if (source == absent) {
    const Arg& arg = frame.command->args[index];
    if (!arg.has_default && arg.kind != ArgKind::flag) return std::nullopt;
    const MatchSet::Source taken = default_source(frame, index);
    if (taken == conditional_default) return arg.default_if_value;
    if (arg.kind == ArgKind::flag && !arg.counted) return taken == on ? "true" : "false";
    return arg.default_value;
  }
  if (source == defaulted || source == on) {
    const Arg& arg = frame.command->args[index];
    if (arg.kind == ArgKind::flag && !arg.counted) return source == on ? "true" : "false";
  }
  return matches_.word_at(frame.level, index);
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::rules_broken(const Frame& frame) const {
  // The arguments with rules: a list read here has 64 at most (a longer one
  // is checked the long way, by `missing`).
  const Looking view(*this, frame);
  for (std::uint64_t rest = frame.command->args.masks().rules; rest != 0; rest &= rest - 1) {
    const auto i = static_cast<std::size_t>(std::countr_zero(rest));
    if (detail::rules::Requires::broken(view, i) || detail::rules::RequiredIf::needed_by(view, i))
      return true;
  }
  return false;
}

template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::missing(const Frame& frame) {
  const auto& args = frame.command->args;
  const Looking view(*this, frame);
  std::string missing;
  std::string_view first_missing;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Arg& arg = args[i];
    // A value from the environment or the file stands for one given.
    detail::rules::Need need{.wanted =
                                 arg.required && view.origin(i) == detail::rules::Origin::none};
    if (!need.wanted) need = detail::rules::need(view, i);
    if (need.wanted) {
      if (first_missing.empty()) first_missing = arg.id;
      missing += "\n  ";
      missing += argument_label(arg);
      // Set off by the file: which setting, as its other failures place one.
      if constexpr (reads_file) {
        if (const Configuration::Setting* setting =
                need.by ? setting_of(frame, *need.by) : nullptr) {
          missing += ", required by ";
          missing += configuration_->place(*setting);
        }
      }
    }
  }
  if (missing.empty()) return false;
  error(frame, ErrorKind::RequiredArgumentMissing,
        "the following required arguments were not provided:" + missing, {}, first_missing);
  return true;
}

// The checks at the end of a command, in their order, when a quick look
// found something to report (or a list too wide for the quick look).
template <bool completing, bool reads_file>
bool Reader<completing, reads_file>::fail_checks(const Frame& frame) {
  const Command& command = *frame.command;
  const bool has_subcommand = matches_.has_chosen(frame.level);
  if (command.help_when_empty && !matches_.any_given_at(frame.level) && !has_subcommand) {
    return show_help(frame, ErrorKind::HelpWhenEmpty, HelpDetail::brief);
  }
  if (command.subcommand_required && !has_subcommand && !command.default_subcommand.empty()) {
    // The default subcommand, and its own, are read as if given, and checked.
    Frame chosen = frame;
    choose_default(chosen);
    for (std::size_t level = chosen.level + 1; level-- > frame.level + 1;) {
      if (!(reads_file && configuration_ != nullptr ? finish_configured(level) : finish(level))) {
        return false;
      }
    }
  }
  for (std::size_t i = 0; i < command.args.size(); ++i) {
    if (!from_environment(frame, i)) return false;
  }
  if constexpr (reads_file) {
    if (configuration_ != nullptr) {
      for (std::size_t i = 0; i < command.args.size(); ++i) {
        if (!from_configuration(frame, i)) return false;
      }
    }
  }
  // What was given wrongly first, then what is lacking.
  if (given_wrongly(frame)) return false;
  if (command.subcommand_required && !matches_.has_chosen(frame.level)) {
    return fail(
        frame, ErrorKind::CommandMissing,
        text::concat({"'", shown_path(frame), "' requires a subcommand but one was not provided"}));
  }
  if (missing(frame)) return false;
  for (std::size_t i = 0; i < command.args.size(); ++i) {
    const Arg& arg = command.args[i];
    MatchSet::Value& value = matches_.value(frame.level, i);
    if (value.source == MatchSet::Source::absent &&
        (arg.has_default || arg.kind == ArgKind::flag)) {
      value.source = default_source(frame, i);
    }
  }
  return true;
}

// The one reading of a command line; every `parse` calls it.
template <bool configured>
[[gnu::noinline]] std::variant<MatchSet, Error> read_all(
    const Command& root, std::span<const std::string> args, const Environment* environment,
    const Configuration* configuration = nullptr) {
  std::variant<MatchSet, Error> result(std::in_place_index<0>);
  const std::string_view argv0 = args.empty() ? std::string_view{} : std::string_view(args.front());
  const auto words = args.empty() ? args : args.subspan(1);
  MatchSet& matches = std::get<0>(result);
  matches.start(root, words);
  Reader<false, configured> reader(words, argv0, matches, environment, configuration);
  if (!reader.template read<configured>(root)) result.emplace<1>(reader.take_error());
  return result;
}

}  // namespace
}  // namespace cmdline::detail::reading
