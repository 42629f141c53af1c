// Conversion: a record filled from a parse, and the parse into records.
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

#include "../read/configuration.hpp"
#include "../read/parser.hpp"
#include "checks.hpp"
#include "shapes.hpp"
#include "walk.hpp"

namespace cmdline {

// ---- conversion --------------------------------------------------------------------

template <const auto& Def, class Source>
ConversionStop fill_record(record_of<Def>& record, const Source& source);

namespace detail {

// The default `word`, read as the value type `Tag` reads it, as the
// grammar is compiled.
template <class Tag>
consteval value_of<Tag> read_default(std::string_view word) {
  value_of<Tag> value{};
  if (!value_traits<Tag>::parse(word, value)) throw "a default its type does not read";  // NOLINT
  return value;
}

// Whether the member of argument `I` of `Def`, of type T read as `Tag`, a
// value that is always there, takes a default its type reads as the
// grammar is compiled (a number, an enumeration, a duration): then a
// conversion copies it rather than reading the word.
template <const auto& Def, std::size_t I, class T, class Tag>
concept default_at_compile_time =
    !std::is_same_v<T, bool> && !is_optional<T>::value && !is_choice<T>::value &&
    std::is_same_v<value_of<Tag>, T> && std::is_trivially_copyable_v<T> && requires {
  typename std::bool_constant<(read_default<Tag>(Def.arguments[I].default_value), true)>;
};

template <const auto& Def, std::size_t I, class Tag>
inline constexpr value_of<Tag> default_of = read_default<Tag>(Def.arguments[I].default_value);

// Makes the target at `into` hold alternative `I` of the records of `List`
// (ending with `External` when `WithExternal`; in a `std::optional` when
// `Optional`), the record of subcommand `I` filled from `from`, its level;
// or the last, another program's command, from `from`, the level that
// chose it. Named by the list and the place alone, not by the variant, so
// that a list of many commands does not make names as long as it is, one
// for each command.
template <const auto& List, std::size_t I, bool Optional, bool WithExternal, class Source>
ConversionStop fill_alternative(void* into, const Source& from) {
  using Records = typename std::remove_cvref_t<decltype(List)>::template records<WithExternal>;
  using Target = std::conditional_t<Optional, std::optional<Records>, Records>;
  Target& target = *static_cast<Target*>(into);
  auto& record = [&target]() -> auto& {
    if constexpr (Optional) {
      return std::get<I>(target.emplace(std::in_place_index<I>));
    } else {
      return target.template emplace<I>();
    }
  }
  ();
  if constexpr (std::is_same_v<std::remove_cvref_t<decltype(record)>, External>) {
    // Its words are the command's that chose it.
    const auto words = from.view.external_words();
    record.name = words.front();
    record.words.assign(words.begin() + 1, words.end());
    return ConversionStop{};
  } else {
    return fill_record<List.template def<I>()>(record, from);
  }
}

// Makes `target` hold alternative `index` of `Variant`, by the filler of
// that alternative.
template <const auto& List, class Target, class Variant, class Source, std::size_t... I>
ConversionStop emplace_record(Target& target, std::size_t index, const Source& source,
                              std::index_sequence<I...> /*unused*/) {
  constexpr bool optional = !std::is_same_v<Target, Variant>;
  constexpr bool external = ends_with_external<Variant>;
  static_assert(
      std::is_same_v<Variant,
                     typename std::remove_cvref_t<decltype(List)>::template records<external>>);
  using Filler = ConversionStop (*)(void*, const Source&);
  static constexpr Filler fillers[] = {&fill_alternative<List, I, optional, external, Source>...};
  return fillers[index](&target, source);
}

}  // namespace detail

// Fills `target` (a variant of records, or an optional one) with the
// record of the subcommand of `List` chosen at `source`. An optional one is
// left absent when none was chosen, or one that is not among its records.
template <const auto& List, class Target, class Source>
ConversionStop fill_choice(Target& target, const Source& source) {
  using Records = typename detail::choice_of<Target>::type;
  constexpr bool optional = !std::is_same_v<Records, Target>;
  constexpr auto all = std::make_index_sequence<std::variant_size_v<Records>>{};
  const MatchView& view = source.view;
  const std::uint16_t chosen = view.chosen();
  if (chosen == MatchSet::none) {
    if constexpr (optional) return {};
    return {.why = ConversionStop::Why::no_subcommand};
  }
  if (chosen == MatchSet::external) {
    if constexpr (ends_with_external<Records>) {
      return detail::emplace_record<List, Target, Records>(target, std::variant_size_v<Records> - 1,
                                                           source, all);
    }
    if constexpr (optional) return {};
    return {.why = ConversionStop::Why::unknown_subcommand, .name = view.external_words().front()};
  }
  if (chosen == MatchSet::unknown) {
    // Read from another tree, whose subcommand this list lacks.
    if constexpr (optional) return {};
    return {.why = ConversionStop::Why::unknown_subcommand, .name = view.unknown_name()};
  }
  return detail::emplace_record<List, Target, Records>(target, chosen, source.child(), all);
}

// Fills `record`, the record of the command `Def`, from the level `source`:
// each member from its argument, the choice of subcommand from the one
// chosen there.
template <const auto& Def, class Source>
ConversionStop fill_record(record_of<Def>& record, const Source& source) {
  ConversionStop stop;
  each_item<Def>([&](auto at) {
    constexpr std::size_t k = decltype(at)::value;
    constexpr const auto& declared = item<Def, k>;
    using Item = std::remove_cvref_t<decltype(declared)>;
    if constexpr (is_bound<Item>) {
      constexpr std::size_t index = position<Def, k>;
      using Member = typename Item::member_type;
      using Tag = typename Item::tag_type;
      if constexpr (detail::default_at_compile_time<Def, index, Member, Tag>) {
        stop = field_shape<Member>::template fill<Tag>(record.*(declared.member), source, index,
                                                       Def.arguments[index].id,
                                                       &detail::default_of<Def, index, Tag>);
      } else {
        stop = field_shape<Member>::template fill<Tag>(record.*(declared.member), source, index,
                                                       Def.arguments[index].id);
      }
    } else if constexpr (is_choice_item<Item>) {
      stop = fill_choice<*declared.list>(record.*(declared.member), source);
    }
    return !stop;
  });
  return stop;
}

namespace detail {

// `Target` from the level `view`, read for the command `Def`.
template <const auto& Def, class Target>
ConversionStop fill_level(Target& target, const MatchView& view) {
  if constexpr (std::is_same_v<Target, record_of<Def>>) {
    return fill_record<Def>(target, ByPosition{view});
  } else {
    return fill_choice<*item<Def, choice_index<Def>>.list>(target, ByPosition{view});
  }
}

// The same from a level read for another tree, as `Def`'s would hold it.
template <const auto& Def, class Target>
[[gnu::cold, gnu::noinline]] ConversionStop fill_by_id(Target& target, const MatchView& view) {
  const MatchSet read = view.read_as(Def.node);
  return fill_level<Def>(target, read.view());
}

}  // namespace detail

// Fills `target`, the record of the command `Def` or the choice of
// subcommand it holds, from `view`: by position when `view` was read for
// that command, else (a tree built at run time) as the parse of `Def`'s
// would hold it, its arguments matched by id.
template <const auto& Def, class Target>
ConversionStop fill_from(Target& target, const MatchView& view) {
  if (!same_command(view.command(), Def.node)) return detail::fill_by_id<Def>(target, view);
  return detail::fill_level<Def>(target, view);
}

// ---- parsing into records ----------------------------------------------------------------

// Reads `args` (element 0 is the program name) against the grammar declared
// at `Root`, checked at compile time; as `parse(const Command&, ...)` does.
template <const auto& Root, bool = checked<Root>>
std::variant<MatchSet, Error> parse(std::span<const std::string> args,
                                    const Environment& environment) {
  return parse(Root.node, args, environment);
}
template <const auto& Root, bool = checked<Root>>
std::variant<MatchSet, Error> parse(std::span<const std::string> args) {
  return parse(Root.node, args);
}
template <const auto& Root, bool = checked<Root>>
std::variant<MatchSet, Error> parse(std::span<const std::string> args,
                                    const Environment& environment,
                                    const Configuration& configuration) {
  return parse(Root.node, args, environment, configuration);
}

// A grammar declared with its records is parsed as `parse<root>(...)`, which
// checks it.
template <class Record, class... Items>
void parse(const CommandOf<Record, Items...>& /*root*/, std::span<const std::string> /*args*/,
           const Environment& /*environment*/ = {}) {
  static_assert(sizeof(Record) == 0,
                "a grammar declared with its records is parsed as cmdline::parse<root>(args, "
                "environment), which checks it at compile time");
}
template <class Record, class... Items>
void parse(const CommandOf<Record, Items...>& /*root*/, std::span<const std::string> /*args*/,
           const Environment& /*environment*/, const Configuration& /*configuration*/) {
  static_assert(sizeof(Record) == 0,
                "a grammar declared with its records is parsed as cmdline::parse<root>(args, "
                "environment, configuration), which checks it at compile time");
}

// What a parse into a record gives: the record, or the failure. It is the
// `std::variant` of the two (`std::get`, `std::get_if`, `std::visit` and
// `index()` work on it as on the variant), made where it is returned: the
// record is filled in place and never moved. (Moving a record that holds
// the variant of many commands makes the compiler write a move of each of
// them.)
template <class Record>
class Parsed : public std::variant<Record, Error> {
 public:
  using std::variant<Record, Error>::variant;

