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

#include "cmdline/record/record.hpp"
#include "cmdline/define/validate.hpp"
#include "quorl/grammar/hooks.hpp"
#include "quorl/grammar/live.hpp"
#include "quorl/grammar/messaging.hpp"
#include "quorl/grammar/session.hpp"
#include "quorl/program.hpp"
#include "quorl/records.hpp"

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

constexpr Command add_commands(Command command) {
  command.subcommands = top_level_commands;
  return command;
}

constexpr Command build_root() {
  Command root{.name = program};
  root = add_commands(root);
  root.about = "Carrier quorl messaging for Claude Code";
  root.version = version;
  root.help_when_empty = true;
  return root;
}

inline constexpr Command root = build_root();

// ---- compile-time checks ------------------------------------------------------

inline constexpr cmdline::Conventions conventions{.long_name_from_id = true,
                                                  .value_name_from_id = true};

static_assert(cmdline::no_mistake<cmdline::validate(root, conventions)>());
static_assert(cmdline::no_mistake<cmdline::check_record<Cli>(root)>());

}  // namespace quorl::grammar
