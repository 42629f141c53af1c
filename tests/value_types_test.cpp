// Value types beyond quorl's own, each declared in one place: signed
// numbers, durations, bounded numbers and an enumeration read from a fixed
// set of words. A grammar of its own reads them into records, checks them,
// writes them back and shows them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cmdline/define/declare.hpp"
#include "cmdline/define/definition.hpp"
#include "cmdline/define/validate.hpp"
#include "cmdline/define/values.hpp"
#include "cmdline/output/help.hpp"
#include "cmdline/read/parser.hpp"
#include "cmdline/record/record.hpp"

namespace kit {

// The words typed and shown come from the table below, not from these names: `short` is a C++
// keyword and can't name an enumerator, so short_form stands for the word "short".
enum class Format { oneline, short_form, full };
// The possible values in help and in failures are expected in this order, so moving a row changes
// those texts. As an inline constexpr at namespace scope it has static storage, which lets it be
// the template argument of enum_traits.
inline constexpr cmdline::EnumWord<Format> format_words[] = {
    {"oneline", Format::oneline}, {"short", Format::short_form}, {"full", Format::full}};

}  // namespace kit

// A specialization of a cmdline template can't be declared inside namespace kit, so that namespace
// closes and reopens around it. It must also come before the grammar below, which needs it to read
// Log::format.
template <>
struct cmdline::value_traits<kit::Format> : cmdline::enum_traits<kit::Format, kit::format_words> {};

namespace kit {

using Port = cmdline::bounded<std::uint32_t, 1, 65535>;

// The three optional members stay empty when their option is absent. The other two have a default
// in the grammar, so a parse fills them in every case and their initializers matter only to a Log
// made by hand.
struct Log {
  std::optional<std::int32_t> offset;
  std::optional<std::int64_t> max_count;
  std::optional<std::chrono::seconds> since;
  // A plain integer: the range 1 to 65535 belongs to the Port type named in the option, not to
  // this field. A record built by hand can therefore hold 0, which the last part of
  // WrittenBackAndShown relies on.
  std::uint32_t port = 0;
  Format format = Format::oneline;
  bool operator==(const Log&) const = default;
};
using Commands = std::variant<Log>;
struct Kit {
  Commands command;
};

// Long names and value names derive from the members (max_count gives --max-count, offset gives
// <OFFSET>) unless with_value_name replaces the latter. The expected help lists the options in
// this order.
inline constexpr cmdline::CommandOf log{
    cmdline::record<Log>,
    {.name = "log", .about = "Show entries"},
    cmdline::option<&Log::offset>(),
    cmdline::option<&Log::max_count>().with_value_name("N").with_short('n'),
    cmdline::option<&Log::since>().with_value_name("WHEN"),
    cmdline::option<&Log::port, Port>().with_default("8080"),
    cmdline::option<&Log::format>().with_default("short").with_help("How each entry is shown"),
};
inline constexpr auto commands = cmdline::subcommands(log);
inline constexpr cmdline::CommandOf root{cmdline::record<Kit>,
                                         {.name = "kit", .subcommand_required = true},
                                         cmdline::choice(&Kit::command, commands)};

}  // namespace kit

// A size in bytes, such as 512, 10K or 2M: a tag read into a
// std::uint64_t, whose own reading refuses the letters.
namespace sizes {

struct byte_size {};

}  // namespace sizes

template <>
struct cmdline::value_traits<sizes::byte_size> {
  using type = std::uint64_t;
  static constexpr std::string_view name = "a size";
  // Splits the word into digits and at most one unit letter: "10K" gives unit 1024 and count 10,
  // so out becomes 10240. When the digits are refused it returns false before it writes to out.
  static constexpr bool parse(std::string_view word, std::uint64_t& out) {
    std::uint64_t unit = 1;
    if (word.ends_with('K')) unit = 1024;
    if (word.ends_with('M')) unit = 1024 * 1024;
    // A unit other than 1 means that one of the two letters matched, and it has to go before the
    // digits are read. Any other letter stays in the word, which is how "10Q" comes to be refused.
    if (unit != 1) word.remove_suffix(1);
    std::uint64_t count = 0;
    // The limit is divided by the unit beforehand so that the product below can't wrap. For K it
    // is 18014398509481983, and that many times 1024 still fits in 64 bits.
    if (!cmdline::read_unsigned(word, UINT64_MAX / unit, count)) return false;
    out = count * unit;
    return true;
  }
  // Writes plain bytes with no unit, so 4K comes out as 4096. parse reads that back to the same
  // number, though not from the same spelling.
  static void format(std::string& out, std::uint64_t value) { out += std::to_string(value); }
};

