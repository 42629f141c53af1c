// The 31 top-level command names in declaration order, written out once for
// the tests that pin them down.
#pragma once

#include <array>
#include <string_view>

namespace quorl::test {

inline constexpr std::array<std::string_view, 31> top_level_names = {
    "setup",
    "poll",
    "send",
    "ring",
    "list",
    "whoami",
    "stop",
    "cleanup-session",
    "gsd-setup",
    "reboot",
    "signoff",
    "stash",
    "reply",
    "session-resume",
    "plugin-session-start",
    "sync-pull-async",
    "psyche-sync-setup",
    "live",
    "new-alarm",
    "version-remind",
    "hook-subagent-start",
    "hook-subagent-stop",
    "list-working",
    "_psyche-wrapper",
    "_spine-wrapper",
    "_touch-wrapper",
    "hook-check",
    "hook-idle",
    "hook-prompt",
    "doctor",
    "_echo-commune",
};

}  // namespace quorl::test
