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
// list is an array; an absent optional value is null.
//
// A failure as JSON:
//
//   {"error":{"kind":"UnknownCommand","message":"unrecognized subcommand 'x'",
//    "tip":null,"word":"x","arg":null,"suggestion":null,
//    "usage":"quorl [COMMAND]","path":"quorl"}}
//
// with the facts of `cmdline::Error` (null when it has none).
//
// Strings are UTF-8. Every character a message would escape (controls,
// invisible and default-ignorable characters, combining marks) is written
// as a \u escape, so the JSON is safe to show on a terminal and parses back
// to the same text; a byte that is not UTF-8 (in a path, or in the word of a
// failure) is written as U+FFFD. Records and failures are one line each.
//
// The description of the tree validates against the JSON Schema
// `schema/cmdline-description.schema.json` (installed as
// share/quorl/cmdline-description.schema.json).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "../cmdline/define/definition.hpp"
#include "../cmdline/define/values.hpp"
#include "../cmdline/fail/error.hpp"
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

// Whether `Record` has fields other than its choice of subcommand.
template <class Record>
constexpr bool has_own_fields() {
  bool own = false;
  cmdline::each_field<Record>([&own](const auto& field) {
    own = own || !cmdline::is_choice<cmdline::field_type<decltype(field)>>::value;
  });
  return own;
}

// Walks a record and its chosen subcommands' records: the path of their
// command names, and the members of `global` and of `args`.
class RecordWriter {
 public:
  std::vector<std::string_view> path;
  std::string global;  // "id":value,... of the root's own fields
  std::string args;    // the same for the records below the root

  // The root record: its own fields go to `global`.
  template <class Record>
  void root(const Record& record) {
    fields(record, global);
  }
  // A chosen subcommand's record: its name, then its fields to `args`.
  template <class Record>
  void record(const Record& record) {
    path.push_back(Record::command_name);
    fields(record, args);
  }
  // Another program's command: its name, and its words as `words`.
  void record(const cmdline::External& record) {
    path.push_back(record.name);
    external = true;
    if (!args.empty()) args += ',';
    args += "\"words\":";
    Value{args}.list(record.words);
  }
  // No subcommand chosen: the path ends here.
  void absent() {}
  bool external = false;  // the chosen command is another program's

 private:
  // One value: the visitor of `cmdline::field_shape<T>::visit`.
  struct Value {
    std::string& out;
    void flag(bool value) const { out += value ? "true" : "false"; }
    void absent() const { out += "null"; }
    template <class T>
    void value(const T& value) const {
      append_value(out, value);
    }
    template <class T>
    void some(const T& value) const {
      append_value(out, value);
    }
    template <class T>
    void list(const std::vector<T>& values) const {
      out += '[';
      for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0) out += ',';
        append_value(out, values[i]);
      }
      out += ']';
    }
  };

  template <class Record>
  void fields(const Record& record, std::string& out) {
    // This level's values first, then the chosen subcommand's record.
    cmdline::each_field<Record>([&](const auto& field) {
      using T = cmdline::field_type<decltype(field)>;
      if constexpr (!cmdline::is_choice<T>::value) {
        if (!out.empty()) out += ',';
        append_string(out, field.name);
        out += ':';
        cmdline::field_shape<T>::visit(record.*field.member, Value{out});
      }
    });
    cmdline::each_field<Record>([&](const auto& field) {
      using T = cmdline::field_type<decltype(field)>;
      if constexpr (cmdline::is_choice<T>::value) {
        cmdline::field_shape<T>::visit(record.*field.member, *this);
      }
    });
  }
};

// `external` is null for a grammar in which no command is another program's.
std::string envelope(const std::vector<std::string_view>& path, const std::string* global,
                     const std::string& args, const bool* external);

// Whether a record, or a choice of records, may hold another program's
// command below it.
template <class T>
constexpr bool may_be_external() {
  if constexpr (cmdline::is_choice<T>::value) {
    return cmdline::ends_with_external<typename cmdline::detail::choice_of<T>::type>;
  } else {
    bool external = false;
    cmdline::each_field<T>([&external](const auto& field) {
      using F = cmdline::field_type<decltype(field)>;
      if constexpr (cmdline::is_choice<F>::value) external = external || may_be_external<F>();
    });
    return external;
  }
}

}  // namespace json_detail

// The record JSON of `value`: the root's record of a parse (such as
// `quorl::Cli`), or the choice of subcommand it holds (such as
// `quorl::Commands`), on one line. See the top of this file.
template <class T>
std::string record_json(const T& value) {
  json_detail::RecordWriter writer;
  constexpr bool external = json_detail::may_be_external<T>();
  if constexpr (cmdline::is_choice<T>::value) {
    cmdline::field_shape<T>::visit(value, writer);
    return json_detail::envelope(writer.path, nullptr, writer.args,
                                 external ? &writer.external : nullptr);
  } else {
    writer.root(value);
    constexpr bool global = json_detail::has_own_fields<T>();
    return json_detail::envelope(writer.path, global ? &writer.global : nullptr, writer.args,
                                 external ? &writer.external : nullptr);
  }
}

}  // namespace docs
