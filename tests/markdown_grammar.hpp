// A grammar whose texts hold what Markdown would take for markup or what
// would break a page, and the program-level sections to go with it: the
// Markdown reference must show every text as it reads (markdown_test.cpp,
// and tests/markdown_test.sh through the linter and two renderers).
#pragma once

#include <string_view>

#include "cmdline/define/definition.hpp"
#include "docs/manpage.hpp"

namespace markdown_grammar {

using namespace std::string_view_literals;
using cmdline::Arg;
using cmdline::Command;

// Inline markup, character references and raw HTML.
inline constexpr std::string_view kInline =
    "a <b>bold</b> &amp; & *starred* **strong** _under_ __dunder__ snake_case_name `tick` "
    "``two`` | a | b | ~strike~ ~~struck~~ [link](http://example.com) ![image](x.png) "
    "[ref][1] [ ] {: #id} {src}.md \\ \\* <!-- comment --> &copy; $x$ (text)[link] <EVENT>";

// Lines that would open blocks, as a help text's line breaks bring them.
inline constexpr std::string_view kBlocks =
    "# not a heading\n- not an item\n+ nor this\n1. not a list\n2) nor this\n> not a "
    "quote\n---\n===\n***\n___\n: not a definition\n    not code\n```\nnot a fence\n~~~\n"
    "<div>not html</div>\n| a | b |\n|---|---|\n[1]: http://example.com";

// Addresses: real ones become links, the rest stay text.
inline constexpr std::string_view kLinks =
    "see https://example.com/a_b*c?d=1&e=2. or (https://example.org/x_(y)) or www.example.com "
    "or mail me@example.com or to=me@example.com or ftp://example.net or url=http://example.com/x";

// Control characters, separators and a byte that is not UTF-8.
inline constexpr std::string_view kControls =
    "bell\a tab\tesc\x1b[2J del\x7f cr\r nel\xc2\x85 ls\xe2\x80\xa8 ps\xe2\x80\xa9 bad\xff byte "
    "nul\0 end"sv;

inline constexpr std::string_view kModes[] = {"fast", "*slow*", "a|b"};

inline constexpr Arg kPlainArgs[] = {
    cmdline::positional("target", "TARGET").make_required().with_help(kBlocks),
    cmdline::option("mode", "--mode", "MODE")
        .with_possible_values(kModes)
        .with_default("fast")
        .with_help(kLinks),
    cmdline::flag("all", "--all").with_short('a').conflicts_with("none").with_help(kControls),
    cmdline::flag("none", "--none").conflicts_with("mode"),
    cmdline::trailing("rest", "REST"),
};

// Enough required words for a usage line longer than a line.
inline constexpr Arg kLongArgs[] = {
    cmdline::positional("first", "FIRST_OF_MANY_WORDS").make_required(),
    cmdline::positional("second", "SECOND_OF_MANY_WORDS").make_required(),
    cmdline::positional("third", "THIRD_OF_MANY_WORDS").make_required(),
    cmdline::positional("fourth", "FOURTH_OF_MANY_WORDS").make_required(),
};

inline constexpr Command kDeepest[] = {
    Command{.name = "deepest", .about = "Three levels down", .args = kLongArgs},
};
inline constexpr Command kDeeper[] = {
    Command{.name = "deeper", .about = "Two levels down", .subcommands = kDeepest},
    Command{.name = "secret", .about = "SECRET-MARKER", .hidden = true},
};
inline constexpr std::string_view kWeirdAliases[] = {"w`e", "[w]"};
inline constexpr Command kSubcommands[] = {
    Command{.name = "plain", .about = kInline, .args = kPlainArgs},
    Command{.name = "we`ird", .about = "A name with a backtick", .visible_aliases = kWeirdAliases},
    Command{.name = "x]y(z)", .about = "A name with brackets"},
    Command{.name = "caf\xc3\xa9", .about = "A name that is not ASCII"},
    Command{.name = "group",
            .about = kControls,
            .subcommand_required = true,
            .subcommands = kDeeper,
            .default_subcommand = "deeper"},
    Command{.name = "hidden", .about = "SECRET-MARKER", .hidden = true, .subcommands = kDeeper},
};

inline constexpr Command kRoot{.name = "tool",
                               .about = "A tool with *hostile* texts",
                               .version = "0.1",
                               .subcommands = kSubcommands};

inline docs::ManPage page() {
  return docs::ManPage{
      .exit_status = {{"0", kInline}, {"1", kBlocks}},
      .environment = {{"`TICK`", kLinks}, {"A|B", kControls}},
      .examples = {{kBlocks, {"$ tool plain x", "```", "*not em* <b>", "\tindented\x1b[0m"}}},
      .see_also = {{"tool_x", "1"}, {"we*rd", "5"}},
  };
}

}  // namespace markdown_grammar
