// Messaging commands: perches, polling, sending and ringing.
#pragma once

#include "quorl/grammar/common.hpp"

namespace quorl::grammar {

inline constexpr auto setup_args = cmdline::arguments({
    positional("id", "ID").make_required(),
    positional("mode", "MODE").with_default("listen"),
});
inline constexpr Command setup{
    .name = "setup",
    .about = "Register a perch (listener inbox)",
    .args = setup_args,
};

inline constexpr auto poll_args = cmdline::arguments({
    positional("id", "ID").make_required(),
    positional("mode", "MODE").with_default("listen"),
    flag("setup", "--setup"),
    flag("live", "--live"),
    flag("psyche", "--psyche"),
    option("timeout", "--timeout", "TIMEOUT", u64)
        .with_default("500")
        .with_help("TCP accept timeout in milliseconds (default: 500)")
        .default_stated_in_help(),
    option("session_id", "--session-id", "SESSION_ID")
        .with_help("Use this session ID instead of generating one (accepts Claude Code UUID)"),
    option("pulse_interval", "--pulse-interval", "PULSE_INTERVAL", u64)
        .with_help("Pulse interval in seconds. Emit PULSE_TRIGGER and exit after this many seconds "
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
});
inline constexpr Command poll{
    .name = "poll",
    .about = "Poll for incoming messages",
    .args = poll_args,
};

inline constexpr std::string_view send_aliases[] = {"deliver"};
inline constexpr auto send_args = cmdline::arguments({
    positional("target", "TARGET").make_required(),
    positional("from", "FROM"),
    option("reply_to", "--reply-to", "REPLY_TO").with_help("Reply to a sender"),
    flag("deferred", "--deferred")
        .with_help("Deferred delivery: spool only, no TCP wake. Hooks deliver on natural cadence"),
});
inline constexpr Command send{
    .name = "send",
    .about = "Send a message to a target perch (fire-and-forget)",
    .aliases = send_aliases,
    .args = send_args,
};

inline constexpr std::string_view ring_aliases[] = {"ask"};
inline constexpr auto ring_args = cmdline::arguments({
    positional("target", "TARGET").make_required(),
    positional("from", "FROM"),
});
inline constexpr Command ring{
    .name = "ring",
    .about = "Send a message and wait for reply (alias: ask)",
    .aliases = ring_aliases,
    .args = ring_args,
};

inline constexpr auto list_args = cmdline::arguments({
    flag("all", "--all").with_help("Include offline perches alongside online ones"),
    flag("offline", "--offline")
        .with_help("Show only offline perches (mutually exclusive with --all)")
        .conflicts_with("all"),
    flag("here", "--here")
        .with_help("Filter perches by current-cwd repo-name overlap (project_history)"),
    flag("verbose", "--verbose")
        .with_help("Show full per-agent info.json dump and pending count. Default emits one terse "
                   "`{TAG}:{id}` line per agent"),
});
inline constexpr Command list{
    .name = "list",
    .about =
        "List active perches. Default emits one terse line per agent (TAG:id). Pass --verbose "
        "for the full info.json dump and pending counts. Use --all to include offline, "
        "--offline for offline-only, --here to filter by current repo (matched via "
        "info.json.project_history overlap)",
    .args = list_args,
};

inline constexpr Command whoami{
    .name = "whoami",
    .about = "Identify which active perch belongs to this session",
};

inline constexpr auto stop_args = cmdline::arguments({
    positional("id", "ID"),
    flag("all", "--all"),
});
inline constexpr Command stop{
    .name = "stop",
    .about = "Stop a perch or all perches",
    .args = stop_args,
};

// Kept for older callers; not listed in help.
inline constexpr auto reply_args = cmdline::arguments({
    positional("sender", "SENDER").make_required(),
    positional("my_id", "MY_ID"),
});
inline constexpr Command reply{
    .name = "reply",
    .about = "Deprecated: use `send --reply-to` instead",
    .hidden = true,
    .args = reply_args,
};

inline constexpr auto list_working_args = cmdline::arguments({
    positional("self_id", "SELF_ID"),
});
inline constexpr Command list_working{
    .name = "list-working",
    .about = "List active working perches",
    .args = list_working_args,
};

}  // namespace quorl::grammar
