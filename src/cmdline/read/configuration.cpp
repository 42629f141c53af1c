// Configuration files in TOML, read with toml++ (header-only here, without
// exceptions): no installed header includes it, and a program that reads no
// configuration file links none of it.
#include "cmdline/read/configuration.hpp"

#include <algorithm>
#include <cerrno>
#include <compare>
#include <utility>

#include "cmdline/detail/reading.hpp"
#include "cmdline/output/doc.hpp"
#include "cmdline/output/help.hpp"
#include "cmdline/output/text.hpp"
#include "cmdline/read/matches.hpp"
#include "cmdline/read/parser.hpp"

// These settings must stand before the include to take effect. Without exceptions, toml::parse
// returns a result that tests false on a syntax error, which configuration_from_text depends on.
#define TOML_EXCEPTIONS 0         // NOLINT(cppcoreguidelines-macro-usage): toml++'s configuration
#define TOML_ENABLE_FORMATTERS 0  // NOLINT(cppcoreguidelines-macro-usage)
#include <toml++/toml.h>

namespace cmdline {

// The dot follows each part of the path, so path {"live"} with id "port" gives "live.port", and an
// empty path gives just "port".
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

std::string in_quotes(std::string_view word) { return text::concat({"'", text::shown(word), "'"}); }

// How often a counting flag may be given: what its type holds, within the
// room a parse counts in.
std::uint64_t most_counted(const Arg& arg) {
  // A type bounded at 255 allows 255, one bounded at 4294967295 is cut to 65535, and an unbounded
  // one also gives 65535.
  return arg.type->bounded ? std::min<std::uint64_t>(arg.type->maximum, 0xFFFF) : 0xFFFF;
}

// What a value of `arg` must be, as failures say it after "expected".
std::string value_expected(const Arg& arg) {
  // Follows the same split as refuse_file_word: plain flag, counting flag, then typed value. The
  // two must agree, or a message would ask for something that is then refused.
  if (arg.kind == ArgKind::flag) {
    if (!arg.counted) return "true or false";
    return "a whole decimal number from 0 to " + std::to_string(most_counted(arg));
  }
  const ValueType& type = *arg.type;
  return std::string(type.description.empty() ? type.name : type.description);
}

// The possible value to suggest for `typed`, or "".
std::string_view similar_value(const Arg& arg, std::string_view typed) {
  const text::Similarity similarity(typed);
  std::string_view best;
  std::size_t distance = 0;
  for (const std::string_view candidate : arg.possible_values) {
    const auto to = similarity.to(candidate);
    // `to` is empty for a candidate that is not similar enough. The strict comparison keeps the
    // first declared value on a tie.
    if (to && (best.empty() || *to < distance)) {
      best = candidate;
      distance = *to;
    }
  }
  return best;
}

}  // namespace

std::string Configuration::place(const Setting& setting) const {
  return place_text(file_, setting.key(), setting.line, setting.column);
}

namespace detail {

// Returns nullopt when the word is acceptable. `place` is ready-made text for the message, so the
// caller decides how the position is described.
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
    // Clearing the delimiter in the copy makes the nested call check the piece as one value, so
    // the recursion is only one level deep.
    each.delimiter = '\0';
    while (true) {
      // With ',' as delimiter, "a,,b" is checked as "a", "" and "b", and "a," as "a" and "". The
      // first refused piece ends the loop, and the error then holds that piece, not the whole
      // word.
      const std::size_t end = word.find(arg.delimiter);
      if (auto refused = refuse_file_word(each, word.substr(0, end), place)) return refused;
      if (end == std::string_view::npos) return std::nullopt;
      word.remove_prefix(end + 1);
    }
  }
  const std::string label = argument_label(arg);
  const std::string invalid =
      text::concat({"invalid value ", in_quotes(word), " in ", place, " for '", label, "'"});
  // A TOML string can contain this byte through an escape, whereas a command-line word ends at it.
  // It is tested before the type, so no type's own check has to deal with it.
  if (word.find('\0') != std::string_view::npos) {
    return refused(ErrorKind::BadValue, invalid + ": a NUL byte, which no command line can carry");
  }
  bool passes = false;
  if (arg.kind == ArgKind::flag && !arg.counted) {
    // Only these two exact spellings pass, which are also the ones FileReader produces from a TOML
    // boolean.
    passes = word == "true" || word == "false";
  } else if (arg.counted) {
    // The number is read only to test its range and is then dropped; the setting keeps the word.
    std::uint64_t count = 0;
    passes = read_unsigned(word, most_counted(arg), count);
  } else {
    const ValueCheck check = arg.type->check(word);
    // Bad text is reported ahead of the possible values, so such a word is never compared or used
    // for a suggestion.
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
        // The tip is a sentence for people, while `suggestion` holds the bare value.
        failure.suggestion = similar;
      }
      return failure;
    }
    // Being among the possible values is not enough: the word must pass the type's check as well.
    passes = check == ValueCheck::ok;
  }
  if (passes) return std::nullopt;
  return refused(ErrorKind::ValueRejected,
                 text::concat({invalid, ": expected ", value_expected(arg)}));
}

}  // namespace detail

