// The quorl command tree, assembled at compile time from the declarative
// blocks of each command group, and checked there: the grammar's
// conventions, and that every record's fields are its command's arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "cli.hpp"
#include "cmdline/validate.hpp"
#include "grammar/hooks.hpp"
#include "grammar/live.hpp"
#include "grammar/messaging.hpp"
#include "grammar/session.hpp"
#include "records.hpp"

namespace quorl::grammar {

using quorl::program;
using quorl::version;

// The subcommands of `live`, in declaration order.
inline constexpr auto live_commands = cmdline::subcommands({
    live_group::start,
    live_group::stop,
    live_group::list,
    live_group::commune,
    live_group::pulse_wait,
    live_group::list_psyches,
    live_group::psyche_download,
    live_group::clear_psyche,
    live_group::suppress_drift,
    live_group::revive,
    live_group::boot_spine,
    live_group::signoff,
    live_group::amend_signoff,
    live_group::fork,
    live_group::pick_spec,
});

// Replaces the subcommand list, so anything the command held there before is gone. The parameter
// is a copy, which leaves the `live` constant itself without these subcommands; only the returned
// value carries them.
constexpr Command add_live_commands(Command command) {
  command.subcommands = live_commands;
  return command;
}

// The top-level subcommands, in declaration order.
inline constexpr auto top_level_commands = cmdline::subcommands({
    setup,
    poll,
    send,
    ring,
    list,
    whoami,
    stop,
    cleanup_session,
    gsd_setup,
    reboot,
    signoff,
    stash,
    reply,
    session_resume,
    plugin_session_start,
    sync_pull_async,
    psyche_sync_setup,
    add_live_commands(live),
    new_alarm,
    version_remind,
    hook_subagent_start,
    hook_subagent_stop,
    list_working,
    psyche_wrapper,
    spine_wrapper,
    touch_wrapper,
    hook_check,
    hook_idle,
    hook_prompt,
    doctor,
    echo_commune,
});

// Assigns one list that already holds the completed `live` node, because `top_level_commands`
// passes `live` through `add_live_commands`. This single call therefore attaches both levels of
// the tree.
constexpr Command add_commands(Command command) {
  command.subcommands = top_level_commands;
  return command;
}

// `add_commands` changes nothing but the subcommand list, so the name set on the first line
// survives it and the other texts can be filled in afterwards.
constexpr Command build_root() {
  Command root{.name = program};
  root = add_commands(root);
  root.about = "Carrier quorl messaging for Claude Code";
  root.version = version;
  root.help_when_empty = true;
  return root;
}

// Being a constant, the tree can be walked by the static assertions at the end, so a mistake in
// the grammar stops the build.
inline constexpr Command root = build_root();

// ---- compile-time checks ------------------------------------------------------

inline constexpr cmdline::Conventions conventions{.long_name_from_id = true,
                                                  .value_name_from_id = true};

namespace checks {

// Whether an argument fills a field of type T: a value that is always there
// (required, defaulted, or a flag) gives a plain field, any other an
// optional one; a trailing list gives a list.
template <class T>
constexpr bool fills(const cmdline::Arg& arg) {
  using cmdline::ArgKind;
  // `bool` has to be singled out first: in the last branch it would be matched against positionals
  // and options, and no flag could ever fill it.
  if constexpr (std::is_same_v<T, bool>) {
    return arg.kind == ArgKind::flag;
  } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
    return arg.kind == ArgKind::trailing;
  } else if constexpr (is_optional<T>::value) {
    // The exact complement of the last branch. An option with default "500" always has a value, so
    // it is refused here and needs a plain field; without the default it needs the optional one.
    return (arg.kind == ArgKind::positional || arg.kind == ArgKind::option) &&
           arg.type == cmdline::value_type_of<typename T::value_type>::value && !arg.required &&
           !arg.has_default;
  } else {
    return (arg.kind == ArgKind::positional || arg.kind == ArgKind::option) &&
           arg.type == cmdline::value_type_of<T>::value && (arg.required || arg.has_default);
  }
}

using Path = cmdline::detail::CommandPath;

// Declared ahead because the two templates call each other: `record_matches` descends through this
// one into subcommands, and this one calls `record_matches` for each of them.
template <class Variant>
constexpr cmdline::Problem records_match(const cmdline::CommandList& nodes, const Path& path);

// Returns the first mistake found, or a problem that is still ok. The path is taken by value, so
// the name appended below stays local to this command and its descendants and never leaks into a
// sibling's message.
template <class Record>
constexpr cmdline::Problem record_matches(const Command& command, Path path) {
  path.names[path.size++] = command.name;
  cmdline::Problem problem;
  const auto mistake = [&](std::string_view what, std::string_view field) -> cmdline::Problem& {
    problem = cmdline::detail::at_command(path);
    problem << ", record " << Record::variant_name;
    if (!field.empty()) problem << ", field '" << field << "'";
    problem << ": " << what;
    return problem;
  };
  // Checked before the fields, since comparing them with another command's arguments would only
  // report follow-on differences.
  if (command.name != Record::command_name) return mistake("names another command", {});
  std::size_t position = 0;
  std::apply(
      [&](const auto&... fields) {
        const auto one = [&](const auto& field) {
          using T = std::remove_cvref_t<decltype(std::declval<Record>().*(field.member))>;
          // Keeps the first mistake: later fields are skipped and cannot overwrite it.
          if (!problem.ok()) return;
          if constexpr (is_variant<T>::value) {
            // A variant field uses up no argument position. As it demands an empty argument list,
            // a plain field beside it would find no argument, so a record cannot mix the two.
            if (!command.args.empty() || command.subcommands.empty()) {
              mistake("a field of subcommands belongs to a command of subcommands only",
                      field.name);
            } else {
              problem = records_match<T>(command.subcommands, path);
            }
          } else {
            // The bounds test comes first because the branches after it index `args[position]`.
            if (position >= command.args.size()) {
              mistake("the command has no argument in this position", field.name);
            } else if (command.args[position].id != field.name) {
              // Order counts, not just presence: fields `id, mode` against arguments `mode, id`
              // fail at position 0, even when both have the same type.
              mistake("the argument in this position has another id", field.name);
            } else if (!fills<T>(command.args[position])) {
              mistake("the argument does not fill a field of this type", field.name);
            }
            ++position;
          }
        };
        (void)one;  // a record may have no fields
        (one(fields), ...);
      },
      Record::fields());
  // Catches arguments left over: two fields against three arguments end with position 2, not 3.
  // After an earlier mistake the count means nothing, so it is not looked at.
  if (problem.ok() && position != command.args.size()) {
    mistake("the command has more arguments than the record has fields", {});
  }
  return problem;
}

// The i-th alternative of `Variant` is the record of the i-th node.
template <class Variant>
constexpr cmdline::Problem records_match(const cmdline::CommandList& nodes, const Path& path) {
  cmdline::Problem problem;
  // Must precede the expansion below, which indexes `nodes` once for every alternative of the
  // variant.
  if (nodes.size() != std::variant_size_v<Variant>) {
    problem = cmdline::detail::at_command(path);
    problem << ": its subcommands are not one for each record";
    return problem;
  }
  // The comma fold runs left to right. Testing `ok()` before each step stops at the first bad
  // record; otherwise a later good one would overwrite the mistake.
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((problem.ok()
          ? (void)(problem = record_matches<std::variant_alternative_t<I, Variant>>(nodes[I], path))
          : (void)0),
     ...);
  }
  (std::make_index_sequence<std::variant_size_v<Variant>>{});
  return problem;
}

}  // namespace checks

static_assert(cmdline::no_mistake<cmdline::validate(root, conventions)>());
// `Commands` needs one alternative per entry of `top_level_commands`, in the same order. The path
// starts with the program's name at size 1, so a mistake in `live start` is reported with three
// names.
static_assert(cmdline::no_mistake<checks::records_match<Commands>(
                  root.subcommands, checks::Path{.names = {program}, .size = 1})>());

}  // namespace quorl::grammar
