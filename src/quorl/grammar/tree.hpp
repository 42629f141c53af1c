// The quorl command tree, assembled at compile time from the declarative
// blocks of each command group, and checked there against the grammar's
// conventions; the checks of every grammar (records included) run wherever
// it is parsed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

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

constexpr Command add_live_commands(Command command) {
  command.subcommands = live_group::commands;
  return command;
}

// The top-level subcommands, in declaration order.
inline constexpr auto top_level_commands = cmdline::subcommands(
    setup, poll, send, ring, list, whoami, stop, cleanup_session, gsd_setup, reboot, signoff, stash,
    reply, session_resume, plugin_session_start, sync_pull_async, psyche_sync_setup, live,
    new_alarm, version_remind, hook_subagent_start, hook_subagent_stop, list_working,
    psyche_wrapper, spine_wrapper, touch_wrapper, hook_check, hook_idle, hook_prompt, doctor,
    echo_commune);

constexpr Command add_commands(Command command) {
  command.subcommands = top_level_commands;
  return command;
}

inline constexpr CommandOf root{
    record<Cli>,
    {.name = program,
     .about = "Carrier quorl messaging for Claude Code",
     .version = version,
     .help_when_empty = true},
    cmdline::choice(&Cli::command, top_level_commands),
};

// The grammar's own conventions, on top of the checks every grammar gets
// wherever it is parsed.
inline constexpr cmdline::Conventions conventions{.long_name_from_id = true,
                                                  .value_name_from_id = true};

static_assert(cmdline::no_mistake<cmdline::validate(root, conventions)>());

}  // namespace quorl::grammar
