/*
 * Matches the words after the program name against a tree of commands and returns either a
 * MatchSet or an Error, where requested help and version text also travel as an Error. parse
 * builds a Reader, whose read handles one command level and calls itself for a subcommand. All
 * levels share one cursor, pos_, so a word consumed by an inner level is gone for the outer one.
 * Frames linked on the stack give messages the full command path. When a level runs out of words,
 * finish checks conflicts and required arguments and then fills in defaults, so a parent is
 * checked only after its subcommand has succeeded.
 */
#include "cmdline/parser.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "cmdline/text.hpp"

namespace cmdline {

std::string_view program_name(std::string_view argv0) {
  // The cut is at the last slash, so "bin/tool" gives "tool". A path that ends in a slash gives an
  // empty name, because substr may start at the very end, and shown_program_name then uses its
  // fallback.
  const auto slash = argv0.find_last_of('/');
  return slash == std::string_view::npos ? argv0 : argv0.substr(slash + 1);
}

std::string shown_program_name(std::string_view argv0, std::string_view fallback) {
  const std::string_view name = program_name(argv0);
  return name.empty() ? std::string(fallback) : text::shown(name);
}

namespace {

// help_subcommand walks its words itself, so this entry feeds the rendered help and error messages
// rather than a MatchSet.
constexpr Arg help_command_args[] = {
    trailing("command", "COMMAND").with_help("Print help for the subcommand(s)"),
};
constexpr Command help_command_definition{
    .name = "help",
    .about = "Print this message or the help of the given subcommand(s)",
    .args = help_command_args};

}  // namespace

// Returns the same object on each call. help_subcommand relies on that: it compares addresses to
// find out whether it has already descended into `help`.
const Command& help_command() { return help_command_definition; }

namespace {

// Reads decimal digits with at most one leading '+'. An empty word, a lone "+", a sign '-' or any
// other character is refused, and `number` is written only on success.
bool parse_unsigned(std::string_view word, std::uint64_t max, std::uint64_t& number) {
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  if (word.empty()) return false;
  std::uint64_t value = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, so the sum can never wrap. With max 4294967295 and value
    // 429496729, digit 5 passes because (max - 5) / 10 is 429496729, while digit 6 lowers the
    // bound to 429496728 and is refused.
    if (value > (max - digit) / 10) return false;
    value = value * 10 + digit;
  }
  number = value;
  return true;
}

}  // namespace

// Only the integer types touch `number`; for text and path it keeps its old content. Text may be
// empty but must be UTF-8, whereas a path may hold any bytes but must not be empty. A flag has no
// value word, so asking for one is a rejection.
ValueCheck check_value(ValueType type, std::string_view word, std::uint64_t& number) {
  switch (type) {
    case ValueType::text:
      return text::is_valid_utf8(word) ? ValueCheck::ok : ValueCheck::invalid_text;
    case ValueType::path:
      return word.empty() ? ValueCheck::empty_path : ValueCheck::ok;
    case ValueType::u64:
      return parse_unsigned(word, std::numeric_limits<std::uint64_t>::max(), number)
                 ? ValueCheck::ok
                 : ValueCheck::rejected;
    case ValueType::u32:
      return parse_unsigned(word, std::numeric_limits<std::uint32_t>::max(), number)
                 ? ValueCheck::ok
                 : ValueCheck::rejected;
    case ValueType::flag:
      return ValueCheck::rejected;
  }
  return ValueCheck::rejected;
}

