// Messaging commands: perches, polling, sending and ringing.
#pragma once

#include "quorl/grammar/common.hpp"

namespace quorl::grammar {

// Only the id must be given: `setup a` yields mode `listen`, and a second word replaces it. The
// default has to follow the required word, as positionals are filled in order.
inline constexpr CommandOf setup{
    record<Setup>,
    {.name = "setup", .about = "Register a perch (listener inbox)"},
    positional<&Setup::id>().make_required(),
    positional<&Setup::mode>().with_default("listen"),
};

// The timeout's default appears both as the value "500" and in the help text, and
// `default_stated_in_help` vouches that the text has it, so change them together. `session_id`,
// `pulse_interval` and `parent` have no default: their absence is itself meaningful, as with
// `parent`, where it selects the flat layout. The default mode matches that of `setup`.
inline constexpr CommandOf poll{
    record<Poll>,
    {.name = "poll", .about = "Poll for incoming messages"},
    positional<&Poll::id>().make_required(),
    positional<&Poll::mode>().with_default("listen"),
    flag<&Poll::setup>(),
    flag<&Poll::live>(),
    flag<&Poll::psyche>(),
    option<&Poll::timeout>()
        .with_default("500")
        .with_help("TCP accept timeout in milliseconds (default: 500)")
        .default_stated_in_help(),
    option<&Poll::session_id>().with_help(
        "Use this session ID instead of generating one (accepts Claude Code UUID)"),
    option<&Poll::pulse_interval>().with_help(
        "Pulse interval in seconds. Emit PULSE_TRIGGER and exit after this many seconds "
        "with no message"),
    option<&Poll::parent>().with_help(
        "Phase 25.4 D-01/D-02: explicit parent id for nested perch-path composition. When "
        "set, perch-path writes (info.json, ready, status, inbox/) land under "
        "`quorlery/<parent>/nested/<id>/`. When omitted, behavior is unchanged (flat). "
        "Passed by the Psyche wrapper at `src/live/wrapper/mod::poll_psyche`. See "
        "`.planning/phases/25.4-.../25.4-CONTEXT.md` (D-02, D-04)"),
    flag<&Poll::once>().with_help(
        "Exit after delivering one event (legacy one-shot mode for Bash fallback callers). "
        "Default behavior is stream mode (long-running, one <EVENT> line per delivery)"),
};

// An alias is accepted in parsing but is not a canonical name: `is_command_name` compares with the
// command's own name, so it is false for `deliver`.
inline constexpr std::string_view send_aliases[] = {"deliver"};

// No argument carries the message text. The two positionals are read in order, so `send a b`
// targets `a` with `b` as the sender, and a sender cannot be given without a target.
inline constexpr CommandOf send{
    record<Send>,
    {.name = "send",
     .about = "Send a message to a target perch (fire-and-forget)",
     .aliases = send_aliases},
    positional<&Send::target>().make_required(),
    positional<&Send::from>(),
    option<&Send::reply_to>().with_help("Reply to a sender"),
    flag<&Send::deferred>().with_help(
        "Deferred delivery: spool only, no TCP wake. Hooks deliver on natural cadence"),
};

// The about text of `ring` also spells out this alias by hand, so the two must be kept in step.
inline constexpr std::string_view ring_aliases[] = {"ask"};

inline constexpr CommandOf ring{
    record<Ring>,
    {.name = "ring",
     .about = "Send a message and wait for reply (alias: ask)",
     .aliases = ring_aliases},
    positional<&Ring::target>().make_required(),
    positional<&Ring::from>(),
};

// `--offline` together with `--all` is refused while parsing, so the code behind the command sees
// at most one of them set. With neither, only online perches are meant.
inline constexpr CommandOf list{
    record<List>,
    {.name = "list",
     .about =
         "List active perches. Default emits one terse line per agent (TAG:id). Pass --verbose "
         "for the full info.json dump and pending counts. Use --all to include offline, "
         "--offline for offline-only, --here to filter by current repo (matched via "
         "info.json.project_history overlap)"},
    flag<&List::all>().with_help("Include offline perches alongside online ones"),
    flag<&List::offline>()
        .with_help("Show only offline perches (mutually exclusive with --all)")
        .conflicts_with("all"),
    flag<&List::here>().with_help(
        "Filter perches by current-cwd repo-name overlap (project_history)"),
    flag<&List::verbose>().with_help(
        "Show full per-agent info.json dump and pending count. Default emits one terse "
        "`{TAG}:{id}` line per agent"),
};

inline constexpr CommandOf whoami{
    record<Whoami>,
    {.name = "whoami", .about = "Identify which active perch belongs to this session"},
};

// Both arguments are optional, so a bare `stop` parses too and yields an absent id with `all`
// false.
inline constexpr CommandOf stop{
    record<Stop>,
    {.name = "stop", .about = "Stop a perch or all perches"},
    positional<&Stop::id>(),
    flag<&Stop::all>(),
};

// Kept for older callers; not listed in help.

inline constexpr CommandOf reply{
    record<Reply>,
    {.name = "reply", .about = "Deprecated: use `send --reply-to` instead", .hidden = true},
    positional<&Reply::sender>().make_required(),
    positional<&Reply::my_id>(),
};

// Not marked hidden, unlike `reply` above, so help does list it. The id may be left out.
inline constexpr CommandOf list_working{
    record<ListWorking>,
    {.name = "list-working", .about = "List active working perches"},
    positional<&ListWorking::self_id>(),
};

}  // namespace quorl::grammar
