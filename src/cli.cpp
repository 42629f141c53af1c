// Parsing entry, conversion of parse results into records, and the
// diagnostic form of records. Conversion and rendering are written once
// against each record's field list.
//
// The conversion reads a parse of this grammar by position: the chosen
// node's position is the variant's index, and field i is argument i, as the
// compile-time checks of grammar/tree.hpp guarantee. A MatchSet parsed
// against another tree is read by name and id instead, with the same rules.
#include "cli.hpp"

#include <array>
#include <memory>
#include <type_traits>
#include <utility>

#include "cmdline/parser.hpp"
#include "diagnostic.hpp"
#include "grammar/tree.hpp"

namespace quorl {

namespace {

using cmdline::MatchView;

// Why a conversion stopped: made into a ParseError only when it happens.
struct Halt {
  enum class Why : std::uint8_t { none, missing_argument, no_subcommand, unknown_subcommand };
  Why why = Why::none;
  std::string_view name{};  // the id missing, or the subcommand unknown

  explicit operator bool() const { return why != Why::none; }
};

ParseError error_of(const Halt& stop) {
  switch (stop.why) {
    case Halt::Why::missing_argument:
      return ParseError{
          .kind = ParseErrorKind::RequiredArgumentMissing,
          .message = "the following required argument was not provided: " + std::string(stop.name),
          .arg = std::string(stop.name)};
    case Halt::Why::unknown_subcommand:
      return ParseError{
          .kind = ParseErrorKind::UnknownCommand,
          .message = "the subcommand '" + std::string(stop.name) + "' wasn't recognized",
          .word = std::string(stop.name)};
    case Halt::Why::no_subcommand:
    case Halt::Why::none:
      break;
  }
  return ParseError{.kind = ParseErrorKind::CommandMissing,
                    .message = "a subcommand is required but one was not provided"};
}

// A value of its field's type from the word that gives it. A text is made
// in place of the empty one the record was made with.
inline void set_value(std::string& target, std::string_view word) {
  if (word.size() <= target.capacity()) {
    // Fits the string's own buffer: made without allocating, so it cannot throw.
    std::destroy_at(&target);
    std::construct_at(&target, word);
  } else {
    target.assign(word);
  }
}
template <class T>
void set_value(T& target, std::string_view word) {
  target = cmdline::traits_of<T>::read(word);
}

// Makes `target` hold alternative `index`, filled by `Fill{}(record, source)`.
template <class Variant, class Source, class Fill, std::size_t... I>
Halt emplace_alternative(Variant& target, std::size_t index, Source& source,
                         std::index_sequence<I...> /*unused*/) {
  using Filler = Halt (*)(Variant&, Source&);
  static constexpr std::array<Filler, sizeof...(I)> fillers = {[](Variant& variant, Source& from) {
    if constexpr (is_optional<Variant>::value) {
      return Fill{}(std::get<I>(variant.emplace(std::in_place_index<I>)), from);
    } else {
      return Fill{}(variant.template emplace<I>(), from);
    }
  }...};
  return fillers[index](target, source);
}

template <class Variant>
using alternatives = std::make_index_sequence<std::variant_size_v<typename std::conditional_t<
    is_optional<Variant>::value, Variant, std::optional<Variant>>::value_type>>;

// ---- this grammar's parses, by position ----------------------------------------

struct FillByPosition {
  template <class Record>
  Halt operator()(Record& record, const MatchView& level) const;
};

// Fills `target` (a variant, or an optional one) with the subcommand chosen
// at `level`.
template <class Variant>
Halt fill_by_position(Variant& target, const MatchView& level) {
  const std::uint16_t chosen = level.chosen();
  if (chosen == MatchSet::none) return Halt{.why = Halt::Why::no_subcommand};
  const MatchView child = level.child();
  return emplace_alternative<Variant, const MatchView, FillByPosition>(target, chosen, child,
                                                                       alternatives<Variant>{});
}

// Field `at` of a record from argument `at` of its command.
template <class T>
Halt set_by_position(T& target, const MatchView& level, std::size_t at, std::string_view id) {
  using Source = MatchSet::Source;
  const Source source = level.source(at);
  if constexpr (std::is_same_v<T, bool>) {
    target = source == Source::given;
  } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
    if (source != Source::absent) {
      const auto words = level.words(at);
      target.assign(words.begin(), words.end());
    }
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    if (source != Source::absent) target.emplace(level.word(at));
  } else if constexpr (is_optional<T>::value) {
    if (source != Source::absent) set_value(target.emplace(), level.word(at));
  } else {
    if (source == Source::absent) return Halt{.why = Halt::Why::missing_argument, .name = id};
    set_value(target, level.word(at));
  }
  return {};
}

template <class Record>
Halt FillByPosition::operator()(Record& record, const MatchView& level) const {
  Halt stop;
  std::size_t position = 0;
  std::apply(
      [&](const auto&... fields) {
        const auto one = [&](const auto& field) {
          auto& target = record.*field.member;
          if constexpr (is_variant<std::remove_cvref_t<decltype(target)>>::value) {
            stop = fill_by_position(target, level);
          } else {
            stop = set_by_position(target, level, position++, field.name);
          }
          return !stop;
        };
        (void)one;  // a record may have no fields
        (void)(one(fields) && ...);
      },
      Record::fields());
  return stop;
}

// ---- parses of another tree, by name and id -------------------------------------

template <class Variant, std::size_t... I>
constexpr std::size_t index_of(std::string_view name, std::index_sequence<I...> /*unused*/) {
  std::size_t index = sizeof...(I);
  (void)((name == std::variant_alternative_t<I, Variant>::command_name && (index = I, true)) ||
         ...);
  return index;
}

template <class Variant>
constexpr std::size_t index_of(std::string_view name) {
  return index_of<Variant>(name, std::make_index_sequence<std::variant_size_v<Variant>>{});
}

struct FillById {
  template <class Record>
  Halt operator()(Record& record, MatchSet& matches) const;
};

template <class Variant>
Halt fill_by_id(Variant& target, MatchSet& matches) {
  using Plain = typename std::conditional_t<is_optional<Variant>::value, Variant,
                                            std::optional<Variant>>::value_type;
  auto chosen = matches.take_subcommand();
  if (!chosen) return Halt{.why = Halt::Why::no_subcommand};
  const std::size_t index = index_of<Plain>(chosen->name);
  // The name lives in the definitions, which outlive the conversion.
  if (index == std::variant_size_v<Plain>) {
    return Halt{.why = Halt::Why::unknown_subcommand, .name = chosen->name};
  }
  return emplace_alternative<Variant, MatchSet, FillById>(target, index, chosen->matches,
                                                          alternatives<Variant>{});
}

template <class T>
Halt set_by_id(T& target, const MatchSet& matches, std::string_view id) {
  if constexpr (std::is_same_v<T, std::vector<std::string>>) {
    if (auto values = matches.get_many(id)) target = *std::move(values);
  } else if constexpr (is_optional<T>::value) {
    target = matches.get_one<typename T::value_type>(id);
  } else {
    auto value = matches.get_one<T>(id);
    if (!value) return Halt{.why = Halt::Why::missing_argument, .name = id};
    target = *std::move(value);
  }
  return {};
}

template <class Record>
Halt FillById::operator()(Record& record, MatchSet& matches) const {
  Halt stop;
  std::apply(
      [&](const auto&... fields) {
        const auto one = [&](const auto& field) {
          auto& target = record.*field.member;
          if constexpr (is_variant<std::remove_cvref_t<decltype(target)>>::value) {
            stop = fill_by_id(target, matches);
          } else {
            stop = set_by_id(target, matches, field.name);
          }
          return !stop;
        };
        (void)one;  // a record may have no fields
        (void)(one(fields) && ...);
      },
      Record::fields());
  return stop;
}

// ---- either --------------------------------------------------------------------

// Whether `matches` comes from this grammar at the level whose subcommands
// are `nodes`.
template <class Nodes>
bool parsed_here(const MatchSet& matches, const Nodes& nodes) {
  const MatchView level = matches.view();
  return level.valid() && level.command().subcommands.data() == nodes.list.data();
}

// Fills `target` with the subcommand chosen in `matches`, read by position
// when `matches` comes from this grammar's level `nodes`; takes it out.
template <class Variant, class Nodes>
Halt fill_chosen(Variant& target, MatchSet& matches, const Nodes& nodes) {
  if (!parsed_here(matches, nodes)) return fill_by_id(target, matches);
  const Halt stop = fill_by_position(target, matches.view());
  matches.drop_subcommand();
  return stop;
}

template <class Variant, class Nodes>
std::variant<Variant, ParseError> records_from_matches(MatchSet& matches, const Nodes& nodes) {
  std::optional<Variant> record;
  if (const Halt stop = fill_chosen(record, matches, nodes)) return error_of(stop);
  return *std::move(record);
}

// ---- diagnostic form -------------------------------------------------------------

template <class T>
void append_form(std::string& out, const T& value);

template <class Record>
void append_record(std::string& out, const Record& record) {
  out += Record::variant_name;
  std::apply(
      [&](const auto&... fields) {
        if constexpr (sizeof...(fields) > 0) {
          out += " { ";
          bool first = true;
          ((out += first ? "" : ", ", first = false, out += fields.name, out += ": ",
            append_form(out, record.*fields.member)),
           ...);
          out += " }";
        }
      },
      Record::fields());
}

template <class T>
void append_form(std::string& out, const T& value) {
  if constexpr (is_variant<T>::value) {
    std::visit([&](const auto& record) { append_record(out, record); }, value);
  } else {
    append_value(out, value);
  }
}

}  // namespace