namespace {

// Where something is in the file, in its order: line, then column.
struct Place {
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  // NOLINTNEXTLINE(modernize-use-nullptr): the 0 a defaulted <=> compares with
  friend auto operator<=>(const Place&, const Place&) = default;
};

Place place_of(const toml::source_region& region) {
  return {.line = region.begin.line, .column = region.begin.column};
}

// A TOML value's type as failures name it: "a boolean", "an array".
std::string_view toml_type_name(toml::node_type type) {
  switch (type) {
    case toml::node_type::string:
      return "a string";
    case toml::node_type::integer:
      return "an integer";
    case toml::node_type::floating_point:
      return "a float";
    case toml::node_type::boolean:
      return "a boolean";
    case toml::node_type::date:
      return "a date";
    case toml::node_type::time:
      return "a time";
    case toml::node_type::date_time:
      return "a date-time";
    case toml::node_type::array:
      return "an array";
    case toml::node_type::table:
      return "a table";
    case toml::node_type::none:
      break;
  }
  return "nothing";
}

// The TOML type each value of an argument has.
toml::node_type value_kind(const Arg& arg) {
  // For a list this is the type of each element, not of the array. take compares it with the
  // node's type before converting anything.
  if (arg.kind == ArgKind::flag) {
    return arg.counted ? toml::node_type::integer : toml::node_type::boolean;
  }
  // Whole numbers: the types that state a range.
  return arg.type->range.empty() ? toml::node_type::string : toml::node_type::integer;
}

// What an argument takes, as the failure of a value of another type says it:
// "a string: one of auto, always, never", "an array of strings: a directory".
std::string takes(const Arg& arg) {
  const toml::node_type kind = value_kind(arg);
  std::string what;
  if (!arg.possible_values.empty()) {
    what = "one of " + possible_values_text(arg);
  } else {
    what = value_expected(arg);
  }
  std::string_view each = kind == toml::node_type::boolean   ? "a boolean"
                          : kind == toml::node_type::integer ? "an integer"
                                                             : "a string";
  // Booleans return before the list forms are considered, so their text is fixed.
  if (kind == toml::node_type::boolean) return "a boolean: true or false";
  if (!arg.is_list()) return text::concat({each, ": ", what});
  each = kind == toml::node_type::integer ? "integers" : "strings";
  if (arg.value_count() == 1) return text::concat({"an array of ", each, ": ", what});
  std::string names;
  // An argument that takes several values is described by its value names instead of by what each
  // must be. With names X and Y it gives "an array of strings, 2 for each: <X> <Y>" when
  // repeatable, and "an array of 2 strings: <X> <Y>" otherwise.
  for (const std::string_view name : arg.value_names) {
    names += names.empty() ? "<" : " <";
    names += name;
    names += '>';
  }
  const std::string count = std::to_string(arg.value_count());
  if (arg.repeatable) {
    return text::concat({"an array of ", each, ", ", count, " for each: ", names});
  }
  return text::concat({"an array of ", count, " ", each, ": ", names});
}

// Reads a TOML document against a command tree, keeping the settings and
// the failure that comes first in the file.
class FileReader {
 public:
  // Use one reader for one document: call table once for the root, then result. `root` and `file`
  // are kept by reference and must outlive the reader.
  FileReader(const Command& root, std::string_view file) : root_(root), file_(file) {}

