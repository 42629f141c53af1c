// Short and long help, and headings: `-h` shows the short texts and no
// examples, `--help` and `help COMMAND` the long texts where there are any
// and the examples; the failure says which was asked for, so that a front
// end shows the same again at a terminal's width and in colour. The man
// page and the Markdown show the long texts. Arguments under a heading of
// their own are listed under it, in help and in both documents.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cmdline/define/definition.hpp"
#include "cmdline/fail/error.hpp"
#include "cmdline/output/help.hpp"
#include "cmdline/read/parser.hpp"
#include "docs/manpage.hpp"
#include "docs/markdown.hpp"

namespace {

using cmdline::Command;
using cmdline::Error;
using cmdline::ErrorKind;
using cmdline::HelpDetail;

constexpr auto kRootArgs = cmdline::arguments({
    cmdline::flag("verbose", "--verbose")
        .with_short('v')
        .make_global()
        .with_help("Say more")
        .with_long_help("Say more about each step: what is read and what is written"),
});
constexpr auto kRunArgs = cmdline::arguments({
    cmdline::positional("target", "TARGET")
        .make_required()
        .with_help("What to run")
        .with_long_help("What to run: a name from the list of targets"),
    cmdline::option("since", "--since", "WHEN")
        .with_heading("Filtering")
        .with_help("Only what changed since then")
        .with_long_help("Only what changed since WHEN, a date or a time back from now"),
    cmdline::option("jobs", "--jobs", "N", cmdline::type<std::uint32_t>)
        .with_default("1")
        .with_help("How many at once")
        .with_long_help("How many to run at once; 0 for as many as there are processors"),
    cmdline::flag("dry_run", "--dry-run").with_help("Run nothing"),
    cmdline::option("tag", "--tag", "TAG")
        .with_heading("Filtering")
        .with_help("Only what is tagged"),
    cmdline::positional("extra", "EXTRA").with_heading("Rarely needed").with_help("Passed on"),
});
constexpr cmdline::Example kRunExamples[] = {{"run build --jobs 4", "Build four at a time"}};
constexpr auto kPlainArgs = cmdline::arguments({
    cmdline::flag("all", "--all").with_help("Every one"),
});
constexpr Command kSubcommands[] = {
    Command{.name = "run",
            .about = "Run a target",
            .args = kRunArgs,
            .examples = kRunExamples,
            .long_about = "Run a target after the targets it needs, each once, in order"},
    Command{.name = "plain", .about = "Nothing more to say", .args = kPlainArgs},
};
constexpr Command kTool{.name = "tool",
                        .about = "Build things",
                        .version = "1.0",
                        .args = kRootArgs,
                        .subcommands = kSubcommands};

// The failure the words give (after the program's name), which must be one.
Error failure_of(std::vector<std::string> words) {
  words.insert(words.begin(), "tool");
  auto result = cmdline::parse(kTool, words);
  if (auto* error = std::get_if<Error>(&result)) return std::move(*error);
  ADD_FAILURE() << "parsed";
  return {};
}

constexpr std::string_view kRunLong =
    R"(Run a target after the targets it needs, each once, in order

Usage: tool run [OPTIONS] <TARGET> [EXTRA]

Arguments:
  <TARGET>            What to run: a name from the list of targets

Options:
      --jobs <N>      How many to run at once; 0 for as many as there are processors [default: 1]
      --dry-run       Run nothing
  -h, --help          Print help (see a summary with '-h')

Filtering:
      --since <WHEN>  Only what changed since WHEN, a date or a time back from now
      --tag <TAG>     Only what is tagged

Rarely needed:
  [EXTRA]             Passed on

Global Options:
  -v, --verbose       Say more about each step: what is read and what is written

Examples:
  Build four at a time
      tool run build --jobs 4)";

constexpr std::string_view kRunShort = R"(Run a target

Usage: tool run [OPTIONS] <TARGET> [EXTRA]

Arguments:
  <TARGET>            What to run

Options:
      --jobs <N>      How many at once [default: 1]
      --dry-run       Run nothing
  -h, --help          Print help (see more with '--help')

Filtering:
      --since <WHEN>  Only what changed since then
      --tag <TAG>     Only what is tagged

Rarely needed:
  [EXTRA]             Passed on

Global Options:
  -v, --verbose       Say more)";