namespace {

// The chain of commands from the root to the one being read; lives on the stack.
struct Frame {
  const Command* command;
  // Null for the root. Otherwise it points at a frame that must stay alive for as long as this one
  // is used, which holds because the outer read is still running.
  const Frame* parent;
};

// A word that is read as an option rather than as a value.
bool looks_like_option(std::string_view word) { return word.size() >= 2 && word.front() == '-'; }

std::string in_quotes(std::string_view word) {
  std::string out = "'";
  out += text::shown(word);
  out += '\'';
  return out;
}

// The most similar of the visible subcommands of `command`, or "".
std::string_view similar_subcommand(const Command& command, std::string_view typed) {
  // An empty `best` means that nothing has qualified yet, so best_distance has no meaning until
  // then.
  std::string_view best;
  std::size_t best_distance = 0;
  auto consider = [&](std::string_view candidate) {
    if (!text::is_similar(typed, candidate)) return;
    const std::size_t distance = text::edit_distance(typed, candidate);
    // The strict comparison keeps the earlier candidate on a tie, so a declared subcommand wins
    // over the built-in "help", which is considered last.
    if (best.empty() || distance < best_distance) {
      best = candidate;
      best_distance = distance;
    }
  };
  for (const Command& sub : command.subcommands) {
    if (!sub.hidden) consider(sub.name);
  }
  consider("help");
  return best;
}

// The long spelling that `command` accepts to suggest for `typed`, or "".
// A spelling that begins with the typed word comes first; otherwise the
// most similar one. Ties go to the first in declaration order, with
// `--help` and `--version` after the command's own arguments.
std::string_view similar_option(const Command& command, std::string_view typed) {
  std::string_view prefixed;
  std::string_view best;
  std::size_t best_distance = 0;
  auto consider = [&](std::string_view candidate) {
    // An argument without a long spelling has nothing to suggest.
    if (candidate.empty()) return;
    // The length test keeps a bare "--" from counting as a prefix of every long option. That
    // happens for the word "--=x", whose spelling before the '=' is just "--".
    if (prefixed.empty() && typed.size() > 2 && candidate.starts_with(typed)) {
      prefixed = candidate;
    }
    if (!text::is_similar(typed, candidate)) return;
    const std::size_t distance = text::edit_distance(typed, candidate);
    if (best.empty() || distance < best_distance) {
      best = candidate;
      best_distance = distance;
    }
  };
  for (const Arg& arg : command.args) consider(arg.long_name);
  consider("--help");
  // `--version` is suggested only where it would be accepted: a command without a version text
  // treats it as unknown.
  if (!command.version.empty()) consider("--version");
  return prefixed.empty() ? best : prefixed;
}

// Whether `word` is a spelling `command` reads as an option or flag,
// built-in ones included.
bool is_known_spelling(const Command& command, std::string_view word) {
  std::string_view spelled = word;
  // Only long options are cut at '=', so "--level=3" is compared as "--level". Short ones are
  // compared by letter further down.
  if (spelled.starts_with("--")) spelled = spelled.substr(0, spelled.find('='));
  if (spelled == "-h" || spelled == "--help") return true;
  if (!command.version.empty() && (spelled == "-V" || spelled == "--version")) return true;
  for (const Arg& arg : command.args) {
    if (arg.is_positional()) continue;
    if (spelled == arg.long_name) return true;
    // Looks at the letter alone, so "-p80" and "-p=80" both count as known when 'p' is a short
    // name.
    if (arg.short_name != '\0' && word.size() >= 2 && word[0] == '-' && word[1] == arg.short_name) {
      return true;
    }
  }
  return false;
}

class Reader {
 public:
  Reader(std::span<const std::string> words, std::string_view argv0)
      : words_(words), argv0_(argv0) {}

  // Reads from pos_ to the end of the words for the command in `frame`. On an Error, pos_ stays
  // wherever reading stopped, and the Reader is not meant to go on from there.
  std::variant<MatchSet, Error> read(const Frame& frame);