  // The keys of `entries`, the table of `command` (reached by `path`
  // below the root, through the commands `above`).
  void table(const toml::table& entries, const Command& command, std::vector<std::string>& path,
             std::span<const Command* const> above) {
    // toml++ keeps a table's entries sorted by key, not in the order of the file. That is why
    // failures are compared by place in fail and settings are sorted in result.
    for (auto&& [key, node] : entries) {
      const std::string_view name = key.str();
      const Place at = place_of(key.source());
      const Command* sub = nullptr;
      for (const Command& candidate : command.subcommands) {
        if (candidate.name == name) sub = &candidate;
      }
      // A table is a subcommand's, when one has the name: no argument
      // takes a table.
      const Arg* arg = command.find_arg(name);
      // When an argument and a subcommand share the name "live", `live = true` sets the argument
      // and `[live]` opens the subcommand. With only the argument declared, a table goes to
      // setting and is refused there for its type.
      if (arg != nullptr && (sub == nullptr || !node.is_table())) {
        setting(*arg, node, path, name, at, &command == &root_);
        continue;
      }
      if (sub == nullptr) {
        unknown(command, path, name, at, above);
        continue;
      }
      // `path` is shared by the whole walk, so each push here needs the pop at the end of the loop
      // body. The two `continue` branches above leave before the push.
      path.emplace_back(name);
      if (const toml::table* inner = node.as_table()) {
        // The nested call gets a view of this copy, which lives until that call returns. `path`
        // and `above` grow together, so above[n] is the command reached by the first n parts of
        // the path; unknown depends on this.
        std::vector<const Command*> chain(above.begin(), above.end());
        chain.push_back(&command);
        table(*inner, *sub, path, chain);
      } else {
        // Spells the command as a user would type it, starting with the root's name and joined by
        // spaces, while the key in the same message is joined by dots.
        std::string shown_path(root_.name);
        for (const std::string& part : path) shown_path += " " + part;
        fail(place_of(node.source()),
             Error{.kind = ErrorKind::ValueRejected,
                   .message = text::concat(
                       {"the key ", in_quotes(joined(path)), " in '", text::shown(file_), "'",
                        position_text(place_of(node.source()).line, place_of(node.source()).column),
                        " is ", toml_type_name(node.type()), ", but it names the command '",
                        text::shown(shown_path), "', which takes a table of settings"}),
                   .word = joined(path)});
      }
      path.pop_back();
    }
  }

  // The settings in the order of the file, or its first failure.
  std::variant<Configuration, Error> result() && {
    // Sorting has to come before check_conflicts, which takes a smaller index to mean an earlier
    // place in the file.
    std::ranges::sort(found_, {}, [](const Found& one) { return one.at; });
    // Conflicts are looked for only when every key and value was accepted, so a conflict never
    // hides another failure, even one further down.
    if (!failure_) check_conflicts();
    if (failure_) return std::move(failure_->second);
    std::vector<Configuration::Setting> settings;
    settings.reserve(found_.size());
    // Moves the settings out, which is why this method can be called only on an rvalue: the reader
    // is spent afterwards.
    for (Found& one : found_) settings.push_back(std::move(one.setting));
    return Configuration(std::string(file_), std::move(settings));
  }

 private:
  struct Found {
    Place at;
    Configuration::Setting setting;
    // Points into the command tree behind root_, as does `command`; neither is owned.
    const Arg* arg;
    const Command* command;
  };

  static std::string joined(const std::vector<std::string>& path, std::string_view last = {}) {
    std::string out;
    for (const std::string& part : path) {
      if (!out.empty()) out += '.';
      out += part;
    }
    if (!last.empty()) {
      if (!out.empty()) out += '.';
      out += last;
    }
    return out;
  }

  void fail(Place at, Error error) {
    if (!failure_ || at < failure_->first) failure_.emplace(at, std::move(error));
  }

