// The canonical command line of a record: `to_argv`.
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

#include "conversion.hpp"
#include "shapes.hpp"
#include "walk.hpp"

namespace cmdline {

// ---- the canonical command line -------------------------------------------------------

namespace detail {

template <const auto& Def>
bool append_record(std::vector<std::string>& line, const record_of<Def>& record,
                   std::optional<Error>& refusal, bool named = true);

// Another program's command, as it was given: refused when the parser
// would read its name otherwise (as nothing, an option or a subcommand).
bool append_external(std::vector<std::string>& line, const Command& parent,
                     const External& external, std::optional<Error>& refusal);

// The record of subcommand `I` of `List`, chosen at `parent`.
template <const auto& List, std::size_t I, class Record>
bool append_alternative(std::vector<std::string>& line, const Command& parent, const Record& record,
                        std::optional<Error>& refusal) {
  if constexpr (std::is_same_v<Record, External>) {
    return append_external(line, parent, record, refusal);
  } else {
    return append_record<List.template def<I>()>(line, record, refusal);
  }
}

template <const auto& List, class Chosen>
bool append_choice(std::vector<std::string>& line, const Command& parent, const Chosen& chosen,
                   std::optional<Error>& refusal) {
  using Records = typename choice_of<Chosen>::type;
  if constexpr (!std::is_same_v<Records, Chosen>) {
    return !chosen || append_choice<List>(line, parent, *chosen, refusal);
  } else {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      bool written = true;
      const auto one = [&](auto at) {
        constexpr std::size_t i = decltype(at)::value;
        written = append_alternative<List, i>(line, parent, std::get<i>(chosen), refusal);
        return true;
      };
      (void)((chosen.index() == I && one(std::integral_constant<std::size_t, I>{})) || ...);
      return written;
    }
    (std::make_index_sequence<std::variant_size_v<Records>>{});
  }
}

template <const auto& Def>
bool append_record(std::vector<std::string>& line, const record_of<Def>& record,
                   std::optional<Error>& refusal, bool named) {
  ArgvLevel level(Def.node);
  each_item<Def>([&](auto at) {
    constexpr std::size_t k = decltype(at)::value;
    using Item = std::remove_cvref_t<decltype(item<Def, k>)>;
    if constexpr (is_bound<Item>) {
      field_shape<typename Item::member_type>::write(level, Def.node.args[position<Def, k>],
                                                     record.*(item<Def, k>.member));
    }
  });
  if (named) line.emplace_back(Def.node.name);
  if (!level.append_to(line, refusal)) return false;
  // The chosen subcommand, after this level's words.
  if constexpr (has_choice<Def>) {
    constexpr const auto& declared = item<Def, choice_index<Def>>;
    return append_choice<*declared.list>(line, Def.node, record.*(declared.member), refusal);
  } else {
    return true;
  }
}

}  // namespace detail

// The canonical command line of `value`, the record of the command `Root`
// (whose first word is `program`) or the record of a subcommand it chooses
// (its choice's variant), which parsing reads back into an equal record:
// flags only when set; options with a value, a default one included, as the
// single word `--name=VALUE`; absent optionals not at all. Positional words
// keep their order, after them come options and flags, then the trailing
// list. When a positional or trailing word begins with '-', options and
// flags come first, then `--`, then the other words. A record no command
// line gives (a text that is not UTF-8, an empty path, conflicting flags
// both set, an absent optional positional before a given one) gives the
// failure its command line would meet.
template <const auto& Root, class T, bool = checked<Root>>
std::variant<std::vector<std::string>, Error> to_argv(std::string_view program, const T& value) {
  std::vector<std::string> line{std::string(program)};
  std::optional<Error> refusal;
  bool written = false;
  if constexpr (std::is_same_v<T, record_of<Root>>) {
    written = detail::append_record<Root>(line, value, refusal, false);
  } else {
    written = detail::append_choice<*item<Root, choice_index<Root>>.list>(line, Root.node, value,
                                                                          refusal);
  }
  if (!written) return *std::move(refusal);
  return line;
}

}  // namespace cmdline
