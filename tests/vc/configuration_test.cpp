// Configuration files, on vc's grammar: what a file's text sets, every way
// it fails and what the failure says, the precedence of the command line,
// the environment, the file and the defaults, where each value came from,
// and where the parser finds the option that names the file. Real files
// (missing, too large, not regular) are read through vc's front end
// (cases.json), and the bounded reading itself in input_test.cpp.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "cmdline.hpp"
#include "vc.hpp"
#include "vc_round_trip.hpp"

namespace {

using cmdline::Configuration;
using cmdline::Error;
using cmdline::ErrorKind;
using Setting = Configuration::Setting;
using Words = std::vector<std::string>;

}  // namespace

namespace cmdline {
// How a failed expectation shows a setting.
void PrintTo(const Configuration::Setting& setting, std::ostream* out) {
  *out << setting.key() << " = " << testing::PrintToString(setting.words) << " at " << setting.line
       << ":" << setting.column;
}
}  // namespace cmdline

namespace {

std::variant<Configuration, Error> from_text(std::string_view text) {
  return cmdline::configuration_from_text(vc::root, "cfg.toml", text);
}

Configuration settings_of(std::string_view text) {
  auto read = from_text(text);
  if (const auto* error = std::get_if<Error>(&read)) {
    ADD_FAILURE() << "refused: " << error->message;
    return {};
  }
  return std::get<Configuration>(std::move(read));
}

// ---- what a file sets ------------------------------------------------------

TEST(ConfigurationFile, SetsWordsAsTheCommandLineWouldHoldThem) {
  struct Case {
    std::string text;
    std::vector<Setting> settings;  // in the order of the file
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"# nothing but comments\n\n   # and blank lines\n", {}},
      {"color = \"never\"\n", {{{}, "color", {"never"}, 1, 9}}},
      // An empty array sets nothing, as an option not given.
      {"directory = []\n[config]\nset = []\n", {}},
      // A byte-order mark and CRLF line ends read as TOML reads them.
      {"\xEF\xBB\xBF"
       "color = \"always\"\r\n[init]\r\ninitial_branch = \"trunk\"\r\n",
       {{{}, "color", {"always"}, 1, 9}, {{"init"}, "initial_branch", {"trunk"}, 3, 18}}},
      // Letters beyond ASCII in strings and comments.
      {"# Jos\u00e9's settings\n[commit]\nauthor = \"Jos\u00e9 \u0416\" # \u00e9\n",
       {{{"commit"}, "author", {"Jos\u00e9 \u0416"}, 3, 10}}},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.text);
    const Configuration read = settings_of(one.text);
    EXPECT_EQ(read.file(), "cfg.toml");
    EXPECT_EQ(std::vector<Setting>(read.settings().begin(), read.settings().end()), one.settings);
  }
}

// Every shape: a flag, a count, a repeated option, a number, a duration, an
// option of several values; a table per command path, dotted keys and
// inline tables alike.
TEST(ConfigurationFile, EveryShapeOfValue) {
  const Configuration read = settings_of(
      "verbose = 2\n"
      "quiet = false\n"
      "directory = [\"a\", \"b c\"]\n"
      "clone.depth = 3\n"
      "push = { tags = true }\n"
      "[log]\n"
      "max_count = -1\n"
      "since = \"1h30m\"\n"
      "graph = true\n"
      "[config]\n"
      "set = [\"user.name\", \"Ann\"]\n"
      "[remote.add]\n"
      "fetch = true\n"
      "[commit]\n"
      "verify = false\n"
      "message = []\n");
  const std::vector<Setting> want = {
      {{}, "verbose", {"2"}, 1, 11},
      {{}, "quiet", {"false"}, 2, 9},
      {{}, "directory", {"a", "b c"}, 3, 13},
      {{"clone"}, "depth", {"3"}, 4, 15},
      {{"push"}, "tags", {"true"}, 5, 17},
      {{"log"}, "max_count", {"-1"}, 7, 13},
      {{"log"}, "since", {"1h30m"}, 8, 9},
      {{"log"}, "graph", {"true"}, 9, 9},
      {{"config"}, "set", {"user.name", "Ann"}, 11, 7},
      {{"remote", "add"}, "fetch", {"true"}, 13, 9},
      {{"commit"}, "verify", {"false"}, 15, 10},
      // An empty array sets nothing: `message` is not there.
  };
  EXPECT_EQ(std::vector<Setting>(read.settings().begin(), read.settings().end()), want);
  EXPECT_EQ(read.settings()[9].key(), "remote.add.fetch");
  EXPECT_EQ(read.place(read.settings()[9]),
            "'cfg.toml', key 'remote.add.fetch' (line 13, column 9)");
}

// ---- how a file fails ------------------------------------------------------