  void setting(const Arg& arg, const toml::node& node, const std::vector<std::string>& path,
               std::string_view id, Place key_at, bool at_root) {
    const std::string key = joined(path, id);
    // Positionals cannot come from a file, and neither can the root's option that names the file,
    // which configuration_path takes from the command line. The key is at fault here, so its own
    // place is reported, not the value's.
    if (arg.is_positional() || (at_root && arg.id == root_.config_option)) {
      fail(key_at,
           Error{.kind = ErrorKind::UnexpectedArgument,
                 .message = text::concat({"the key ", in_quotes(key), " in '", text::shown(file_),
                                          "'", position_text(key_at.line, key_at.column),
                                          " names '", argument_label(arg),
                                          "', which cannot be set in a configuration file"}),
                 .word = key,
                 .arg = std::string(arg.id)});
      return;
    }
    const Place at = place_of(node.source());
    // Takes the node as a parameter because either the whole value or a single array element can
    // have the wrong type, and the message gives that node's position.
    const auto wrong_type = [&](const toml::node& value) {
      const Place where = place_of(value.source());
      fail(where,
           Error{.kind = ErrorKind::ValueRejected,
                 .message = text::concat({"the key ", in_quotes(key), " in '", text::shown(file_),
                                          "'", position_text(where.line, where.column), " is ",
                                          toml_type_name(value.type()), ", but '",
                                          argument_label(arg), "' takes ", takes(arg)}),
                 .word = key,
                 .arg = std::string(arg.id)});
    };
    // The recorded position is that of the value, not of the key. For an array it is where the
    // array begins.
    Configuration::Setting made{
        .path = path, .id = std::string(id), .line = at.line, .column = at.column};
    // One value as the word a command line would hold; false when refused.
    const auto take = [&](const toml::node& value) {
      // There is no conversion between types: the string "5" is refused for a whole number, and
      // the integer 5 for a string.
      if (value.type() != value_kind(arg)) {
        wrong_type(value);
        return false;
      }
      std::string word;
      if (const auto* flag = value.as_boolean()) {
        word = flag->get() ? "true" : "false";
      } else if (const auto* number = value.as_integer()) {
        // The word is rebuilt from the parsed number, so 0x10 in the file becomes "16", as a
        // decimal word on a command line.
        word = std::to_string(number->get());
      } else {
        // The pointer cannot be null: value_kind yields only boolean, integer or string, and the
        // first two are handled above.
        word = value.as_string()->get();
      }
      const Place where = place_of(value.source());
      if (auto refused = detail::refuse_file_word(
              arg, word, place_text(file_, key, where.line, where.column))) {
        fail(where, *std::move(refused));
        return false;
      }
      // Reached only by accepted words. If a later element is refused, `made` is dropped whole and
      // just the failure remains.
      made.words.push_back(std::move(word));
      return true;
    };
    if (!arg.is_list()) {
      if (!take(node)) return;
    } else {
      const toml::array* list = node.as_array();
      const std::size_t size = list == nullptr ? 0 : list->size();
      const std::size_t count = arg.value_count();
      // A list must be written as an array, even for one value. With two values per use, a
      // repeatable argument accepts sizes such as 2 and 4 but not 3, and one that is not
      // repeatable refuses 4. With one value per use, any size fits.
      if (list == nullptr ||
          (count > 1 && (size % count != 0 || (!arg.repeatable && size > count)))) {
        wrong_type(node);
        return;
      }
      if (size == 0) return;  // sets nothing
      for (const toml::node& value : *list) {
        if (!take(value)) return;
      }
    }
    found_.push_back(Found{.at = at, .setting = std::move(made), .arg = &arg, .command = nullptr});
    // check_conflicts compares these pointers, so two settings of one command must lead to the
    // same object in the tree.
    found_.back().command = command_at(path);
  }

  // The command `path` names under the root.
  [[nodiscard]] const Command* command_at(const std::vector<std::string>& path) const {
    // Each part of the path was matched to a subcommand before table pushed it, so every step
    // finds its command. An empty path gives the root.
    const Command* command = &root_;
    for (const std::string& name : path) {
      for (const Command& sub : command->subcommands) {
        if (sub.name == name) {
          command = &sub;
          break;
        }
      }
    }
    return command;
  }

