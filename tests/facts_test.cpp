// What help and the documents state of an argument and of a command beyond
// their texts: the range of a number narrower than its C++ type, the
// arguments it cannot be given with (on both sides, whichever declares it),
// the subcommand a command runs given alone, and the other names a command
// is given as. Help, the man page and the Markdown state each.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "cmdline/define/definition.hpp"
#include "cmdline/define/values.hpp"
#include "cmdline/output/help.hpp"
#include "docs/manpage.hpp"
#include "docs/markdown.hpp"

namespace facts {

// A share of a whole: a type of its own with a range, read into no number.
struct Percent {
  std::uint32_t value = 0;
};

}  // namespace facts

// Specializing value_traits is what lets type<facts::Percent> stand for this type in an option. It
// has to come before kFetchArgs, the first use.
template <>
struct cmdline::value_traits<facts::Percent> {
  static constexpr std::string_view name = "a percentage";
  // Plain text, which the tests expect word for word. Nothing ties it to the limit of 100 in
  // parse: change both together.
  static constexpr std::string_view range = "0 to 100";
  // Reads into a 64-bit number first and writes `out` just when the word is accepted, so a refused
  // word leaves it as it was. With 100 as the limit the narrowing cast loses nothing.
  static constexpr bool parse(std::string_view word, facts::Percent& out) {
    std::uint64_t number = 0;
    if (!cmdline::read_unsigned(word, 100, number)) return false;
    out.value = static_cast<std::uint32_t>(number);
    return true;
  }
  static void format(std::string& out, const facts::Percent& value) {
    out += std::to_string(value.value);
  }
};

