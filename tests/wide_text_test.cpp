// Help laid out by terminal cells: wide characters take two, combining
// marks none, so a narrow terminal's lines hold what fits.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "cmdline/define/definition.hpp"
#include "cmdline/output/help.hpp"
#include "cmdline/output/text.hpp"

namespace {

constexpr cmdline::Arg kWideArgs[] = {
    cmdline::positional("name", "名前").make_required().with_help("登録する名前"),
    cmdline::option("note", "--note", "メモ")
        .with_help("名前に添える 短いメモ。 長いメモは 次の行へ 折り返して 表示します"),
    // Thirty cells, thirty-five code points.
    cmdline::flag("quiet", "--quiet")
        .with_help("Accents e\u0301 a\u0308 o\u0302 u\u0303 i\u0304 (five marks)"),
};
constexpr cmdline::Command kWide{.name = "登録", .about = "名前を登録する", .args = kWideArgs};

TEST(WideText, CellsOfEachKindOfCharacter) {
  EXPECT_EQ(cmdline::text::columns("abc"), 3U);
  EXPECT_EQ(cmdline::text::columns("名前"), 4U);
  EXPECT_EQ(cmdline::text::columns("e\u0301"), 1U);     // a combining mark takes none
  EXPECT_EQ(cmdline::text::columns("\U0001F600"), 2U);  // an emoji takes two
  EXPECT_EQ(cmdline::text::columns("a\xff\xfe"), 3U);   // a byte that is not UTF-8 takes one
  EXPECT_EQ(cmdline::text::columns("\xe5\x90"), 2U);    // so does each of a cut character
}

TEST(WideText, HelpFitsANarrowTerminalByCells) {
  const std::string help = cmdline::render_help(kWide, "ツール 登録", cmdline::Layout{.width = 40});
  EXPECT_EQ(help,
            "名前を登録する\n"
            "\n"
            "Usage: ツール 登録 [OPTIONS] <名前>\n"
            "\n"
            "Arguments:\n"
            "  <名前>\n"
            "          登録する名前\n"
            "\n"
            "Options:\n"
            "      --note <メモ>\n"
            "          名前に添える 短いメモ。\n"
            "          長いメモは 次の行へ 折り返して\n"
            "          表示します\n"
            "      --quiet\n"
            "          Accents e\u0301 a\u0308 o\u0302 u\u0303 i\u0304 (five marks)\n"
            "  -h, --help\n"
            "          Print help");
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(cmdline::text::columns(line), 40U) << line;
  }
}

}  // namespace