TEST(ConfigurationFile, EachFailureSaysWhereAndWhatIsExpected) {
  struct Case {
    std::string text;
    ErrorKind kind;
    std::string message;
    std::string tip = {};
  };
  const std::vector<Case> cases = {
      // Not TOML at all.
      {"color =\n", ErrorKind::BadValue,
       "the configuration file 'cfg.toml' is not valid TOML (line 1, column 8): error while "
       "parsing key-value pair: expected value, saw '\\u{a}'"},
      {"color = \"never\"\ncolor = \"always\"\n", ErrorKind::BadValue,
       "the configuration file 'cfg.toml' is not valid TOML (line 2, column 9): error while "
       "parsing key-value pair: cannot redefine existing string 'color'"},
      // A letter beyond ASCII where TOML has a key.
      {"[\u00e9]\n", ErrorKind::BadValue,
       "the configuration file 'cfg.toml' is not valid TOML (line 1, column 2): error while "
       "parsing key: expected bare key starting character or string delimiter, saw "
       "'\u00e9'"},
      {"color = \"never\"\u00a0\n", ErrorKind::BadValue,
       "the configuration file 'cfg.toml' is not valid TOML (line 1, column 16): error while "
       "parsing key-value pair: expected space or tab, saw '\\u{a0}'"},
      {"color = \"\xff\"\n", ErrorKind::BadValue,
       "the configuration file 'cfg.toml' is not valid TOML (line 1, column 10): invalid UTF-8 "
       "was detected at the byte '\\xff'"},
      // Keys that name nothing, with the nearest key as the tip: an
      // argument, a command, a global argument of a command above.
      {"colr = \"never\"\n", ErrorKind::UnexpectedArgument,
       "unknown key 'colr' in 'cfg.toml' (line 1, column 1)", "a similar key exists: 'color'"},
      {"[lgo]\n", ErrorKind::UnexpectedArgument,
       "unknown key 'lgo' in 'cfg.toml' (line 1, column 2)", "a similar key exists: 'log'"},
      {"[remote.ad]\n", ErrorKind::UnexpectedArgument,
       "unknown key 'remote.ad' in 'cfg.toml' (line 1, column 9)",
       "a similar key exists: 'remote.add'"},
      {"[log]\ncolor = \"never\"\n", ErrorKind::UnexpectedArgument,
       "unknown key 'log.color' in 'cfg.toml' (line 2, column 1)", "a similar key exists: 'color'"},
      {"[init]\ninitial-branch = \"x\"\n", ErrorKind::UnexpectedArgument,
       "unknown key 'init.initial-branch' in 'cfg.toml' (line 2, column 1)",
       "a similar key exists: 'init.initial_branch'"},
      {"zzzzzz = 1\n", ErrorKind::UnexpectedArgument,
       "unknown key 'zzzzzz' in 'cfg.toml' (line 1, column 1)"},
      // A word naming another program's command, or an alias, is no key.
      {"[rm]\n", ErrorKind::UnexpectedArgument,
       "unknown key 'rm' in 'cfg.toml' (line 1, column 2)"},
      // Keys of arguments no file sets.
      {"[init]\npath = \"repo\"\n", ErrorKind::UnexpectedArgument,
       "the key 'init.path' in 'cfg.toml' (line 2, column 1) names '[PATH]', which cannot be "
       "set in a configuration file"},
      {"[log]\npaths = [\"a\"]\n", ErrorKind::UnexpectedArgument,
       "the key 'log.paths' in 'cfg.toml' (line 2, column 1) names '[PATH]...', which cannot "
       "be set in a configuration file"},
      {"config = \"other.toml\"\n", ErrorKind::UnexpectedArgument,
       "the key 'config' in 'cfg.toml' (line 1, column 1) names '--config <FILE>', which "
       "cannot be set in a configuration file"},
      // Values of another type: what the argument takes, in the command
      // line's words.
      {"color = true\n", ErrorKind::ValueRejected,
       "the key 'color' in 'cfg.toml' (line 1, column 9) is a boolean, but '--color[=<WHEN>]' "
       "takes a string: one of auto, always, never"},
      {"quiet = \"yes\"\n", ErrorKind::ValueRejected,
       "the key 'quiet' in 'cfg.toml' (line 1, column 9) is a string, but '--quiet' takes a "
       "boolean: true or false"},
      {"verbose = true\n", ErrorKind::ValueRejected,
       "the key 'verbose' in 'cfg.toml' (line 1, column 11) is a boolean, but '--verbose' takes "
       "an integer: a whole decimal number from 0 to 4294967295"},
      {"[log]\nmax_count = \"5\"\n", ErrorKind::ValueRejected,
       "the key 'log.max_count' in 'cfg.toml' (line 2, column 13) is a string, but '--max-count "
       "<N>' takes an integer: a whole decimal number from -9223372036854775808 to "
       "9223372036854775807"},
      {"[log]\nmax_count = 1.5\n", ErrorKind::ValueRejected,
       "the key 'log.max_count' in 'cfg.toml' (line 2, column 13) is a float, but '--max-count "
       "<N>' takes an integer: a whole decimal number from -9223372036854775808 to "
       "9223372036854775807"},
      {"[log]\nsince = 90\n", ErrorKind::ValueRejected,
       "the key 'log.since' in 'cfg.toml' (line 2, column 9) is an integer, but '--since "
       "<WHEN>' takes a string: a duration such as 90s, 15m or 1h30m (units s, m, h, d, w)"},
      {"[init]\ninitial_branch = 1979-05-27\n", ErrorKind::ValueRejected,
       "the key 'init.initial_branch' in 'cfg.toml' (line 2, column 18) is a date, but "
       "'--initial-branch <NAME>' takes a string: text"},
      {"[commit]\nmessage = \"one\"\n", ErrorKind::ValueRejected,
       "the key 'commit.message' in 'cfg.toml' (line 2, column 11) is a string, but '--message "
       "<MESSAGE>' takes an array of strings: text"},
      {"directory = [\"a\", 1]\n", ErrorKind::ValueRejected,
       "the key 'directory' in 'cfg.toml' (line 1, column 19) is an integer, but '-C <DIR>' "
       "takes an array of strings: a directory"},
      {"[config]\nset = [\"user.name\"]\n", ErrorKind::ValueRejected,
       "the key 'config.set' in 'cfg.toml' (line 2, column 7) is an array, but '--set <KEY> "
       "<VALUE>' takes an array of 2 strings: <KEY> <VALUE>"},
      {"color = { when = \"never\" }\n", ErrorKind::ValueRejected,
       "the key 'color' in 'cfg.toml' (line 1, column 9) is a table, but '--color[=<WHEN>]' "
       "takes a string: one of auto, always, never"},
      {"log = 5\n", ErrorKind::ValueRejected,
       "the key 'log' in 'cfg.toml' (line 1, column 7) is an integer, but it names the command "
       "'vc log', which takes a table of settings"},
      {"[[remote]]\n", ErrorKind::ValueRejected,
       "the key 'remote' in 'cfg.toml' (line 1, column 1) is an array, but it names the command "
       "'vc remote', which takes a table of settings"},
      // Values the argument's type refuses, as on the command line.
      {"color = \"sometimes\"\n", ErrorKind::BadValue,
       "invalid value 'sometimes' in 'cfg.toml', key 'color' (line 1, column 9) for "
       "'--color[=<WHEN>]'\n  [possible values: auto, always, never]"},
      {"color = \"nevr\"\n", ErrorKind::BadValue,
       "invalid value 'nevr' in 'cfg.toml', key 'color' (line 1, column 9) for "
       "'--color[=<WHEN>]'\n  [possible values: auto, always, never]",
       "a similar value exists: 'never'"},
      {"[clone]\ndepth = 0\n", ErrorKind::ValueRejected,
       "invalid value '0' in 'cfg.toml', key 'clone.depth' (line 2, column 9) for '--depth "
       "<DEPTH>': expected a whole decimal number from 1 to 1000000"},
      {"[log]\nsince = \"5\"\n", ErrorKind::ValueRejected,
       "invalid value '5' in 'cfg.toml', key 'log.since' (line 2, column 9) for '--since "
       "<WHEN>': expected a duration such as 90s, 15m or 1h30m (units s, m, h, d, w)"},
      {"directory = [\"a\", \"\"]\n", ErrorKind::ValueRejected,
       "invalid value '' in 'cfg.toml', key 'directory' (line 1, column 19) for '-C <DIR>': "
       "expected a directory"},
      {"verbose = 4294967296\n", ErrorKind::ValueRejected,
       "invalid value '4294967296' in 'cfg.toml', key 'verbose' (line 1, column 11) for "
       "'--verbose': expected a whole decimal number from 0 to 4294967295"},
      {"verbose = -1\n", ErrorKind::ValueRejected,
       "invalid value '-1' in 'cfg.toml', key 'verbose' (line 1, column 11) for '--verbose': "
       "expected a whole decimal number from 0 to 4294967295"},
      // A byte no command line can carry.
      {"[commit]\nauthor = \"a\\u0000b\"\n", ErrorKind::BadValue,
       "invalid value 'a\\u{0}b' in 'cfg.toml', key 'commit.author' (line 2, column 10) for "
       "'--author <AUTHOR>': a NUL byte, which no command line can carry"},
      // Two settings a command line could not give together.
      {"[push]\nforce = true\nforce_with_lease = true\n", ErrorKind::ConflictingArguments,
       "the keys 'push.force' (line 2, column 9) and 'push.force_with_lease' (line 3, column "
       "20) in 'cfg.toml' cannot both be set: '--force' cannot be used with "
       "'--force-with-lease'"},
      {"[config]\nlist = true\nget = \"k\"\n", ErrorKind::ConflictingArguments,
       "the keys 'config.list' (line 2, column 8) and 'config.get' (line 3, column 7) in "
       "'cfg.toml' cannot both be set: '--list' cannot be used with '--get <KEY>'"},
      {"verbose = 1\nquiet = true\n", ErrorKind::ConflictingArguments,
       "the keys 'verbose' (line 1, column 11) and 'quiet' (line 2, column 9) in 'cfg.toml' "
       "cannot both be set: '--verbose' cannot be used with '--quiet'"},
      // The first failure in the order of the file, whatever the order of
      // its keys.
      {"zebra = 1\n[clone]\ndepth = 0\n[apple]\n", ErrorKind::UnexpectedArgument,
       "unknown key 'zebra' in 'cfg.toml' (line 1, column 1)"},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.text);
    const auto read = from_text(one.text);
    ASSERT_TRUE(std::holds_alternative<Error>(read));
    const auto& error = std::get<Error>(read);
    EXPECT_EQ(cmdline::kind_name(error.kind), cmdline::kind_name(one.kind));
    EXPECT_EQ(error.message, one.message);
    EXPECT_EQ(error.tip, one.tip);
  }
}

