// The live group: lifecycle of live agents, their psyche state and the
// agent picker. `live` itself takes no arguments; add_live_commands appends
// the subcommands below.
#include "grammar.hpp"

namespace quorl::grammar {

// Returns the group with no subcommands of its own. The completion code offers nested words and
// `help` just for a command whose subcommand list is non-empty, so the subcommands have to be
// appended before completion scripts are generated.
Command live() {
  return Command{.name = "live",
                 .about = "Live agent subcommands",
                 .help_when_empty = true,
                 .subcommand_required = true};
}

namespace live_group {

// quorl::grammar has its own stop(), list() and signoff() with the same signature. The nested
// namespace keeps the builders here from being second definitions of those functions.
Command start() {
  // Static storage keeps the array alive after the return, so a Command that merely refers to it
  // stays usable; a plain local array would be gone by then. The same holds for the other local
  // args arrays below.
  static constexpr Arg args[] = {
      positional("id", "ID").make_required(),
      option("period", "--period", "PERIOD", u64),
      flag("pulse_psyche", "--pulse-psyche")
          .with_help(
              "260523-648: when set, routine cadence wakes (PULSE_TRIGGER) invoke the Psyche LLM "
              "resume turn. When unset (default), cadence wakes fire only the echo-commune gate"),
  };
  return Command{.name = "start", .about = "Start a live agent", .args = args};
}

Command stop() {
  // The id is not marked required, so `live stop --all` fits the grammar without naming an agent.
  static constexpr Arg args[] = {
      positional("id", "ID"),
      flag("all", "--all"),
  };
  return Command{.name = "stop", .about = "Stop a live agent or all live agents", .args = args};
}

Command list() {
  // conflicts_with() names the other argument by its id `all`, not by the spelling `--all`, so
  // renaming that id means changing both places. `--here` and `--verbose` declare no conflict and
  // can be combined with either filter.
  static constexpr Arg args[] = {
      flag("all", "--all").with_help("Include offline live agents alongside online ones"),
      flag("offline", "--offline")
          .with_help("Show only offline live agents (mutually exclusive with --all)")
          .conflicts_with("all"),
      flag("here", "--here")
          .with_help("Filter live agents by current-cwd repo-name overlap (project_history)"),
      flag("verbose", "--verbose")
          .with_help(
              "Show full per-agent info.json dump and pending count. Default emits one terse "
              "`{TAG}:{id}` line per agent"),
  };
  // The first sentence has to make sense alone: summary() in docs/completion.cpp cuts at the first
  // full stop followed by a space, which leaves `List live agents` as the completion description.
  return Command{
      .name = "list",
      .about =
          "List live agents. Default emits one terse line per agent (TAG:id). Pass --verbose for "
          "the full info.json dump and pending counts. Use --all to include offline, --offline "
          "for offline-only, --here to filter by current repo",
      .args = args};
}

Command commune() {
  static constexpr Arg args[] = {
      positional("self_id", "SELF_ID"),
  };
  return Command{.name = "commune",
                 .about = "Send a communal update (reads message body from stdin)",
                 .args = args};
}

Command pulse_wait() {
  static constexpr Arg args[] = {
      positional("seconds", "SECONDS", u64).make_required(),
  };
  return Command{.name = "pulse-wait", .about = "Wait for a pulse", .args = args};
}

Command list_psyches() { return Command{.name = "list-psyches", .about = "List psyche processes"}; }

// `psyche-download` and `clear-psyche` take the same optional id.
constexpr Arg psyche_state_args[] = {
    positional("self_id", "SELF_ID"),
};

Command psyche_download() {
  return Command{
      .name = "psyche-download", .about = "Download psyche state", .args = psyche_state_args};
}

Command clear_psyche() {
  return Command{.name = "clear-psyche", .about = "Clear psyche state", .args = psyche_state_args};
}

Command suppress_drift() {
  // Both halves of the key are required because a marker belongs to one (self_id, project) pair.
  // They are told apart by place alone, self_id first.
  static constexpr Arg args[] = {
      positional("self_id", "SELF_ID").make_required(),
      positional("project", "PROJECT").make_required(),
  };
  return Command{
      .name = "suppress-drift",
      .about =
          "Write a per-(self_id, project) drift suppression marker so future psyche-download "
          "invocations skip the same-project drift directive (D-09 \"Don't ask again\" option)",
      .args = args};
}

Command revive() {
  // Same ids, spellings and types as in start(). A change to `--period` or `--pulse-psyche` there
  // has to be repeated here and in fork().
  static constexpr Arg args[] = {
      positional("id", "ID").make_required(),
      option("period", "--period", "PERIOD", u64),
      flag("pulse_psyche", "--pulse-psyche").with_help("260523-648: see LiveCommands::Start"),
  };
  return Command{.name = "revive", .about = "Revive a live agent", .args = args};
}

Command boot_spine() {
  static constexpr Arg args[] = {
      positional("id", "ID").make_required(),
  };
  return Command{.name = "boot-spine", .about = "Start the Spine supervisor", .args = args};
}

Command signoff() {
  // has_psyche is a second positional, not a flag, so it is given by its place after the id. The
  // message has two spellings, and the completion code lists `-m` and `--message` as separate
  // entries.
  static constexpr Arg args[] = {
      positional("id", "ID").make_required(),
      positional("has_psyche", "HAS_PSYCHE"),
      option("message", "--message", "MESSAGE")
          .with_short('m')
          .with_help("Optional final commune message bundled with signoff"),
  };
  return Command{.name = "signoff", .about = "Graceful signoff with INIT_SIGNOFF", .args = args};
}

Command amend_signoff() {
  // The trailing argument takes the words that remain after self_id, so it has to stay last in the
  // array.
  static constexpr Arg args[] = {
      positional("self_id", "SELF_ID").make_required(),
      trailing("message", "MESSAGE"),
  };
  return Command{.name = "amend-signoff",
                 .about = "Amend Psyche context after signoff with additional notes",
                 .args = args};
}

Command fork() {
  // Both ids are bare words, so the array order decides their roles: in `live fork a b`, `a` is
  // the source and `b` the new agent.
  static constexpr Arg args[] = {
      positional("src", "SRC")
          .make_required()
          .with_help("Source agent ID — must have an existing context file in psyches/tracked/"),
      positional("new_id", "NEW_ID")
          .make_required()
          .with_help("New agent ID — must not already have an quorlery perch"),
      option("period", "--period", "PERIOD", u64),
      flag("pulse_psyche", "--pulse-psyche").with_help("260523-648: see LiveCommands::Start"),
  };
  return Command{
      .name = "fork",
      .about =
          "Fork an existing live agent's psyche state to a new ID and start it. Copies {src}.md "
          "and {src}-memformat.xml from psyche_dir, then runs `live start <new_id>`. Both ids are "
          "validated against id_validate regex",
      .args = args};
}

Command pick_spec() {
  // An option with a value rather than a flag, because one argument both selects the `resolve`
  // output and supplies the name to look up.
  static constexpr Arg args[] = {
      option("resolve", "--resolve", "RESOLVE")
          .with_help(
              "Resolve a user-typed agent name against project + quorlery state. When set, output "
              "kind is \"resolve\" instead of auto/pick/prompt-new"),
  };
  return Command{
      .name = "pick-spec",
      .about =
          "Build an AskUserQuestion-ready JSON spec for /vrm:live no-arg picker. Without "
          "--resolve, emits an `auto`/`pick`/`prompt-new` spec based on project-local repo "
          "history. With --resolve <name>, emits a `resolve` spec describing cross-repo "
          "collision state for that name",
      .args = args};
}

}  // namespace live_group

}  // namespace quorl::grammar