TEST(HelpDetail, LongHelpShowsTheLongTextsAndTheExamples) {
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"run", "--help"}, {"help", "run"}, {"run", "x", "--help"}, {"help", "run", "-h"}}) {
    const Error help = failure_of(words);
    EXPECT_EQ(help.kind, ErrorKind::HelpRequested);
    EXPECT_EQ(help.help, HelpDetail::full) << words.front() << " " << words.back();
    EXPECT_EQ(help.message, kRunLong);
  }
}

TEST(HelpDetail, ShortHelpShowsTheShortTextsAndNoExamples) {
  const Error help = failure_of({"run", "-h"});
  EXPECT_EQ(help.kind, ErrorKind::HelpRequested);
  EXPECT_EQ(help.help, HelpDetail::brief);
  EXPECT_EQ(help.message, kRunShort);
  EXPECT_EQ(cmdline::render_help(kSubcommands[0], "tool run", {}, &kTool, HelpDetail::brief),
            kRunShort);
}

// A command whose short and long help are the same says nothing of the
// other: neither it nor its global options have a long text, and it has no
// examples.
constexpr Command kPlain{.name = "plain", .about = "Nothing more to say", .args = kPlainArgs};

TEST(HelpDetail, WithoutLongTextsBothAreTheSame) {
  for (const Command* command : {&kPlain, &kSubcommands[1]}) {
    const std::string brief =
        cmdline::render_help(*command, "plain", {}, nullptr, HelpDetail::brief);
    EXPECT_EQ(brief, cmdline::render_help(*command, "plain", {}, nullptr, HelpDetail::full));
    EXPECT_TRUE(brief.ends_with("\n  -h, --help  Print help")) << brief;
  }
  // The global option's long help is shown in each command's help below it.
  const Error brief = failure_of({"plain", "-h"});
  const Error full = failure_of({"plain", "--help"});
  EXPECT_EQ(brief.message, R"(Nothing more to say

Usage: tool plain [OPTIONS]

Options:
      --all      Every one
  -h, --help     Print help (see more with '--help')

Global Options:
  -v, --verbose  Say more)");
  EXPECT_EQ(full.message, R"(Nothing more to say

Usage: tool plain [OPTIONS]

Options:
      --all      Every one
  -h, --help     Print help (see a summary with '-h')

Global Options:
  -v, --verbose  Say more about each step: what is read and what is written)");
}

// On a terminal the front end shows the help again at its width and in
// colour: the same help that was asked for.
TEST(HelpDetail, DisplayedAgainAsAskedFor) {
  const cmdline::Layout narrow{.width = 50, .style = cmdline::terminal_style};
  for (const auto& [word, detail] :
       {std::pair{"-h", HelpDetail::brief}, std::pair{"--help", HelpDetail::full}}) {
    const Error help = failure_of({"run", word});
    const std::string shown = cmdline::display(help, narrow);
    EXPECT_EQ(shown, cmdline::render_help(kSubcommands[0], "tool run", narrow, &kTool, detail));
    EXPECT_EQ(shown.find("Examples:") != std::string::npos, detail == HelpDetail::full) << word;
  }
}

// A command line that gives a command nothing shows the short help.
constexpr Command kEmpty{.name = "bare",
                         .about = "Needs something",
                         .help_when_empty = true,
                         .args = kRunArgs,
                         .long_about = "Needs something: a target"};

TEST(HelpDetail, HelpWhenEmptyIsTheShortOne) {
  const std::vector<std::string> words = {"bare"};
  auto result = cmdline::parse(kEmpty, words);
  const auto* error = std::get_if<Error>(&result);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->kind, ErrorKind::HelpWhenEmpty);
  EXPECT_EQ(error->help, HelpDetail::brief);
  EXPECT_TRUE(error->message.starts_with("Needs something\n")) << error->message;
}

// The text of `document` from `from` up to `to`.
std::string between(const std::string& document, std::string_view from, std::string_view to) {
  const std::size_t start = document.find(from);
  const std::size_t end = document.find(to, start);
  if (start == std::string::npos || end == std::string::npos) return "not found: " + document;
  return document.substr(start, end - start);
}