// `count` parts `part` joined by dots.
std::string dotted(std::size_t count, std::string_view part = "a") {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0) out += '.';
    out += part;
  }
  return out;
}

// The failure of a key nested too deep.
std::string too_deep(std::string_view file, std::uint32_t line, std::uint32_t column) {
  return "the configuration file '" + std::string(file) +
         "' nests a key deeper than 256 parts (line " + std::to_string(line) + ", column " +
         std::to_string(column) + ")";
}

// What the TOML reader says of a file it refuses, in plain words, without
// its own names for things, each character it quotes shown as every
// message shows one (\u{1b}, not \u001B): "is not valid TOML (line L,
// column C): " and these.
TEST(ConfigurationFile, WhatTheReaderRefusesIsSaidInPlainWords) {
  struct Case {
    std::string text;
    std::uint32_t line;
    std::uint32_t column;
    std::string said;
  };
  const std::string long_key(600, 'x');
  std::string letters;  // two bytes each
  for (int i = 0; i < 300; ++i) letters += "\u00e9";
  const std::vector<Case> cases = {
      // The characters it saw.
      {"color =\n", 1, 8, "error while parsing key-value pair: expected value, saw '\\u{a}'"},
      {"color = \"never\"\xc2\xa0\n", 1, 16,
       "error while parsing key-value pair: expected space or tab, saw '\\u{a0}'"},
      {"\x1b\n", 1, 1,
       "error while parsing root table: expected keys, tables, whitespace or comments, saw "
       "'\\u{1b}'"},
      {"\x7f\n", 1, 1,
       "error while parsing root table: expected keys, tables, whitespace or comments, saw "
       "'\\u{7f}'"},
      {"\t\x01", 1, 2,
       "error while parsing root table: expected keys, tables, whitespace or comments, saw "
       "'\\u{1}'"},
      {"[\u00e9]\n", 1, 2,
       "error while parsing key: expected bare key starting character or string delimiter, saw "
       "'\u00e9'"},
      {"[log\n", 1, 5, "error while parsing table header: expected ']', saw '\\u{a}'"},
      {"quiet = tr\n", 1, 11, "error while parsing boolean: expected 'true', saw 'tr\\u{a}'"},
      {"color = \"\\q\"\n", 1, 11, "error while parsing string: unknown escape sequence '\\q'"},
      {"color = \"\\\x01\"\n", 1, 11,
       "error while parsing string: unknown escape sequence '\\\\u{1}'"},
      // After a carriage return, whatever the character.
      {"color = \"never\"\rx", 1, 17,
       "error while parsing key-value pair: expected a line feed after a carriage return, saw "
       "'x'"},
      {"color = \"never\"\r\u00e9", 1, 17,
       "error while parsing key-value pair: expected a line feed after a carriage return, saw "
       "'\u00e9'"},
      {"color = \"never\"\r\u200b", 1, 17,
       "error while parsing key-value pair: expected a line feed after a carriage return, saw "
       "'\\u{200b}'"},
      {"color = \"never\"\r\U0001F600", 1, 17,
       "error while parsing key-value pair: expected a line feed after a carriage return, saw "
       "'\U0001F600'"},
      {"color = \"never\"\r", 1, 17,
       "error while parsing key-value pair: expected a line feed after a carriage return, saw the "
       "end of the file"},
      // Its own names for things, and its slips.
      {"color = \"never\"\v", 1, 16,
       "error while parsing key-value pair: vertical tabs and form feeds are not line breaks in "
       "TOML"},
      {"quiet = truex\n", 1, 13,
       "error while parsing boolean: expected the end of the value, saw 'x'"},
      {"color = \"nev", 1, 13, "error while parsing string: the file ends too soon"},
      {"color = '''nev", 1, 15, "error while parsing literal string: the file ends too soon"},
      {"color = 25:00:00\n", 1, 11,
       "error while parsing time: expected hour between 0 and 23 (inclusive), saw 25"},
      {"verbose = " + std::string(200, '1') + "\n", 1, 11,
       "error while parsing value: a number longer than 126 characters"},
      // A key, as every message shows a word: cut when long, even where the
      // reader cut its description short.
      {"[log]\n[log]\n", 2, 1,
       "error while parsing table header: cannot redefine existing table 'log'"},
      {"log = {}\n[log.\"" + long_key.substr(0, 100) + "\"]\n", 2, 110,
       "error while parsing table header: cannot insert 'log.\"" + long_key.substr(0, 59) +
           "... (108 bytes)' into existing inline table"},
      {"log = {}\n[log.\"" + long_key + "\"]\n", 2, 610,
       "error while parsing table header: cannot insert 'log.\"" + long_key.substr(0, 59) + "...'"},
      {"log = {}\n[log.\"" + letters + "\"]\n", 2, 310,
       "error while parsing table header: cannot insert 'log.\"" + letters.substr(0, 118) + "...'"},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.text.substr(0, 80));
    const auto read = from_text(one.text);
    ASSERT_TRUE(std::holds_alternative<Error>(read));
    EXPECT_EQ(std::get<Error>(read).message,
              "the configuration file 'cfg.toml' is not valid TOML (line " +
                  std::to_string(one.line) + ", column " + std::to_string(one.column) +
                  "): " + one.said);
  }
  // Arrays and inline tables nested deeper than the reader goes.
  std::string tables = "a = ";
  for (int i = 0; i < 150; ++i) tables += "[{b = ";
  for (const auto& [text, column] :
       {std::pair{"color = " + std::string(300, '[') + "\n", 265}, std::pair{tables, 773}}) {
    const auto read = from_text(text);
    ASSERT_TRUE(std::holds_alternative<Error>(read));
    EXPECT_EQ(std::get<Error>(read).message,
              "the configuration file 'cfg.toml' nests arrays and inline tables deeper than 256 "
              "(line 1, column " +
                  std::to_string(column) + ")");
  }
}

// `code` in UTF-8.
std::string utf8(char32_t code) {
  std::string out;
  if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (code & 0x3F));
  return out;
}

