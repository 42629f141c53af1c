// Help, usage and version texts, and failures as a user reads them: plain
// by default, or fitted to a terminal's width and styled for it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "definition.hpp"
#include "doc.hpp"
#include "error.hpp"

namespace cmdline {

// How a renderer marks what it sets apart; all empty is plain text. Each
// mark is written before its text and `reset` after it.
struct Style {
  std::string_view error{};    // "error:"
  std::string_view tip{};      // "tip:"
  std::string_view heading{};  // "Usage:", "Commands:", "Options:", ...
  std::string_view literal{};  // names a user types: commands, spellings
  std::string_view reset{};
};

// The conventional terminal styles: bold red, bold green, bold underlined
// and bold (ANSI escape sequences).
inline constexpr Style terminal_style{.error = "\x1b[1;31m",
                                      .tip = "\x1b[1;32m",
                                      .heading = "\x1b[1;4m",
                                      .literal = "\x1b[1m",
                                      .reset = "\x1b[0m"};

struct Layout {
  std::size_t width = 100;  // columns to wrap descriptions to; 100 at most is usual
  Style style{};
};

// Rendered texts. `path` is how the command is reached, e.g. "quorl live".
std::string render_help(const Command& command, std::string_view path, const Layout& layout = {});
std::string render_usage(const Command& command, std::string_view path,
                         const Style& style = {});  // without "Usage: "
std::string render_version(const Command& command);

// The text shown to a user for a failure, laid out and styled: the help of
// a help request again at the layout's width, an error's usage line with its
// names set apart. With the default layout it is display(error).
std::string display(const Error& error, const Layout& layout);

}  // namespace cmdline
