// A grammar with one mistake: compiling this file must fail, and the
// message must name the command and the argument.
#include "cmdline/define/validate.hpp"

namespace {

constexpr auto run_args = cmdline::arguments({
    cmdline::positional("id", "ID").make_required(),
    cmdline::option("timeout", "--timeout", "TIMEOUT", cmdline::type<std::uint64_t>).with_default("5x"),
});
constexpr auto commands = cmdline::subcommands({
    cmdline::Command{.name = "run", .about = "Runs", .args = run_args},
});
constexpr cmdline::Command root{.name = "tool", .subcommands = commands};

static_assert(cmdline::no_mistake<cmdline::validate(root)>());

}  // namespace