// A blank beyond ASCII after a value fails as a blank TOML does not allow
// there, each end of each range of them; the characters just outside the
// ranges fail as any other character there.
TEST(ConfigurationFile, EachEndOfEachRangeOfBlanksBeyondAsciiFailsAsABlank) {
  // The ranges, as configuration.cpp lists them: U+00A0, U+1680, U+180E,
  // U+2000 to U+200B, U+202F, U+205F to U+2060, U+3000, U+FEFF.
  const std::vector<std::pair<char32_t, char32_t>> ranges = {
      {0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x180E, 0x180E}, {0x2000, 0x200B},
      {0x202F, 0x202F}, {0x205F, 0x2060}, {0x3000, 0x3000}, {0xFEFF, 0xFEFF}};
  const std::string at =
      "the configuration file 'cfg.toml' is not valid TOML (line 1, column 16): ";
  for (const auto& [first, last] : ranges) {
    for (const char32_t code : {first, last}) {
      std::array<char, 16> hex{};
      std::snprintf(hex.data(), hex.size(), "%x", static_cast<unsigned>(code));
      SCOPED_TRACE(hex.data());
      const auto read = from_text("color = \"never\"" + utf8(code) + "\n");
      ASSERT_TRUE(std::holds_alternative<Error>(read));
      EXPECT_EQ(std::get<Error>(read).message,
                at + "error while parsing key-value pair: expected space or tab, saw '\\u{" +
                    hex.data() + "}'");
    }
    for (const char32_t code : {first - 1, last + 1}) {
      SCOPED_TRACE(static_cast<unsigned>(code));
      const auto read = from_text("color = \"never\"" + utf8(code) + "\n");
      ASSERT_TRUE(std::holds_alternative<Error>(read));
      EXPECT_EQ(std::get<Error>(read).message,
                at + "error while parsing key-value pair: expected a comment or whitespace, saw '" +
                    cmdline::text::shown(utf8(code)) + "'");
    }
  }
}

// A byte that begins no UTF-8 character fails where it is, in lines and
// columns (characters, a byte-order mark not counted) as every other
// failure of the file counts them; a failure before it comes first.
TEST(ConfigurationFile, AByteThatIsNotUtf8FailsWhereItIs) {
  struct Case {
    std::string text;
    std::uint32_t line;
    std::uint32_t column;
    std::string byte;
  };
  const std::vector<Case> cases = {
      {"\xff", 1, 1, "\\xff"},
      {"color = \"\x80\"\n", 1, 10, "\\x80"},
      {"color = \"never\" # \xc3\n", 1, 19, "\\xc3"},                 // cut short by the line end
      {"color = \"never\" # \xe2\x82", 1, 19, "\\xe2"},               // by the end of the file
      {"[commit]\nauthor = \"\xc0\x80\"\n", 2, 11, "\\xc0"},          // overlong
      {"[commit]\nauthor = \"\xed\xa0\x80\"\n", 2, 11, "\\xed"},      // a surrogate
      {"[commit]\nauthor = \"\xf4\x90\x80\x80\"\n", 2, 11, "\\xf4"},  // beyond U+10FFFF
      {"[commit]\nauthor = \"\xf5\"\n", 2, 11, "\\xf5"},
      // Characters before it count one column each.
      {"[commit]\nauthor = \"Jos\u00e9 \u0416 \U0001F600\xff\"\n", 2, 19, "\\xff"},
      {"\xEF\xBB\xBF[commit]\r\nauthor = \"\xff\"\r\n", 2, 11, "\\xff"},
      {"\xEF\xBB\xBF# \xff\n", 1, 3, "\\xff"},
      // In a string of several lines, or a comment after a setting.
      {"[log]\nformat = \"\"\"\nfull\n\xff\"\"\"\n", 4, 1, "\\xff"},
      {"[log]\nformat = \"full\" # \xff\n", 2, 19, "\\xff"},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.text);
    const auto read = from_text(one.text);
    ASSERT_TRUE(std::holds_alternative<Error>(read));
    EXPECT_EQ(std::get<Error>(read).message,
              "the configuration file 'cfg.toml' is not valid TOML (line " +
                  std::to_string(one.line) + ", column " + std::to_string(one.column) +
                  "): invalid UTF-8 was detected at the byte '" + one.byte + "'");
  }
  // A failure of a whole setting before it comes first, on its line too.
  for (const std::string text : {"colr = 1 # \xff\n", "colr = 1\nauthor = \"\xff\"\n",
                                 "colr = 1\n[log]\nformat = \"\"\"\n\xff\"\"\"\n"}) {
    SCOPED_TRACE(text);
    const auto read = from_text(text);
    ASSERT_TRUE(std::holds_alternative<Error>(read));
    EXPECT_EQ(std::get<Error>(read).message, "unknown key 'colr' in 'cfg.toml' (line 1, column 1)");
  }
  // One in a setting that fails itself: the byte, which comes before.
  const auto read = from_text("[log]\nformat = \"\xff\"\n");
  ASSERT_TRUE(std::holds_alternative<Error>(read));
  EXPECT_EQ(std::get<Error>(read).message,
            "the configuration file 'cfg.toml' is not valid TOML (line 2, column 11): invalid "
            "UTF-8 was detected at the byte '\\xff'");
}

// A key of more than 256 parts, with those of its table header and of the
// inline tables it is in, fails where its 257th part is, before the reader
// sees it (a key of many thousand parts would exhaust its stack, inside
// a file well within the bound on its size); 256 are read. The first
// failure in the order of the file comes first.
TEST(ConfigurationFile, AKeyOfMoreThan256PartsFailsWhereThePartBeyondIs) {
  // A chain of commands each named "a": keys of every depth name them.
  std::vector<cmdline::Command> chain(258, cmdline::Command{.name = "a"});
  chain.front().name = "tool";
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
    chain[i].subcommands = std::span<const cmdline::Command>(&chain[i + 1], 1);
  }
  struct Case {
    std::string text;
    std::string message;  // empty: read; one letter: fails on the key it begins
  };
  const std::string header = "[" + dotted(255) + "]\n";
  const std::vector<Case> cases = {
      {"[" + dotted(256) + "]\n", ""},
      {"[" + dotted(257) + "]\n", too_deep("t.toml", 1, 514)},
      {"[[" + dotted(257) + "]]\n", too_deep("t.toml", 1, 515)},
      {dotted(256) + " = {}\n", ""},
      {dotted(257) + " = 1\n", too_deep("t.toml", 1, 513)},
      // Blanks around the dots, quoted parts.
      {dotted(256, "a ") + " = {}\n", ""},
      {dotted(256, "\"a\"") + ".'x' = 1\n", too_deep("t.toml", 1, 1025)},
      // The parts of the table header count.
      {header + "a = {}\n", ""},
      {header + "a.x = 1\n", too_deep("t.toml", 2, 3)},
      {header + "a = { x = 1 }\n", too_deep("t.toml", 2, 7)},
      // And those of the keys of the inline tables around it, in arrays too.
      {dotted(100) + " = { " + dotted(100) + " = { " + dotted(56) + " = {} } }\n", ""},
      {dotted(100) + " = { " + dotted(100) + " = [[{ " + dotted(56) + " = { x = 1 } }]] }\n",
       too_deep("t.toml", 1, 527)},
      // No key in a string or a comment.
      {"b = \"\"\"\n[" + dotted(300) + "]\n\"\"\"\n", "b"},
      {"b = '''\n[" + dotted(300) + "]'''\n", "b"},
      {"b = 'x' # [" + dotted(300) + "]\n", "b"},
      {"b = [\"]\\\" # \", 1]\nc.d = 2\n", "b"},
      // A failure before it comes first; the part beyond stops the reading.
      {"b = 1\n" + dotted(257) + " = 1\n", "b"},
      {dotted(257) + " = 1\nb = 1\n", too_deep("t.toml", 1, 513)},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.text.substr(0, 80));
    const auto read = cmdline::configuration_from_text(chain.front(), "t.toml", one.text);
    if (one.message.empty()) {
      EXPECT_TRUE(std::holds_alternative<Configuration>(read)) << std::get<Error>(read).message;
    } else if (one.message.size() == 1) {
      ASSERT_TRUE(std::holds_alternative<Error>(read));
      EXPECT_EQ(std::get<Error>(read).message,
                "unknown key '" + one.message + "' in 't.toml' (line 1, column 1)");
    } else {
      ASSERT_TRUE(std::holds_alternative<Error>(read));
      EXPECT_EQ(std::get<Error>(read).message, one.message);
    }
  }
  // The keys that made the reader exhaust its stack: about 131,000 parts,
  // 261 KB.
  for (const std::string& text : {dotted(131'000) + " = 1\n", "[" + dotted(131'000) + "]\n"}) {
    ASSERT_LT(text.size(), cmdline::default_file_limit);
    const auto read = from_text(text);
    ASSERT_TRUE(std::holds_alternative<Error>(read));
    EXPECT_EQ(std::get<Error>(read).message,
              too_deep("cfg.toml", 1, text.front() == '[' ? 514 : 513));
  }
}

