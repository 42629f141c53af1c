// What the man page says. How mandoc, groff and man read it is tried by
// manpage_test.sh.
#include "docs/manpage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "quorl/cli.hpp"

namespace {

using cmdline::Command;

struct Output {
  std::string_view name;
  std::string text;
};

std::vector<Output> outputs(const Command& tree) { return {{"man", docs::man_page(tree, {})}}; }

TEST(generated, hidden_commands_leave_no_trace) {
  const quorl::CommandTree built = quorl::build_command_tree();
  const Command& tree = built.root();
  std::vector<std::string> hidden;
  for (const Command& sub : tree.subcommands) {
    if (sub.hidden) hidden.push_back("quorl " + std::string(sub.name));
  }
  ASSERT_FALSE(hidden.empty());
  for (const Output& output : outputs(tree)) {
    for (const std::string& path : hidden) {
      EXPECT_EQ(output.text.find(path), std::string::npos) << output.name << " names " << path;
    }
  }
}

TEST(man_page, has_a_section_for_every_visible_command) {
  const quorl::CommandTree built = quorl::build_command_tree();
  const Command& tree = built.root();
  const std::string page = docs::man_page(tree, {});
  std::size_t groups = 0;
  for (const Command& sub : tree.subcommands) {
    if (sub.hidden) continue;
    const std::string path = "quorl " + std::string(sub.name);
    EXPECT_NE(page.find(".SS \"" + path + "\"\n"), std::string::npos) << path;
    if (sub.subcommands.empty()) continue;
    ++groups;
    EXPECT_NE(page.find(".SH \"LIVE COMMANDS\"\n"), std::string::npos);
    for (const Command& leaf : sub.subcommands) {
      const std::string leaf_path = path + " " + std::string(leaf.name);
      EXPECT_NE(page.find(".SS \"" + leaf_path + "\"\n"), std::string::npos) << leaf_path;
    }
  }
  EXPECT_EQ(groups, 1U);
  EXPECT_TRUE(
      page.starts_with(".TH \"QUORL\" \"1\" \"\" \"quorl 1.11.17\" \"User Commands\"\n.nh\n.ad "
                       "l\n.SH NAME\nquorl \\- "));
}

// A text and the roff line it becomes.
struct Escape {
  std::string_view text;
  std::string_view line;
};

constexpr Escape kEscapes[] = {
    {R"(C:\temp\new)", R"(C:\etemp\enew)"},
    {".hidden files", R"(\&.hidden files)"},
    {"'quoted' first", R"(\(aqquoted\(aq first)"},
    {"say \"hi\"", R"(say \(dqhi\(dq)"},
    {"a — b → c", R"(a \[em] b \[->] c)"},
    {"café", R"(caf\[u00E9])"},
    {"pass --dry-run or -n, a no-op", R"(pass \-\-dry\-run or \-n, a no-op)"},
    {"see `--reply-to` (-x)", R"(see \(ga\-\-reply\-to\(ga (\-x))"},
    {"~/x^2", R"(\(ti/x\(ha2)"},
};

TEST(man_page, escapes_roff_specials) {
  for (const Escape& escape : kEscapes) {
    const Command sub[] = {Command{.name = "sub", .about = escape.text}};
    const Command root{.name = "tool", .subcommands = sub};
    const std::string page = docs::man_page(root, {});
    EXPECT_NE(page.find("\n" + std::string(escape.line) + "\n"), std::string::npos)
        << escape.text << " in\n"
        << page;
  }
}

TEST(man_page, writes_option_names_with_minus_signs) {
  static constexpr cmdline::Arg args[] = {
      cmdline::option("id", "--dry-run-id", "RUN_ID").with_short('d'),
  };
  const Command root{.name = "tool", .args = args};
  // The label reads as in the help: "-d, --dry-run-id <RUN_ID>".
  EXPECT_NE(docs::man_page(root, {}).find("\n\\fB\\-d\\fR, \\fB\\-\\-dry\\-run\\-id\\fR "
                                          "<\\fIRUN_ID\\fR>\n"),
            std::string::npos);
}

// Control characters in the texts of a grammar (a newline could start a roff
// request) are blanked: the page holds none but its own line ends.
TEST(man_page, blanks_control_characters) {
  static constexpr cmdline::Arg args[] = {
      cmdline::option("mode", "--mode", "MODE").with_help("bell\a tab\tesc\x1b[2J del\x7f end"),
  };
  static constexpr Command sub[] = {
      Command{.name = "sub", .about = "first\n.SH INJECTED\rsecond", .args = args}};
  const Command root{.name = "tool", .about = "A tool", .subcommands = sub};
  const std::string page = docs::man_page(root, {});
  EXPECT_NE(page.find("\nbell  tab esc [2J del  end\n"), std::string::npos) << page;
  EXPECT_NE(page.find("\nfirst .SH INJECTED second\n"), std::string::npos) << page;
  const auto control = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\n') || byte == 0x7F;
  };
  EXPECT_EQ(std::ranges::count_if(page, control), 0) << page;
}

}  // namespace