 private:
  // Builds an error for the command in `frame`, completed with that command and its full path.
  // Callers that have a suggestion set `tip` on the returned object afterwards.
  [[nodiscard]] Error fail(const Frame& frame, ErrorKind kind, std::string message) const {
    Error error{.kind = kind, .message = std::move(message)};
    complete(error, *frame.command, path(frame));
    return error;
  }
  [[nodiscard]] std::string path(const Frame& frame) const {
    // Only the root takes its name from argv0, falling back to its declared name. The levels below
    // append their own names, so a subcommand "live" of a program started as "bin/tool" gives
    // "tool live".
    if (frame.parent == nullptr) return shown_program_name(argv0_, frame.command->name);
    std::string out = path(*frame.parent);
    out += ' ';
    out += frame.command->name;
    return out;
  }
  [[nodiscard]] Error unknown_subcommand(const Frame& frame, std::string_view word) const {
    Error error =
        fail(frame, ErrorKind::UnknownCommand, "unrecognized subcommand " + in_quotes(word));
    if (const auto similar = similar_subcommand(*frame.command, word); !similar.empty()) {
      error.tip = "a similar subcommand exists: '" + std::string(similar) + "'";
    }
    return error;
  }
  // Help is carried as the message of an Error, so it stops the reading through the same return
  // path as a failure. It does not go through complete.
  [[nodiscard]] Error help_of(const Frame& frame, ErrorKind kind) const {
    return Error{.kind = kind, .message = render_help(*frame.command, path(frame))};
  }
  // `help [NAME]...` at the level of `frame`, reading from `pos_`.
  Error help_subcommand(const Frame& frame);
  // Reads one value for `arg` and records it; nullopt on success.
  std::optional<Error> store(const Frame& frame, MatchSet& matches, std::size_t index,
                             std::string_view word);
  std::optional<Error> read_option(const Frame& frame, MatchSet& matches, const Arg* arg,
                                   std::string_view spelled,
                                   std::optional<std::string_view> attached);
  std::optional<Error> finish(const Frame& frame, MatchSet& matches, bool any_given);