// The first failure in the order of the file, whatever its kind: a
// conflict, an unknown key, a value refused, what the reader refuses.
TEST(ConfigurationFile, TheFirstFailureInTheOrderOfTheFileComesFirstWhateverItsKind) {
  const std::string conflict =
      "the keys 'push.force' (line 2, column 9) and 'push.force_with_lease' (line 3, column 20) "
      "in 'cfg.toml' cannot both be set: '--force' cannot be used with '--force-with-lease'";
  const std::string unknown = "unknown key 'colr' in 'cfg.toml' (line 1, column 1)";
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"[push]\nforce = true\nforce_with_lease = true\nzz = 1\n", conflict},
      {"[push]\nforce = true\nforce_with_lease = true\n[clone]\ndepth = 0\n", conflict},
      {"[push]\nforce = true\nforce_with_lease = true\n[log\n", conflict},
      {"[push]\nforce = true\nzz = 1\nforce_with_lease = true\n",
       "unknown key 'push.zz' in 'cfg.toml' (line 3, column 1)"},
      // Before what the reader refuses: on a line of its own, on the same
      // line, before a value of several lines.
      {"colr = 1\ncolor =\n", unknown},
      {"colr = 1 x\n", unknown},
      {"colr = 1\n[log]\nauthor = [\n\"a\",\n\"b\" \"c\"]\n", unknown},
      {"colr = 1\ncolr = 2\n", unknown},
      {"colr = 1 # \u0001\n", unknown},
      // A date and time is one value, its blank in it.
      {"[init]\ninitial_branch = 1979-05-27 07:32:00 x\n",
       "the key 'init.initial_branch' in 'cfg.toml' (line 2, column 18) is a date-time, but "
       "'--initial-branch <NAME>' takes a string: text"},
      // What the reader refuses before a failing setting.
      {"color =\ncolr = 1\n",
       "the configuration file 'cfg.toml' is not valid TOML (line 1, column 8): error while "
       "parsing key-value pair: expected value, saw '\\u{a}'"},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.text);
    const auto read = from_text(one.text);
    ASSERT_TRUE(std::holds_alternative<Error>(read));
    EXPECT_EQ(std::get<Error>(read).message, one.message);
  }
}

// Settings that do not count as given do not conflict: a flag set false, a
// count of 0.
TEST(ConfigurationFile, SettingsThatSetNothingDoNotConflict) {
  for (const std::string text :
       {"[push]\nforce = true\nforce_with_lease = false\n", "verbose = 0\nquiet = true\n",
        "[config]\nlist = false\nget = \"k\"\n"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(std::holds_alternative<Configuration>(from_text(text)));
  }
}

// The facts of a failure: the offending word or key, the argument, the
// suggestion.
TEST(ConfigurationFile, AFailureCarriesItsFacts) {
  const auto unknown = from_text("colr = 1\n");
  ASSERT_TRUE(std::holds_alternative<Error>(unknown));
  EXPECT_EQ(std::get<Error>(unknown).word, "colr");
  EXPECT_EQ(std::get<Error>(unknown).suggestion, "color");
  const auto refused = from_text("[clone]\ndepth = 0\n");
  ASSERT_TRUE(std::holds_alternative<Error>(refused));
  EXPECT_EQ(std::get<Error>(refused).word, "0");
  EXPECT_EQ(std::get<Error>(refused).arg, "depth");
  const auto typed = from_text("color = 1\n");
  ASSERT_TRUE(std::holds_alternative<Error>(typed));
  EXPECT_EQ(std::get<Error>(typed).word, "color");
  EXPECT_EQ(std::get<Error>(typed).arg, "color");
}

// ---- the parse with a file -------------------------------------------------

struct Parsed {
  std::optional<vc::Vc> record;
  std::optional<Error> error;
  std::vector<std::pair<std::string, std::string>> sources;  // id, origin
};

Parsed parse(const Words& words, const std::vector<std::string>& environment,
             const Configuration& configuration) {
  const cmdline::Environment env(environment);
  Parsed out;
  auto parsed = cmdline::parse<vc::root>(words, env, configuration);
  if (auto* error = std::get_if<Error>(&parsed)) {
    out.error = std::move(*error);
    return out;
  }
  const auto& matches = std::get<cmdline::MatchSet>(parsed);
  for (const cmdline::ValueSource& source : cmdline::value_sources(matches)) {
    out.sources.emplace_back(source.arg->id, cmdline::origin_name(source.origin));
  }
  auto record = cmdline::to_record<vc::root>(matches);
  if (auto* error = std::get_if<Error>(&record)) {
    out.error = std::move(*error);
  } else {
    out.record = std::get<vc::Vc>(std::move(record));
  }
  return out;
}

TEST(ConfigurationFile, TheCommandLineThenTheEnvironmentThenTheFileThenTheDefault) {
  const Configuration file = settings_of(
      "color = \"never\"\n"
      "[init]\n"
      "initial_branch = \"from-file\"\n"
      "bare = true\n");
  struct Case {
    Words words;
    std::vector<std::string> environment;
    std::string initial_branch;
    vc::Color color;
    std::vector<std::pair<std::string, std::string>> sources;
  };
  using Sources = std::vector<std::pair<std::string, std::string>>;
  const std::vector<Case> cases = {
      {{"vc", "init"},
       {},
       "from-file",
       vc::Color::never,
       Sources{{"color", "config"}, {"bare", "config"}, {"initial_branch", "config"}}},
      {{"vc", "init"},
       {"VC_DEFAULT_BRANCH=from-env", "VC_COLOR=always"},
       "from-env",
       vc::Color::always,
       Sources{{"color", "environment"}, {"bare", "config"}, {"initial_branch", "environment"}}},
      {{"vc", "--color", "init", "-b", "given"},
       {"VC_DEFAULT_BRANCH=from-env"},
       "given",
       vc::Color::always,
       Sources{{"color", "command line"}, {"bare", "config"}, {"initial_branch", "command line"}}},
      // An empty variable counts as unset: the file's value.
      {{"vc", "init", "--bare"},
       {"VC_DEFAULT_BRANCH="},
       "from-file",
       vc::Color::never,
       Sources{{"color", "config"}, {"bare", "command line"}, {"initial_branch", "config"}}},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(testing::PrintToString(one.words));
    const Parsed got = parse(one.words, one.environment, file);
    ASSERT_TRUE(got.record) << got.error->message;
    EXPECT_EQ(got.record->color, one.color);
    EXPECT_EQ(std::get<vc::Init>(got.record->command).initial_branch, one.initial_branch);
    EXPECT_TRUE(std::get<vc::Init>(got.record->command).bare);
    EXPECT_EQ(got.sources, one.sources);
  }
  // Without a file, the default.
  const Parsed plain = parse({"vc", "init"}, {}, Configuration());
  ASSERT_TRUE(plain.record);
  EXPECT_EQ(std::get<vc::Init>(plain.record->command).initial_branch, "main");
  EXPECT_EQ(plain.sources, (Sources{{"color", "default"}, {"initial_branch", "default"}}));
}

// Where each value came from: a flag not given has no value, nor a count
// never given; a flag on by default has its default; a flag or a count the
// file sets, even to false or 0, has the file's.
TEST(ConfigurationFile, TheSourceOfEachValue) {
  using Sources = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    std::string file;
    Words words;
    Sources sources;
  };
  const std::vector<Case> cases = {
      {"",
       {"vc", "commit", "--amend"},
       {{"color", "default"}, {"amend", "command line"}, {"verify", "default"}}},
      {"",
       {"vc", "-vv", "commit", "--amend", "--no-verify"},
       {{"verbose", "command line"},
        {"color", "default"},
        {"amend", "command line"},
        {"verify", "command line"}}},
      {"verbose = 0\n[commit]\nverify = false\nall = false\nmessage = [\"m\"]\n",
       {"vc", "commit"},
       {{"verbose", "config"},
        {"color", "default"},
        {"message", "config"},
        {"all", "config"},
        {"verify", "config"}}},
      {"directory = [\"a\"]\n",
       {"vc", "-C", "b", "remote"},
       {{"directory", "command line"}, {"color", "default"}}},
      {"[log]\nformat = \"full\"\n",
       {"vc", "--config", "x", "log", "a"},
       {{"color", "default"},
        {"config", "command line"},
        {"format", "config"},
        {"paths", "command line"}}},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.file + testing::PrintToString(one.words));
    const Parsed got = parse(one.words, {}, settings_of(one.file));
    ASSERT_TRUE(got.record) << got.error->message;
    EXPECT_EQ(got.sources, one.sources);
  }
}

