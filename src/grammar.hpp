// Builders of the quorl command tree: one function per command, each a
// declarative block that lists the command's texts and arguments in
// declaration order. Arguments live in static arrays, so building a tree
// copies no text.
#pragma once

#include "cmdline/definition.hpp"

namespace quorl::grammar {

using cmdline::Arg;
using cmdline::Command;
using cmdline::flag;
using cmdline::option;
using cmdline::positional;
using cmdline::trailing;
inline constexpr auto u64 = cmdline::ValueType::u64;
inline constexpr auto u32 = cmdline::ValueType::u32;
inline constexpr auto path = cmdline::ValueType::path;

// Messaging
Command setup();
Command poll();
Command send();
Command ring();
Command list();
Command whoami();
Command stop();
Command reply();
Command list_working();

// Session and maintenance
Command cleanup_session();
Command gsd_setup();
Command reboot();
Command signoff();
Command stash();
Command session_resume();
Command plugin_session_start();
Command sync_pull_async();
Command psyche_sync_setup();
Command new_alarm();
Command version_remind();
Command doctor();

// Hook handlers and wrapper entry points
Command hook_subagent_start();
Command hook_subagent_stop();
Command psyche_wrapper();
Command spine_wrapper();
Command touch_wrapper();
Command hook_check();
Command hook_idle();
Command hook_prompt();
Command echo_commune();

// The live group: `live` itself, without subcommands, and its fifteen subcommands.
Command live();
namespace live_group {
Command start();
Command stop();
Command list();
Command commune();
Command pulse_wait();
Command list_psyches();
Command psyche_download();
Command clear_psyche();
Command suppress_drift();
Command revive();
Command boot_spine();
Command signoff();
Command amend_signoff();
Command fork();
Command pick_spec();
}  // namespace live_group

}  // namespace quorl::grammar
