// A manual page (roff with the man macros) written from the model of a
// command tree: the same synopses, labels and descriptions as the help.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "../cmdline/define/definition.hpp"

namespace docs {

// What the tree does not know: the page's title fields and the sections
// about the program as a whole.
struct ManPage {
  std::string_view section = "1";
  std::string_view date{};  // "2026-12-14"
  std::string_view manual = "User Commands";

  struct Item {
    std::string_view term;  // typed as it stands: "0", "NO_COLOR", "~/.config/vc/config.toml"
    std::string_view text;
  };
  struct Example {
    std::string_view text;                  // what the example shows
    std::vector<std::string_view> lines{};  // shown as they are, "$ " before a command
  };
  struct Reference {
    std::string_view name;
    std::string_view section;
  };
  std::vector<Item> exit_status{};
  std::vector<Item> environment{};
  std::vector<Item> files{};  // the files the program reads, such as its configuration file
  std::vector<Example> examples{};
  std::vector<Reference> see_also{};
};

// The page of the program `root.name`: NAME, SYNOPSIS (the usage line of
// every visible command), DESCRIPTION, OPTIONS, COMMANDS with each visible
// subcommand, a section for the subcommands of each visible group ("LIVE
// COMMANDS"), then EXIT STATUS, ENVIRONMENT, FILES, EXAMPLES and SEE ALSO
// as `page` gives them. Hidden commands and aliases are left out; every
// argument is described, by its help text or by what it is. A usage line
// too long for the page continues indented under its first argument. Words
// are never hyphenated. The source field is "NAME VERSION".
std::string man_page(const cmdline::Command& root, const ManPage& page);

}  // namespace docs
