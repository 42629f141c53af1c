// Command lines of `vc`, the example grammar (examples/vc), for the
// instruction-count driver: each feature it shows, as typed.
#pragma once

#include <array>

#include "case_vectors.hpp"

namespace quorl::bench {

// clang-format off
inline constexpr std::array vc_vectors = {
    parses("remote_add", "vc", "remote", "add", "origin", "https://example.org/r"),
    parses("remote_default_list", "vc", "remote"),
    parses("remote_rm_alias", "vc", "remote", "rm", "origin"),
    parses("commit_cluster", "vc", "commit", "-am", "Fix the parser"),
    parses("commit_repeated_messages", "vc", "-v", "commit", "-m", "a", "-m", "b"),
    parses("commit_amend_no_verify", "vc", "commit", "--amend", "--no-verify"),
    parses("log_everything", "vc", "log", "-n", "-1", "--since", "1h30m", "--format", "full"),
    parses("log_paths", "vc", "log", "--graph", "--", "src", "docs"),
    parses("clone_depth_branch", "vc", "clone", "--depth", "5", "-b", "main", "https://x", "copy"),
    parses("push_force", "vc", "push", "--force", "origin", "main"),
    parses("config_set", "vc", "config", "--set", "user.name", "Ann"),
    parses("config_get", "vc", "config", "--get", "user.name"),
    parses("init_bare", "vc", "init", "--bare", "-b", "trunk", "repo"),
    parses("globals_after", "vc", "log", "-C", "src", "-Csub", "--color=never", "-vv"),
    parses("external", "vc", "frob", "--all", "x"),
    fails("conflict_quiet_verbose", "vc", "-qv", "commit", "-m", "x"),
};
// clang-format on

}  // namespace quorl::bench