  // A key that names neither an argument nor a subcommand of `command`; the
  // nearest key as its tip: among the command's visible options, flags and
  // subcommands, and the global ones of the commands above it.
  void unknown(const Command& command, const std::vector<std::string>& path, std::string_view name,
               Place at, std::span<const Command* const> above) {
    const std::string key = joined(path, name);
    Error failure{
        .kind = ErrorKind::UnexpectedArgument,
        .message = text::concat({"unknown key ", in_quotes(key), " in '", text::shown(file_), "'",
                                 position_text(at.line, at.column)}),
        .word = key};
    const text::Similarity similarity(name);
    std::string best;
    std::size_t distance = 0;
    // Similarity is measured on the bare name, but the full key is what gets suggested. Under
    // [live], "colr" can lead to the root's global "color", shown without the "live." prefix.
    const auto consider = [&](std::string_view candidate, std::string full) {
      const auto to = similarity.to(candidate);
      if (to && (best.empty() || *to < distance)) {
        best = std::move(full);
        distance = *to;
      }
    };
    // Leaves out what setting would refuse, so a tip never leads to a second failure of that sort,
    // and hidden arguments as well.
    const auto settable = [this](const Command& owner, const Arg& arg) {
      return !arg.is_positional() && !arg.hidden &&
             !(&owner == &root_ && arg.id == root_.config_option);
    };
    // The order decides ties: the command's own arguments, then its subcommands, then global
    // arguments from the root downwards.
    for (const Arg& arg : command.args) {
      if (settable(command, arg)) consider(arg.id, joined(path, arg.id));
    }
    for (const Command& sub : command.subcommands) {
      if (!sub.hidden) consider(sub.name, joined(path, sub.name));
    }
    for (std::size_t level = 0; level < above.size(); ++level) {
      // A key of above[level] is prefixed by the first `level` parts of the path: none for the
      // root at level 0, one for the command directly below it.
      const std::vector<std::string> outer(path.begin(),
                                           path.begin() + static_cast<std::ptrdiff_t>(level));
      for (const Arg& arg : above[level]->args) {
        if (arg.global && settable(*above[level], arg)) consider(arg.id, joined(outer, arg.id));
      }
    }
    if (!best.empty()) {
      failure.tip = text::concat({"a similar key exists: ", in_quotes(best)});
      failure.suggestion = best;
    }
    fail(at, std::move(failure));
  }

  // Whether the value a setting gives would count as given on a command
  // line: a flag set true, a count above 0, any other value.
  static bool sets_something(const Found& one) {
    if (one.arg->kind != ArgKind::flag) return true;
    // There is always a first word, since setting returns before recording an empty array. Counts
    // were rebuilt from integers, so zero is "0" however the file wrote it.
    const std::string& word = one.setting.words.front();
    return one.arg->counted ? word != "0" : word == "true";
  }

  // Two settings of one command that a command line could not give
  // together: the first pair in the order of the file.
  void check_conflicts() {
    // The pair whose later member comes first is reported. If settings 0 and 3 conflict and so do
    // 1 and 2, the pair 1 and 2 is named, because j reaches 2 before 3.
    for (std::size_t j = 0; j < found_.size(); ++j) {
      if (!sets_something(found_[j])) continue;
      for (std::size_t i = 0; i < j; ++i) {
        // Settings of different commands are not compared, even when one command lies within the
        // other.
        if (found_[i].command != found_[j].command || !sets_something(found_[i])) continue;
        const Arg& a = *found_[i].arg;
        const Arg& b = *found_[j].arg;
        if (!cannot_be_together(*found_[j].command, a, b)) continue;
        const auto where = [](const Found& one) {
          return text::concat(
              {in_quotes(one.setting.key()), position_text(one.setting.line, one.setting.column)});
        };
        // Placed at the later of the two settings, the point in the file where the conflict
        // arises. The message names the earlier one first.
        fail(found_[j].at,
             Error{.kind = ErrorKind::ConflictingArguments,
                   .message = text::concat({"the keys ", where(found_[i]), " and ",
                                            where(found_[j]), " in '", text::shown(file_),
                                            "' cannot both be set: '", argument_label(a),
                                            "' cannot be used with '", argument_label(b), "'"}),
                   .word = found_[j].setting.key(),
                   .arg = std::string(b.id)});
        return;
      }
    }
  }

  static bool cannot_be_together(const Command& command, const Arg& a, const Arg& b) {
    const auto names = [](const Arg& arg, std::string_view other) {
      return std::ranges::find(arg.conflicts, other) != arg.conflicts.end();
    };
    // It is enough for one of the two arguments to name the other.
    if (names(a, b.id) || names(b, a.id)) return true;
    // Otherwise they exclude each other when both belong to one group that does not allow several
    // members at once.
    return std::ranges::any_of(command.args.groups(), [&](const ArgGroup& group) {
      return !group.multiple && std::ranges::find(group.members, a.id) != group.members.end() &&
             std::ranges::find(group.members, b.id) != group.members.end();
    });
  }

