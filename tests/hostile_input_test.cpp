// Hostile command lines: bytes that are not UTF-8, NUL bytes inside words,
// empty words anywhere, very long words and lines, numbers with hundreds of
// digits, and every option of the grammar given an empty value. Each gives a
// record or a typed failure whose texts stay printable.
#include <gtest/gtest.h>

#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "quorl/cli.hpp"
#include "cmdline/read/parser.hpp"
#include "cmdline/output/text.hpp"
#include "command_line.hpp"

namespace {

using quorl::Cli;
using quorl::Commands;
using quorl::ParseError;
using Kind = quorl::ParseErrorKind;
using Words = std::vector<std::string>;
using Result = std::variant<Cli, ParseError>;
using namespace std::string_literals;

constexpr std::size_t kMiB = std::size_t{1} << 20U;

using quorl::test::command_line;

std::string shown(const Words& words) {
  std::string out = "quorl";
  for (const std::string& word : words) {
    out += " '";
    out.append(word, 0, 40);
    if (word.size() > 40) out += "...";
    out += '\'';
  }
  return cmdline::text::shown(out);
}

// Printable: valid UTF-8 without NUL bytes.
bool printable(std::string_view text) {
  return cmdline::is_valid_utf8(text) && text.find('\0') == std::string_view::npos;
}

// One printable line: no control characters at all.
bool one_line(std::string_view text) {
  if (!cmdline::is_valid_utf8(text)) return false;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// Parses `words` (after "quorl") and checks what holds for every outcome: a
// failure has a kind in range, a message, printable texts and a one-line
// diagnostic form; a record has a one-line diagnostic form and a canonical
// line that parses back to it.
Result parse(const Words& words) {
  SCOPED_TRACE(shown(words));
  Result result = quorl::parse_command_line(command_line(words));
  if (const auto* error = std::get_if<ParseError>(&result)) {
    EXPECT_GE(static_cast<int>(error->kind), 0);
    EXPECT_LT(static_cast<int>(error->kind), cmdline::error_kind_count);
    EXPECT_FALSE(error->message.empty());
    EXPECT_TRUE(printable(error->message) && printable(error->tip) && printable(cmdline::usage(*error)));
    EXPECT_TRUE(one_line(quorl::diagnostic_form(*error)));
    return result;
  }
  const auto& cli = std::get<Cli>(result);
  if (!cli.command) return result;
  EXPECT_TRUE(one_line(quorl::diagnostic_form(*cli.command)));
  const auto line = quorl::to_argv(*cli.command);
  if (const auto* refusal = std::get_if<ParseError>(&line)) {
    ADD_FAILURE() << "no canonical line: " << refusal->message;
  } else {
    const Result back = quorl::parse_command_line(std::get<Words>(line));
    EXPECT_EQ(back, result) << "the canonical line does not give the record back";
  }
  return result;
}

// The failure kind of `result`, named; or "record".
std::string kind_of(const Result& result) {
  const auto* error = std::get_if<ParseError>(&result);
  return error == nullptr ? "record" : std::string(cmdline::kind_name(error->kind));
}
std::string name(Kind kind) { return std::string(cmdline::kind_name(kind)); }

template <class Record>
const Record* record(const Result& result) {
  const auto* cli = std::get_if<Cli>(&result);
  return cli != nullptr && cli->command ? std::get_if<Record>(&*cli->command) : nullptr;
}

template <class Record>
const Record* live_record(const Result& result) {
  const auto* live = record<quorl::Live>(result);
  return live != nullptr ? std::get_if<Record>(&live->command) : nullptr;
}

const std::string& message(const Result& result) {
  static const std::string none;
  const auto* error = std::get_if<ParseError>(&result);
  return error != nullptr ? error->message : none;
}

// ---- bytes that are not UTF-8 ----

// Byte sequences that no UTF-8 decoder may accept, with how the engine shows them.
struct BadText {
  std::string bytes;
  std::string escaped;
};
const std::vector<BadText> kBadTexts = {
    {"\xff", "\\xff"},
    {"\x80", "\\x80"},                                       // a lone continuation byte
    {"\xc0\xaf", "\\xc0\\xaf"},                              // an overlong '/'
    {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                     // a UTF-16 surrogate
    {"\xe2\x82", "\\xe2\\x82"},                              // a truncated sequence
    {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},            // above U+10FFFF
    {"ok \xc3\x28 \xe2\x98\x83", "ok \\xc3( \xe2\x98\x83"},  // a bad byte among good ones
};

TEST(HostileInput, TextThatIsNotUtf8IsInvalidTextWhereverItStands) {
  const std::vector<std::function<Words(const std::string&)>> places = {
      [](const std::string& w) {
        return Words{"send", w};
      },
      [](const std::string& w) {
        return Words{"send", "t", w, "--deferred"};
      },
      [](const std::string& w) {
        return Words{"send", "t", "--reply-to", w};
      },
      [](const std::string& w) {
        return Words{"send", "t", "--reply-to=" + w};
      },
      [](const std::string& w) {
        return Words{"sync-pull-async", "--agent", w};
      },
      [](const std::string& w) {
        return Words{"live", "signoff", "me", "-m", w};
      },
      [](const std::string& w) {
        return Words{"live", "signoff", "me", "-m" + w};
      },
      [](const std::string& w) {
        return Words{"_psyche-wrapper", "me", "1", "2", w};
      },
      [](const std::string& w) {
        return Words{"new-alarm", "me", "5m", w};
      },
      [](const std::string& w) { return Words{"new-alarm", "me", "5m", "a", "b", w, "c"}; },
      [](const std::string& w) { return Words{"live", "amend-signoff", "me", "--", "-x", w}; },
  };
  for (const BadText& bad : kBadTexts) {
    for (const auto& place : places) {
      const Words words = place(bad.bytes);
      SCOPED_TRACE(shown(words));
      const Result result = parse(words);
      EXPECT_EQ(kind_of(result), name(Kind::InvalidText));
      EXPECT_NE(message(result).find("'" + bad.escaped + "'"), std::string::npos)
          << message(result);
    }
  }
}

TEST(HostileInput, UnknownWordsThatAreNotUtf8AreShownEscaped) {
  for (const BadText& bad : kBadTexts) {
    const std::vector<std::pair<Words, Kind>> rows = {
        {{bad.bytes}, Kind::UnknownCommand},
        {{"live", bad.bytes}, Kind::UnknownCommand},
        {{"help", bad.bytes}, Kind::UnknownCommand},
        {{"list", bad.bytes}, Kind::UnexpectedArgument},
        {{"list", "--" + bad.bytes}, Kind::UnexpectedArgument},
        {{"live", "pulse-wait", bad.bytes}, Kind::ValueRejected},
        {{"poll", "me", "--timeout=" + bad.bytes}, Kind::ValueRejected},
    };
    for (const auto& [words, kind] : rows) {
      SCOPED_TRACE(shown(words));
      const Result result = parse(words);
      EXPECT_EQ(kind_of(result), name(kind));
      EXPECT_NE(message(result).find(bad.escaped), std::string::npos) << message(result);
    }
  }
}

TEST(HostileInput, PathKeepsItsBytesExactly) {
  const Words paths = {"\xff\xfe", "\x80/x", "a\0b"s, "\xed\xa0\x80", "-", "=", " ", "\n"};
  for (const std::string& path : paths) {
    for (const Words& words : {Words{"new-alarm", "me", "5m", "--message-file", path, "hi"},
                               Words{"new-alarm", "me", "5m", "--message-file=" + path}}) {
      SCOPED_TRACE(shown(words));
      const Result result = parse(words);
      const auto* alarm = record<quorl::NewAlarm>(result);
      ASSERT_NE(alarm, nullptr) << kind_of(result) << ": " << message(result);
      ASSERT_TRUE(alarm->message_file.has_value());
      EXPECT_EQ(alarm->message_file->native(), path);
    }
  }
}

// ---- NUL bytes inside words ----

TEST(HostileInput, NulInsideTextIsKeptAndEscapedInTheDiagnosticForm) {
  const std::string nul = "a\0b"s;
  const Result send = parse({"send", nul, "\0"s, "--reply-to", "\0\0"s});
  const auto* sent = record<quorl::Send>(send);
  ASSERT_NE(sent, nullptr) << kind_of(send);
  EXPECT_EQ(sent->target, nul);
  EXPECT_EQ(sent->from, "\0"s);
  EXPECT_EQ(sent->reply_to, "\0\0"s);
  EXPECT_EQ(
      quorl::diagnostic_form(*std::get<Cli>(send).command),
      R"(Send { target: "a\0b", from: Some("\0"), reply_to: Some("\0\0"), deferred: false })");

  const Result amend = parse({"live", "amend-signoff", "me", "\0"s, "x\0"s});
  const auto* amended = live_record<quorl::live::AmendSignoff>(amend);
  ASSERT_NE(amended, nullptr) << kind_of(amend);
  EXPECT_EQ(amended->message, (Words{"\0"s, "x\0"s}));
  EXPECT_EQ(quorl::diagnostic_form(*std::get<Cli>(amend).command),
            R"(Live { command: AmendSignoff { self_id: "me", message: ["\0", "x\0"] } })");
}

TEST(HostileInput, NulInsideNamesAndNumbersFailsTypedAndShownEscaped) {
  const std::vector<std::pair<Words, Kind>> rows = {
      {{"se\0nd"s, "t"}, Kind::UnknownCommand},
      {{"send\0"s, "t"}, Kind::UnknownCommand},
      {{"live", "\0"s}, Kind::UnknownCommand},
      {{"stop", "--all\0"s}, Kind::UnexpectedArgument},
      {{"send", "t", "--reply-to\0=x"s}, Kind::UnexpectedArgument},
      {{"live", "pulse-wait", "1\0"s}, Kind::ValueRejected},
      {{"poll", "me", "--timeout=\0"s}, Kind::ValueRejected},
  };
  for (const auto& [words, kind] : rows) {
    SCOPED_TRACE(shown(words));
    const Result result = parse(words);
    EXPECT_EQ(kind_of(result), name(kind));
    EXPECT_NE(message(result).find("\\u{0}"), std::string::npos) << message(result);
  }
}

// ---- empty words ----

Commands send(std::string target, std::optional<std::string> from,
              std::optional<std::string> reply_to) {
  return quorl::Send{.target = std::move(target),
                     .from = std::move(from),
                     .reply_to = std::move(reply_to),
                     .deferred = false};
}

TEST(HostileInput, EmptyWordsGiveTheirTypedOutcome) {
  const std::vector<std::pair<Words, std::variant<Commands, Kind>>> rows = {
      {{""}, Kind::UnknownCommand},
      {{"", "send"}, Kind::UnknownCommand},
      {{"live", ""}, Kind::UnknownCommand},
      {{"help", ""}, Kind::UnknownCommand},
      {{"send", ""}, send("", std::nullopt, std::nullopt)},
      {{"send", "", ""}, send("", "", std::nullopt)},
      {{"send", "t", "--reply-to", ""}, send("t", std::nullopt, "")},
      {{"send", "t", "", ""}, Kind::UnexpectedArgument},
      {{"new-alarm", "me", "5m", ""},
       Commands{quorl::NewAlarm{
           .self_id = "me", .time_spec = "5m", .message_file = std::nullopt, .message = {""}}}},
      {{"new-alarm", "me", "5m", "--message-file", ""}, Kind::BadValue},
      {{"live", "pulse-wait", ""}, Kind::ValueRejected},
      {{"poll", "me", "--timeout", ""}, Kind::ValueRejected},
      {{"_psyche-wrapper", "me", "1", "", "s"}, Kind::ValueRejected},
      {{"list", ""}, Kind::UnexpectedArgument},
  };
  for (const auto& [words, expected] : rows) {
    SCOPED_TRACE(shown(words));
    const Result result = parse(words);
    if (const auto* kind = std::get_if<Kind>(&expected)) {
      EXPECT_EQ(kind_of(result), name(*kind));
    } else {
      EXPECT_EQ(result, Result(Cli{.command = std::get<Commands>(expected)}));
    }
  }
}

TEST(HostileInput, AnEmptyWordInAnyPositionGivesARecordOrATypedFailure) {
  const std::vector<Words> lines = {
      {"send", "t", "f", "--reply-to", "x", "--deferred"},
      {"poll", "me", "listen", "--timeout", "5", "--parent", "p", "--once"},
      {"live", "signoff", "me", "p", "-m", "bye"},
      {"live", "start", "me", "--period", "6", "--pulse-psyche"},
      {"live", "amend-signoff", "me", "a", "b"},
      {"new-alarm", "me", "5m", "--message-file", "f", "a", "b"},
      {"_psyche-wrapper", "me", "1", "2", "s", "p"},
      {"sync-pull-async", "--agent", "a", "--project", "p"},
      {"help", "live", "fork"},
  };
  for (const Words& base : lines) {
    for (std::size_t i = 0; i <= base.size(); ++i) {
      Words inserted = base;
      inserted.insert(inserted.begin() + static_cast<std::ptrdiff_t>(i), "");
      (void)parse(inserted);
      if (i < base.size()) {
        Words replaced = base;
        replaced[i].clear();
        (void)parse(replaced);
      }
    }
  }
}

// ---- very long words and lines ----

TEST(HostileInput, WordsOfOneMebibyte) {
  const std::string big(kMiB, 'x');
  const Result send = parse({"send", big, "--reply-to", big});
  const auto* sent = record<quorl::Send>(send);
  ASSERT_NE(sent, nullptr) << kind_of(send);
  EXPECT_EQ(sent->target, big);
  EXPECT_EQ(sent->reply_to, big);

  const Result alarm = parse({"new-alarm", "me", "5m", "--message-file=" + big, big});
  const auto* alarmed = record<quorl::NewAlarm>(alarm);
  ASSERT_NE(alarmed, nullptr) << kind_of(alarm);
  ASSERT_TRUE(alarmed->message_file.has_value());
  EXPECT_EQ(alarmed->message_file->native(), big);
  EXPECT_EQ(alarmed->message, Words{big});

  const std::vector<std::pair<Words, Kind>> failures = {
      {{big}, Kind::UnknownCommand},
      {{"live", big}, Kind::UnknownCommand},
      {{"send", "t", "--" + big}, Kind::UnexpectedArgument},
      {{"send", std::string(kMiB, '\xff')}, Kind::InvalidText},
      {{"live", "pulse-wait", std::string(kMiB, '7')}, Kind::ValueRejected},
      {{"whoami", std::string(kMiB, '\x01')}, Kind::UnexpectedArgument},
  };
  for (const auto& [words, kind] : failures) {
    SCOPED_TRACE(shown(words));
    const Result result = parse(words);
    EXPECT_EQ(kind_of(result), name(kind));
    // A message shows a cut of the word and its length, not the word.
    const auto* error = std::get_if<quorl::ParseError>(&result);
    ASSERT_NE(error, nullptr);
    EXPECT_LT(error->message.size(), 1024U) << error->message.substr(0, 200);
    EXPECT_NE(error->message.find(" bytes)"), std::string::npos) << error->message.substr(0, 200);
  }
}

TEST(HostileInput, TrailingListsOfAHundredThousandWords) {
  Words many;
  for (int i = 0; i < 100'000; ++i) many.push_back("w" + std::to_string(i));
  {
    Words words = {"new-alarm", "me", "5m"};
    words.insert(words.end(), many.begin(), many.end());
    const Result result = parse(words);
    const auto* alarm = record<quorl::NewAlarm>(result);
    ASSERT_NE(alarm, nullptr) << kind_of(result);
    EXPECT_EQ(alarm->message, many);
  }
  {
    Words words = {"live", "amend-signoff", "me"};
    words.insert(words.end(), many.begin(), many.end());
    const Result result = parse(words);
    const auto* amend = live_record<quorl::live::AmendSignoff>(result);
    ASSERT_NE(amend, nullptr) << kind_of(result);
    EXPECT_EQ(amend->message, many);
  }
  {
    // After the first `--` every further `--` is a word of the list.
    Words words = {"new-alarm", "me", "5m"};
    words.insert(words.end(), 100'000, "--");
    const Result result = parse(words);
    const auto* alarm = record<quorl::NewAlarm>(result);
    ASSERT_NE(alarm, nullptr) << kind_of(result);
    EXPECT_EQ(alarm->message, Words(99'999, "--"));
  }
}

// Each line is its head followed by the head's last two words 50,000 times more.
TEST(HostileInput, LongLinesThatFailStopAtTheFirstBadWord) {
  const std::vector<std::pair<Words, Kind>> rows = {
      {{"send", "t", "f"}, Kind::UnexpectedArgument},
      {{"live", "signoff", "me", "-m", "x"}, Kind::ConflictingArguments},  // -m again and again
      {{"help", "live"}, Kind::UnexpectedArgument},  // `help` takes no name after itself
      {{"help", "nosuch"}, Kind::UnknownCommand},
      {{"new-alarm", "me", "5m", "ok", "\xff"}, Kind::InvalidText},
  };
  for (const auto& [head, kind] : rows) {
    Words words = head;
    for (int i = 0; i < 50'000; ++i) words.insert(words.end(), head.end() - 2, head.end());
    SCOPED_TRACE(shown(head));
    EXPECT_EQ(kind_of(parse(words)), name(kind));
  }
}

// ---- numbers with hundreds of digits ----

TEST(HostileInput, NumbersWithHundredsOfDigits) {
  const std::string nines(300, '9');
  const std::string zeros(500, '0');
  const std::vector<std::pair<Words, std::variant<std::uint64_t, Kind>>> rows = {
      {{"live", "pulse-wait", nines}, Kind::ValueRejected},
      {{"live", "pulse-wait", "1" + zeros}, Kind::ValueRejected},
      {{"live", "pulse-wait", "+" + nines}, Kind::ValueRejected},
      {{"live", "pulse-wait", zeros + "18446744073709551616"}, Kind::ValueRejected},
      {{"live", "pulse-wait", "-" + nines}, Kind::UnexpectedArgument},
      {{"live", "pulse-wait", zeros + "42"}, std::uint64_t{42}},
      {{"live", "pulse-wait", "+" + zeros + "18446744073709551615"},
       std::uint64_t{18446744073709551615U}},
      {{"live", "pulse-wait", zeros}, std::uint64_t{0}},
  };
  for (const auto& [words, expected] : rows) {
    SCOPED_TRACE(shown(words));
    const Result result = parse(words);
    if (const auto* kind = std::get_if<Kind>(&expected)) {
      EXPECT_EQ(kind_of(result), name(*kind));
    } else {
      const auto* wait = live_record<quorl::live::PulseWait>(result);
      ASSERT_NE(wait, nullptr) << kind_of(result);
      EXPECT_EQ(wait->seconds, std::get<std::uint64_t>(expected));
    }
  }
  for (const Words& words :
       {Words{"poll", "me", "--timeout", nines}, Words{"poll", "me", "--pulse-interval=" + nines},
        Words{"live", "start", "me", "--period=+" + nines},
        Words{"_psyche-wrapper", "me", nines, "1", "s"},
        Words{"_psyche-wrapper", "me", "1", "4" + zeros, "s"}}) {
    SCOPED_TRACE(shown(words));
    EXPECT_EQ(kind_of(parse(words)), name(Kind::ValueRejected));
  }
}

// ---- every option with `=` and an empty value ----

using cmdline::Arg;
using cmdline::ArgKind;
using cmdline::Command;
using cmdline::ValueCheck;

// The leaf MatchSet of a line that parses.
cmdline::MatchSet leaf_matches(cmdline::MatchSet matches) {
  while (auto sub = matches.take_subcommand()) matches = std::move(sub->matches);
  return matches;
}

void for_each_option(const Command& command, const Words& path,
                     const std::function<void(const Words&, const Command&, const Arg&)>& visit) {
  for (const Arg& arg : command.args) {
    if (!arg.long_name.empty()) visit(path, command, arg);
  }
  for (const Command& sub : command.subcommands) {
    Words deeper = path;
    deeper.emplace_back(sub.name);
    for_each_option(sub, deeper, visit);
  }
}

TEST(HostileInput, EveryOptionWithEqualsAndAnEmptyValue) {
  const quorl::CommandTree built = quorl::build_command_tree();
  const Command& tree = built.root();
  for_each_option(tree, {}, [&tree](const Words& path, const Command& command, const Arg& option) {
    Words required;  // the command's other required arguments, with sample values
    for (const Arg& arg : command.args) {
      if (!arg.required || &arg == &option) continue;
      const std::string value(arg.type->example);
      if (arg.is_positional()) {
        required.push_back(value);
      } else {
        required.push_back(std::string(arg.long_name) + "=" + value);
      }
    }
    Words spellings = {std::string(option.long_name) + "="};
    if (option.short_name != '\0') spellings.push_back(std::string{'-', option.short_name, '='});
    for (const std::string& spelling : spellings) {
      Words words = path;
      words.insert(words.end(), required.begin(), required.end());
      words.push_back(spelling);
      SCOPED_TRACE(shown(words));
      const Result result = parse(words);
      if (option.kind == ArgKind::flag) {
        EXPECT_EQ(kind_of(result), name(Kind::ExtraValues));
        continue;
      }
      switch (option.type->check("")) {
        case ValueCheck::rejected:
          EXPECT_EQ(kind_of(result), name(Kind::ValueRejected));
          break;
        case ValueCheck::empty:
          EXPECT_EQ(kind_of(result), name(Kind::BadValue));
          break;
        case ValueCheck::invalid_text:
          ADD_FAILURE() << "an empty word is valid UTF-8";
          break;
        case ValueCheck::ok: {
          EXPECT_EQ(kind_of(result), "record") << message(result);
          const Words args = command_line(words);
          auto parsed = cmdline::parse(tree, args);
          ASSERT_TRUE(std::holds_alternative<cmdline::MatchSet>(parsed));
          const auto leaf = leaf_matches(std::get<cmdline::MatchSet>(std::move(parsed)));
          EXPECT_EQ(leaf.get_one<std::string>(option.id), "");
          break;
        }
      }
    }
  });
}

}  // namespace

// Words echoed in messages cannot reorder or hide what a terminal shows:
// format characters, separators and control characters come out escaped.
TEST(HostileInput, MessagesEscapeInvisibleCharacters) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"\u202Ednes", "'\\u{202e}dnes'"},
      {"se\u200Bnd", "'se\\u{200b}nd'"},
      {"a\u2028b", "'a\\u{2028}b'"},
      {"\x1b[31mred", "'\\u{1b}[31mred'"},
  };
  for (const auto& [word, quoted] : rows) {
    const Result result = parse({word});
    const auto* error = std::get_if<quorl::ParseError>(&result);
    ASSERT_NE(error, nullptr);
    EXPECT_NE(error->message.find(quoted), std::string::npos) << error->message;
    EXPECT_EQ(error->message.find(word), std::string::npos) << error->message;
  }
}
