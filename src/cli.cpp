// Parsing entry, conversion of parse results into records, and the
// diagnostic form of records. Conversion and rendering are written once
// against each record's field list.
#include "cli.hpp"

#include <array>
#include <type_traits>
#include <utility>

#include "cmdline/parser.hpp"
#include "diagnostic.hpp"

namespace quorl {

namespace {

ParseError missing_argument(std::string_view id) {
  return ParseError{
      .kind = ParseErrorKind::RequiredArgumentMissing,
      .message = "the following required argument was not provided: " + std::string(id)};
}

template <class Variant>
std::optional<ParseError> fill_variant(Variant& target, MatchSet& matches);

// Fills one field from `matches`; returns a failure for a missing value.
template <class T>
std::optional<ParseError> fill(T& target, std::string_view id, MatchSet& matches) {
  if constexpr (is_variant<T>::value) {
    return fill_variant(target, matches);
  } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
    if (auto values = matches.get_many(id)) target = *std::move(values);
  } else if constexpr (is_optional<T>::value) {
    target = matches.get_one<typename T::value_type>(id);
  } else {
    auto value = matches.get_one<T>(id);
    if (!value) return missing_argument(id);
    target = *std::move(value);
  }
  return std::nullopt;
}

// Fills the fields of `record` in declaration order; stops at the first failure.
template <class Record>
std::optional<ParseError> fill_record(Record& record, MatchSet& matches) {
  std::optional<ParseError> failure;
  std::apply(
      [&](const auto&... fields) {
        (void)((failure = fill(record.*fields.member, fields.name, matches), !failure) && ...);
      },
      Record::fields());
  return failure;
}

// Position of the alternative whose command name is `name`, or the variant's size.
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

// Makes `target` hold alternative `index` and fills its fields.
template <class Variant, std::size_t... I>
std::optional<ParseError> fill_alternative(Variant& target, std::size_t index, MatchSet& matches,
                                           std::index_sequence<I...> /*unused*/) {
  using Filler = std::optional<ParseError> (*)(Variant&, MatchSet&);
  static constexpr std::array<Filler, sizeof...(I)> fillers = {[](Variant& variant, MatchSet& set) {
    return fill_record(variant.template emplace<I>(), set);
  }...};
  return fillers[index](target, matches);
}

template <class Variant>
std::optional<ParseError> fill_chosen(Variant& target, std::size_t index, MatchSet& matches) {
  return fill_alternative(target, index, matches,
                          std::make_index_sequence<std::variant_size_v<Variant>>{});
}

template <class Variant>
std::optional<ParseError> fill_variant(Variant& target, MatchSet& matches) {
  auto chosen = matches.take_subcommand();
  if (!chosen) {
    return ParseError{.kind = ParseErrorKind::CommandMissing,
                      .message = "a subcommand is required but one was not provided"};
  }
  const std::size_t index = index_of<Variant>(chosen->name);
  if (index == std::variant_size_v<Variant>) {
    return ParseError{
        .kind = ParseErrorKind::UnknownCommand,
        .message = "the subcommand '" + std::string(chosen->name) + "' wasn't recognized"};
  }
  return fill_chosen(target, index, chosen->matches);
}

template <class Variant>
std::variant<Variant, ParseError> records_from_matches(MatchSet& matches) {
  Variant record;
  if (auto failure = fill_variant(record, matches)) return *std::move(failure);
  return record;
}

// ---- diagnostic form ----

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

bool is_command_name(std::string_view name) {
  return index_of<Commands>(name) != std::variant_size_v<Commands>;
}

std::variant<Commands, ParseError> commands_from_matches(MatchSet& matches) {
  return records_from_matches<Commands>(matches);
}

std::variant<LiveCommands, ParseError> live_commands_from_matches(MatchSet& matches) {
  return records_from_matches<LiveCommands>(matches);
}

std::variant<Cli, ParseError> cli_from_matches(MatchSet& matches) {
  // Only a known name is converted; any other leaves the command absent.
  const auto name = matches.subcommand_name();
  const std::size_t index = name ? index_of<Commands>(*name) : std::variant_size_v<Commands>;
  if (index == std::variant_size_v<Commands>) return Cli{};
  auto chosen = matches.take_subcommand();
  std::variant<Cli, ParseError> result(std::in_place_type<Cli>);
  auto& command = std::get<Cli>(result).command.emplace();
  if (auto failure = fill_chosen(command, index, chosen->matches)) result = *std::move(failure);
  return result;
}

std::variant<Cli, ParseError> parse_command_line(const std::vector<std::string>& args) {
  const CommandTree tree = build_command_tree();
  auto parsed = cmdline::parse(tree.root(), args);
  if (auto* error = std::get_if<ParseError>(&parsed)) return std::move(*error);
  auto cli = cli_from_matches(std::get<MatchSet>(parsed));
  if (auto* error = std::get_if<ParseError>(&cli)) {
    const CommandTree fresh = build_command_tree();
    const std::string_view bin = args.empty() ? std::string_view{} : cmdline::program_name(args[0]);
    cmdline::complete(*error, fresh.root(), bin.empty() ? fresh.root().name : bin);
  }
  return cli;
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
  append_quoted(out, error.message);
  out += " }";
  return out;
}

}  // namespace quorl
