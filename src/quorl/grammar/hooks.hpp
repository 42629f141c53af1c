// Hook handlers and the internal process entry points. All hidden: other
// programs start them, people do not type them.
#pragma once

#include "quorl/grammar/common.hpp"

namespace quorl::grammar {

inline constexpr Command hook_subagent_start{
    .name = "hook-subagent-start",
    .about = "Hidden: SubagentStart hook handler (reads stdin JSON)",
    .hidden = true,
};

inline constexpr Command hook_subagent_stop{
    .name = "hook-subagent-stop",
    .about = "Hidden: SubagentStop hook handler (reads stdin JSON)",
    .hidden = true,
};

inline constexpr auto psyche_wrapper_args = cmdline::arguments({
    positional("self_id", "SELF_ID").make_required(),
    positional("period", "PERIOD", u64).make_required(),
    positional("gen", "GEN", u32).make_required(),
    positional("session_name", "SESSION_NAME").make_required(),
    positional("pulse_psyche", "PULSE_PSYCHE")
        .with_default("0")
        .with_help("260523-648: pulse-psyche gate passed as positional `\"1\"`/`\"0\"`. Parsed via "
                   "`arg == \"1\"` inside the dispatch arm. Trailing slot per argv ordering "
                   "`[wrapper, id, period, gen, session_name, pulse_psyche]`"),
});
inline constexpr Command psyche_wrapper{
    .name = "_psyche-wrapper",
    .about = "Hidden: Psyche wrapper loop (spawned by live start)",
    .hidden = true,
    .args = psyche_wrapper_args,
};

// The Spine and Touch wrappers take the same two ids.
inline constexpr auto wrapper_args = cmdline::arguments({
    positional("spine_id", "SPINE_ID").make_required(),
    positional("touch_id", "TOUCH_ID").make_required(),
});

inline constexpr Command spine_wrapper{
    .name = "_spine-wrapper",
    .about = "Hidden: Spine wrapper loop (spawned by boot-spine)",
    .hidden = true,
    .args = wrapper_args,
};

inline constexpr Command touch_wrapper{
    .name = "_touch-wrapper",
    .about = "Hidden: Touch health-check loop (spawned by Spine wrapper)",
    .hidden = true,
    .args = wrapper_args,
};

inline constexpr Command hook_check{
    .name = "hook-check",
    .about = "Hidden: PreToolUse hook handler (reads stdin JSON)",
    .hidden = true,
};

inline constexpr Command hook_idle{
    .name = "hook-idle",
    .about = "Hidden: Notification|idle_prompt hook handler (reads stdin JSON)",
    .hidden = true,
};

inline constexpr Command hook_prompt{
    .name = "hook-prompt",
    .about = "Hidden: UserPromptSubmit hook handler (reads stdin JSON)",
    .hidden = true,
};

inline constexpr auto echo_commune_args = cmdline::arguments({
    flag("force", "--force")
        .with_help(
            "Phase 29 D12: bypass cadence + sentinel gates (wrapper-side check). PRESERVES the "
            "`QUORL_ECHO_COMMUNE` recursion guard and the freshness invariant (no `--resume`) "
            "unconditionally. Defaults to false so the existing Stop-hook and cadence callers "
            "stay backward compatible"),
    flag("forward_to_self", "--forward-to-self")
        .with_help(
            "Phase 29 D8: when true, the subprocess dual-dispatches the `<EVENT "
            "type=\"echo_commune\" ...>` envelope to Self's inbox in addition to the existing "
            "Psyche-bundle delivery. Defaults to false so cadence + Stop-hook fires stay "
            "Psyche-only"),
    positional("session_uuid", "SESSION_UUID").make_required(),
    positional("self_id", "SELF_ID").make_required(),
    positional("psyche_id", "PSYCHE_ID").make_required(),
});
inline constexpr Command echo_commune{
    .name = "_echo-commune",
    .about =
        "Hidden: Echo commune handler (spawned by wrapper sentinel or Phase 29 "
        "trigger paths)",
    .hidden = true,
    .args = echo_commune_args,
};

}  // namespace quorl::grammar
