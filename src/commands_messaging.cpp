// Messaging commands: perches, polling, sending and ringing.
#include "grammar.hpp"

namespace quorl::grammar {

Command setup() {
  // An omitted mode reads as `listen`. poll() declares the same default, and the two have to
  // change together if `setup a` and `poll a` are to go on meaning the same mode.
  static constexpr Arg args[] = {
      positional("id", "ID").make_required(),
      positional("mode", "MODE").with_default("listen"),
  };
  return Command{.name = "setup", .about = "Register a perch (listener inbox)", .args = args};
}

Command poll() {
  // Units differ between the two numeric options: `--timeout` is in milliseconds,
  // `--pulse-interval` in seconds. The default for the timeout is written as text, `"500"`,
  // although the option is typed u64. `--pulse-interval`, `--session-id` and `--parent` have no
  // default, so leaving them out stays distinguishable from giving a value. With `--parent p`, the
  // id `a` lands under `quorlery/p/nested/a/`.
  static constexpr Arg args[] = {
      positional("id", "ID").make_required(),
      positional("mode", "MODE").with_default("listen"),
      flag("setup", "--setup"),
      flag("live", "--live"),
      flag("psyche", "--psyche"),
      option("timeout", "--timeout", "TIMEOUT", u64)
          .with_default("500")
          .with_help("TCP accept timeout in milliseconds (default: 500)"),
      option("session_id", "--session-id", "SESSION_ID")
          .with_help("Use this session ID instead of generating one (accepts Claude Code UUID)"),
      option("pulse_interval", "--pulse-interval", "PULSE_INTERVAL", u64)
          .with_help(
              "Pulse interval in seconds. Emit PULSE_TRIGGER and exit after this many seconds "
              "with no message"),
      option("parent", "--parent", "PARENT")
          .with_help(
              "Phase 25.4 D-01/D-02: explicit parent id for nested perch-path composition. When "
              "set, perch-path writes (info.json, ready, status, inbox/) land under "
              "`quorlery/<parent>/nested/<id>/`. When omitted, behavior is unchanged (flat). "
              "Passed by the Psyche wrapper at `src/live/wrapper/mod::poll_psyche`. See "
              "`.planning/phases/25.4-.../25.4-CONTEXT.md` (D-02, D-04)"),
      flag("once", "--once")
          .with_help(
              "Exit after delivering one event (legacy one-shot mode for Bash fallback callers). "
              "Default behavior is stream mode (long-running, one <EVENT> line per delivery)"),
  };
  return Command{.name = "poll", .about = "Poll for incoming messages", .args = args};
}

Command send() {
  // An alias is a second word for the same command. In the completion scripts `deliver` becomes
  // another key of the `send` branch, so its arguments complete alike, but it is not offered as a
  // word of its own.
  static constexpr std::string_view aliases[] = {"deliver"};
  // The sender is optional and comes second by place, so giving it requires the target first.
  // `--reply-to` is what replaces the hidden `reply` command below.
  static constexpr Arg args[] = {
      positional("target", "TARGET").make_required(),
      positional("from", "FROM"),
      option("reply_to", "--reply-to", "REPLY_TO").with_help("Reply to a sender"),
      flag("deferred", "--deferred")
          .with_help(
              "Deferred delivery: spool only, no TCP wake. Hooks deliver on natural cadence"),
  };
  return Command{.name = "send",
                 .about = "Send a message to a target perch (fire-and-forget)",
                 .aliases = aliases,
                 .args = args};
}

Command ring() {
  static constexpr std::string_view aliases[] = {"ask"};
  // Takes the same two positionals as send() but neither `--reply-to` nor `--deferred`: ring waits
  // for an answer, while a deferred message is only spooled and wakes nobody.
  static constexpr Arg args[] = {
      positional("target", "TARGET").make_required(),
      positional("from", "FROM"),
  };
  return Command{.name = "ring",
                 .about = "Send a message and wait for reply (alias: ask)",
                 .aliases = aliases,
                 .args = args};
}

Command list() {
  // The flags mirror those of live_group::list() by id and spelling, with the help worded for
  // perches. `conflicts_with` is declared on `--offline` alone and refers to the id `all`.
  static constexpr Arg args[] = {
      flag("all", "--all").with_help("Include offline perches alongside online ones"),
      flag("offline", "--offline")
          .with_help("Show only offline perches (mutually exclusive with --all)")
          .conflicts_with("all"),
      flag("here", "--here")
          .with_help("Filter perches by current-cwd repo-name overlap (project_history)"),
      flag("verbose", "--verbose")
          .with_help(
              "Show full per-agent info.json dump and pending count. Default emits one terse "
              "`{TAG}:{id}` line per agent"),
  };
  // In the completion scripts this shrinks to `List active perches`. The dots inside
  // `info.json.project_history` would not end a sentence there, since no space follows them.
  return Command{
      .name = "list",
      .about =
          "List active perches. Default emits one terse line per agent (TAG:id). Pass --verbose "
          "for the full info.json dump and pending counts. Use --all to include offline, "
          "--offline for offline-only, --here to filter by current repo (matched via "
          "info.json.project_history overlap)",
      .args = args};
}

Command whoami() {
  return Command{.name = "whoami", .about = "Identify which active perch belongs to this session"};
}

Command stop() {
  // With `--all` there is no perch to name, so the id is left optional.
  static constexpr Arg args[] = {
      positional("id", "ID"),
      flag("all", "--all"),
  };
  return Command{.name = "stop", .about = "Stop a perch or all perches", .args = args};
}

// Kept for older callers; not listed in help.
Command reply() {
  // Only the sender is required. The order is the sender to answer first, then the caller's own
  // id.
  static constexpr Arg args[] = {
      positional("sender", "SENDER").make_required(),
      positional("my_id", "MY_ID"),
  };
  // `hidden` also keeps the command out of the completion scripts: the code that lists subcommands
  // and the code that builds their branches both skip it.
  return Command{.name = "reply",
                 .about = "Deprecated: use `send --reply-to` instead",
                 .hidden = true,
                 .args = args};
}

Command list_working() {
  static constexpr Arg args[] = {
      positional("self_id", "SELF_ID"),
  };
  return Command{.name = "list-working", .about = "List active working perches", .args = args};
}

}  // namespace quorl::grammar
