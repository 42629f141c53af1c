// The live group: lifecycle of live agents, their psyche state and the
// agent picker.
#pragma once

#include "quorl/grammar/common.hpp"

namespace quorl::grammar {

inline constexpr Command live{
    .name = "live",
    .about = "Live agent subcommands",
    .help_when_empty = true,
    .subcommand_required = true,
};

namespace live_group {

inline constexpr auto start_args = cmdline::arguments({
    positional("id", "ID").make_required(),
    option("period", "--period", "PERIOD", u64),
    flag("pulse_psyche", "--pulse-psyche")
        .with_help(
            "260523-648: when set, routine cadence wakes (PULSE_TRIGGER) invoke the Psyche LLM "
            "resume turn. When unset (default), cadence wakes fire only the echo-commune gate"),
});
inline constexpr Command start{
    .name = "start",
    .about = "Start a live agent",
    .args = start_args,
};

inline constexpr auto stop_args = cmdline::arguments({
    positional("id", "ID"),
    flag("all", "--all"),
});
inline constexpr Command stop{
    .name = "stop",
    .about = "Stop a live agent or all live agents",
    .args = stop_args,
};

inline constexpr auto list_args = cmdline::arguments({
    flag("all", "--all").with_help("Include offline live agents alongside online ones"),
    flag("offline", "--offline")
        .with_help("Show only offline live agents (mutually exclusive with --all)")
        .conflicts_with("all"),
    flag("here", "--here")
        .with_help("Filter live agents by current-cwd repo-name overlap (project_history)"),
    flag("verbose", "--verbose")
        .with_help("Show full per-agent info.json dump and pending count. Default emits one terse "
                   "`{TAG}:{id}` line per agent"),
});
inline constexpr Command list{
    .name = "list",
    .about =
        "List live agents. Default emits one terse line per agent (TAG:id). Pass --verbose for "
        "the full info.json dump and pending counts. Use --all to include offline, --offline "
        "for offline-only, --here to filter by current repo",
    .args = list_args,
};

inline constexpr auto commune_args = cmdline::arguments({
    positional("self_id", "SELF_ID"),
});
inline constexpr Command commune{
    .name = "commune",
    .about = "Send a communal update (reads message body from stdin)",
    .args = commune_args,
};

inline constexpr auto pulse_wait_args = cmdline::arguments({
    positional("seconds", "SECONDS", u64).make_required(),
});
inline constexpr Command pulse_wait{
    .name = "pulse-wait",
    .about = "Wait for a pulse",
    .args = pulse_wait_args,
};

inline constexpr Command list_psyches{
    .name = "list-psyches",
    .about = "List psyche processes",
};

// `psyche-download` and `clear-psyche` take the same optional id.
inline constexpr auto psyche_state_args = cmdline::arguments({
    positional("self_id", "SELF_ID"),
});

inline constexpr Command psyche_download{
    .name = "psyche-download",
    .about = "Download psyche state",
    .args = psyche_state_args,
};

inline constexpr Command clear_psyche{
    .name = "clear-psyche",
    .about = "Clear psyche state",
    .args = psyche_state_args,
};

inline constexpr auto suppress_drift_args = cmdline::arguments({
    positional("self_id", "SELF_ID").make_required(),
    positional("project", "PROJECT").make_required(),
});
inline constexpr Command suppress_drift{
    .name = "suppress-drift",
    .about =
        "Write a per-(self_id, project) drift suppression marker so future psyche-download "
        "invocations skip the same-project drift directive (D-09 \"Don't ask again\" option)",
    .args = suppress_drift_args,
};

inline constexpr auto revive_args = cmdline::arguments({
    positional("id", "ID").make_required(),
    option("period", "--period", "PERIOD", u64),
    flag("pulse_psyche", "--pulse-psyche").with_help("260523-648: see LiveCommands::Start"),
});
inline constexpr Command revive{
    .name = "revive",
    .about = "Revive a live agent",
    .args = revive_args,
};

inline constexpr auto boot_spine_args = cmdline::arguments({
    positional("id", "ID").make_required(),
});
inline constexpr Command boot_spine{
    .name = "boot-spine",
    .about = "Start the Spine supervisor",
    .args = boot_spine_args,
};

inline constexpr auto signoff_args = cmdline::arguments({
    positional("id", "ID").make_required(),
    positional("has_psyche", "HAS_PSYCHE"),
    option("message", "--message", "MESSAGE")
        .with_short('m')
        .with_help("Optional final commune message bundled with signoff"),
});
inline constexpr Command signoff{
    .name = "signoff",
    .about = "Graceful signoff with INIT_SIGNOFF",
    .args = signoff_args,
};

inline constexpr auto amend_signoff_args = cmdline::arguments({
    positional("self_id", "SELF_ID").make_required(),
    trailing("message", "MESSAGE"),
});
inline constexpr Command amend_signoff{
    .name = "amend-signoff",
    .about = "Amend Psyche context after signoff with additional notes",
    .args = amend_signoff_args,
};

inline constexpr auto fork_args = cmdline::arguments({
    positional("src", "SRC")
        .make_required()
        .with_help("Source agent ID — must have an existing context file in psyches/tracked/"),
    positional("new_id", "NEW_ID")
        .make_required()
        .with_help("New agent ID — must not already have an quorlery perch"),
    option("period", "--period", "PERIOD", u64),
    flag("pulse_psyche", "--pulse-psyche").with_help("260523-648: see LiveCommands::Start"),
});
inline constexpr Command fork{
    .name = "fork",
    .about =
        "Fork an existing live agent's psyche state to a new ID and start it. Copies {src}.md "
        "and {src}-memformat.xml from psyche_dir, then runs `live start <new_id>`. Both ids are "
        "validated against id_validate regex",
    .args = fork_args,
};

inline constexpr auto pick_spec_args = cmdline::arguments({
    option("resolve", "--resolve", "RESOLVE")
        .with_help(
            "Resolve a user-typed agent name against project + quorlery state. When set, output "
            "kind is \"resolve\" instead of auto/pick/prompt-new"),
});
inline constexpr Command pick_spec{
    .name = "pick-spec",
    .about =
        "Build an AskUserQuestion-ready JSON spec for /vrm:live no-arg picker. Without "
        "--resolve, emits an `auto`/`pick`/`prompt-new` spec based on project-local repo "
        "history. With --resolve <name>, emits a `resolve` spec describing cross-repo "
        "collision state for that name",
    .args = pick_spec_args,
};

}  // namespace live_group

}  // namespace quorl::grammar