namespace {

using cmdline::Arg;
using cmdline::bounded;
using cmdline::Command;
using cmdline::type;

// The expected texts of fetch follow this order. --all declares the conflict with remote, and
// remote declares none, yet [REMOTE] must list --all. The hidden --force must show neither as an
// entry nor among the conflicts of --dry-run, though --dry-run declares that one.
constexpr Arg kFetchArgs[] = {
    cmdline::positional("remote", "REMOTE").with_help("Where from"),
    cmdline::option("jobs", "--jobs", "N", type<bounded<std::uint32_t, 1, 64>>)
        .with_default("4")
        .with_help("How many at once"),
    // Narrower at one end only.
    cmdline::option("depth", "--depth", "N",
                    type<bounded<std::int64_t, 0, std::numeric_limits<std::int64_t>::max()>>)
        .with_help("How far back"),
    cmdline::option("offset", "--offset", "N", type<bounded<std::int32_t, -10, 10>>)
        .with_help("Where to start reading"),
    // The whole of its C++ type: nothing to state.
    cmdline::option("size", "--size", "N",
                    type<bounded<std::uint32_t, 0, std::numeric_limits<std::uint32_t>::max()>>)
        .with_help("How much"),
    cmdline::option("limit", "--limit", "N", type<std::uint32_t>).with_help("Stop after this many"),
    cmdline::option("share", "--share", "PERCENT", type<facts::Percent>)
        .with_help("How much of it"),
    cmdline::flag("all", "--all").conflicts_with("remote").with_help("From every remote"),
    cmdline::flag("dry_run", "--dry-run")
        .with_short('n')
        .conflicts_with("all")
        .conflicts_with("force")
        .with_help("Fetch nothing"),
    cmdline::flag("force", "--force").make_hidden(),
};
constexpr std::string_view kFetchAliases[] = {"get", "pull", "fe"};
constexpr Command kSubcommands[] = {
    Command{.name = "status", .about = "Show the state"},
    Command{.name = "fetch",
            .about = "Fetch from a remote",
            .args = kFetchArgs,
            .visible_aliases = kFetchAliases},
};
// default_subcommand refers to an entry of kSubcommands by name. The expected usage has COMMAND in
// brackets in spite of subcommand_required, since `tool` alone runs `tool status`.
constexpr Command kTool{.name = "tool",
                        .about = "Keep things in step",
                        .subcommand_required = true,
                        .subcommands = kSubcommands,
                        .default_subcommand = "status"};

// Picks the command by its position: 1 is fetch, after status at 0. Putting another command in
// front of it would make the tests render the wrong one.
const Command& fetch() { return kSubcommands[1]; }

TEST(Facts, HelpStatesTheFactsOfEachArgument) {
  // The descriptions start in one column across both sections, set by the longest label: six
  // spaces, the 17 characters of `--share <PERCENT>` and two spaces make 25. --depth gets a range
  // although its upper end is the type's own, because 0 cuts off the negative half; --size covers
  // its whole type and gets none.
  EXPECT_EQ(cmdline::render_help(fetch(), "tool fetch", {}, &kTool), R"(Fetch from a remote

Usage: tool fetch [OPTIONS] [REMOTE]

Arguments:
  [REMOTE]               Where from [conflicts with: --all]

Options:
      --jobs <N>         How many at once [default: 4] [range: 1 to 64]
      --depth <N>        How far back [range: 0 to 9223372036854775807]
      --offset <N>       Where to start reading [range: -10 to 10]
      --size <N>         How much
      --limit <N>        Stop after this many
      --share <PERCENT>  How much of it [range: 0 to 100]
      --all              From every remote [conflicts with: [REMOTE], --dry-run]
  -n, --dry-run          Fetch nothing [conflicts with: --all]
  -h, --help             Print help)");
}

// At 40 columns each description goes under its label; a fact keeps its
// name with what follows it.
TEST(Facts, NarrowHelpKeepsEachFactWhole) {
  // `Where to start reading` ends at column 32 of 40. ` [range:` would still fit, reaching exactly
  // 40, but the -10 after it would not, so the whole fact moves down. Further on a fact may break:
  // `[range: 0 to` ends at column 35 and the long number goes to the next line.
  EXPECT_EQ(cmdline::render_help(fetch(), "tool fetch", {.width = 40}, &kTool),
            R"(Fetch from a remote

Usage: tool fetch [OPTIONS] [REMOTE]

Arguments:
  [REMOTE]
          Where from
          [conflicts with: --all]

Options:
      --jobs <N>
          How many at once [default: 4]
          [range: 1 to 64]
      --depth <N>
          How far back [range: 0 to
          9223372036854775807]
      --offset <N>
          Where to start reading
          [range: -10 to 10]
      --size <N>
          How much
      --limit <N>
          Stop after this many
      --share <PERCENT>
          How much of it [range: 0 to
          100]
      --all
          From every remote
          [conflicts with: [REMOTE],
          --dry-run]
  -n, --dry-run
          Fetch nothing
          [conflicts with: --all]
  -h, --help
          Print help)");
}

// What a command runs given alone follows the list of its commands, where
// each lists its other names.
TEST(Facts, HelpStatesWhatACommandRunsAlone) {
  // The commands and the options share a column, here 14: two spaces, the 10 characters of `-h,
  // --help` and two more. `help` is listed although kSubcommands has no such entry.
  EXPECT_EQ(cmdline::render_help(kTool, "tool"), R"(Keep things in step

Usage: tool [COMMAND]

Commands:
  status      Show the state
  fetch       Fetch from a remote [aliases: get, pull, fe]
  help        Print this message or the help of the given subcommand(s)

Given alone, 'tool' runs 'tool status'.

Options:
  -h, --help  Print help)");
}

// The text of `document` from `from` up to `to`.
std::string between(const std::string& document, std::string_view from, std::string_view to) {
  const std::size_t start = document.find(from);
  // Searched from `start` on, so an earlier `to` does not count. When `from` is absent, start is
  // npos and this search finds nothing either.
  const std::size_t end = document.find(to, start);
  // Returning the whole document makes the comparison fail and shows the text that was searched.
  if (start == std::string::npos || end == std::string::npos) return "not found: " + document;
  return document.substr(start, end - start);
}

TEST(Facts, TheManPageStatesEach) {
  const std::string page = docs::man_page(kTool, {});
  EXPECT_EQ(between(page, ".SH DESCRIPTION", ".SH OPTIONS"), R"(.SH DESCRIPTION
Keep things in step
.PP
Every command prints its help when given
\fB\-h\fR or \fB\-\-help\fR.
\fBtool help\fR [\fICOMMAND\fR]...
prints the help of the command those words name.
.PP
Given alone,
\fBtool\fR runs \fBtool status\fR.
)");
  // The end marker is an ordinary literal, so its backslashes are doubled; the raw strings hold
  // them single, as the page does. Hyphens are expected as \-, in the value -10 too.
  EXPECT_EQ(between(page, ".SS \"tool fetch\"", ".TP\n    \\fB\\-\\-size"), R"(.SS "tool fetch"
Fetch from a remote
.PP
Also given as
\fBtool get\fR,
\fBtool pull\fR or
\fBtool fe\fR.
.SY "tool fetch"
[\fIOPTIONS\fR] [\fIREMOTE\fR]
.YS
.nh
.TP
[\fIREMOTE\fR]
Where from [conflicts with: \-\-all]
.TP
    \fB\-\-jobs\fR <\fIN\fR>
How many at once [default: 4] [range: 1 to 64]
.TP
    \fB\-\-depth\fR <\fIN\fR>
How far back [range: 0 to 9223372036854775807]
.TP
    \fB\-\-offset\fR <\fIN\fR>
Where to start reading [range: \-10 to 10]
)");
  // Compared to the very end of the page, so an entry for the hidden --force after --dry-run would
  // fail here.
  EXPECT_EQ(page.substr(page.find(".TP\n    \\fB\\-\\-size")), R"(.TP
    \fB\-\-size\fR <\fIN\fR>
How much
.TP
    \fB\-\-limit\fR <\fIN\fR>
Stop after this many
.TP
    \fB\-\-share\fR <\fIPERCENT\fR>
How much of it [range: 0 to 100]
.TP
    \fB\-\-all\fR
From every remote [conflicts with: [REMOTE], \-\-dry\-run]
.TP
\fB\-n\fR, \fB\-\-dry\-run\fR
Fetch nothing [conflicts with: \-\-all]
)");
}

TEST(Facts, TheMarkdownStatesEach) {
  const std::string page = docs::markdown(kTool, {});
  EXPECT_EQ(between(page, "Every command prints", "## Commands"),
            R"(Every command prints its help when given `-h` or `--help`;
`tool help [COMMAND]...` prints the help of the command those words name.

Given alone, `tool` runs `tool status`.

```text
tool [COMMAND]
```

Options:

- `-h, --help`: Print help

)");
  // Brackets of a fact are expected escaped, while those of the label stand bare inside its code
  // span.
  EXPECT_EQ(between(page, "## tool fetch", "Options:"), R"(## tool fetch

Fetch from a remote

Also given as `tool get`, `tool pull` or `tool fe`.

```text
tool fetch [OPTIONS] [REMOTE]
```

Arguments:

- `[REMOTE]`: Where from \[conflicts with: --all\]

)");
  // Looks for the whole run of entries as one string, so their order counts and no other entry may
  // stand between them. The leading newline ties the first to the start of a line.
  EXPECT_NE(page.find("\n- `--jobs <N>`: How many at once \\[default: 4\\] \\[range: 1 to 64\\]\n"
                      "- `--depth <N>`: How far back \\[range: 0 to 9223372036854775807\\]\n"
                      "- `--offset <N>`: Where to start reading \\[range: -10 to 10\\]\n"
                      "- `--size <N>`: How much\n"
                      "- `--limit <N>`: Stop after this many\n"
                      "- `--share <PERCENT>`: How much of it \\[range: 0 to 100\\]\n"
                      "- `--all`: From every remote \\[conflicts with: \\[REMOTE\\], --dry-run\\]\n"
                      "- `-n, --dry-run`: Fetch nothing \\[conflicts with: --all\\]\n"),
            std::string::npos)
      << page;
}

}  // namespace
