// Assembly of the quorl command tree from the per-command builders.
#include "cli.hpp"
#include "grammar.hpp"

namespace quorl {

// The body runs once root_ and nodes_ are both constructed, so filling nodes_ here does not depend
// on which of them is declared first.
CommandTree::CommandTree()
    : root_{.name = program,
            .about = "Carrier quorl messaging for Claude Code",
            .version = version,
            .help_when_empty = true} {
  add_commands(root_, nodes_);
}

// The returned temporary initialises the caller's object directly, so the tree is neither copied
// nor moved on the way out.
CommandTree build_command_tree() { return CommandTree{}; }

// Each slot number is the index of the matching record in Commands: CleanupSession is alternative
// 7, so its command goes in top[7]. A new command needs the same position in both places.
Command& add_commands(Command& command, CommandNodes& nodes) {
  auto& top = nodes.top;
  top[0] = grammar::setup();
  top[1] = grammar::poll();
  top[2] = grammar::send();
  top[3] = grammar::ring();
  top[4] = grammar::list();
  top[5] = grammar::whoami();
  top[6] = grammar::stop();
  top[7] = grammar::cleanup_session();
  top[8] = grammar::gsd_setup();
  top[9] = grammar::reboot();
  top[10] = grammar::signoff();
  top[11] = grammar::stash();
  top[12] = grammar::reply();
  top[13] = grammar::session_resume();
  top[14] = grammar::plugin_session_start();
  top[15] = grammar::sync_pull_async();
  top[16] = grammar::psyche_sync_setup();
  top[17] = grammar::live();
  // Has to follow the assignment to top[17], which would otherwise overwrite the subcommands
  // attached here.
  add_live_commands(top[17], nodes.live);
  top[18] = grammar::new_alarm();
  top[19] = grammar::version_remind();
  top[20] = grammar::hook_subagent_start();
  top[21] = grammar::hook_subagent_stop();
  top[22] = grammar::list_working();
  top[23] = grammar::psyche_wrapper();
  top[24] = grammar::spine_wrapper();
  top[25] = grammar::touch_wrapper();
  top[26] = grammar::hook_check();
  top[27] = grammar::hook_idle();
  top[28] = grammar::hook_prompt();
  top[29] = grammar::doctor();
  top[30] = grammar::echo_commune();
  // Linked last, when slots 0 to 30 are filled and the live group already has its own subcommands.
  command.subcommands = top;
  return command;
}

// The span has a fixed extent, the number of alternatives in LiveCommands (15), so an array of
// another size is rejected at compile time. Slots 0 to 14 follow that variant's order:
// SuppressDrift is alternative 8 and its command is nodes[8].
Command& add_live_commands(Command& command,
                           std::span<Command, std::variant_size_v<LiveCommands>> nodes) {
  namespace live_group = grammar::live_group;
  nodes[0] = live_group::start();
  nodes[1] = live_group::stop();
  nodes[2] = live_group::list();
  nodes[3] = live_group::commune();
  nodes[4] = live_group::pulse_wait();
  nodes[5] = live_group::list_psyches();
  nodes[6] = live_group::psyche_download();
  nodes[7] = live_group::clear_psyche();
  nodes[8] = live_group::suppress_drift();
  nodes[9] = live_group::revive();
  nodes[10] = live_group::boot_spine();
  nodes[11] = live_group::signoff();
  nodes[12] = live_group::amend_signoff();
  nodes[13] = live_group::fork();
  nodes[14] = live_group::pick_spec();
  command.subcommands = nodes;
  return command;
}

}  // namespace quorl
