#include "cmdline/record/record.hpp"

#include <algorithm>

#include "cmdline/output/text.hpp"

namespace cmdline {

Error conversion_error(const ConversionStop& stop) {
  switch (stop.why) {
    case ConversionStop::Why::missing_argument:
      return Error{.kind = ErrorKind::RequiredArgumentMissing,
                   .message = text::concat(
                       {"the following required argument was not provided: ", stop.name}),
                   .arg = std::string(stop.name)};
    case ConversionStop::Why::unknown_subcommand:
      return Error{.kind = ErrorKind::UnknownCommand,
                   .message = text::concat({"the subcommand '", stop.name, "' wasn't recognized"}),
                   .word = std::string(stop.name)};
    case ConversionStop::Why::no_subcommand:
    case ConversionStop::Why::none:
      break;
  }
  return Error{.kind = ErrorKind::CommandMissing,
               .message = "a subcommand is required but one was not provided"};
}

// ---- the canonical command line --------------------------------------------------

namespace detail {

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
  written_.emplace_back(arg.id, word);
  if (arg.kind == ArgKind::option) {
    named_.push_back(arg.long_name.empty() ? text::concat({"-", {&arg.short_name, 1}, "=", word})
                                           : text::concat({arg.long_name, "=", word}));
  } else if (!gap_) {
    positional_.push_back(std::move(word));
  } else if (arg.has_default && word == arg.default_value) {
    return;  // implied by leaving it out as well
  } else {
    return refuse(arg, ErrorKind::UnexpectedArgument,
                  "is given after an optional positional left out");
  }
  given_.push_back(arg.id);
}

void ArgvLevel::add_flag(const Arg& arg, bool value) {
  if (!value) {
    if (arg.negation.empty()) return refuse(arg, ErrorKind::BadValue, "is false but on by default");
    named_.emplace_back(arg.negation);
  } else {
    named_.emplace_back(arg.long_name.empty() ? std::string{'-', arg.short_name}
                                              : std::string(arg.long_name));
  }
  given_.push_back(arg.id);
}

void ArgvLevel::add_count(const Arg& arg, std::size_t count) {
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
  for (std::size_t i = 1; i < words.size(); ++i) {
    if ((looks_like_option(words[i]) && !arg.hyphen_values) ||
        arg.type->check(words[i]) != ValueCheck::ok) {
      return refuse(arg, ErrorKind::ValueRejected, "holds a value it never accepts");
    }
  }
  add_word(arg, words.front());
  if (refusal_) return;
  named_.insert(named_.end(), words.begin() + 1, words.end());
}

void ArgvLevel::add_list(const Arg& arg, const std::vector<std::string>& words) {
  if (words.empty()) {
    if (arg.required) refuse(arg, ErrorKind::RequiredArgumentMissing, "is required but empty");
    return;
  }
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
  if (arg.required || arg.has_default) {
    refuse(arg, ErrorKind::RequiredArgumentMissing, "is absent but always has a value");
  } else if (arg.kind == ArgKind::positional) {
    gap_ = true;
  }
}

bool ArgvLevel::is_given(std::string_view id) const {
  return std::ranges::find(given_, id) != given_.end();
}

void ArgvLevel::check_rules() {
  for (const std::string_view id : given_) {
    const Arg& arg = *command_.find_arg(id);
    for (const std::string_view other : arg.conflicts) {
      if (!other.empty() && is_given(other)) {
        return refuse(arg, ErrorKind::ConflictingArguments,
                      text::concat({"is set together with '", other, "'"}));
      }
    }
  }
  for (const ArgGroup& group : command_.args.groups()) {
    const auto count = std::ranges::count_if(
        group.members, [this](std::string_view member) { return is_given(member); });
    if (count > 1 && !group.multiple) {
      return refuse(*command_.find_arg(group.members.front()), ErrorKind::ConflictingArguments,
                    text::concat({"is in the group '", group.id, "' with another one set"}));
    }
    if (count == 0 && group.required) {
      return refuse(*command_.find_arg(group.members.front()), ErrorKind::RequiredArgumentMissing,
                    text::concat({"is in the group '", group.id, "' with none set"}));
    }
  }
  for (const Arg& arg : command_.args) {
    if (!arg.required_unless.empty() && !is_given(arg.id) && !is_given(arg.required_unless)) {
      return refuse(arg, ErrorKind::RequiredArgumentMissing,
                    text::concat({"is absent, and so is '", arg.required_unless, "'"}));
    }
    if (!arg.requires_arg.empty() && is_given(arg.id) && !is_given(arg.requires_arg)) {
      return refuse(arg, ErrorKind::RequiredArgumentMissing,
                    text::concat({"is set without '", arg.requires_arg, "', which it requires"}));
    }
    if (!arg.required_if_arg.empty() && !is_given(arg.id)) {
      const auto other = std::ranges::find(written_, arg.required_if_arg,
                                           &std::pair<std::string_view, std::string>::first);
      if (other != written_.end() && other->second == arg.required_if_value) {
        return refuse(arg, ErrorKind::RequiredArgumentMissing,
                      text::concat({"is absent, though '", arg.required_if_arg, "' is '",
                                    arg.required_if_value, "'"}));
      }
    }
  }
}

bool ArgvLevel::append_to(std::vector<std::string>& line, std::optional<Error>& refusal) {
  check_rules();
  if (refusal_) {
    refusal = std::move(refusal_);
    return false;
  }
  const auto option_like = [](const std::string& word) { return word.starts_with('-'); };
  const bool guarded =
      std::ranges::any_of(positional_, option_like) || std::ranges::any_of(trailing_, option_like);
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
