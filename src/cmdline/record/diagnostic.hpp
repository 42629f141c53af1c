// The diagnostic form of records: `Stop { id: None, all: true }`.
// Part of <quorl/cmdline/record/record.hpp>, which includes it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "shapes.hpp"
#include "walk.hpp"

namespace cmdline {

// ---- the diagnostic form -----------------------------------------------------------

// The one-line form of records, values, lists and absent values: `Stop { id:
// None, all: true }`, `Some("myid")`, `["a", "b"]`.
class FormWriter {
 public:
  explicit FormWriter(std::string& out) : out_(out) {}

  void flag(bool value) { out_ += value ? "true" : "false"; }
  void absent() { out_ += "None"; }
  template <class T>
  void value(const T& value) {
    append_form(out_, value);
  }
  template <class T>
  void some(const T& value) {
    out_ += "Some(";
    this->value(value);
    out_ += ')';
  }
  template <class T>
  void list(const std::vector<T>& values) {
    out_ += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i != 0) out_ += ", ";
      value(values[i]);
    }
    out_ += ']';
  }
  // The record of the command `Def`.
  template <const auto& Def>
  void record(const record_of<Def>& record) {
    out_ += record_name<record_of<Def>>;
    bool first = true;
    each_item<Def>([&](auto at) {
      constexpr std::size_t k = decltype(at)::value;
      constexpr const auto& declared = item<Def, k>;
      using Item = std::remove_cvref_t<decltype(declared)>;
      if constexpr (is_bound<Item> || is_choice_item<Item>) {
        out_ += first ? " { " : ", ";
        first = false;
        if constexpr (is_bound<Item>) {
          out_ += Def.node.args[position<Def, k>].id;
          out_ += ": ";
          field_shape<typename Item::member_type>::visit(record.*(declared.member), *this);
        } else {
          out_ += "command: ";
          choice<*declared.list>(record.*(declared.member));
        }
      }
    });
    if (!first) out_ += " }";
  }
  // The record chosen among the subcommands of `List`; None when none was.
  template <const auto& List, class Chosen>
  void choice(const Chosen& chosen) {
    using Records = typename detail::choice_of<Chosen>::type;
    if constexpr (!std::is_same_v<Records, Chosen>) {
      if (chosen) {
        choice<List>(*chosen);
      } else {
        absent();
      }
    } else {
      [&]<std::size_t... I>(std::index_sequence<I...>) {
        (void)((chosen.index() == I && (one<List, I>(std::get<I>(chosen)), true)) || ...);
      }
      (std::make_index_sequence<std::variant_size_v<Records>>{});
    }
  }

 private:
  template <const auto& List, std::size_t I, class Record>
  void one(const Record& record) {
    if constexpr (std::is_same_v<Record, External>) {
      out_ += "External { name: ";
      value(record.name);
      out_ += ", words: ";
      list(record.words);
      out_ += " }";
    } else {
      this->record<List.template def<I>()>(record);
    }
  }

  std::string& out_;
};

// The diagnostic form of `value`: the record of the command `Def`, or the
// record it chooses (its choice's variant).
template <const auto& Def, class T>
std::string diagnostic_form(const T& value) {
  std::string out;
  FormWriter writer(out);
  if constexpr (std::is_same_v<T, record_of<Def>>) {
    writer.record<Def>(value);
  } else {
    writer.choice<*item<Def, choice_index<Def>>.list>(value);
  }
  return out;
}

// The diagnostic form of a value of a member's type other than a record.
template <class T>
std::string diagnostic_form(const T& value) {
  std::string out;
  FormWriter writer(out);
  field_shape<T>::visit(value, writer);
  return out;
}

}  // namespace cmdline