CommandTree build_command_tree() { return CommandTree(grammar::root); }
Command add_commands(Command command) { return grammar::add_commands(command); }
Command add_live_commands(Command command) { return grammar::add_live_commands(command); }

bool is_command_name(std::string_view name) {
  const Command* found = grammar::root.find_subcommand(name);
  return found != nullptr && found->name == name;
}

std::variant<Commands, ParseError> commands_from_matches(MatchSet& matches) {
  return records_from_matches<Commands>(matches, grammar::top_level_commands);
}

std::variant<LiveCommands, ParseError> live_commands_from_matches(MatchSet& matches) {
  return records_from_matches<LiveCommands>(matches, grammar::live_commands);
}

namespace {

// A result that holds a Cli without a command. Made from a default-initialised
// Cli that ends here, so that no room for a record is zeroed first.
std::variant<Cli, ParseError> no_command() {
  Cli none;
  return {std::move(none)};
}

// Converts `matches` into the Cli that `result` holds, or makes it the failure.
void convert(std::variant<Cli, ParseError>& result, MatchSet& matches) {
  // Only a known name is converted; any other leaves the command absent.
  if (parsed_here(matches, grammar::top_level_commands)) {
    if (matches.view().chosen() == MatchSet::none) return;
  } else if (const auto name = matches.subcommand_name(); !name || !is_command_name(*name)) {
    return;
  }
  if (const Halt stop =
          fill_chosen(std::get<Cli>(result).command, matches, grammar::top_level_commands)) {
    result = error_of(stop);
  }
}

}  // namespace

