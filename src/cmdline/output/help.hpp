// Help, usage and version texts, and failures as a user reads them: plain
// by default, or fitted to a terminal's width and styled for it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "../define/definition.hpp"
#include "../fail/error.hpp"
#include "doc.hpp"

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

// Rendered texts. `path` is how the command is reached, e.g. "quorl live";
// `root` is the top of its tree, whose global arguments it reads too (by
// default the command itself). Help `detail`: the long texts and the
// examples (`--help`), or the short texts alone (`-h`); where the two
// differ, the description of `-h, --help` points to the other.
std::string render_help(const Command& command, std::string_view path, const Layout& layout = {},
                        const Command* root = nullptr, HelpDetail detail = HelpDetail::full);
std::string render_usage(const Command& command, std::string_view path, const Style& style = {},
                         const Command* root = nullptr);  // without "Usage: "
std::string render_version(const Command& command);

// Completes a failure against `command` (reached as `command_path`, e.g.
// "quorl live", in the tree under `root`), so that it displays with that
// command's usage and a hint to ask for help. Help and version texts stay
// as they are.
void complete_failure(Error& error, const Command& command, std::string_view command_path,
                      const Command* root = nullptr);
// Its former name, kept for programs written against it.
[[deprecated("use cmdline::complete_failure")]] inline void complete(
    Error& error, const Command& command, std::string_view command_path,
    const Command* root = nullptr) {
  complete_failure(error, command, command_path, root);
}

// The usage of the command a failure was completed against ("quorl
// [COMMAND]"), with the program's name as it was started (`display` shows
// it escaped); empty for a failure not completed, and for help and
// version. Made when asked for: a parse that fails builds no usage.
std::string usage(const Error& error);

// The failure of `word`, which is not UTF-8, as a value of `arg`, where
// text is required: "invalid UTF-8 was detected in the value '\xff' for
// '<NAME>'", with " in VARIABLE" after the value when it came from the
// environment variable `variable` (not yet completed against a command).
Error invalid_text_error(const Arg& arg, std::string_view word, std::string_view variable = {});

// The text shown to a user: for help and version the message alone; for
// anything else "error: " + message, the tip, the usage and a help hint.
// Never ends with a newline. Laid out and styled for `layout`: help again at
// its width, an error's usage with its names set apart; the texts the
// failure holds are shown as they are when the layout is the plain one.
std::string display(const Error& error, const Layout& layout = {});

}  // namespace cmdline
