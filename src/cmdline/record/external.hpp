// Finding another program's command: the executable a grammar with external
// subcommands (`Command::external_subcommands`, whose record is
// `cmdline::External`) hands its words to. This reads the file system; the
// parse does not, so a front end asks after parsing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cmdline {

// The path of the program `PROGRAM-NAME` (e.g. `vc-frob` for `vc frob`) as
// execvp would find it in `search_path`, the value of PATH: the first of its
// directories, in order, that holds an executable regular file of that name
// (symbolic links followed; executable by this process's effective ids). An
// empty entry (a leading, trailing or doubled ':') is the current
// directory, found as "./PROGRAM-NAME", and so is an empty `search_path`
// (PATH set but empty); no `search_path` (PATH unset) is the system's
// default path (`confstr(_CS_PATH)`, "/bin:/usr/bin"). A directory that is
// missing or cannot be searched is passed over. Nothing for an empty
// `name`, or a name holding '/' or a NUL byte.
std::optional<std::string> find_external_program(std::string_view program, std::string_view name,
                                                 std::optional<std::string_view> search_path);

}  // namespace cmdline