// The file's values fill the record, and the record's own command line
// gives it back without the file.
TEST(ConfigurationFile, EveryShapeReachesTheRecord) {
  const Configuration file = settings_of(
      "verbose = 2\n"
      "directory = [\"a\", \"b\"]\n"
      "[log]\n"
      "max_count = -1\n"
      "since = \"1h30m\"\n"
      "format = \"full\"\n"
      "graph = true\n"
      "[config]\n"
      "set = [\"user.name\", \"Ann\"]\n"
      "[commit]\n"
      "message = [\"one\", \"two\"]\n"
      "verify = false\n"
      "[remote.add]\n"
      "fetch = true\n");
  const Parsed log = parse({"vc", "log"}, {}, file);
  ASSERT_TRUE(log.record) << log.error->message;
  EXPECT_EQ(log.record->verbose, 2U);
  EXPECT_EQ(log.record->directory, (std::vector<std::filesystem::path>{"a", "b"}));
  const auto& got = std::get<vc::Log>(log.record->command);
  EXPECT_EQ(got.max_count, -1);
  EXPECT_EQ(got.since, std::chrono::seconds(5400));
  EXPECT_EQ(got.format, vc::Format::full);
  EXPECT_TRUE(got.graph);
  // Required, and given by the file: a commit needs no -m.
  const Parsed commit = parse({"vc", "commit"}, {}, file);
  ASSERT_TRUE(commit.record) << commit.error->message;
  EXPECT_EQ(std::get<vc::Commit>(commit.record->command).message, (Words{"one", "two"}));
  EXPECT_FALSE(std::get<vc::Commit>(commit.record->command).verify);
  // A group one of which is required: met by the file's value.
  const Parsed config = parse({"vc", "config"}, {}, file);
  ASSERT_TRUE(config.record) << config.error->message;
  EXPECT_EQ(std::get<vc::Config>(config.record->command).set, (Words{"user.name", "Ann"}));
  const Parsed add = parse({"vc", "remote", "add", "o", "u"}, {}, file);
  ASSERT_TRUE(add.record) << add.error->message;
  EXPECT_TRUE(std::get<vc::remotes::Add>(std::get<vc::Remote>(add.record->command).command).fetch);
  for (const Parsed* one : {&log, &commit, &config, &add}) {
    EXPECT_EQ(vc_round_trip::problem(*one->record), std::nullopt);
  }
}

// Reading a parse gives what the record holds: a count and the values of a
// repeated option, from the command line or the file.
TEST(ConfigurationFile, ReadingByIdSeesWhatTheRecordSees) {
  const Configuration file = settings_of(
      "verbose = 3\n"
      "[commit]\n"
      "message = [\"one\", \"two\"]\n");
  struct Case {
    Words words;
    std::vector<std::string> environment;
    const Configuration* configuration;
    std::size_t verbose;
    Words message;
  };
  const Configuration none;
  const std::vector<Case> cases = {
      {{"vc", "-vv", "commit", "-m", "a", "-m", "b", "--amend"}, {}, &none, 2, {"a", "b"}},
      {{"vc", "commit"}, {}, &file, 3, {"one", "two"}},
      {{"vc", "-v", "commit", "-m", "c"}, {}, &file, 1, {"c"}},
      {{"vc", "commit", "--amend"}, {}, &none, 0, {}},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(testing::PrintToString(one.words));
    const cmdline::Environment env(one.environment);
    auto parsed = cmdline::parse<vc::root>(one.words, env, *one.configuration);
    ASSERT_TRUE(std::holds_alternative<cmdline::MatchSet>(parsed));
    auto& matches = std::get<cmdline::MatchSet>(parsed);
    EXPECT_EQ(matches.view().count(1), one.verbose);
    auto commit = matches.take_subcommand();
    ASSERT_TRUE(commit);
    EXPECT_EQ(commit->matches.get_many("message").value_or(Words{}), one.message);
  }
}