TEST(HelpDetail, DocumentsShowTheLongTextsAndTheHeadings) {
  const std::string page = docs::man_page(kTool, {});
  EXPECT_EQ(between(page, ".SS \"tool run\"", ".SS \"tool plain\""), R"(.SS "tool run"
Run a target after the targets it needs, each once, in order
.SY "tool run"
[\fIOPTIONS\fR] <\fITARGET\fR> [\fIEXTRA\fR]
.YS
.nh
.TP
<\fITARGET\fR>
What to run: a name from the list of targets
.TP
    \fB\-\-jobs\fR <\fIN\fR>
How many to run at once; 0 for as many as there are processors [default: 1]
.TP
    \fB\-\-dry\-run\fR
Run nothing
.PP
\fBFiltering:\fR
.TP
    \fB\-\-since\fR <\fIWHEN\fR>
Only what changed since WHEN, a date or a time back from now
.TP
    \fB\-\-tag\fR <\fITAG\fR>
Only what is tagged
.PP
\fBRarely needed:\fR
.TP
[\fIEXTRA\fR]
Passed on
.PP
Build four at a time
.PP
.EX
tool run build \-\-jobs 4
.EE
)");
  EXPECT_NE(page.find(".SH \"GLOBAL OPTIONS\"\nThese are read before or after any command, at "
                      "every level.\n.TP\n\\fB\\-v\\fR, \\fB\\-\\-verbose\\fR\nSay more about each "
                      "step: what is read and what is written\n"),
            std::string::npos)
      << page;

  const std::string markdown = docs::markdown(kTool, {});
  EXPECT_EQ(between(markdown, "## tool run", "## tool plain"), R"(## tool run

Run a target after the targets it needs, each once, in order

```text
tool run [OPTIONS] <TARGET> [EXTRA]
```

Arguments:

- `<TARGET>`: What to run: a name from the list of targets

Options:

- `--jobs <N>`: How many to run at once; 0 for as many as there are processors
  \[default: 1\]
- `--dry-run`: Run nothing

Filtering:

- `--since <WHEN>`: Only what changed since WHEN, a date or a time back from now
- `--tag <TAG>`: Only what is tagged

Rarely needed:

- `[EXTRA]`: Passed on

Examples:

Build four at a time:

```sh
tool run build --jobs 4
```

)");
  // The list of commands shows their short about texts; the root, its
  // global options with their long texts.
  EXPECT_NE(markdown.find("- [`tool run`](#tool-run): Run a target\n"), std::string::npos);
  EXPECT_NE(markdown.find("Global Options:\n\n- `-v, --verbose`: Say more about each step: what "
                          "is read and what is written\n"),
            std::string::npos)
      << markdown;
}

// Global options under a heading of their own come after the others, under
// it, in help and in both documents.
constexpr auto kOutputArgs = cmdline::arguments({
    cmdline::flag("quiet", "--quiet").make_global().with_help("Say less"),
    cmdline::flag("plain", "--plain").make_global().with_heading("Output").with_help("No colour"),
    cmdline::flag("wide", "--wide").make_global().with_help("Use the whole width"),
});
constexpr Command kOutputSubcommands[] = {Command{.name = "show", .about = "Show it"}};
constexpr Command kOutput{
    .name = "out", .about = "Print things", .args = kOutputArgs, .subcommands = kOutputSubcommands};

TEST(HelpDetail, GlobalOptionsUnderAHeading) {
  EXPECT_EQ(cmdline::render_help(kOutputSubcommands[0], "out show", {}, &kOutput), R"(Show it

Usage: out show [OPTIONS]

Options:
  -h, --help   Print help

Global Options:
      --quiet  Say less
      --wide   Use the whole width

Output:
      --plain  No colour)");
  const std::string page = docs::man_page(kOutput, {});
  EXPECT_EQ(between(page, ".SH \"GLOBAL OPTIONS\"", ".SH COMMANDS"), R"(.SH "GLOBAL OPTIONS"
These are read before or after any command, at every level.
.TP
    \fB\-\-quiet\fR
Say less
.TP
    \fB\-\-wide\fR
Use the whole width
.PP
\fBOutput:\fR
.TP
    \fB\-\-plain\fR
No colour
)");
  const std::string markdown = docs::markdown(kOutput, {});
  EXPECT_EQ(between(markdown, "Global Options:", "## Commands"), R"(Global Options:

- `--quiet`: Say less
- `--wide`: Use the whole width

Output:

- `--plain`: No colour

)");
}

}  // namespace
