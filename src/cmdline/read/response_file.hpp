// Response files: a word `@FILE` of a command line stands for the lines of
// FILE, one word a line. Reading them is the one thing here that touches the
// file system, done before parsing so that the parse stays pure.
#pragma once

#include <span>
#include <string>
#include <variant>
#include <vector>

#include "../fail/error.hpp"

namespace cmdline {

// `args` (element 0 the program name, never expanded) with each word
// `@FILE` replaced by the lines of FILE: one word a line, a final CR of a
// line taken off, nothing for an empty file. It is not recursive: a word
// beginning with '@' inside a file is a word like any other. Words after
// `--` are not expanded, nor is a lone "@". A file that cannot be read is a
// BadValue failure naming it (not yet completed against a command).
std::variant<std::vector<std::string>, Error> expand_response_files(
    std::span<const std::string> args);

}  // namespace cmdline
