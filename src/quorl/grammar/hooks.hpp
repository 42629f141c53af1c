// Hook handlers and the internal process entry points. All hidden: other
// programs start them, people do not type them.
#pragma once

#include "quorl/grammar/common.hpp"

namespace quorl::grammar {

// Declares no arguments, as the handler's input arrives as JSON on stdin. `hidden` keeps the
// command out of help, yet it parses like any other, so its name is what the hook configuration
// depends on.
inline constexpr CommandOf hook_subagent_start{
    record<HookSubagentStart>,
    {.name = "hook-subagent-start",
     .about = "Hidden: SubagentStart hook handler (reads stdin JSON)",
     .hidden = true},
};

inline constexpr CommandOf hook_subagent_stop{
    record<HookSubagentStop>,
    {.name = "hook-subagent-stop",
     .about = "Hidden: SubagentStop hook handler (reads stdin JSON)",
     .hidden = true},
};

// The order of these positionals is the contract with whoever spawns the wrapper: a new one in the
// middle would shift every later word into the wrong field. `pulse_psyche` can be left out only
// because it comes last and has a default: four words give "0", a fifth word "1" replaces it.
inline constexpr CommandOf psyche_wrapper{
    record<PsycheWrapper>,
    {.name = "_psyche-wrapper",
     .about = "Hidden: Psyche wrapper loop (spawned by live start)",
     .hidden = true},
    positional<&PsycheWrapper::self_id>().make_required(),
    positional<&PsycheWrapper::period>().make_required(),
    positional<&PsycheWrapper::gen>().make_required(),
    positional<&PsycheWrapper::session_name>().make_required(),
    positional<&PsycheWrapper::pulse_psyche>().with_default("0").with_help(
        "260523-648: pulse-psyche gate passed as positional `\"1\"`/`\"0\"`. Parsed via "
        "`arg == \"1\"` inside the dispatch arm. Trailing slot per argv ordering "
        "`[wrapper, id, period, gen, session_name, pulse_psyche]`"),
};

// The Spine and Touch wrappers take the same two ids.

inline constexpr CommandOf spine_wrapper{
    record<SpineWrapper>,
    {.name = "_spine-wrapper",
     .about = "Hidden: Spine wrapper loop (spawned by boot-spine)",
     .hidden = true},
    positional<&SpineWrapper::spine_id>().make_required(),
    positional<&SpineWrapper::touch_id>().make_required(),
};

// Both ids are required and read by position, Spine first, in the same order as `_spine-wrapper`
// takes them. A change to one of the two declarations usually concerns the other.
inline constexpr CommandOf touch_wrapper{
    record<TouchWrapper>,
    {.name = "_touch-wrapper",
     .about = "Hidden: Touch health-check loop (spawned by Spine wrapper)",
     .hidden = true},
    positional<&TouchWrapper::spine_id>().make_required(),
    positional<&TouchWrapper::touch_id>().make_required(),
};

// The event is read from stdin, so nothing is declared here; an extra word on the command line has
// no argument to go to.
inline constexpr CommandOf hook_check{
    record<HookCheck>,
    {.name = "hook-check",
     .about = "Hidden: PreToolUse hook handler (reads stdin JSON)",
     .hidden = true},
};

inline constexpr CommandOf hook_idle{
    record<HookIdle>,
    {.name = "hook-idle",
     .about = "Hidden: Notification|idle_prompt hook handler (reads stdin JSON)",
     .hidden = true},
};

// Like the other hook handlers it maps to a record without fields: the parsed result says only
// which handler to run.
inline constexpr CommandOf hook_prompt{
    record<HookPrompt>,
    {.name = "hook-prompt",
     .about = "Hidden: UserPromptSubmit hook handler (reads stdin JSON)",
     .hidden = true},
};

// The flags stand before the ids here, but take no position on the command line: the first three
// plain words are still session, self and psyche id, in that order. All three are required, while
// both flags are false unless given, so callers that pass only the ids keep the narrower behavior
// the help texts describe.
inline constexpr CommandOf echo_commune{
    record<EchoCommune>,
    {.name = "_echo-commune",
     .about = "Hidden: Echo commune handler (spawned by wrapper sentinel or Phase 29 "
              "trigger paths)",
     .hidden = true},
    flag<&EchoCommune::force>().with_help(
        "Phase 29 D12: bypass cadence + sentinel gates (wrapper-side check). PRESERVES the "
        "`QUORL_ECHO_COMMUNE` recursion guard and the freshness invariant (no `--resume`) "
        "unconditionally. Defaults to false so the existing Stop-hook and cadence callers "
        "stay backward compatible"),
    flag<&EchoCommune::forward_to_self>().with_help(
        "Phase 29 D8: when true, the subprocess dual-dispatches the `<EVENT "
        "type=\"echo_commune\" ...>` envelope to Self's inbox in addition to the existing "
        "Psyche-bundle delivery. Defaults to false so cadence + Stop-hook fires stay "
        "Psyche-only"),
    positional<&EchoCommune::session_uuid>().make_required(),
    positional<&EchoCommune::self_id>().make_required(),
    positional<&EchoCommune::psyche_id>().make_required(),
};

}  // namespace quorl::grammar
