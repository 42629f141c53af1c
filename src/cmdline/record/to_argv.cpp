// The canonical command line of a record: the words of each level, and
// why a record no command line gives is refused.
#include "cmdline/record/to_argv.hpp"

#include <algorithm>

#include "cmdline/output/text.hpp"
#include "cmdline/rules/rules.hpp"

namespace cmdline {

namespace detail {

// Spells out one level of a command record as argument words, or gives the reason it cannot.
// append_record feeds an ArgvLevel field by field in declaration order; the level sorts the words
// into named, positional and trailing ones and notes which ids were given, negated or left out.
// append_to comes last: it checks the rules between arguments, then adds the words to the line or
// hands over the first refusal. Another program's command skips the level: append_external tests
// its name, then copies its words unchanged.
bool append_external(std::vector<std::string>& line, const Command& parent,
                     const External& external, std::optional<Error>& refusal) {
  const std::string_view name = external.name;
  std::string_view why;
  if (name.empty()) {
    why = "has no name";
  } else if (looks_like_option(name)) {
    why = "has a name the parser reads as an option";
  } else if (name == "help" || parent.find_subcommand(name) != nullptr) {
    why = "has the name of one of its subcommands";
  }
  if (!why.empty()) {
    refusal = Error{.kind = ErrorKind::UnknownCommand,
                    .message = text::concat({"no command line gives this '", parent.name,
                                             "' record: another program's command ", why}),
                    .word = std::string(name)};
    return false;
  }
  line.push_back(external.name);
  line.insert(line.end(), external.words.begin(), external.words.end());
  return true;
}

}  // namespace detail

void ArgvLevel::refuse(const Arg& arg, ErrorKind kind, std::string_view why) {
  // The first refusal stands. Later fields may still be added after it, since append_to then
  // writes none of this level's words.
  if (refusal_) return;
  refusal_ = Error{.kind = kind,
                   .message = text::concat({"no command line gives this '", command_.name,
                                            "' record: argument '", arg.id, "' ", why}),
                   .arg = std::string(arg.id)};
}

void ArgvLevel::add_word(const Arg& arg, std::string word) {
  switch (arg.type->check(word)) {
    case ValueCheck::ok:
      break;
    case ValueCheck::invalid_text:
      return refuse(arg, ErrorKind::InvalidText, "holds a value it never accepts");
    case ValueCheck::empty:
      return refuse(arg, ErrorKind::BadValue, "holds a value it never accepts");
    case ValueCheck::rejected:
      return refuse(arg, ErrorKind::ValueRejected, "holds a value it never accepts");
  }
  if (!arg.possible_values.empty() &&
      std::ranges::find(arg.possible_values, word) == arg.possible_values.end()) {
    return refuse(arg, ErrorKind::BadValue, "holds a value it never accepts");
  }
  if (arg.delimiter != '\0' && word.find(arg.delimiter) != std::string::npos) {
    // It would read back as two values.
    return refuse(arg, ErrorKind::ValueRejected, "holds a value with its delimiter in it");
  }
  // Noted before the word is placed, because held() needs the value even when the word ends up
  // left out, and the positional branch below moves it away.
  written_.emplace_back(arg.id, word);
  if (arg.kind == ArgKind::option) {
    // With short name 'n' and value "5" this gives "-n=5". check_rules rebuilds this exact
    // spelling to erase the word, so the two must change together.
    named_.push_back(arg.long_name.empty() ? text::concat({"-", {&arg.short_name, 1}, "=", word})
                                           : text::concat({arg.long_name, "=", word}));
  } else if (!gap_) {
    positional_.push_back(std::move(word));
  } else if (arg.has_default && word == arg.default_value) {
    return;  // implied by leaving it out as well
  } else {
    // With positionals A and B, A absent and B holding "x", the lone word "x" would be read back
    // as A.
    return refuse(arg, ErrorKind::UnexpectedArgument,
                  "is given after an optional positional left out");
  }
  given_.push_back(arg.id);
}

void ArgvLevel::add_flag(const Arg& arg, bool value) {
  if (!value) {
    if (arg.negation.empty()) return refuse(arg, ErrorKind::BadValue, "is false but on by default");
    named_.emplace_back(arg.negation);
    // A negated flag goes into both lists: held() then sees it as coming from the command line but
    // not as holding.
    negated_.push_back(arg.id);
  } else {
    named_.emplace_back(arg.long_name.empty() ? std::string{'-', arg.short_name}
                                              : std::string(arg.long_name));
  }
  given_.push_back(arg.id);
}

void ArgvLevel::add_count(const Arg& arg, std::size_t count) {
  // Each repeat adds the id to given_ once, so a count of 3 is read back by held() as "3"; zero
  // writes nothing.
  for (std::size_t i = 0; i < count; ++i) add_flag(arg);
}

void ArgvLevel::add_values(const Arg& arg, const std::vector<std::string>& words) {
  if (words.empty()) {
    if (arg.required) refuse(arg, ErrorKind::RequiredArgumentMissing, "is required but empty");
    return;
  }
  if (words.size() != arg.value_count()) {
    return refuse(arg, ErrorKind::MissingValues, "does not hold as many words as it takes");
  }
  // Starts at the second word: the first is left to add_word, while these stand alone on the line,
  // where one like an option would be taken for one.
  for (std::size_t i = 1; i < words.size(); ++i) {
    if ((looks_like_option(words[i]) && !arg.hyphen_values) ||
        arg.type->check(words[i]) != ValueCheck::ok) {
      return refuse(arg, ErrorKind::ValueRejected, "holds a value it never accepts");
    }
  }
  add_word(arg, words.front());
  if (refusal_) return;
  // Must directly follow add_word, so that the extra words stand right behind the option's own:
  // "--name=a", "b", "c".
  named_.insert(named_.end(), words.begin() + 1, words.end());
}

void ArgvLevel::add_list(const Arg& arg, const std::vector<std::string>& words) {
  if (words.empty()) {
    if (arg.required) refuse(arg, ErrorKind::RequiredArgumentMissing, "is required but empty");
    return;
  }
  // The first word of the list would fill the positional left out. An empty list has already
  // returned, so it may follow a gap.
  if (gap_) {
    return refuse(arg, ErrorKind::UnexpectedArgument,
                  "is given after an optional positional left out");
  }
  if (!std::ranges::all_of(words, [](const std::string& word) { return is_valid_utf8(word); })) {
    return refuse(arg, ErrorKind::InvalidText, "holds a word it never accepts");
  }
  trailing_ = words;
  given_.push_back(arg.id);
}

void ArgvLevel::leave_out(const Arg& arg) {
  // Parsing would fill in the default or refuse the line, so an absent value here could never be
  // read back.
  if (arg.required || arg.has_default) {
    refuse(arg, ErrorKind::RequiredArgumentMissing, "is absent but always has a value");
  } else if (arg.kind == ArgKind::positional) {
    gap_ = true;
  }
}

bool ArgvLevel::is_given(std::string_view id) const {
  return std::ranges::find(given_, id) != given_.end();
}

std::vector<detail::rules::Held> ArgvLevel::held(std::vector<std::string>& counts) const {
  const ArgList& args = command_.args;
  std::vector<detail::rules::Held> out(args.size());
  // One string per argument at most, so emplace_back never reallocates and words already taken
  // from counts stay valid. The caller must keep counts alive as long as the result.
  counts.reserve(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Arg& arg = args[i];
    detail::rules::Held& one = out[i];
    const bool negated = std::ranges::find(negated_, arg.id) != negated_.end();
    if (is_given(arg.id)) one.origin = detail::rules::Origin::command_line;
    one.holds = one.origin == detail::rules::Origin::command_line && !negated;
    const auto written =
        std::ranges::find(written_, arg.id, &std::pair<std::string_view, std::string>::first);
    if (written != written_.end()) {
      one.word = written->second;
    } else if (arg.counted) {
      one.word = counts.emplace_back(std::to_string(std::ranges::count(given_, arg.id)));
    } else if (arg.kind == ArgKind::flag) {
      // Written only where it differs from its default.
      const bool on = arg.default_value == "true";
      // A flag that is on by default and not mentioned reads "true" although it does not hold;
      // once negated it reads "false".
      one.word = one.holds || (on && !negated) ? "true" : "false";
    }
  }
  return out;
}

void ArgvLevel::check_rules() {
  std::vector<std::string> counts;
  std::vector<detail::rules::Held> held = this->held(counts);
  const ArgList& args = command_.args;
  // An option at the default it takes anyway gives way to one set that it
  // may not be with: the parse fills it in again, left out.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Arg& arg = args[i];
    if (!held[i].holds || arg.kind != ArgKind::option || !arg.has_default || arg.is_list()) {
      continue;
    }
    // Built afresh for each option, since an earlier pass may have dropped one that this default
    // depends on.
    const detail::rules::Snapshot view(args, held);
    const std::string_view resting =
        detail::rules::DefaultIf::applies(view, i) ? arg.default_if_value : arg.default_value;
    // A value other than the default cannot be dropped without changing the record, so it stays
    // and any conflict is refused below.
    if (held[i].word != resting) continue;
    // If "--format" rests at "text" and may not be used with "--raw", a record with both gives
    // just "--raw", and parsing restores "text".
    if (!detail::rules::excluded(args, i, [&](std::size_t j) { return held[j].holds; })) continue;
    const std::string spelled = arg.long_name.empty()
                                    ? text::concat({"-", {&arg.short_name, 1}, "=", resting})
                                    : text::concat({arg.long_name, "=", resting});
    std::erase(named_, spelled);
    std::erase(given_, arg.id);
    // Clears the entry so that later passes and the final check no longer count the dropped option
    // as held.
    held[i] = detail::rules::Held{};
  }
  if (auto refused = detail::rules::refusal(detail::rules::Snapshot(args, held))) {
    refuse(*refused->arg, refused->kind, refused->why);
  }
}

bool ArgvLevel::append_to(std::vector<std::string>& line, std::optional<Error>& refusal) {
  // Has to run before any word is copied, as it may still remove words from named_ or refuse the
  // record.
  check_rules();
  if (refusal_) {
    refusal = std::move(refusal_);
    return false;
  }
  const auto option_like = [](const std::string& word) { return word.starts_with('-'); };
  const bool guarded =
      std::ranges::any_of(positional_, option_like) || std::ranges::any_of(trailing_, option_like);
  // Nothing after "--" is read as an option, so the named words must precede it: positional "-x"
  // with flag "--all" gives "--all -- -x", while "x" gives "x --all".
  if (guarded) {
    line.insert(line.end(), named_.begin(), named_.end());
    line.emplace_back("--");
    line.insert(line.end(), positional_.begin(), positional_.end());
  } else {
    line.insert(line.end(), positional_.begin(), positional_.end());
    line.insert(line.end(), named_.begin(), named_.end());
  }
  line.insert(line.end(), trailing_.begin(), trailing_.end());
  return true;
}

}  // namespace cmdline
