// The live group: lifecycle of live agents, their psyche state and the
// agent picker.
#pragma once

#include "quorl/grammar/common.hpp"

namespace quorl::grammar {

namespace live_group {

// `period` has neither a default nor a required mark, so the record shows whether it was given at
// all; any fallback value has to come from the code that runs the command. `revive` and `fork`
// repeat this option and the flag.
inline constexpr CommandOf start{
    record<live::Start>,
    {.name = "start", .about = "Start a live agent"},
    positional<&live::Start::id>().make_required(),
    option<&live::Start::period>(),
    flag<&live::Start::pulse_psyche>().with_help(
        "260523-648: when set, routine cadence wakes (PULSE_TRIGGER) invoke the Psyche LLM "
        "resume turn. When unset (default), cadence wakes fire only the echo-commune gate"),
};

// Neither argument is required and no conflict is declared, so `live stop`, `live stop a` and
// `live stop --all` all parse, and the code that reads the record tells them apart. The enclosing
// namespace keeps this constant distinct from the top-level `stop`.
inline constexpr CommandOf stop{
    record<live::Stop>,
    {.name = "stop", .about = "Stop a live agent or all live agents"},
    positional<&live::Stop::id>(),
    flag<&live::Stop::all>(),
};

// The conflict is declared once, on `offline`, and names the other flag by its id as a string, so
// renaming the field `all` means changing that string too. `--here` and `--verbose` combine freely
// with either flag. The top-level `list` has the same four flags.
inline constexpr CommandOf list{
    record<live::List>,
    {.name = "list",
     .about =
         "List live agents. Default emits one terse line per agent (TAG:id). Pass --verbose for "
         "the full info.json dump and pending counts. Use --all to include offline, --offline "
         "for offline-only, --here to filter by current repo"},
    flag<&live::List::all>().with_help("Include offline live agents alongside online ones"),
    flag<&live::List::offline>()
        .with_help("Show only offline live agents (mutually exclusive with --all)")
        .conflicts_with("all"),
    flag<&live::List::here>().with_help(
        "Filter live agents by current-cwd repo-name overlap (project_history)"),
    flag<&live::List::verbose>().with_help(
        "Show full per-agent info.json dump and pending count. Default emits one terse "
        "`{TAG}:{id}` line per agent"),
};

// The message body is no argument, since it comes from stdin; the one positional word is the
// sender's id, which may be left out.
inline constexpr CommandOf commune{
    record<live::Commune>,
    {.name = "commune", .about = "Send a communal update (reads message body from stdin)"},
    positional<&live::Commune::self_id>(),
};

// Without a default the caller must state the wait: `live pulse-wait 30` parses, `live pulse-wait`
// is an error.
inline constexpr CommandOf pulse_wait{
    record<live::PulseWait>,
    {.name = "pulse-wait", .about = "Wait for a pulse"},
    positional<&live::PulseWait::seconds>().make_required(),
};

inline constexpr CommandOf list_psyches{
    record<live::ListPsyches>,
    {.name = "list-psyches", .about = "List psyche processes"},
};

// `psyche-download` and `clear-psyche` take the same optional id.

inline constexpr CommandOf psyche_download{
    record<live::PsycheDownload>,
    {.name = "psyche-download", .about = "Download psyche state"},
    positional<&live::PsycheDownload::self_id>(),
};

// The id may be omitted, and the record then holds an absent value rather than an empty text, so
// the code that clears the state must handle that case itself.
inline constexpr CommandOf clear_psyche{
    record<live::ClearPsyche>,
    {.name = "clear-psyche", .about = "Clear psyche state"},
    positional<&live::ClearPsyche::self_id>(),
};

// The marker belongs to a pair, so both words are required; the agent comes first and the project
// second.
inline constexpr CommandOf suppress_drift{
    record<live::SuppressDrift>,
    {.name = "suppress-drift",
     .about =
         "Write a per-(self_id, project) drift suppression marker so future psyche-download "
         "invocations skip the same-project drift directive (D-09 \"Don't ask again\" option)"},
    positional<&live::SuppressDrift::self_id>().make_required(),
    positional<&live::SuppressDrift::project>().make_required(),
};

// Takes the same three arguments as `start`, in the same order. Its flag's help only points to
// `start` for the explanation, so that text has to stay there.
inline constexpr CommandOf revive{
    record<live::Revive>,
    {.name = "revive", .about = "Revive a live agent"},
    positional<&live::Revive::id>().make_required(),
    option<&live::Revive::period>(),
    flag<&live::Revive::pulse_psyche>().with_help("260523-648: see LiveCommands::Start"),
};

inline constexpr CommandOf boot_spine{
    record<live::BootSpine>,
    {.name = "boot-spine", .about = "Start the Spine supervisor"},
    positional<&live::BootSpine::id>().make_required(),
};

// `message` is an option rather than a third positional so that it can be given while `has_psyche`
// is left out: `live signoff a -m bye` sets the id and the message only. As a positional, `bye`
// would be read as `has_psyche`.
inline constexpr CommandOf signoff{
    record<live::Signoff>,
    {.name = "signoff", .about = "Graceful signoff with INIT_SIGNOFF"},
    positional<&live::Signoff::id>().make_required(),
    positional<&live::Signoff::has_psyche>(),
    option<&live::Signoff::message>().with_short('m').with_help(
        "Optional final commune message bundled with signoff"),
};

// The trailing list takes every word after the id, so it has to come last: `live amend-signoff a
// check the logs` gives id `a` and a message of three words.
inline constexpr CommandOf amend_signoff{
    record<live::AmendSignoff>,
    {.name = "amend-signoff", .about = "Amend Psyche context after signoff with additional notes"},
    positional<&live::AmendSignoff::self_id>().make_required(),
    trailing<&live::AmendSignoff::message>(),
};

// The source comes first and the new id second: `live fork a b` reads from `a` and creates `b`.
// `period` and the flag are repeated from `start` because forking ends by starting the new agent.
inline constexpr CommandOf fork{
    record<live::Fork>,
    {.name = "fork",
     .about =
         "Fork an existing live agent's psyche state to a new ID and start it. Copies {src}.md "
         "and {src}-memformat.xml from psyche_dir, then runs `live start <new_id>`. Both ids are "
         "validated against id_validate regex"},
    positional<&live::Fork::src>().make_required().with_help(
        "Source agent ID — must have an existing context file in psyches/tracked/"),
    positional<&live::Fork::new_id>().make_required().with_help(
        "New agent ID — must not already have an quorlery perch"),
    option<&live::Fork::period>(),
    flag<&live::Fork::pulse_psyche>().with_help("260523-648: see LiveCommands::Start"),
};

// The presence of `--resolve` selects the kind of output, so it has no default; a default would
// make every call look like a request to resolve a name.
inline constexpr CommandOf pick_spec{
    record<live::PickSpec>,
    {.name = "pick-spec",
     .about = "Build an AskUserQuestion-ready JSON spec for /vrm:live no-arg picker. Without "
              "--resolve, emits an `auto`/`pick`/`prompt-new` spec based on project-local repo "
              "history. With --resolve <name>, emits a `resolve` spec describing cross-repo "
              "collision state for that name"},
    option<&live::PickSpec::resolve>().with_help(
        "Resolve a user-typed agent name against project + quorlery state. When set, output "
        "kind is \"resolve\" instead of auto/pick/prompt-new"),
};

// The subcommands of `live`, in declaration order.
inline constexpr auto commands = cmdline::subcommands(
    start, stop, list, commune, pulse_wait, list_psyches, psyche_download, clear_psyche,
    suppress_drift, revive, boot_spine, signoff, amend_signoff, fork, pick_spec);

}  // namespace live_group

// Has no arguments of its own: `choice` ties the field `command` to the list above, whose entries
// must therefore be defined first. Bare `live` shows help, and a subcommand is required, so a
// filled `Live` record holds one of them.
inline constexpr CommandOf live{
    record<Live>,
    {.name = "live",
     .about = "Live agent subcommands",
     .help_when_empty = true,
     .subcommand_required = true},
    cmdline::choice(&Live::command, live_group::commands),
};

}  // namespace quorl::grammar
