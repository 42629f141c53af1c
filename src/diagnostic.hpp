// The diagnostic form of single field values, as used inside record
// renderings: texts quoted and escaped, optionals as None / Some(..), lists
// in brackets. Each value type's form comes from its traits.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cmdline/values.hpp"

namespace quorl {

template <class T>
void append_value(std::string& out, const T& value) {
  cmdline::traits_of<T>::append_form(out, value);
}

template <class T>
void append_value(std::string& out, const std::optional<T>& value) {
  if (!value) {
    out += "None";
    return;
  }
  out += "Some(";
  append_value(out, *value);
  out += ')';
}

inline void append_value(std::string& out, const std::vector<std::string>& values) {
  cmdline::list_traits::append_form(out, values);
}

// The diagnostic form of one value.
template <class T>
std::string value_form(const T& value) {
  std::string out;
  append_value(out, value);
  return out;
}

}  // namespace quorl
