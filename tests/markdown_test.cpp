// What the Markdown reference says. How the linter, GitHub's renderer and
// MkDocs' read it is tried by markdown_test.sh.
#include "docs/markdown.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "cmdline/output/text.hpp"
#include "markdown_grammar.hpp"
#include "quorl/cli.hpp"

namespace {

using cmdline::Command;
using cmdline::text::concat;

TEST(markdown, has_a_linked_section_for_every_visible_command_and_none_for_hidden_ones) {
  const quorl::CommandTree built = quorl::build_command_tree();
  const Command& tree = built.root();
  const std::string page = docs::markdown(tree, {});
  std::size_t hidden = 0;
  for (const Command& sub : tree.subcommands) {
    const std::string path = "quorl " + std::string(sub.name);
    if (sub.hidden) {
      ++hidden;
      EXPECT_EQ(page.find(path), std::string::npos) << path;
      continue;
    }
    const std::string slug = "quorl-" + std::string(sub.name);
    EXPECT_NE(page.find(concat({"\n## ", path, "\n"})), std::string::npos) << path;
    EXPECT_NE(page.find(concat({"- [`", path, "`](#", slug, ")"})), std::string::npos) << path;
    for (const Command& leaf : sub.subcommands) {
      const std::string leaf_path = path + " " + std::string(leaf.name);
      EXPECT_NE(page.find(concat({"\n### ", leaf_path, "\n"})), std::string::npos) << leaf_path;
      EXPECT_NE(page.find(concat({"- [`", leaf_path, "`](#", slug, "-", leaf.name, ")"})),
                std::string::npos)
          << leaf_path;
    }
  }
  EXPECT_GT(hidden, 0U);
  EXPECT_TRUE(page.starts_with("# quorl\n\nCarrier quorl messaging for Claude Code\n\n")) << page;
  EXPECT_TRUE(page.ends_with("\n") && !page.ends_with("\n\n")) << page;
}

// A help text and the line of Markdown it becomes.
struct Escape {
  std::string_view text;
  std::string_view line;
};

constexpr Escape kEscapes[] = {
    {"*a* **b** _c_ __d__ `e`", R"(\*a\* \*\*b\*\* \_c\_ \_\_d\_\_ \`e\`)"},
    {"snake_case x_ _y", R"(snake_case x\_ \_y)"},
    {"<b>x</b> &amp; & a&b", "&lt;b>x&lt;/b> &amp;amp; & a&amp;b"},
    {"a|b ~c~ ~~d~~", "a&#124;b &#126;c&#126; &#126;&#126;d&#126;&#126;"},
    {"[l](u) ![i](u) [r][1]", R"(\[l\](u) !\[i\](u) \[r\]\[1\])"},
    {"{src} {: #id} C:\\temp", R"(\{src\} \{: #id\} C:\\temp)"},
    {"# h", R"(\# h)"},
    {"#h", R"(\#h)"},
    {"- i", R"(\- i)"},
    {"+ i", R"(\+ i)"},
    {"--- x", R"(\--- x)"},
    {"=-= x", "&#61;-= x"},
    {"12. x", R"(12\. x)"},
    {"3) x", R"(3\) x)"},
    {"> q", R"(\> q)"},
    {": d", "&#58; d"},
    {"--all or -n, 1.5 x", "--all or -n, 1.5 x"},
    {"a # b - c + d 1. e > f = g : h", "a # b - c + d 1. e > f = g : h"},
    {"see https://x.org/a_b*c?d=1&e=2.", "see <https://x.org/a_b*c?d=1&e=2>."},
    {"(https://x.org/y_(z)), and", "(<https://x.org/y_(z)>), and"},
    {"mail me@x.org, or to=me@x.org", R"(mail <me@x.org>, or to=me@x\.org)"},
    {"www.x.org ftp://x http://", R"(www\.x.org ftp&#58;//x http&#58;//)"},
    {"line\nbreak\ttab\x1b[0m\r\x7f end", R"(line break tab \[0m end)"},
    {"nel\xc2\x85ls\xe2\x80\xa8ps\xe2\x80\xa9"
     "end",
     "nel ls ps end"},
    {"bad\xff\xfe byte", "bad\xEF\xBF\xBD\xEF\xBF\xBD byte"},
    {"  spaced   out  ", "spaced out"},
};

TEST(markdown, escapes_what_markdown_would_read_as_markup) {
  for (const Escape& escape : kEscapes) {
    const Command root{.name = "tool", .about = escape.text};
    const std::string page = docs::markdown(root, {});
    EXPECT_NE(page.find("\n\n" + std::string(escape.line) + "\n\n"), std::string::npos)
        << escape.text << " in\n"
        << page;
  }
}

// A word that wrapping puts first on a line is escaped there.
TEST(markdown, wraps_at_80_and_escapes_what_starts_a_line) {
  const std::string word(79, 'x');
  const std::string text = word + " - 7. # > = " + word + " + y";
  const Command root{.name = "tool", .about = text};
  const std::string page = docs::markdown(root, {});
  EXPECT_NE(page.find("\n\n" + word + "\n\\- 7. # > =\n" + word + "\n\\+ y\n\n"), std::string::npos)
      << page;
}

TEST(markdown, links_headings_by_their_own_anchors_when_all_are_plain) {
  static constexpr Command deeper[] = {Command{.name = "deep_er", .about = "Below"}};
  static constexpr Command subs[] = {Command{.name = "run-it", .subcommands = deeper}};
  const Command root{.name = "tool", .subcommands = subs};
  const std::string page = docs::markdown(root, {});
  EXPECT_NE(page.find("\n## tool run-it\n"), std::string::npos) << page;
  EXPECT_NE(page.find("\n### tool run-it deep_er\n"), std::string::npos) << page;
  EXPECT_NE(page.find("\n- [`tool run-it`](#tool-run-it)\n"), std::string::npos) << page;
  EXPECT_NE(page.find("\n- [`tool run-it deep_er`](#tool-run-it-deep_er): Below\n"),
            std::string::npos)
      << page;
  EXPECT_EQ(page.find("<a id="), std::string::npos) << page;
}

// Headings whose anchors could differ between GitHub, GitLab and MkDocs, or
// repeat: every command heading gets an explicit anchor.
TEST(markdown, gives_explicit_anchors_when_a_heading_could_be_anchored_otherwise) {
  static constexpr Command accented[] = {Command{.name = "caf\xc3\xa9"}, Command{.name = "run"}};
  static constexpr Command doubled[] = {Command{.name = "a--b"}, Command{.name = "run"}};
  static constexpr Command repeated[] = {Command{.name = "status"}, Command{.name = "run"}};
  const Command roots[] = {
      Command{.name = "tool", .subcommands = accented},
      Command{.name = "tool", .subcommands = doubled},
      Command{.name = "exit", .subcommands = repeated},  // "exit status", "Exit status"
  };
  const docs::ManPage page{.exit_status = {{"0", "Success"}}};
  for (const Command& root : roots) {
    const std::string text = docs::markdown(root, page);
    const std::string run = std::string(root.name) + " run";
    const std::string id = std::string(root.name) + ".run";
    EXPECT_NE(text.find(concat({"\n## <a id=\"", id, "\"></a>", run, "\n"})), std::string::npos)
        << text;
    EXPECT_NE(text.find(concat({"\n- [`", run, "`](#", id, ")\n"})), std::string::npos) << text;
  }
  EXPECT_NE(docs::markdown(roots[0], page).find("\n## <a id=\"tool.caf\"></a>tool caf\xc3\xa9\n"),
            std::string::npos);
}

TEST(markdown, describes_arguments_with_their_facts_and_conflicts) {
  const std::string page = docs::markdown(markdown_grammar::kRoot, markdown_grammar::page());
  // A conflict is stated on both sides, whichever declares it.
  EXPECT_NE(page.find("\n- `--none`: \\[conflicts with: --mode, --all\\]\n"), std::string::npos)
      << page;
  EXPECT_NE(page.find("\\[default: fast\\] \\[possible values: fast, \\*slow\\*, a&#124;b\\] "
                      "\\[conflicts\n  with: --none\\]\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find(" byte nul end \\[conflicts\n  with: --none\\]\n"), std::string::npos)
      << page;
  EXPECT_NE(page.find("\n- `[REST]...`: Optional; takes this word and every one after it.\n"),
            std::string::npos)
      << page;
  // A usage line longer than a line continues under its first argument.
  EXPECT_NE(page.find("\n```text\ntool group deeper deepest <FIRST_OF_MANY_WORDS> "
                      "<SECOND_OF_MANY_WORDS>\n                          <THIRD_OF_MANY_WORDS> "
                      "<FOURTH_OF_MANY_WORDS>\n```\n"),
            std::string::npos)
      << page;
  // Code spans and blocks hold backticks: their fences are longer.
  EXPECT_NE(page.find("- [``tool we`ird``](#tool.weird): "), std::string::npos) << page;
  EXPECT_NE(page.find("- `` `TICK` ``: "), std::string::npos) << page;
  EXPECT_NE(page.find("\n````console\n$ tool plain x\n```\n*not em* <b>\n indented [0m\n````\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("\n#### <a id=\"tool.group.deeper.deepest\"></a>tool group deeper deepest\n"),
            std::string::npos)
      << page;
}

// Where a command is described: the other names it is given as, and what
// it runs given alone.
TEST(markdown, describes_commands_with_their_other_names_and_what_they_run_alone) {
  const std::string page = docs::markdown(markdown_grammar::kRoot, markdown_grammar::page());
  EXPECT_NE(page.find("\nA name with a backtick\n\nAlso given as ``tool w`e`` or `tool [w]`.\n\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("(#tool.group.deeper): Two levels down\n\nGiven alone, `tool group` runs "
                      "`tool group deeper`.\n\n"),
            std::string::npos)
      << page;
}

// Control characters never reach the page, nor a byte that is not UTF-8,
// nor a hidden command, nor a space at the end of a line.
TEST(markdown, writes_no_control_character_and_no_trailing_space) {
  const std::string page = docs::markdown(markdown_grammar::kRoot, markdown_grammar::page());
  const auto control = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\n') || byte == 0x7F;
  };
  EXPECT_EQ(std::ranges::count_if(page, control), 0) << page;
  for (const std::string_view forbidden :
       {"\xc2\x85", "\xe2\x80\xa8", "\xe2\x80\xa9", "\xff", " \n", "SECRET-MARKER"}) {
    EXPECT_EQ(page.find(forbidden), std::string::npos) << forbidden;
  }
  EXPECT_EQ(page.find("\n\n\n"), std::string::npos);
}

}  // namespace
