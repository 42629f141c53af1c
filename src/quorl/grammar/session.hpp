// Session and maintenance commands, including the deprecated ones still
// accepted for older callers.
#pragma once

#include "quorl/grammar/common.hpp"

namespace quorl::grammar {

inline constexpr auto cleanup_session_args = cmdline::arguments({
    positional("session_id", "SESSION_ID"),
});
inline constexpr Command cleanup_session{
    .name = "cleanup-session",
    .about = "Clean up a session",
    .args = cleanup_session_args,
};

inline constexpr Command gsd_setup{
    .name = "gsd-setup",
    .about = "Set up GSD workflow",
};

inline constexpr auto reboot_args = cmdline::arguments({
    positional("id", "ID"),
});
inline constexpr Command reboot{
    .name = "reboot",
    .about = "Reboot an agent",
    .args = reboot_args,
};

// The deprecated `signoff` and `stash` take the same arguments.
inline constexpr auto signoff_args = cmdline::arguments({
    positional("id", "ID").make_required(),
    positional("has_psyche", "HAS_PSYCHE"),
});

inline constexpr Command signoff{
    .name = "signoff",
    .about = "Deprecated: use `live signoff` instead",
    .hidden = true,
    .args = signoff_args,
};

inline constexpr Command stash{
    .name = "stash",
    .about = "Deprecated: use signoff instead",
    .hidden = true,
    .args = signoff_args,
};

inline constexpr Command session_resume{
    .name = "session-resume",
    .about = "Resume a session",
};

inline constexpr Command plugin_session_start{
    .name = "plugin-session-start",
    .about = "Plugin SessionStart hook handler (env var injection + session-resume)",
};

inline constexpr auto sync_pull_async_args = cmdline::arguments({
    option("agent", "--agent", "AGENT").make_required(),
    option("project", "--project", "PROJECT"),
});
inline constexpr Command sync_pull_async{
    .name = "sync-pull-async",
    .about =
        "Phase 35: fire-and-forget pull for the UserPromptSubmit detached child. "
        "Always exits 0; silent on no-op (D-14). Not user-facing",
    .args = sync_pull_async_args,
};

inline constexpr auto psyche_sync_setup_args = cmdline::arguments({
    flag("disable", "--disable").with_help("Force-disable sync (D-19 user-driven hard stop)"),
});
inline constexpr Command psyche_sync_setup{
    .name = "psyche-sync-setup",
    .about =
        "Phase 35: unified setup driver (auto + manual paths both route through "
        "here). Idempotent; safe to re-run",
    .args = psyche_sync_setup_args,
};

inline constexpr auto new_alarm_args = cmdline::arguments({
    positional("self_id", "SELF_ID").make_required(),
    positional("time_spec", "TIME_SPEC").make_required(),
    option("message_file", "--message-file", "MESSAGE_FILE", path)
        .with_help("Optional path to a file whose contents are used as the alarm body. Takes "
                   "precedence over stdin when set. Positional message args still win over both "
                   "(MSYS-safe transports, D-14)"),
    trailing("message", "MESSAGE"),
});
inline constexpr Command new_alarm{
    .name = "new-alarm",
    .about =
        "Schedule a one-shot timed reminder. The Self listener owns firing "
        "(relocated under $QUORL in Phase 18.7)",
    .args = new_alarm_args,
};

inline constexpr auto version_remind_args = cmdline::arguments({
    positional("old", "OLD")
        .make_required()
        .with_help("The previous version to roll the sentinel back to (e.g. `1.10.9`). MUST match "
                   "the `old` value from the <vrm-version-changelog> block Claude received — the "
                   "subcommand has no way to infer it otherwise"),
});
inline constexpr Command version_remind{
    .name = "version-remind",
    .about =
        "DEPRECATED (hotfix-260517-6om): 'Remind me later' AUQ option removed in v1.10.12 due "
        "to infinite-loop risk (sentinel rollback → next Stop fires immediately → loop). "
        "Subcommand retained for any in-flight invocations from older block payloads; do NOT "
        "advertise. Future cleanup: full removal in a later milestone",
    .hidden = true,
    .args = version_remind_args,
};

inline constexpr auto doctor_args = cmdline::arguments({
    flag("fix", "--fix").with_help("Auto-fix issues (clean stale perches, registry entries)"),
});
inline constexpr Command doctor{
    .name = "doctor",
    .about = "Run diagnostic checks on quorl/vrm health",
    .args = doctor_args,
};

}  // namespace quorl::grammar
