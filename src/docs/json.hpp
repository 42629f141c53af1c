// The command line for machines: a description of a command tree as JSON,
// the JSON Schema of the record each command yields, records and failures
// as JSON. Written once against the engine's definitions and its walk over
// records, so any grammar gets them.
//
// A record as JSON, for any grammar:
//
//   {"command":["live","stop"],"args":{"id":null,"all":true}}
//
// `command` is the path of subcommand names from the root (canonical names,
// never aliases); `args` holds the fields of the chosen command's record, and
// of any intermediate command's record, by argument id; the fields of the
// root's record other than its choice of subcommand go under `global` (a key
// present only when the root's record has such fields). A flag is true or
// false; a value whose type's traits have `number(value)` is a JSON number;
// any other value is its word as a string (`cmdline::append_word`); a trailing
// list is an array; an absent optional value is null. A program that reads
// a configuration file adds `sources` (given `cmdline::value_sources`):
// where each argument's value came from, by id, unless from the command
// line, `{"initial_branch":"config","color":"default"}`.
//
// A failure as JSON:
//
//   {"error":{"kind":"UnknownCommand","message":"unrecognized subcommand 'x'",
//    "tip":null,"word":"x","arg":null,"suggestion":null,
//    "usage":"quorl [COMMAND]","path":"quorl"}}
//
// with the facts of `cmdline::Error` (null when it has none).
//
// Strings are UTF-8, escaped once by JSON's rules. Every character a
// message would escape (controls, invisible and default-ignorable
// characters, combining marks) is written as a \u escape, so the JSON is
// safe to show on a terminal and parses back to the same text. A record
// holds no byte that is not UTF-8: `record_json` gives the failure of such a
// value instead; in a failure, such a byte is written as U+FFFD. Records and
// failures are one line each.
//
// The description of the tree validates against the JSON Schema
// `schema/cmdline-description.schema.json` (installed as
// share/quorl/cmdline-description.schema.json).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "../cmdline/define/definition.hpp"
#include "../cmdline/define/values.hpp"
#include "../cmdline/fail/error.hpp"
#include "../cmdline/read/matches.hpp"
#include "../cmdline/record/record.hpp"

namespace docs {

// The description of the tree under `root`, as JSON (indented by two
// spaces): the program and its version, then every command in tree order
// (the root first, each command before its subcommands, hidden ones
// included) with its path, about text, aliases, usage line, settings,
// subcommands and arguments, and the JSON Schema of the record it yields
// (null for a command that yields none, such as one whose subcommand is
// required).
std::string description(const cmdline::Command& root);

// The JSON Schema (draft 2020-12, indented by two spaces) of the record JSON
// of the command reached from `root` by the subcommand names `path` ({} for
// the root itself); "null" when the path names no command, or one that
// yields no record.
std::string record_schema(const cmdline::Command& root, const std::vector<std::string_view>& path);

// A failure as one line of JSON.
std::string error_json(const cmdline::Error& error);

// The entry of `description(*help.root)`'s `commands` of the command whose
// help the failure `help` (HelpRequested or HelpWhenEmpty) is, on one line;
// `program` is the program's name its path begins with. The built-in `help`
// subcommand, which the description does not list, has an entry of the same
// form, with no record schema. Empty for any other failure.
std::string help_json(const cmdline::Error& help, std::string_view program);

// ---- records ---------------------------------------------------------------------

namespace json_detail {

// `text` as a JSON string, quotes included; see the top of this file.
void append_string(std::string& out, std::string_view text);
void append_number(std::string& out, std::int64_t value);
void append_number(std::string& out, std::uint64_t value);

// A value of any field's value type.
template <class T>
void append_value(std::string& out, const T& value) {
  if constexpr (cmdline::is_numeric<T>) {
    const auto number = cmdline::value_traits<T>::number(value);
    using Number = std::remove_cvref_t<decltype(number)>;
    static_assert(std::is_integral_v<Number> && !std::is_same_v<Number, bool>,
                  "value_traits<T>::number(value) must give a whole number");
    if constexpr (std::is_signed_v<Number>) {
      append_number(out, static_cast<std::int64_t>(number));
    } else {
      append_number(out, static_cast<std::uint64_t>(number));
    }
  } else {
    std::string word;
    cmdline::append_word(word, value);
    append_string(out, word);
  }
}

// Walks a record and its chosen subcommands' records: the path of their
// command names, and the members of `global` and of `args`. A value whose
// word is not UTF-8 cannot be written: the first one found is `failure`.
class RecordWriter {
 public:
  // Writes the records of the tree under `root`, reached as `program`.
  RecordWriter(const cmdline::Command& root, std::string_view program)
      : nodes_{&root}, path_text_(program) {}

