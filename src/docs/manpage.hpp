// A manual page (roff with the man macros) written from the model of a
// command tree: the same synopses, labels and descriptions as the help.
#pragma once

#include <string>
#include <string_view>
#include <utility>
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
// COMMANDS"), then EXIT STATUS, ENVIRONMENT, FILES, EXAMPLES and SEE
// ALSO as `page` gives them. Hidden commands and aliases are left out; every
// argument is described, by its long help text, its help text or by what it
// is, and arguments under a heading of their own come last, under it.
// Commands are described by their long about text, if any. A usage line
// too long for the page continues indented under its first argument. Words
// are never hyphenated. The source field is "NAME VERSION".
std::string man_page(const cmdline::Command& root, const ManPage& page);

// The environment variables the visible arguments of the tree under `root`
// fall back on, each once, in tree order, with what it stands for: "The
// value of --author <AUTHOR> of vc commit when it is not given; empty counts
// as unset." The man page and the Markdown list them before the variables
// of `ManPage::environment`.
std::vector<std::pair<std::string, std::string>> environment_of(const cmdline::Command& root);

}  // namespace docs
