// Session and maintenance commands, including the deprecated ones still
// accepted for older callers.
#include "grammar.hpp"

namespace quorl::grammar {

Command cleanup_session() {
  // Not marked required, so the grammar accepts a bare `cleanup-session`.
  static constexpr Arg args[] = {
      positional("session_id", "SESSION_ID"),
  };
  return Command{.name = "cleanup-session", .about = "Clean up a session", .args = args};
}

Command gsd_setup() { return Command{.name = "gsd-setup", .about = "Set up GSD workflow"}; }

Command reboot() {
  static constexpr Arg args[] = {
      positional("id", "ID"),
  };
  return Command{.name = "reboot", .about = "Reboot an agent", .args = args};
}

// The deprecated `signoff` and `stash` take the same arguments.
constexpr Arg signoff_args[] = {
    positional("id", "ID").make_required(),
    positional("has_psyche", "HAS_PSYCHE"),
};

// This is the top-level word; the current one is built by live_group::signoff(). The shared array
// has the same two positionals in the same order but no `--message`, so a final message can be
// given only through `live signoff`.
Command signoff() {
  return Command{.name = "signoff",
                 .about = "Deprecated: use `live signoff` instead",
                 .hidden = true,
                 .args = signoff_args};
}

// Uses the very array that signoff() uses, so an argument added for one of the two appears in
// both.
Command stash() {
  return Command{.name = "stash",
                 .about = "Deprecated: use signoff instead",
                 .hidden = true,
                 .args = signoff_args};
}

Command session_resume() { return Command{.name = "session-resume", .about = "Resume a session"}; }

Command plugin_session_start() {
  return Command{.name = "plugin-session-start",
                 .about = "Plugin SessionStart hook handler (env var injection + session-resume)"};
}

Command sync_pull_async() {
  // The agent is a required option, not a positional: the caller has to spell out `--agent NAME`,
  // and the order of the two options carries no meaning. The project may be left out.
  static constexpr Arg args[] = {
      option("agent", "--agent", "AGENT").make_required(),
      option("project", "--project", "PROJECT"),
  };
  return Command{.name = "sync-pull-async",
                 .about =
                     "Phase 35: fire-and-forget pull for the UserPromptSubmit detached child. "
                     "Always exits 0; silent on no-op (D-14). Not user-facing",
                 .args = args};
}

Command psyche_sync_setup() {
  // The one switch turns sync off. There is no opposite flag; running the command without it is
  // the setup path.
  static constexpr Arg args[] = {
      flag("disable", "--disable").with_help("Force-disable sync (D-19 user-driven hard stop)"),
  };
  return Command{.name = "psyche-sync-setup",
                 .about =
                     "Phase 35: unified setup driver (auto + manual paths both route through "
                     "here). Idempotent; safe to re-run",
                 .args = args};
}

Command new_alarm() {
  // `--message-file` is typed as a path, which makes the completion scripts offer file names for
  // its value. The message is trailing and so stands last. In those scripts its first word ends
  // option handling: after `new-alarm a t hello`, a following `--message-file` counts as one more
  // message word, so the option belongs before the text.
  static constexpr Arg args[] = {
      positional("self_id", "SELF_ID").make_required(),
      positional("time_spec", "TIME_SPEC").make_required(),
      option("message_file", "--message-file", "MESSAGE_FILE", path)
          .with_help("Optional path to a file whose contents are used as the alarm body. Takes "
                     "precedence over stdin when set. Positional message args still win over both "
                     "(MSYS-safe transports, D-14)"),
      trailing("message", "MESSAGE"),
  };
  return Command{.name = "new-alarm",
                 .about =
                     "Schedule a one-shot timed reminder. The Self listener owns firing "
                     "(relocated under $QUORL in Phase 18.7)",
                 .args = args};
}

Command version_remind() {
  // Required because the command has no other source for the earlier version; a default here would
  // roll the sentinel back to a wrong one.
  static constexpr Arg args[] = {
      positional("old", "OLD")
          .make_required()
          .with_help(
              "The previous version to roll the sentinel back to (e.g. `1.10.9`). MUST match "
              "the `old` value from the <vrm-version-changelog> block Claude received — the "
              "subcommand has no way to infer it otherwise"),
  };
  // Hidden rather than removed, so a call built from an older block payload still parses while
  // help and completion do not suggest it.
  return Command{
      .name = "version-remind",
      .about =
          "DEPRECATED (hotfix-260517-6om): 'Remind me later' AUQ option removed in v1.10.12 due "
          "to infinite-loop risk (sentinel rollback → next Stop fires immediately → loop). "
          "Subcommand retained for any in-flight invocations from older block payloads; do NOT "
          "advertise. Future cleanup: full removal in a later milestone",
      .hidden = true,
      .args = args};
}

Command doctor() {
  // Repair is opt-in: a plain `doctor` asks for the checks, and changing anything takes the
  // explicit flag.
  static constexpr Arg args[] = {
      flag("fix", "--fix").with_help("Auto-fix issues (clean stale perches, registry entries)"),
  };
  return Command{
      .name = "doctor", .about = "Run diagnostic checks on quorl/vrm health", .args = args};
}

}  // namespace quorl::grammar