  // The record, filled by `fill(record)`; the failure it stops at, if any.
  template <class Fill>
  Parsed(detail::filled_by /*tag*/, Fill&& fill)
      : std::variant<Record, Error>(std::in_place_index<0>) {
    if (const ConversionStop stop = fill(std::get<0>(*this))) {
      this->template emplace<1>(conversion_error(stop));
    }
  }
};

// The record of the command line `matches` holds, a parse of the grammar
// `Root`.
template <const auto& Root, bool = checked<Root>>
Parsed<record_of<Root>> to_record(const MatchSet& matches) {
  return {detail::filled_by{}, [&matches](record_of<Root>& record) {
            // A MatchSet no parse made holds no level to read.
            const MatchView view = matches.view();
            return view.valid() ? fill_from<Root>(record, view)
                                : ConversionStop{.why = ConversionStop::Why::no_subcommand};
          }};
}

// Parses `args` into the record of `Root`: `parse<Root>`, then `to_record<Root>`.
template <const auto& Root, bool = checked<Root>>
Parsed<record_of<Root>> parse_record(std::span<const std::string> args,
                                     const Environment& environment = {}) {
  auto parsed = parse(Root.node, args, environment);
  if (auto* error = std::get_if<Error>(&parsed)) return std::move(*error);
  return to_record<Root>(std::get<MatchSet>(parsed));
}
// The same, with what a configuration file says (configuration.hpp).
template <const auto& Root, bool = checked<Root>>
Parsed<record_of<Root>> parse_record(std::span<const std::string> args,
                                     const Environment& environment,
                                     const Configuration& configuration) {
  auto parsed = parse(Root.node, args, environment, configuration);
  if (auto* error = std::get_if<Error>(&parsed)) return std::move(*error);
  return to_record<Root>(std::get<MatchSet>(parsed));
}

// Takes the subcommand chosen in `matches` (read for the command `Def`) out,
// as a record of the variant of `Def`'s choice.
template <const auto& Def, bool = checked<Def>>
auto take_choice(MatchSet& matches) {
  using Variant = typename detail::choice_of<
      typename std::remove_cvref_t<decltype(item<Def, choice_index<Def>>)>::member_type>::type;
  return Parsed<Variant>(detail::filled_by{}, [&matches](Variant& chosen) {
    const MatchView view = matches.view();
    if (!view.valid()) return ConversionStop{.why = ConversionStop::Why::no_subcommand};
    const ConversionStop stop = fill_from<Def>(chosen, view);
    matches.drop_subcommand();
    return stop;
  });
}

}  // namespace cmdline
