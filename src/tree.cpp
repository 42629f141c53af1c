// Assembly of the quorl command tree from the per-command builders.
#include <utility>

#include "cli.hpp"
#include "grammar.hpp"

namespace quorl {

Command build_command_tree() {
  Command root{.name = program,
               .about = "Carrier quorl messaging for Claude Code",
               .version = version,
               .help_when_empty = true};
  add_commands(root);
  return root;
}

Command& add_commands(Command& command) {
  auto& subs = command.subcommands;
  subs.reserve(31);
  subs.push_back(grammar::setup());
  subs.push_back(grammar::poll());
  subs.push_back(grammar::send());
  subs.push_back(grammar::ring());
  subs.push_back(grammar::list());
  subs.push_back(grammar::whoami());
  subs.push_back(grammar::stop());
  subs.push_back(grammar::cleanup_session());
  subs.push_back(grammar::gsd_setup());
  subs.push_back(grammar::reboot());
  subs.push_back(grammar::signoff());
  subs.push_back(grammar::stash());
  subs.push_back(grammar::reply());
  subs.push_back(grammar::session_resume());
  subs.push_back(grammar::plugin_session_start());
  subs.push_back(grammar::sync_pull_async());
  subs.push_back(grammar::psyche_sync_setup());
  Command live = grammar::live();
  add_live_commands(live);
  subs.push_back(std::move(live));
  subs.push_back(grammar::new_alarm());
  subs.push_back(grammar::version_remind());
  subs.push_back(grammar::hook_subagent_start());
  subs.push_back(grammar::hook_subagent_stop());
  subs.push_back(grammar::list_working());
  subs.push_back(grammar::psyche_wrapper());
  subs.push_back(grammar::spine_wrapper());
  subs.push_back(grammar::touch_wrapper());
  subs.push_back(grammar::hook_check());
  subs.push_back(grammar::hook_idle());
  subs.push_back(grammar::hook_prompt());
  subs.push_back(grammar::doctor());
  subs.push_back(grammar::echo_commune());
  return command;
}

Command& add_live_commands(Command& command) {
  namespace live_group = grammar::live_group;
  auto& subs = command.subcommands;
  subs.reserve(15);
  subs.push_back(live_group::start());
  subs.push_back(live_group::stop());
  subs.push_back(live_group::list());
  subs.push_back(live_group::commune());
  subs.push_back(live_group::pulse_wait());
  subs.push_back(live_group::list_psyches());
  subs.push_back(live_group::psyche_download());
  subs.push_back(live_group::clear_psyche());
  subs.push_back(live_group::suppress_drift());
  subs.push_back(live_group::revive());
  subs.push_back(live_group::boot_spine());
  subs.push_back(live_group::signoff());
  subs.push_back(live_group::amend_signoff());
  subs.push_back(live_group::fork());
  subs.push_back(live_group::pick_spec());
  return command;
}

}  // namespace quorl