namespace sizes {

struct Store {
  std::uint64_t block = 0;
  std::optional<std::uint64_t> limit;
  std::vector<std::uint64_t> chunk;
  bool operator==(const Store&) const = default;
};

// Each option names byte_size beside its member because the members are plain std::uint64_t.
// Without the tag, the default "4K" would go to the integer's own reading, which takes no letters.
inline constexpr cmdline::CommandOf root{
    cmdline::record<Store>,
    {.name = "store"},
    cmdline::option<&Store::block, byte_size>().with_default("4K"),
    cmdline::option<&Store::limit, byte_size>().with_env("STORE_LIMIT"),
    cmdline::option<&Store::chunk, byte_size>().make_repeatable(),
};

}  // namespace sizes

namespace {

using Words = std::vector<std::string>;
using cmdline::Error;
using cmdline::ErrorKind;

// The record of `kit log WORDS...`, or the failure.
std::variant<kit::Log, Error> parse_log(Words words) {
  // Callers pass only what follows `kit log`. The parameter is taken by value, so this insertion
  // leaves their list alone.
  words.insert(words.begin(), {"kit", "log"});
  auto parsed = cmdline::parse<kit::root>(words);
  if (auto* error = std::get_if<Error>(&parsed)) return std::move(*error);
  // Failures can arise at two stages, the parse and the conversion of its matches into a record,
  // and both come back as the same Error alternative.
  auto record = cmdline::take_choice<kit::root>(std::get<cmdline::MatchSet>(parsed));
  if (auto* error = std::get_if<Error>(&record)) return std::move(*error);
  // Commands has Log as its one alternative, so the inner get can't meet another type. A second
  // command in the variant would need a check here.
  return std::get<kit::Log>(std::get<kit::Commands>(record));
}

// For words that should parse. ADD_FAILURE doesn't stop the test, so after a refusal the caller
// goes on with an empty Log and its own comparisons may fail as well.
kit::Log log_of(const Words& words) {
  auto parsed = parse_log(words);
  if (const auto* error = std::get_if<Error>(&parsed)) {
    ADD_FAILURE() << testing::PrintToString(words) << ": " << error->message;
    return {};
  }
  return std::get<kit::Log>(parsed);
}

// The result refers into the argument, so with a temporary from parse_log it lasts only to the end
// of the full expression; callers that keep it copy it into an Error. The static stands in when
// there was no failure, so the reference is valid even then.
const Error& failure_of(const std::variant<kit::Log, Error>& parsed) {
  static const Error none{};
  const auto* error = std::get_if<Error>(&parsed);
  EXPECT_NE(error, nullptr);
  return error == nullptr ? none : *error;
}

TEST(ValueTypes, ReadIntoTheirFields) {
  // Mixes the spellings on purpose of coverage: value as the next word, value after `=`, short and
  // long names. 1h30m is 3600 + 1800 = 5400 seconds.
  const kit::Log read =
      log_of({"--offset", "-5", "-n", "-1", "--since", "1h30m", "--port=443", "--format", "full"});
  EXPECT_EQ(read.offset, -5);
  EXPECT_EQ(read.max_count, -1);
  EXPECT_EQ(read.since, std::chrono::seconds(5400));
  EXPECT_EQ(read.port, 443U);
  EXPECT_EQ(read.format, kit::Format::full);
  // Defaults pass through their types too.
  const kit::Log defaults = log_of({});
  EXPECT_EQ(defaults.port, 8080U);
  EXPECT_EQ(defaults.format, kit::Format::short_form);
  EXPECT_EQ(defaults.since, std::nullopt);
}

TEST(ValueTypes, SignedNumbersAtTheirLimits) {
  EXPECT_EQ(log_of({"--offset=-2147483648"}).offset, INT32_MIN);
  EXPECT_EQ(log_of({"--offset", "+2147483647"}).offset, INT32_MAX);
  EXPECT_EQ(log_of({"-n-9223372036854775808"}).max_count, INT64_MIN);
  EXPECT_EQ(log_of({"-n", "9223372036854775807"}).max_count, INT64_MAX);
  // Joined with `=`, so that words such as "--1" reach the number type and are refused as values.
  // As separate words some of them would count as a missing value, which is another kind of
  // failure.
  for (const std::string word : {"-2147483649", "2147483648", "-", "+-1", "-+1", "--1", "1e3"}) {
    EXPECT_EQ(failure_of(parse_log({"--offset=" + word})).kind, ErrorKind::ValueRejected) << word;
  }
}

TEST(ValueTypes, ADashWordIsAValueOnlyWhereANumberMayBeNegative) {
  // A signed number takes any word of that form as its value, to judge it.
  EXPECT_EQ(failure_of(parse_log({"--offset", "-99999999999999999999"})).message,
            "invalid value '-99999999999999999999' for '--offset <OFFSET>': expected a whole "
            "decimal number from -2147483648 to 2147483647");
  // Any other word that begins with '-' is no value: the value is missing,
  // and joining it is not suggested where it would be refused joined too.
  for (const Words& words :
       std::vector<Words>{{"--offset", "-x"}, {"--offset", "--"}, {"--port", "-5"}}) {
    SCOPED_TRACE(words.front() + " " + words.back());
    const Error missing = failure_of(parse_log(words));
    EXPECT_EQ(missing.kind, ErrorKind::BadValue);
    // The value name in the message follows the option. --port is in the list because its range
    // starts at 1: "-5" is then no candidate for a value, though it has the form of a number.
    EXPECT_EQ(missing.message, "a value is required for '" + words.front() + " <" +
                                   (words.front() == "--port" ? "PORT" : "OFFSET") +
                                   ">' but none was supplied");
    EXPECT_EQ(missing.tip, "");
    EXPECT_EQ(missing.suggestion, "");
  }
  // A spelling the command knows is no value either, nor tipped.
  const Error known = failure_of(parse_log({"--max-count", "--offset"}));
  EXPECT_EQ(known.message, "a value is required for '--max-count <N>' but none was supplied");
  EXPECT_EQ(known.tip, "");
}

TEST(ValueTypes, DurationsInEveryUnit) {
  // The long row adds up as 604800 + 86400 + 3600 + 60 + 1 = 694861. Leading zeros are accepted,
  // as in 007s.
  const std::vector<std::pair<std::string, std::int64_t>> rows = {
      {"90s", 90},     {"15m", 900},           {"2h", 7200}, {"1d", 86400}, {"2w", 1209600},
      {"1h30m", 5400}, {"1w1d1h1m1s", 694861}, {"0s", 0},    {"007s", 7},
  };
  for (const auto& [word, seconds] : rows) {
    EXPECT_EQ(log_of({"--since", word}).since, std::chrono::seconds(seconds)) << word;
  }
  // The last two overflow a signed 64-bit count of seconds: one by adding 1 to its maximum, the
  // other by multiplying, since 15250284452471 weeks is the most that fits. "1h30" fails because
  // its last number has no unit.
  for (const std::string word : {"", "90", "s", "1x", "1h30", "h1", "-1s", "1.5h", "1 h",
                                 "9223372036854775807s1s", "15250284452472w"}) {
    EXPECT_EQ(failure_of(parse_log({"--since=" + word})).kind, ErrorKind::ValueRejected) << word;
  }
}

// Every failure names what the type accepts, in its own words.
TEST(ValueTypes, FailuresStateWhatTheTypeAccepts) {
  const std::vector<std::pair<Words, std::string>> rows = {
      {{"--since", "5x"},
       "invalid value '5x' for '--since <WHEN>': expected a duration such as 90s, 15m or 1h30m "
       "(units s, m, h, d, w)"},
      {{"--port", "0"},
       "invalid value '0' for '--port <PORT>': expected a whole decimal number from 1 to 65535"},
      {{"--port", "65536"},
       "invalid value '65536' for '--port <PORT>': expected a whole decimal number from 1 to "
       "65535"},
      {{"--offset", "x"},
       "invalid value 'x' for '--offset <OFFSET>': expected a whole decimal number from "
       "-2147483648 to 2147483647"},
      {{"-n", "x"},
       "invalid value 'x' for '--max-count <N>': expected a whole decimal number from "
       "-9223372036854775808 to 9223372036854775807"},
      {{"--format", "ful"},
       "invalid value 'ful' for '--format <FORMAT>'\n  [possible values: oneline, short, full]"},
  };
  for (const auto& [words, message] : rows) {
    EXPECT_EQ(failure_of(parse_log(words)).message, message) << testing::PrintToString(words);
  }
  // A word outside an enumeration is BadValue and can carry a near match, whereas a number or
  // duration its type refuses is ValueRejected.
  const Error near_miss = failure_of(parse_log({"--format", "ful"}));
  EXPECT_EQ(near_miss.kind, ErrorKind::BadValue);
  EXPECT_EQ(near_miss.suggestion, "full");
}

TEST(ValueTypes, BoundsAreCheckedWhereTheGrammarIsChecked) {
  constexpr cmdline::Arg bad_port[] = {
      cmdline::option("port", "--port", "PORT", cmdline::type<kit::Port>).with_default("0")};
  constexpr cmdline::Arg bad_format[] = {
      cmdline::option("format", "--format", "FORMAT", cmdline::type<kit::Format>)
          .with_default("long")};
  // Evaluated at compile time, so a changed message breaks the build instead of failing a test
  // run. That leaves nothing to check at run time but the SUCCEED below.
  static_assert(cmdline::validate(cmdline::Command{.name = "kit", .args = bad_port}).view() ==
                "command 'kit', argument 'port': the default '0' is out of the range 1 to 65535");
  static_assert(cmdline::validate(cmdline::Command{.name = "kit", .args = bad_format}).view() ==
                "command 'kit', argument 'format': the default is not one of the possible values");
  SUCCEED();
}

TEST(ValueTypes, HelpListsTheWordsOfAnEnumeration) {
  // The range appears for the bounded port but not for the signed numbers, and -h is listed though
  // the grammar doesn't declare it. The wrapped line is aligned with the description column, so a
  // longer option name would shift the whole text.
  EXPECT_EQ(cmdline::render_help(kit::log, "kit log"), R"(Show entries

Usage: kit log [OPTIONS]

Options:
      --offset <OFFSET>
  -n, --max-count <N>
      --since <WHEN>
      --port <PORT>      [default: 8080] [range: 1 to 65535]
      --format <FORMAT>  How each entry is shown [default: short] [possible values: oneline, short,
                         full]
  -h, --help             Print help)");
}

TEST(ValueTypes, WrittenBackAndShown) {
  const kit::Commands record = kit::Log{.offset = -5,
                                        .max_count = std::nullopt,
                                        .since = std::chrono::seconds(5400),
                                        .port = 443,
                                        .format = kit::Format::oneline};
  // Values are shown in the words of their types, 5400 seconds as 1h30m. The empty max_count
  // appears here as None but gives no word in the command line below.
  EXPECT_EQ(cmdline::diagnostic_form<kit::root>(record),
            "Log { offset: Some(-5), max_count: None, since: Some(1h30m), port: 443, format: "
            "oneline }");
  const auto line = cmdline::to_argv<kit::root>("kit", record);
  ASSERT_TRUE(std::holds_alternative<Words>(line));
  EXPECT_EQ(std::get<Words>(line), (Words{"kit", "log", "--offset=-5", "--since=1h30m",
                                          "--port=443", "--format=oneline"}));
  // Drops "kit" and "log", because log_of puts them in front again.
  Words back(std::get<Words>(line).begin() + 2, std::get<Words>(line).end());
  EXPECT_EQ(log_of(back), std::get<kit::Log>(record));
  // A value its type never accepts has no command line.
  const kit::Commands out_of_range = kit::Log{.offset = std::nullopt,
                                              .max_count = std::nullopt,
                                              .since = std::nullopt,
                                              .port = 0,
                                              .format = kit::Format::full};
  const auto refused = cmdline::to_argv<kit::root>("kit", out_of_range);
  ASSERT_TRUE(std::holds_alternative<Error>(refused));
  EXPECT_EQ(std::get<Error>(refused).kind, ErrorKind::ValueRejected);
  EXPECT_EQ(std::get<Error>(refused).message,
            "no command line gives this 'log' record: argument 'port' holds a value it never "
            "accepts");
}

TEST(ValueTypes, ATagReadsTheMemberItFills) {
  struct Case {
    Words words;
    sizes::Store expected;
  };
  const Words variables{"STORE_LIMIT=3M"};
  const cmdline::Environment environment(variables);
  // Without --limit the value comes from STORE_LIMIT, 3M or 3 << 20 bytes; the second case shows
  // the command line winning over it. The block of 4096 is the default "4K" after parsing.
  const Case cases[] = {
      {{}, {.block = 4096, .limit = 3 << 20, .chunk = {}}},
      {{"--block", "10K", "--limit=512"}, {.block = 10240, .limit = 512, .chunk = {}}},
      {{"--chunk", "1K", "--chunk=2", "--chunk", "1M"},
       {.block = 4096, .limit = 3 << 20, .chunk = {1024, 2, 1 << 20}}},
  };
  for (const Case& one : cases) {
    Words line = one.words;
    line.insert(line.begin(), "store");
    const auto record = cmdline::parse_record<sizes::root>(line, environment);
    ASSERT_TRUE(std::holds_alternative<sizes::Store>(record)) << testing::PrintToString(line);
    EXPECT_EQ(std::get<sizes::Store>(record), one.expected) << testing::PrintToString(line);
    // Read back by id from the parse, the same.
    auto parsed = cmdline::parse<sizes::root>(line, environment);
    // Needs no check of its own: the assertion above has already shown that the same words and
    // environment parse. The values are asked for as std::uint64_t, the type the tag reads into,
    // not as the tag.
    const auto& matches = std::get<cmdline::MatchSet>(parsed);
    EXPECT_EQ(matches.get_one<std::uint64_t>("block"), one.expected.block);
    EXPECT_EQ(matches.get_one<std::uint64_t>("limit"), one.expected.limit);
  }
  const auto refused = cmdline::parse_record<sizes::root>(Words{"store", "--block", "10Q"});
  ASSERT_TRUE(std::holds_alternative<Error>(refused));
  EXPECT_EQ(std::get<Error>(refused).kind, ErrorKind::ValueRejected);
}

}  // namespace
