// Response files: a word `@FILE` of a command line stands for the lines of
// FILE, one word a line. Reading them is the one thing here that touches the
// file system, done before parsing so that the parse stays pure.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "../define/definition.hpp"
#include "../fail/error.hpp"
#include "regular_file.hpp"

namespace cmdline {

// `args` (element 0 the program name, never expanded) with each word
// `@FILE` replaced by the lines of FILE: one word a line, a final CR of a
// line taken off, a UTF-8 byte-order mark at the start of the file skipped,
// nothing for an empty file. It is not recursive: a word beginning with '@'
// inside a file is a word like any other. Words after `--` are not
// expanded, nor is a lone "@". FILE is read as `read_regular_file` reads it:
// a regular file, never waiting on a FIFO or a device; `limit` bounds the
// bytes of all the files of the command line together, as of one. A file
// that cannot be read, files beyond the bound, and a NUL byte in a file (a
// word no command line can carry) are BadValue failures naming the file,
// the last also the line (not yet completed against a command). The words
// read are not checked otherwise: the parse checks them as it checks the
// words of the command line.
std::variant<std::vector<std::string>, Error> expand_response_files(
    std::span<const std::string> args, std::size_t limit = default_file_limit);

// The same for a program whose root is `root`: the words of another
// program's command (`Command::external_subcommands`), from the word that
// names it on, are that program's and are not expanded. That word is found
// as the parse finds it, in the words as expanded so far; a word `@FILE`
// where it would stand is a response file, not a command's name. Finding
// it reads the words before each file again until the reading reaches a
// command under which none can be named; past 4 Mi words so read, a file
// is a BadValue failure rather than a reading of minutes.
std::variant<std::vector<std::string>, Error> expand_response_files(
    const Command& root, std::span<const std::string> args, std::size_t limit = default_file_limit);

}  // namespace cmdline