// A list of paths is no list of text: reading it as one names both.
TEST(ConfigurationFileDeathTest, AListOfPathsReadAsTextNamesItsType) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Words words{"vc", "-C", "x", "log"};
  auto parsed = cmdline::parse<vc::root>(words);
  ASSERT_TRUE(std::holds_alternative<cmdline::MatchSet>(parsed));
  const auto& matches = std::get<cmdline::MatchSet>(parsed);
  EXPECT_DEATH((void)matches.get_many("directory"),
               "^Mismatch between definition and access of `directory`\\. Could not read it as "
               "a list of text, it is defined as a list, each value a path\n$");
}

// An argument required unless another is given is excused by a value of
// the other from the file, as the other rules count one; a flag the file
// sets false excuses nothing.
TEST(ConfigurationFile, AValueFromTheFileExcusesAnArgumentRequiredUnlessItIsGiven) {
  const Parsed amend = parse({"vc", "commit"}, {}, settings_of("[commit]\namend = true\n"));
  ASSERT_TRUE(amend.record) << amend.error->message;
  EXPECT_TRUE(std::get<vc::Commit>(amend.record->command).amend);
  EXPECT_EQ(vc_round_trip::problem(*amend.record), std::nullopt);
  const Parsed off = parse({"vc", "commit"}, {}, settings_of("[commit]\namend = false\n"));
  ASSERT_TRUE(off.error);
  EXPECT_EQ(off.error->message,
            "the following required arguments were not provided:\n  --message <MESSAGE>");
}

// A required argument missing because of a value from the file names the
// setting, as the file's other failures place one; one set off by the
// command line, or wanted in any case, names none.
TEST(ConfigurationFile, AnArgumentARuleRequiresNamesTheSettingThatSetItOff) {
  const Configuration file = settings_of(
      "[log]\n"
      "format = \"custom\"\n"
      "[push]\n"
      "force_with_lease = true\n");
  struct Case {
    Words words;
    std::string missing;
  };
  const std::vector<Case> cases = {
      {{"vc", "log"},
       "--template <TEMPLATE>, required by 'cfg.toml', key 'log.format' (line 2, column 10)"},
      {{"vc", "push"},
       "[REMOTE], required by 'cfg.toml', key 'push.force_with_lease' (line 4, column 20)"},
      {{"vc", "log", "--format", "custom"}, "--template <TEMPLATE>"},
      {{"vc", "push", "--force-with-lease"}, "[REMOTE]"},
      {{"vc", "commit"}, "--message <MESSAGE>"},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(testing::PrintToString(one.words));
    const Parsed got = parse(one.words, {}, file);
    ASSERT_TRUE(got.error);
    EXPECT_EQ(got.error->message,
              "the following required arguments were not provided:\n  " + one.missing);
  }
}

// A value from the file yields to an argument given that it cannot be given
// with: the command line comes first, and the record stays one a command
// line gives.
TEST(ConfigurationFile, AValueFromTheFileYieldsToOneItCannotBeGivenWith) {
  const Configuration file = settings_of(
      "quiet = true\n"
      "[push]\nall = true\n"
      "[config]\nlist = true\n");
  const Parsed push = parse({"vc", "push", "origin", "main"}, {}, file);
  ASSERT_TRUE(push.record) << push.error->message;
  EXPECT_FALSE(std::get<vc::Push>(push.record->command).all);
  const Parsed all = parse({"vc", "push"}, {}, file);
  ASSERT_TRUE(all.record) << all.error->message;
  EXPECT_TRUE(std::get<vc::Push>(all.record->command).all);
  const Parsed get = parse({"vc", "config", "--get", "k"}, {}, file);
  ASSERT_TRUE(get.record) << get.error->message;
  EXPECT_FALSE(std::get<vc::Config>(get.record->command).list);
  const Parsed list = parse({"vc", "config"}, {}, file);
  ASSERT_TRUE(list.record) << list.error->message;
  EXPECT_TRUE(std::get<vc::Config>(list.record->command).list);
  const Parsed verbose = parse({"vc", "-v", "push"}, {}, file);
  ASSERT_TRUE(verbose.record) << verbose.error->message;
  EXPECT_FALSE(verbose.record->quiet);
  for (const Parsed* one : {&push, &all, &get, &list, &verbose}) {
    EXPECT_EQ(vc_round_trip::problem(*one->record), std::nullopt);
  }
}

// A configuration made otherwise than from a file's text is checked as the
// parse takes it, and a failure names the file and the key as a value from
// the environment names the variable.
TEST(ConfigurationFile, ValuesMadeByHandAreCheckedAsTheParseTakesThem) {
  struct Case {
    Setting setting;
    Words words;
    ErrorKind kind;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{{}, "color", {"sometimes"}, 4, 2},
       {"vc", "log"},
       ErrorKind::BadValue,
       "invalid value 'sometimes' in 'by-hand', key 'color' (line 4, column 2) for "
       "'--color[=<WHEN>]'\n  [possible values: auto, always, never]"},
      {{{"clone"}, "depth", {"x"}, 0, 0},
       {"vc", "clone", "u"},
       ErrorKind::ValueRejected,
       "invalid value 'x' in 'by-hand', key 'clone.depth' for '--depth <DEPTH>': expected a "
       "whole decimal number from 1 to 1000000"},
      {{{"commit"}, "author", {"\xff"}, 1, 1},
       {"vc", "commit", "--amend"},
       ErrorKind::InvalidText,
       "invalid UTF-8 was detected in the value '\\xff' in 'by-hand', key 'commit.author' "
       "(line 1, column 1) for '--author <AUTHOR>'"},
      {{{"config"}, "set", {"k"}, 1, 1},
       {"vc", "config"},
       ErrorKind::ValueCountMismatch,
       "1 value in 'by-hand', key 'config.set' (line 1, column 1) for '--set <KEY> <VALUE>', "
       "which takes 2"},
      {{{}, "quiet", {"yes"}, 1, 1},
       {"vc", "log"},
       ErrorKind::ValueRejected,
       "invalid value 'yes' in 'by-hand', key 'quiet' (line 1, column 1) for '--quiet': "
       "expected true or false"},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.message);
    const Parsed got = parse(one.words, {}, Configuration("by-hand", {one.setting}));
    ASSERT_TRUE(got.error);
    EXPECT_EQ(cmdline::kind_name(got.error->kind), cmdline::kind_name(one.kind));
    EXPECT_EQ(got.error->message, one.message);
    EXPECT_FALSE(cmdline::usage(*got.error).empty());
  }
  // A setting of a command not chosen is not read.
  const Parsed other =
      parse({"vc", "log"}, {}, Configuration("by-hand", {{{"clone"}, "depth", {"x"}, 1, 1}}));
  EXPECT_TRUE(other.record);
}

// A parse with an empty configuration is a parse without one.
TEST(ConfigurationFile, AnEmptyConfigurationChangesNothing) {
  for (const Words& words :
       {Words{"vc", "log", "-n", "3"}, Words{"vc", "comit"}, Words{"vc", "commit"}, Words{"vc"}}) {
    const cmdline::Environment none;
    const auto with = cmdline::parse_record<vc::root>(words, none, Configuration());
    const auto without = cmdline::parse_record<vc::root>(words, none);
    ASSERT_EQ(with.index(), without.index());
    if (with.index() == 0) {
      EXPECT_EQ(std::get<vc::Vc>(with), std::get<vc::Vc>(without));
    } else {
      EXPECT_EQ(std::get<Error>(with).message, std::get<Error>(without).message);
    }
  }
}