  std::vector<std::string_view> path;
  std::string global;     // "id":value,... of the root's own members
  std::string args;       // the same for the records below the root
  bool external = false;  // the chosen command is another program's
  std::optional<cmdline::Error> failure;

  // The root record: its own members go to `global`.
  template <const auto& Def>
  void root(const cmdline::record_of<Def>& record) {
    fields<Def>(record, global);
  }
  // The record chosen among the subcommands of `List`; nothing when none was.
  template <const auto& List, class Chosen>
  void choice(const Chosen& chosen) {
    using Records = typename cmdline::detail::choice_of<Chosen>::type;
    if constexpr (!std::is_same_v<Records, Chosen>) {
      if (chosen) choice<List>(*chosen);
    } else {
      [&]<std::size_t... I>(std::index_sequence<I...>) {
        (void)((chosen.index() == I && (one<List, I>(std::get<I>(chosen)), true)) || ...);
      }
      (std::make_index_sequence<std::variant_size_v<Records>>{});
    }
  }

 private:
  // One value of the argument `arg`: the visitor of `cmdline::field_shape<T>::visit`.
  struct Value {
    RecordWriter& writer;
    const cmdline::Arg& arg;
    std::string& out;
    void flag(bool value) const { out += value ? "true" : "false"; }
    void absent() const { out += "null"; }
    template <class T>
    void value(const T& value) const {
      if constexpr (cmdline::is_numeric<T>) {
        append_value(out, value);
      } else {
        std::string word;
        cmdline::append_word(word, value);
        writer.append_word(out, word, arg);
      }
    }
    template <class T>
    void some(const T& value) const {
      this->value(value);
    }
    template <class T>
    void list(const std::vector<T>& values) const {
      out += '[';
      for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0) out += ',';
        value(values[i]);
      }
      out += ']';
    }
  };

  template <const auto& List, std::size_t I, class Record>
  void one(const Record& record) {
    if constexpr (std::is_same_v<Record, cmdline::External>) {
      // Another program's command: its name, and its words as `words`.
      path.push_back(record.name);
      external = true;
      check_word(record.name, external_name());
      if (!args.empty()) args += ',';
      args += "\"words\":[";
      for (std::size_t i = 0; i < record.words.size(); ++i) {
        if (i != 0) args += ',';
        append_word(args, record.words[i], external_words());
      }
      args += ']';
    } else {
      constexpr const auto& def = List.template def<I>();
      path.push_back(def.node.name);
      nodes_.push_back(&def.node);
      path_text_ += ' ';
      path_text_ += def.node.name;
      fields<def>(record, args);
    }
  }

  template <const auto& Def>
  void fields(const cmdline::record_of<Def>& record, std::string& out) {
    // This level's values first, then the chosen subcommand's record.
    cmdline::each_item<Def>([&](auto at) {
      constexpr std::size_t k = decltype(at)::value;
      constexpr const auto& declared = cmdline::item<Def, k>;
      using Item = std::remove_cvref_t<decltype(declared)>;
      if constexpr (cmdline::is_bound<Item>) {
        const cmdline::Arg& arg = Def.node.args[cmdline::position<Def, k>];
        if (!out.empty()) out += ',';
        append_string(out, arg.id);
        out += ':';
        cmdline::field_shape<typename Item::member_type>::visit(record.*(declared.member),
                                                                Value{*this, arg, out});
      }
    });
    if constexpr (cmdline::has_choice<Def>) {
      constexpr const auto& declared = cmdline::item<Def, cmdline::choice_index<Def>>;
      choice<*declared.list>(record.*(declared.member));
    }
  }