  std::span<const std::string> words_;
  std::string_view argv0_;
  // The next word to read, shared by all levels of the recursion. It never goes backwards.
  std::size_t pos_ = 0;
};

std::optional<Error> Reader::store(const Frame& frame, MatchSet& matches, std::size_t index,
                                   std::string_view word) {
  // `index` is a position in matches.args(), and value_at uses the same numbering.
  const Arg& arg = matches.args()[index];
  MatchSet::Value& value = matches.value_at(index);
  // check_value writes the number straight into the record. The source stays unchanged on failure,
  // so a refused value is not marked as given.
  switch (check_value(arg.type, word, value.number)) {
    case ValueCheck::ok:
      value.source = MatchSet::Source::given;
      value.word = word;
      return std::nullopt;
    case ValueCheck::invalid_text:
      return fail(frame, ErrorKind::InvalidText,
                  "invalid UTF-8 was detected in the value " + in_quotes(word) + " for '" +
                      argument_label(arg) + "'");
    case ValueCheck::empty_path:
      return fail(frame, ErrorKind::BadValue,
                  "a value is required for '" + argument_label(arg) + "' but none was supplied");
    case ValueCheck::rejected:
      break;
  }
  // Only the integer types are expected here, so the choice is between the u32 range and the u64
  // range.
  const std::string_view range =
      arg.type == ValueType::u32 ? "0 to 4294967295" : "0 to 18446744073709551615";
  return fail(frame, ErrorKind::ValueRejected,
              "invalid value " + in_quotes(word) + " for '" + argument_label(arg) +
                  "': expected a whole decimal number from " + std::string(range));
}

std::optional<Error> Reader::read_option(const Frame& frame, MatchSet& matches, const Arg* arg,
                                         std::string_view spelled,
                                         std::optional<std::string_view> attached) {
  // `arg` must point into the array that matches.args() views, because its index is found by
  // pointer subtraction. read meets this by building the MatchSet from the same command.args that
  // it searches.
  const auto index = static_cast<std::size_t>(arg - matches.args().data());
  MatchSet::Value& value = matches.value_at(index);
  // Runs before any value is read, so a repeated option is reported as such even when its second
  // value is missing or malformed.
  if (value.source == MatchSet::Source::given) {
    return fail(frame, ErrorKind::ConflictingArguments,
                "the argument '" + argument_label(*arg) + "' cannot be used multiple times");
  }
  if (arg->kind == ArgKind::flag) {
    // An attached value is refused even when it is empty: "--all=" gives an engaged optional that
    // holds "".
    if (attached) {
      return fail(frame, ErrorKind::ExtraValues,
                  "unexpected value " + in_quotes(*attached) + " for '" + std::string(spelled) +
                      "' found; no more were expected");
    }
    value.source = MatchSet::Source::given;
    value.number = 1;
    return std::nullopt;
  }
  // Fails without looking at the following word, which could otherwise be mistaken for the value.
  if (!attached && arg->require_equals) {
    return fail(frame, ErrorKind::EqualsRequired,
                "equal sign is needed when assigning values to '" + std::string(arg->long_name) +
                    "=<" + std::string(arg->value_name) + ">'");
  }
  if (!attached) {
    // The next word serves as the value unless it looks like an option. A lone "-" is accepted,
    // while "-5" is not and leads to a tip of the form '--level=-5'.
    if (pos_ >= words_.size() || looks_like_option(words_[pos_])) {
      Error error =
          fail(frame, ErrorKind::BadValue,
               "a value is required for '" + argument_label(*arg) + "' but none was supplied");
      // A value that begins with '-' is read as an option; joined by '='
      // it is a value. Not suggested for a spelling the command knows,
      // which more likely means the value was forgotten.
      if (pos_ < words_.size() && !is_known_spelling(*frame.command, words_[pos_])) {
        // An option without a long name is shown in the tip with the short spelling that was
        // typed.
        const std::string_view spelling = arg->long_name.empty() ? spelled : arg->long_name;
        error.tip = "to pass " + in_quotes(words_[pos_]) + " as the value, use '" +
                    text::shown(text::concat({spelling, "=", words_[pos_]})) + "'";
      }
      return error;
    }
    // Taking the next word as the value also consumes it, so read continues after it.
    attached = words_[pos_++];
  }
  return store(frame, matches, index, *attached);
}

Error Reader::help_subcommand(const Frame& frame) {
  // Frames for the named subcommands live in this fixed stack; deeper
  // nesting than this is not shown more precisely.
  std::array<Frame, 8> chain{};
  // Points at `frame` or at an element of `chain`. The array never moves while the frames link to
  // each other, and the help text is rendered before it goes out of scope.
  const Frame* target = &frame;
  std::size_t depth = 0;
  bool help_flag = false;
  bool names_only = false;
  // `help` itself is a command: `help help` and `help --help` show its help.
  const auto into = [&](const Command& command) {
    if (depth < chain.size()) {
      chain[depth] = Frame{&command, target};
      target = &chain[depth++];
    }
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
    // Nothing can follow `help help` except the help flags and "--", which are handled above. The
    // error is raised against `help` itself, using a temporary frame that lasts until fail has
    // built its strings.
    if ((!names_only && looks_like_option(word)) || target->command == &help_command()) {
      return fail(Frame{&help_command(), &frame}, ErrorKind::UnexpectedArgument,
                  "unexpected argument " + in_quotes(word) + " found");
    }
    // A declared subcommand wins over the built-in `help`. After "--" a word that begins with '-'
    // also reaches this lookup as a name.
    if (const Command* sub = target->command->find_subcommand(word)) {
      into(*sub);
    } else if (word == "help" && !target->command->subcommands.empty()) {
      into(help_command());
    } else {
      return unknown_subcommand(*target, word);
    }
  }
  // The flag matters only when no command was named: `help --help` shows the help of `help`, but
  // `help live --help` shows that of `live`.
  if (depth == 0 && help_flag) into(help_command());
  return help_of(*target, ErrorKind::HelpRequested);
}

std::optional<Error> Reader::finish(const Frame& frame, MatchSet& matches, bool any_given) {
  const Command& command = *frame.command;
  const bool has_subcommand = matches.subcommand_name().has_value();
  // Comes first, so an empty call shows help instead of complaining about a missing subcommand or
  // argument.
  if (command.help_when_empty && !any_given && !has_subcommand) {
    return help_of(frame, ErrorKind::HelpWhenEmpty);
  }
  if (command.subcommand_required && !has_subcommand) {
    std::string message = path(frame);
    message.insert(0, 1, '\'');
    message += "' requires a subcommand but one was not provided";
    return fail(frame, ErrorKind::CommandMissing, std::move(message));
  }
  const auto args = matches.args();
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Only given arguments take part. Defaults are filled in at the end of this method, so a
    // default can never cause a conflict.
    if (matches.value_at(i).source != MatchSet::Source::given) continue;
    for (const std::string_view other : args[i].conflicts) {
      // An empty name ends the list of conflicts; entries after it are not read. Since the outer
      // loop visits every given argument, it is enough for one side of a pair to name the other.
      if (other.empty()) break;
      for (std::size_t j = 0; j < args.size(); ++j) {
        if (args[j].id == other && matches.value_at(j).source == MatchSet::Source::given) {
          return fail(frame, ErrorKind::ConflictingArguments,
                      "the argument '" + argument_label(args[i]) + "' cannot be used with '" +
                          argument_label(args[j]) + "'");
        }
      }
    }
  }
  // Collects all the missing arguments, one per line, so that a single error reports them
  // together.
  std::string missing;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i].required && matches.value_at(i).source != MatchSet::Source::given) {
      missing += "\n  ";
      missing += argument_label(args[i]);
    }
  }
  if (!missing.empty()) {
    return fail(frame, ErrorKind::RequiredArgumentMissing,
                "the following required arguments were not provided:" + missing);
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    MatchSet::Value& value = matches.value_at(i);
    // Leaves given values alone. An absent argument with neither a default nor the flag kind stays
    // absent, which callers can tell from a default.
    if (value.source != MatchSet::Source::absent) continue;
    if (args[i].kind == ArgKind::flag) {
      value.source = MatchSet::Source::defaulted;
      value.number = 0;
    } else if (args[i].has_default) {
      // A default passes the same check as a typed word. store marks it as given, so the source
      // has to be corrected on the next line.
      if (auto error = store(frame, matches, i, args[i].default_value)) return error;
      value.source = MatchSet::Source::defaulted;
    }
  }
  return std::nullopt;
}

