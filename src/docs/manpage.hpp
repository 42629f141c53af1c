// A manual page (roff with the man macros) written from a command tree.
#pragma once

#include <string>
#include <string_view>

#include "cmdline/definition.hpp"

namespace cmdline {

// The fields of the page's title line besides the name.
struct ManPageHeader {
  std::string_view section = "1";
  std::string_view date{};  // e.g. "2025-06-01"; empty leaves it blank
  std::string_view manual = "User Commands";
};

// The page of the program `root.name`: NAME, SYNOPSIS, DESCRIPTION (the
// root's about text), OPTIONS, COMMANDS with each visible subcommand (its
// about text, usage, and arguments with their help), then a section for
// the subcommands of each visible command that has some, e.g. "LIVE
// COMMANDS". Hidden commands and aliases are left out. The source field is
// "NAME VERSION".
std::string man_page(const Command& root, const ManPageHeader& header = {});

}  // namespace cmdline