  // `word` of the argument `arg` as a JSON string; for a word that is not
  // UTF-8, the failure.
  void append_word(std::string& out, std::string_view word, const cmdline::Arg& arg) {
    if (check_word(word, arg)) append_string(out, word);
  }
  // Whether `word` is UTF-8; if not, the failure, when it is the first.
  bool check_word(std::string_view word, const cmdline::Arg& arg);
  // How failures name another program's command and its words.
  static const cmdline::Arg& external_name();
  static const cmdline::Arg& external_words();

  std::vector<const cmdline::Command*> nodes_;  // the chain of commands written
  std::string path_text_;                       // how the deepest one is reached
};

// `external` is null for a grammar in which no command is another program's;
// `sources` null for a record without them.
std::string envelope(const std::vector<std::string_view>& path, const std::string* global,
                     const std::string& args, const bool* external,
                     const std::string* sources = nullptr);

// `"id":"origin",...` for the sources not on the command line.
std::string sources_members(std::span<const cmdline::ValueSource> sources);

// Whether the command `Def`, or one below it, may hold another program's
// command.
template <const auto& Def>
constexpr bool may_be_external() {
  if constexpr (!cmdline::has_choice<Def>) {
    return false;
  } else {
    using Item = std::remove_cvref_t<decltype(cmdline::item<Def, cmdline::choice_index<Def>>)>;
    using Records = typename cmdline::detail::choice_of<typename Item::member_type>::type;
    constexpr const auto& list = *cmdline::item<Def, cmdline::choice_index<Def>>.list;
    return cmdline::ends_with_external<Records> || []<std::size_t... I>(std::index_sequence<I...>) {
      return (may_be_external<list.template def<I>()>() || ...);
    }
    (std::make_index_sequence<std::remove_cvref_t<decltype(list)>::count>{});
  }
}

}  // namespace json_detail

namespace json_detail {

template <const auto& Root, class T>
std::variant<std::string, cmdline::Error> record_line(const T& value, std::string_view program,
                                                      const std::string* sources) {
  RecordWriter writer(Root.node, program);
  constexpr bool external = may_be_external<Root>();
  const std::string* global = nullptr;
  if constexpr (std::is_same_v<T, cmdline::record_of<Root>>) {
    writer.root<Root>(value);
    if constexpr (std::remove_cvref_t<decltype(Root)>::argument_count > 0) global = &writer.global;
  } else {
    writer.choice<*cmdline::item<Root, cmdline::choice_index<Root>>.list>(value);
  }
  if (writer.failure) return *std::move(writer.failure);
  return envelope(writer.path, global, writer.args, external ? &writer.external : nullptr, sources);
}

}  // namespace json_detail

// The record JSON of `value`, the record of the grammar `Root` (such as
// `quorl::Cli`) or the choice of subcommand it holds (such as
// `quorl::Commands`), on one line; see the top of this file. A value no JSON
// string can carry (a path or another program's word that is not UTF-8)
// gives the failure the same word would meet where text is required,
// completed against its command as reached by `program` (the program's
// name as shown).
template <const auto& Root, class T, bool = cmdline::checked<Root>>
std::variant<std::string, cmdline::Error> record_json(const T& value,
                                                      std::string_view program = Root.node.name) {
  return json_detail::record_line<Root>(value, program, nullptr);
}

// The same with `sources`, `cmdline::value_sources` of the parse the record
// was made from: the record ends with where each value not given on the
// command line came from.
template <const auto& Root, class T, bool = cmdline::checked<Root>>
std::variant<std::string, cmdline::Error> record_json(
    const T& value, std::string_view program, std::span<const cmdline::ValueSource> sources) {
  const std::string members = json_detail::sources_members(sources);
  return json_detail::record_line<Root>(value, program, &members);
}

}  // namespace docs