std::variant<MatchSet, Error> Reader::read(const Frame& frame) {
  const Command& command = *frame.command;
  MatchSet matches(command.args);
  const auto args = command.args;
  // It moves past each positional that is filled, so a nonzero value also tells that this command
  // has already taken one.
  std::size_t next_positional = 0;  // index into args where the search for the next one starts
  bool positionals_only = false;
  bool any_given = false;

  while (pos_ < words_.size()) {
    const std::string_view word = words_[pos_];
    if (!positionals_only && looks_like_option(word)) {
      if (word == "--") {
        // The first "--" is dropped and ends option reading at this level. A second one is then a
        // free word.
        positionals_only = true;
        ++pos_;
        continue;
      }
      std::string_view spelled = word;
      std::optional<std::string_view> attached;
      const Arg* arg = nullptr;
      if (word[1] == '-') {
        if (const auto equals = word.find('='); equals != std::string_view::npos) {
          spelled = word.substr(0, equals);
          // "--name=" attaches an empty value, which differs from no value: the following word is
          // not consumed.
          attached = word.substr(equals + 1);
        }
        const bool help = spelled == "--help";
        // Without a version text, `--version` is an ordinary spelling, which the command may
        // declare itself.
        const bool version = spelled == "--version" && !command.version.empty();
        if ((help || version) && attached) {
          return fail(frame, ErrorKind::ExtraValues,
                      "unexpected value " + in_quotes(*attached) + " for '" + std::string(spelled) +
                          "' found; no more were expected");
        }
        // Help and version return at once, so they win over missing or conflicting arguments, but
        // not over an error in an earlier word.
        if (help) return help_of(frame, ErrorKind::HelpRequested);
        if (version)
          return Error{.kind = ErrorKind::VersionRequested, .message = render_version(command)};
        for (const Arg& candidate : args) {
          if (!candidate.is_positional() && candidate.long_name == spelled) {
            arg = &candidate;
            break;
          }
        }
      } else {
        const char letter = word[1];
        const std::string_view rest = word.substr(2);
        if (rest.empty() && letter == 'h') return help_of(frame, ErrorKind::HelpRequested);
        if (rest.empty() && letter == 'V' && !command.version.empty()) {
          return Error{.kind = ErrorKind::VersionRequested, .message = render_version(command)};
        }
        for (const Arg& candidate : args) {
          if (!candidate.is_positional() && candidate.short_name == letter) {
            arg = &candidate;
            break;
          }
        }
        // For an option that takes a value, "-p80" and "-p=80" both attach "80". For a flag, "-ab"
        // is refused as a whole.
        if (arg != nullptr && !rest.empty()) {
          if (arg->kind == ArgKind::flag) {
            arg = nullptr;  // no clusters of short flags
          } else {
            attached = rest.front() == '=' ? rest.substr(1) : rest;
          }
        }
        spelled = word.substr(0, 2);
      }
      if (arg == nullptr) {
        Error error = fail(frame, ErrorKind::UnexpectedArgument,
                           "unexpected argument " + in_quotes(word) + " found");
        if (word[1] == '-') {
          if (const auto similar = similar_option(command, spelled); !similar.empty()) {
            error.tip = "a similar argument exists: '" + std::string(similar) + "'";
          }
        }
        // After `--`, a word that begins with '-' fills the next positional.
        const bool positional_open =
            std::any_of(args.begin() + static_cast<std::ptrdiff_t>(next_positional), args.end(),
                        [](const Arg& candidate) { return candidate.is_positional(); });
        // A similar spelling takes precedence; the "--" advice appears only when a positional is
        // still unfilled to receive the word.
        if (error.tip.empty() && positional_open) {
          error.tip =
              "to pass " + in_quotes(word) + " as a value, use '-- " + text::shown(word) + "'";
        }
        return error;
      }
      // Moves past the option itself first, because read_option expects pos_ at the word that may
      // be its value.
      ++pos_;
      if (auto error = read_option(frame, matches, arg, spelled, attached))
        return *std::move(error);
      any_given = true;
      continue;
    }

    // A free word: a subcommand, the help subcommand, or the next positional.
    const bool positional_taken = next_positional != 0;
    // Subcommands are recognized only before the first positional and before "--"; after either,
    // the same word is a plain value.
    if (!positionals_only && !positional_taken && !command.subcommands.empty()) {
      if (const Command* sub = command.find_subcommand(word)) {
        ++pos_;
        const Frame child{sub, &frame};
        auto result = read(child);
        // The inner level has consumed all the remaining words or failed. Its error is passed on
        // as it is, already completed for the inner command.
        if (auto* error = std::get_if<Error>(&result)) return std::move(*error);
        matches.set_subcommand(sub->name, std::get<MatchSet>(std::move(result)));
        // Leaves the loop and goes on to finish, so the parent's own required arguments and
        // conflicts are still checked.
        break;
      }
      if (word == "help") {
        ++pos_;
        return help_subcommand(frame);
      }
    }
    while (next_positional < args.size() && !args[next_positional].is_positional()) {
      ++next_positional;
    }
    if (next_positional >= args.size()) {
      // With no positional to take the word, a command that has subcommands most likely got a
      // mistyped name, so the error can suggest one.
      if (!positional_taken && !command.subcommands.empty() && !positionals_only) {
        return unknown_subcommand(frame, word);
      }
      return fail(frame, ErrorKind::UnexpectedArgument,
                  "unexpected argument " + in_quotes(word) + " found");
    }
    const std::size_t index = next_positional++;
    any_given = true;
    // A trailing argument takes this word and everything after it, including words that begin with
    // '-'. All of them are checked first, so the record is written only if the whole rest is valid
    // UTF-8.
    if (args[index].kind == ArgKind::trailing) {
      for (std::size_t i = pos_; i < words_.size(); ++i) {
        if (!text::is_valid_utf8(words_[i])) {
          return fail(frame, ErrorKind::InvalidText,
                      "invalid UTF-8 was detected in the value " + in_quotes(words_[i]) + " for '" +
                          argument_label(args[index]) + "'");
        }
      }
      MatchSet::Value& value = matches.value_at(index);
      value.source = MatchSet::Source::given;
      // Refers to the caller's words without copying them.
      value.words = words_.subspan(pos_);
      pos_ = words_.size();
      break;
    }
    if (auto error = store(frame, matches, index, word)) return *std::move(error);
    ++pos_;
  }

  if (auto error = finish(frame, matches, any_given)) return *std::move(error);
  return matches;
}

}  // namespace

std::variant<MatchSet, Error> parse(const Command& root, std::span<const std::string> args) {
  // With an empty vector there is no element 0 to skip, so subspan(1) is avoided and the empty
  // argv0 makes messages use the root's declared name.
  const std::string_view argv0 = args.empty() ? std::string_view{} : std::string_view(args.front());
  Reader reader(args.empty() ? args : args.subspan(1), argv0);
  const Frame frame{&root, nullptr};
  return reader.read(frame);
}

}  // namespace cmdline
