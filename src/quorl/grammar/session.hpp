// Session and maintenance commands, including the deprecated ones still
// accepted for older callers.
#pragma once

#include "quorl/grammar/common.hpp"

namespace quorl::grammar {

// The positional is not marked required and fills a std::optional, so a bare `cleanup-session` is
// accepted and leaves session_id absent.
inline constexpr CommandOf cleanup_session{
    record<CleanupSession>,
    {.name = "cleanup-session", .about = "Clean up a session"},
    positional<&CleanupSession::session_id>(),
};

inline constexpr CommandOf gsd_setup{
    record<GsdSetup>,
    {.name = "gsd-setup", .about = "Set up GSD workflow"},
};

inline constexpr CommandOf reboot{
    record<Reboot>,
    {.name = "reboot", .about = "Reboot an agent"},
    positional<&Reboot::id>(),
};

// The deprecated `signoff` and `stash` take the same arguments.

inline constexpr CommandOf signoff{
    record<Signoff>,
    {.name = "signoff", .about = "Deprecated: use `live signoff` instead", .hidden = true},
    positional<&Signoff::id>().make_required(),
    positional<&Signoff::has_psyche>(),
};

// id is required and comes first, so the first word fills it and a second fills has_psyche: `stash
// a b` gives id "a" and has_psyche "b". The bindings must stay in the order of Stash's fields,
// because to_argv pairs field i with argument i.
inline constexpr CommandOf stash{
    record<Stash>,
    {.name = "stash", .about = "Deprecated: use signoff instead", .hidden = true},
    positional<&Stash::id>().make_required(),
    positional<&Stash::has_psyche>(),
};

// Without arguments the record carries no data; which alternative of Commands it is says
// everything, and to_argv writes just the command name.
inline constexpr CommandOf session_resume{
    record<SessionResume>,
    {.name = "session-resume", .about = "Resume a session"},
};

inline constexpr CommandOf plugin_session_start{
    record<PluginSessionStart>,
    {.name = "plugin-session-start",
     .about = "Plugin SessionStart hook handler (env var injection + session-resume)"},
};

// Both values are options, so they go by name and not by position; to_argv writes each as its long
// name, `=` and the value in one word. A missing project stays std::nullopt and writes nothing.
inline constexpr CommandOf sync_pull_async{
    record<SyncPullAsync>,
    {.name = "sync-pull-async",
     .about = "Phase 35: fire-and-forget pull for the UserPromptSubmit detached child. "
              "Always exits 0; silent on no-op (D-14). Not user-facing"},
    option<&SyncPullAsync::agent>().make_required(),
    option<&SyncPullAsync::project>(),
};

inline constexpr CommandOf psyche_sync_setup{
    record<PsycheSyncSetup>,
    {.name = "psyche-sync-setup",
     .about = "Phase 35: unified setup driver (auto + manual paths both route through "
              "here). Idempotent; safe to re-run"},
    flag<&PsycheSyncSetup::disable>().with_help("Force-disable sync (D-19 user-driven hard stop)"),
};

// The two required positionals take the first free words and the trailing list takes the rest.
// When a free word starts with '-', to_argv puts `--` before the free words: self_id "me",
// time_spec "T" and message {"-x"} become `new-alarm -- me T -x`, so that "-x" is not read as an
// option.
inline constexpr CommandOf new_alarm{
    record<NewAlarm>,
    {.name = "new-alarm",
     .about = "Schedule a one-shot timed reminder. The Self listener owns firing "
              "(relocated under $QUORL in Phase 18.7)"},
    positional<&NewAlarm::self_id>().make_required(),
    positional<&NewAlarm::time_spec>().make_required(),
    option<&NewAlarm::message_file>().with_help(
        "Optional path to a file whose contents are used as the alarm body. Takes "
        "precedence over stdin when set. Positional message args still win over both "
        "(MSYS-safe transports, D-14)"),
    trailing<&NewAlarm::message>(),
};

// Commands are matched to records by position, and this one is entry 19 in both top_level_commands
// and the Commands variant. Removing it means removing both entries together and lowering the
// asserted count of 31; otherwise the later commands no longer line up with their records.
inline constexpr CommandOf version_remind{
    record<VersionRemind>,
    {.name = "version-remind",
     .about =
         "DEPRECATED (hotfix-260517-6om): 'Remind me later' AUQ option removed in v1.10.12 due "
         "to infinite-loop risk (sentinel rollback → next Stop fires immediately → loop). "
         "Subcommand retained for any in-flight invocations from older block payloads; do NOT "
         "advertise. Future cleanup: full removal in a later milestone",
     .hidden = true},
    positional<&VersionRemind::old>().make_required().with_help(
        "The previous version to roll the sentinel back to (e.g. `1.10.9`). MUST match "
        "the `old` value from the <vrm-version-changelog> block Claude received — the "
        "subcommand has no way to infer it otherwise"),
};

// A flag maps to a bool: fix is true when the flag is given and false otherwise. In the other
// direction to_argv writes the flag for true and nothing for false.
inline constexpr CommandOf doctor{
    record<Doctor>,
    {.name = "doctor", .about = "Run diagnostic checks on quorl/vrm health"},
    flag<&Doctor::fix>().with_help("Auto-fix issues (clean stale perches, registry entries)"),
};

}  // namespace quorl::grammar