  const Command& root_;
  std::string_view file_;
  std::vector<Found> found_;
  // Empty as long as nothing has been refused. The place is kept beside the error so that fail can
  // compare it with later ones.
  std::optional<std::pair<Place, Error>> failure_;
};

// The library's description of a syntax failure, begun in lower case,
// whole and safe on a terminal.
std::string described(std::string_view description) {
  std::string out = text::escaped(description, text::Escapes::message);
  // Changes only an ASCII capital at the front, because the text follows a colon in the message.
  // Any other first character stays.
  if (!out.empty() && out.front() >= 'A' && out.front() <= 'Z') {
    out.front() = static_cast<char>(out.front() - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::variant<Configuration, Error> configuration_from_text(const Command& root,
                                                           std::string_view file,
                                                           std::string_view text) {
  // The nodes belong to `parsed`, which must live until the walk is over. Settings and errors copy
  // their strings, so the result does not depend on it or on `text`.
  const toml::parse_result parsed = toml::parse(text, std::string_view(file));
  if (!parsed) {
    const toml::parse_error& error = parsed.error();
    const Place at = place_of(error.source());
    return Error{.kind = ErrorKind::BadValue,
                 .message = text::concat({"the configuration file '", text::shown(file),
                                          "' is not valid TOML", position_text(at.line, at.column),
                                          ": ", described(error.description())}),
                 .word = std::string(file)};
  }
  FileReader reader(root, file);
  // Starts empty for the root and is empty again when table returns.
  std::vector<std::string> path;
  reader.table(parsed.table(), root, path, {});
  return std::move(reader).result();
}

// `optional` excuses only a file that does not exist, which gives an empty Configuration. A file
// that exists but cannot be opened or read, or that holds invalid TOML, fails either way.
std::variant<Configuration, Error> read_configuration(const Command& root, std::string_view path,
                                                      bool optional, std::size_t limit) {
  auto content = read_regular_file(path, limit);
  if (const auto* refused = std::get_if<FileFailure>(&content)) {
    if (optional && refused->why == FileFailure::Why::cannot_open && refused->error == ENOENT) {
      return Configuration();
    }
    return Error{.kind = ErrorKind::BadValue,
                 .message = refused->message("configuration file"),
                 .word = std::string(path)};
  }
  return configuration_from_text(root, path, std::get<std::string>(content));
}

// An empty variable counts as unset. With relative "tool/config.toml", a base of "/cfg" gives
// "/cfg/tool/config.toml", and otherwise a home of "/home/u" gives
// "/home/u/.config/tool/config.toml". With neither, the result is an empty string, which the
// caller has to test for.
std::string default_configuration_path(const Environment& environment, std::string_view relative) {
  if (const std::string_view base = environment.find("XDG_CONFIG_HOME"); !base.empty()) {
    return text::concat({base, "/", relative});
  }
  if (const std::string_view home = environment.find("HOME"); !home.empty()) {
    return text::concat({home, "/.config/", relative});
  }
  return {};
}

// Gives the path named on the command line, or nullopt when the root declares no such option, when
// there are no arguments, or when the option was not given.
std::optional<std::string> configuration_path(const Command& root,
                                              std::span<const std::string> args) {
  if (root.config_option.empty() || args.empty()) return std::nullopt;
  const Arg* option = root.find_arg(root.config_option);
  if (option == nullptr) return std::nullopt;
  MatchSet matches;
  // Skips the program name; the check for empty `args` above makes this subspan valid.
  read_leniently(root, args.subspan(1), matches);
  const MatchView view = matches.view();
  // The view is indexed by position in root.args, so `option` must point into that array for the
  // subtraction to hold.
  const auto index = static_cast<std::size_t>(option - root.args.data());
  // Only a word the user gave counts. A default is not reported, so a caller can tell an explicit
  // choice from none.
  if (!view.valid() || view.source(index) != MatchSet::Source::given) return std::nullopt;
  return std::string(view.word(index));
}

}  // namespace cmdline