std::variant<Cli, ParseError> cli_from_matches(MatchSet& matches) {
  std::variant<Cli, ParseError> result(std::in_place_type<Cli>);
  convert(result, matches);
  return result;
}

std::variant<Cli, ParseError> parse_command_line(const std::vector<std::string>& args) {
  // This call's tree: a root value over the constant nodes.
  constexpr CommandTree tree(grammar::root);
  std::variant<Cli, ParseError> result = no_command();
  MatchSet matches;
  if (auto failure = cmdline::parse_into(tree.root(), args, matches)) {
    result.emplace<ParseError>(std::move(*failure));
    return result;
  }
  convert(result, matches);
  if (auto* error = std::get_if<ParseError>(&result)) {
    cmdline::complete(*error, tree.root(),
                      cmdline::shown_program_name(args.empty() ? "" : args[0], tree.root().name));
  }
  return result;
}

std::string diagnostic_form(const Commands& command) {
  std::string out;
  append_form(out, command);
  return out;
}

std::string diagnostic_form(const LiveCommands& command) {
  std::string out;
  append_form(out, command);
  return out;
}

std::string diagnostic_form(const ParseError& error) {
  std::string out = "ParseError { kind: ";
  out += cmdline::kind_name(error.kind);
  out += ", message: ";
  cmdline::append_quoted(out, error.message);
  out += " }";
  return out;
}

}  // namespace quorl