// ---- which file ------------------------------------------------------------

TEST(ConfigurationFile, TheOptionThatNamesTheFileIsFoundWhereAParseFindsIt) {
  struct Case {
    Words words;
    std::optional<std::string> path;
  };
  const std::vector<Case> cases = {
      {{"vc", "log"}, std::nullopt},
      {{"vc", "--config", "a.toml", "log"}, "a.toml"},
      {{"vc", "--config=a.toml", "log"}, "a.toml"},
      {{"vc", "log", "--config", "a.toml"}, "a.toml"},
      {{"vc", "remote", "add", "--config", "a.toml", "o", "u"}, "a.toml"},
      // A hidden command reads its global options as any other.
      {{"vc", "debug-dump", "--config", "a.toml"}, "a.toml"},
      // The value of another option, a trailing list, after `--`: not it.
      {{"vc", "commit", "--message=--config", "a.toml"}, std::nullopt},
      {{"vc", "commit", "-m--config=a.toml"}, std::nullopt},
      {{"vc", "log", "p", "--config", "a.toml"}, std::nullopt},
      {{"vc", "log", "--", "--config", "a.toml"}, std::nullopt},
      {{"vc", "frob", "--config", "a.toml"}, std::nullopt},
      {{"vc", "help", "--config", "a.toml"}, std::nullopt},
      // Past a word the parse refuses, where a parse would read on.
      {{"vc", "--bogus", "--config", "a.toml", "log"}, "a.toml"},
      // A word after an option that takes a value and begins with '-' is
      // read as an option, by the parse too (which then fails for -m).
      {{"vc", "commit", "-m", "--config", "a.toml"}, "a.toml"},
      {{"vc", "commit", "-m", "--config=a.toml"}, "a.toml"},
      // Given twice, the last (the parse refuses it).
      {{"vc", "--config", "a.toml", "log", "--config", "b.toml"}, "b.toml"},
      // Without its value: none.
      {{"vc", "log", "--config"}, std::nullopt},
      {{"vc", "--config=", "log"}, ""},
      {{}, std::nullopt},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(testing::PrintToString(one.words));
    EXPECT_EQ(cmdline::configuration_path(vc::root, one.words), one.path);
  }
  // A grammar that names no such option.
  const cmdline::Command plain{.name = "tool"};
  EXPECT_EQ(cmdline::configuration_path(plain, Words{"tool", "--config", "a"}), std::nullopt);
}

TEST(ConfigurationFile, TheUsualFileIsUnderXdgConfigHomeOrHome) {
  struct Case {
    std::vector<std::string> environment;
    std::string path;
  };
  const std::vector<Case> cases = {
      {{"XDG_CONFIG_HOME=/x", "HOME=/h"}, "/x/vc/config.toml"},
      {{"XDG_CONFIG_HOME=", "HOME=/h"}, "/h/.config/vc/config.toml"},
      {{"HOME=/h"}, "/h/.config/vc/config.toml"},
      // A relative path is no base directory: ignored, as when unset.
      {{"XDG_CONFIG_HOME=rel", "HOME=/h"}, "/h/.config/vc/config.toml"},
      {{"XDG_CONFIG_HOME=./x", "HOME=/h"}, "/h/.config/vc/config.toml"},
      {{"XDG_CONFIG_HOME=~/x", "HOME=/h"}, "/h/.config/vc/config.toml"},
      {{"XDG_CONFIG_HOME=rel"}, ""},
      {{"HOME="}, ""},
      {{}, ""},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(testing::PrintToString(one.environment));
    EXPECT_EQ(
        cmdline::default_configuration_path(cmdline::Environment(one.environment), vc::config_file),
        one.path);
  }
}

}  // namespace

namespace {

// An option required unless another is given, the other read from the
// environment or the file as well.
constexpr auto kExcusedArgs = cmdline::arguments({
    cmdline::option("message", "--message", "MESSAGE").required_unless_given("reuse"),
    cmdline::option("reuse", "--reuse", "COMMIT").with_env("TEST_REUSE"),
});
constexpr cmdline::Command kExcused{.name = "tool", .args = kExcusedArgs};

TEST(ConfigurationFile, TheArgumentThatExcusesAnotherCountsFromTheEnvironmentAndTheFile) {
  struct Case {
    Words words;
    std::vector<std::string> environment;
    std::string file;
    bool missing;  // --message is reported missing
  };
  const std::vector<Case> cases = {
      {{"tool"}, {}, "", true},
      {{"tool", "--message", "m"}, {}, "", false},
      {{"tool", "--reuse", "c"}, {}, "", false},
      {{"tool"}, {"TEST_REUSE=c"}, "", false},
      {{"tool"}, {"TEST_REUSE="}, "", true},
      {{"tool"}, {}, "reuse = \"c\"\n", false},
      {{"tool"}, {}, "message = \"m\"\n", false},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(testing::PrintToString(one.environment) + one.file);
    const auto file = cmdline::configuration_from_text(kExcused, "t.toml", one.file);
    ASSERT_TRUE(std::holds_alternative<Configuration>(file));
    const auto parsed = cmdline::parse(kExcused, one.words, cmdline::Environment(one.environment),
                                       std::get<Configuration>(file));
    if (!one.missing) {
      EXPECT_TRUE(std::holds_alternative<cmdline::MatchSet>(parsed))
          << std::get<Error>(parsed).message;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<Error>(parsed));
    EXPECT_EQ(std::get<Error>(parsed).message,
              "the following required arguments were not provided:\n  --message <MESSAGE>");
  }
}

// An option with a value delimiter: each piece of a value from the file is
// judged as each piece of the same word on the command line.
constexpr std::string_view kModes[] = {"fast", "slow"};
constexpr auto kPiecesArgs = cmdline::arguments({
    cmdline::option("mode", "--mode", "MODE")
        .with_possible_values(kModes)
        .make_repeatable()
        .with_value_delimiter(','),
});
constexpr cmdline::Command kPieces{.name = "tool", .args = kPiecesArgs};

TEST(ConfigurationFile, EachPieceOfADelimitedValueIsJudged) {
  const auto taken =
      cmdline::configuration_from_text(kPieces, "t.toml", "mode = [\"fast,slow\"]\n");
  ASSERT_TRUE(std::holds_alternative<Configuration>(taken));
  const auto parsed = cmdline::parse(kPieces, Words{"tool"}, cmdline::Environment{},
                                     std::get<Configuration>(taken));
  ASSERT_TRUE(std::holds_alternative<cmdline::MatchSet>(parsed));
  EXPECT_EQ(std::get<cmdline::MatchSet>(parsed).view().values(0),
            (std::vector<std::string_view>{"fast", "slow"}));
  const auto refused =
      cmdline::configuration_from_text(kPieces, "t.toml", "mode = [\"fast,slwo\"]\n");
  ASSERT_TRUE(std::holds_alternative<Error>(refused));
  EXPECT_EQ(std::get<Error>(refused).message,
            "invalid value 'slwo' in 't.toml', key 'mode' (line 1, column 9) for '--mode "
            "<MODE>'\n  [possible values: fast, slow]");
  EXPECT_EQ(std::get<Error>(refused).tip, "a similar value exists: 'slow'");
}

}  // namespace
