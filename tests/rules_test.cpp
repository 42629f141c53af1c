// Every rule at the end of a command, with the argument it names taking its
// value from each source (the command line, the environment, the
// configuration file, its default, none), as each consumer sees it: the
// parse, `to_argv`, completion and the configuration reader agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cmdline.hpp"

namespace {

using cmdline::Configuration;
using cmdline::Error;
using cmdline::ErrorKind;
using cmdline::MatchSet;
using Words = std::vector<std::string>;

// Each rule is declared on `a` and names `x`, which falls back on RULES_X
// and, in the grammars marked _d, has the default "v". A record of each
// shape of `a` and `x`.
struct FlagA {
  bool a = false;
  std::optional<std::string> x;
  bool operator==(const FlagA&) const = default;
};
struct FlagAd {
  bool a = false;
  std::string x = "v";
  bool operator==(const FlagAd&) const = default;
};
struct OptionA {
  std::optional<std::string> a;
  std::optional<std::string> x;
  bool operator==(const OptionA&) const = default;
};
struct OptionAd {
  std::optional<std::string> a;
  std::string x = "v";
  bool operator==(const OptionAd&) const = default;
};
struct DefaultedA {
  std::string a = "p";
  std::optional<std::string> x;
  bool operator==(const DefaultedA&) const = default;
};
struct DefaultedAd {
  std::string a = "p";
  std::string x = "v";
  bool operator==(const DefaultedAd&) const = default;
};

template <class R>
constexpr auto x_of() {
  auto x = cmdline::option<&R::x>().with_env("RULES_X");
  if constexpr (std::is_same_v<decltype(R::x), std::string>) {
    return x.with_default("v");
  } else {
    return x;
  }
}

constexpr cmdline::Command tool{.name = "tool"};

// Without a rule: the record the same sources give, for the rule's
// grammar to write back.
template <class R>
constexpr cmdline::CommandOf plain{cmdline::record<R>, tool, cmdline::flag<&R::a>(), x_of<R>()};
template <class R>
constexpr cmdline::CommandOf plain_option{cmdline::record<R>, tool, cmdline::option<&R::a>(),
                                          x_of<R>()};
template <class R>
constexpr cmdline::CommandOf plain_defaulted{cmdline::record<R>, tool,
                                             cmdline::option<&R::a>().with_default("p"), x_of<R>()};

template <class R>
constexpr cmdline::CommandOf conflicts{cmdline::record<R>, tool,
                                       cmdline::flag<&R::a>().conflicts_with("x"), x_of<R>()};
constexpr std::string_view members[] = {"a", "x"};
constexpr cmdline::ArgGroup one_of[] = {{.id = "pick", .members = members, .required = true}};
template <class R>
constexpr cmdline::CommandOf grouped{cmdline::record<R>, tool, cmdline::flag<&R::a>(), x_of<R>(),
                                     cmdline::groups(one_of)};
template <class R>
constexpr cmdline::CommandOf needs{cmdline::record<R>, tool,
                                   cmdline::flag<&R::a>().requires_given("x"), x_of<R>()};
template <class R>
constexpr cmdline::CommandOf unless{cmdline::record<R>, tool,
                                    cmdline::option<&R::a>().required_unless_given("x"), x_of<R>()};
template <class R>
constexpr cmdline::CommandOf required_if{
    cmdline::record<R>, tool, cmdline::option<&R::a>().required_if_equals("x", "v"), x_of<R>()};
template <class R>
constexpr cmdline::CommandOf default_if{
    cmdline::record<R>, tool,
    cmdline::option<&R::a>().with_default("p").with_default_if_given("x", "q"), x_of<R>()};

enum class Source { command_line, environment, file, preset, none };

// What one case gives: `a` given on the command line (when `a_given`),
// and `x` = "v" from `source`.
struct Given {
  bool a_given;
  Source source;
};

Words words_of(const cmdline::Arg& a, const Given& given) {
  Words words{"tool"};
  if (given.a_given) {
    words.emplace_back("--a");
    if (a.kind == cmdline::ArgKind::option) words.emplace_back("w");
  }
  if (given.source == Source::command_line) words.insert(words.end(), {"--x", "v"});
  return words;
}

// What each consumer said of one case.
struct Seen {
  std::optional<ErrorKind> parse;  // the parse's failure, if any
  std::string a_word;              // `a` as the parse left it, when it passed
  bool argv_accepts = false;       // `to_argv` wrote the record the sources give
  bool offers_x = false;           // completion after the words offers --x
  bool offers_a = false;           // completion after `--x v` offers --a
};

template <const auto& Ruled, const auto& Plain>
Seen see(const Given& given) {
  const cmdline::Command& root = Ruled.node;
  const cmdline::Arg& a = root.args[0];
  const Words words = words_of(a, given);
  const Words environment =
      given.source == Source::environment ? Words{"RULES_X=v"} : Words{"RULES_Y=v"};
  const std::string file = given.source == Source::file ? "x = \"v\"\n" : "";
  Seen seen;

  // The configuration reader reads the file of each case; with `a` set in
  // it too, it refuses the two together exactly where the command line
  // giving both is refused for a conflict.
  const auto read = cmdline::configuration_from_text(root, "t.toml", file);
  EXPECT_TRUE(std::holds_alternative<Configuration>(read));
  const std::string a_set = a.kind == cmdline::ArgKind::flag ? "a = true\n" : "a = \"w\"\n";
  const auto both = cmdline::configuration_from_text(root, "t.toml", a_set + "x = \"v\"\n");
  const auto both_given = cmdline::parse(root, Words{"tool", "--a", "w", "--x", "v"});
  const auto both_flagged = cmdline::parse(root, Words{"tool", "--a", "--x", "v"});
  const auto& both_line = a.kind == cmdline::ArgKind::flag ? both_flagged : both_given;
  const bool line_conflicts = std::holds_alternative<Error>(both_line) &&
                              std::get<Error>(both_line).kind == ErrorKind::ConflictingArguments;
  EXPECT_EQ(std::holds_alternative<Error>(both) &&
                std::get<Error>(both).kind == ErrorKind::ConflictingArguments,
            line_conflicts);

  const cmdline::Environment env(environment);
  const auto parsed = cmdline::parse(root, words, env, std::get<Configuration>(read));
  if (const auto* error = std::get_if<Error>(&parsed)) {
    seen.parse = error->kind;
  } else {
    const cmdline::MatchView view = std::get<MatchSet>(parsed).view();
    if (view.source(0) != MatchSet::Source::absent) seen.a_word = std::string(view.word(0));
  }

  // The record: the parse's when it passed, else the one the same sources
  // give without the rule. `to_argv` writes it only as a line that parses
  // back to it; when it refuses, the line written without the rule fails
  // with the same kind.
  const auto record = seen.parse
                          ? cmdline::parse_record<Plain>(words, env, std::get<Configuration>(read))
                          : cmdline::parse_record<Ruled>(words, env, std::get<Configuration>(read));
  EXPECT_EQ(record.index(), 0U);
  if (record.index() != 0) return seen;
  const auto& value = std::get<0>(record);
  const auto written = cmdline::to_argv<Ruled>("tool", value);
  seen.argv_accepts = written.index() == 0;
  if (seen.argv_accepts) {
    const auto again = cmdline::parse_record<Ruled>(std::get<0>(written));
    EXPECT_TRUE(again.index() == 0 && std::get<0>(again) == value);
  } else {
    const auto line = cmdline::to_argv<Plain>("tool", value);
    EXPECT_EQ(line.index(), 0U);
    if (line.index() == 0) {
      const auto failed = cmdline::parse(root, std::get<0>(line));
      EXPECT_TRUE(std::holds_alternative<Error>(failed));
      if (std::holds_alternative<Error>(failed)) {
        EXPECT_EQ(std::get<Error>(failed).kind, std::get<1>(written).kind);
      }
    }
  }

  // Completion offers what the parse would take next without a conflict.
  const auto offered = [](Words line, std::string_view option) {
    line.emplace_back("--");
    const auto found = cmdline::complete(Ruled.node, line, line.size() - 1);
    return std::ranges::any_of(found, [&](const auto& one) { return one.text == option; });
  };
  Words before_x = words;
  if (given.source == Source::command_line) before_x.resize(before_x.size() - 2);
  seen.offers_x = offered(before_x, "--x");
  Words with_x = before_x;
  with_x.insert(with_x.end(), {"--x", "v"});
  const auto taking_x = cmdline::parse(root, with_x, env, std::get<Configuration>(read));
  EXPECT_EQ(seen.offers_x, !(std::holds_alternative<Error>(taking_x) &&
                             std::get<Error>(taking_x).kind == ErrorKind::ConflictingArguments));
  seen.offers_a = offered(Words{"tool", "--x", "v"}, "--a");
  EXPECT_EQ(seen.offers_a, !line_conflicts);
  return seen;
}

struct Case {
  const char* rule;
  Seen (*see)(const Given&);
  Given given;
  std::optional<ErrorKind> parse;  // none: it passes
  bool argv_accepts;
  bool offers_x;
  std::string_view a_word = {};  // `a` after a parse that passes, when it matters
};

constexpr auto conflict = ErrorKind::ConflictingArguments;
constexpr auto missing = ErrorKind::RequiredArgumentMissing;
constexpr std::nullopt_t passes = std::nullopt;
using enum Source;

// clang-format off
const Case cases[] = {
    // A value of x from the environment or the file gives way to `a` given;
    // its default is no value at all.
    {"conflicts", see<conflicts<FlagA>, plain<FlagA>>, {true, command_line}, conflict, false, false},
    {"conflicts", see<conflicts<FlagA>, plain<FlagA>>, {true, environment}, passes, true, false},
    {"conflicts", see<conflicts<FlagA>, plain<FlagA>>, {true, file}, passes, true, false},
    {"conflicts", see<conflicts<FlagAd>, plain<FlagAd>>, {true, preset}, passes, true, false},
    {"conflicts", see<conflicts<FlagA>, plain<FlagA>>, {false, environment}, passes, true, true},
    // One of the group at most, and at least one, from wherever it came.
    {"group", see<grouped<FlagA>, plain<FlagA>>, {true, command_line}, conflict, false, false},
    {"group", see<grouped<FlagA>, plain<FlagA>>, {true, environment}, passes, true, false},
    {"group", see<grouped<FlagA>, plain<FlagA>>, {true, file}, passes, true, false},
    {"group", see<grouped<FlagAd>, plain<FlagAd>>, {true, preset}, passes, true, false},
    {"group", see<grouped<FlagA>, plain<FlagA>>, {false, command_line}, passes, true, true},
    {"group", see<grouped<FlagA>, plain<FlagA>>, {false, environment}, passes, true, true},
    {"group", see<grouped<FlagA>, plain<FlagA>>, {false, file}, passes, true, true},
    // A default is no member given; the record holding it is a line that
    // gives it.
    {"group", see<grouped<FlagAd>, plain<FlagAd>>, {false, preset}, missing, true, true},
    {"group", see<grouped<FlagA>, plain<FlagA>>, {false, none}, missing, false, true},
    // x is met by a value from anywhere, its default too.
    {"requires", see<needs<FlagA>, plain<FlagA>>, {true, command_line}, passes, true, true},
    {"requires", see<needs<FlagA>, plain<FlagA>>, {true, environment}, passes, true, true},
    {"requires", see<needs<FlagA>, plain<FlagA>>, {true, file}, passes, true, true},
    {"requires", see<needs<FlagAd>, plain<FlagAd>>, {true, preset}, passes, true, true},
    {"requires", see<needs<FlagA>, plain<FlagA>>, {true, none}, missing, false, true},
    {"requires", see<needs<FlagA>, plain<FlagA>>, {false, none}, passes, true, true},
    // x held from anywhere excuses a; its default does not.
    {"required unless", see<unless<OptionA>, plain_option<OptionA>>, {false, command_line}, passes, true, true},
    {"required unless", see<unless<OptionA>, plain_option<OptionA>>, {false, environment}, passes, true, true},
    {"required unless", see<unless<OptionA>, plain_option<OptionA>>, {false, file}, passes, true, true},
    {"required unless", see<unless<OptionAd>, plain_option<OptionAd>>, {false, preset}, missing, true, true},
    {"required unless", see<unless<OptionA>, plain_option<OptionA>>, {false, none}, missing, false, true},
    {"required unless", see<unless<OptionAd>, plain_option<OptionAd>>, {true, preset}, passes, true, true},
    // x at "v", from wherever it came, its default included, wants a.
    {"required if", see<required_if<OptionA>, plain_option<OptionA>>, {false, command_line}, missing, false, true},
    {"required if", see<required_if<OptionA>, plain_option<OptionA>>, {false, environment}, missing, false, true},
    {"required if", see<required_if<OptionA>, plain_option<OptionA>>, {false, file}, missing, false, true},
    {"required if", see<required_if<OptionAd>, plain_option<OptionAd>>, {false, preset}, missing, false, true},
    {"required if", see<required_if<OptionA>, plain_option<OptionA>>, {false, none}, passes, true, true},
    {"required if", see<required_if<OptionAd>, plain_option<OptionAd>>, {true, preset}, passes, true, true},
    // x held from anywhere brings a's other default; x's default does not.
    {"default if", see<default_if<DefaultedA>, plain_defaulted<DefaultedA>>, {false, command_line}, passes, true, true, "q"},
    {"default if", see<default_if<DefaultedA>, plain_defaulted<DefaultedA>>, {false, environment}, passes, true, true, "q"},
    {"default if", see<default_if<DefaultedA>, plain_defaulted<DefaultedA>>, {false, file}, passes, true, true, "q"},
    {"default if", see<default_if<DefaultedAd>, plain_defaulted<DefaultedAd>>, {false, preset}, passes, true, true, "p"},
    {"default if", see<default_if<DefaultedA>, plain_defaulted<DefaultedA>>, {false, none}, passes, true, true, "p"},
    {"default if", see<default_if<DefaultedA>, plain_defaulted<DefaultedA>>, {true, environment}, passes, true, true, "w"},
};
// clang-format on

TEST(Rules, EverySourceAgreesAcrossConsumers) {
  for (const Case& one : cases) {
    SCOPED_TRACE(testing::Message() << one.rule << ", a given: " << one.given.a_given
                                    << ", x from source " << static_cast<int>(one.given.source));
    const Seen seen = one.see(one.given);
    EXPECT_EQ(seen.parse, one.parse);
    EXPECT_EQ(seen.argv_accepts, one.argv_accepts);
    EXPECT_EQ(seen.offers_x, one.offers_x);
    if (!one.a_word.empty()) {
      EXPECT_EQ(seen.a_word, one.a_word);
    }
  }
}

// A flag holds a value only when true, for every rule and every consumer:
// given false by its negation it conflicts with nothing, and false it
// meets no requirement.
struct Flags {
  bool a = false;
  bool b = true;
  bool operator==(const Flags&) const = default;
};
constexpr cmdline::CommandOf flag_conflicts{
    cmdline::record<Flags>, tool, cmdline::flag<&Flags::a>().conflicts_with("b"),
    cmdline::flag<&Flags::b>().with_negation("--no-b").with_default("true")};
struct Plain {
  bool a = false;
  bool b = false;
  bool operator==(const Plain&) const = default;
};
constexpr cmdline::CommandOf flag_requires{cmdline::record<Plain>, tool,
                                           cmdline::flag<&Plain::a>().requires_given("b"),
                                           cmdline::flag<&Plain::b>()};

template <const auto& Root, class R>
void expect_agreement(const Words& words, std::optional<ErrorKind> parse, const R& record,
                      bool argv_accepts) {
  SCOPED_TRACE(testing::PrintToString(words));
  const auto parsed = cmdline::parse_record<Root>(words);
  EXPECT_EQ(parsed.index() == 1 ? std::optional(std::get<1>(parsed).kind) : std::nullopt, parse);
  if (parsed.index() == 0) {
    EXPECT_EQ(std::get<0>(parsed), record);
  }
  const auto written = cmdline::to_argv<Root>("tool", record);
  EXPECT_EQ(written.index() == 0, argv_accepts);
  if (written.index() == 0) {
    const auto again = cmdline::parse_record<Root>(std::get<0>(written));
    EXPECT_TRUE(again.index() == 0 && std::get<0>(again) == record);
  }
}

TEST(Rules, AFlagHoldsAValueOnlyWhenTrue) {
  expect_agreement<flag_conflicts>({"tool", "--a", "--no-b"}, passes, Flags{true, false}, true);
  // On by default is no value either: the record is a line that leaves it out.
  expect_agreement<flag_conflicts>({"tool", "--a"}, passes, Flags{true, true}, true);
  expect_agreement<flag_conflicts>({"tool", "--b", "--a"}, conflict, Flags{true, true}, true);
  expect_agreement<flag_requires>({"tool", "--a"}, missing, Plain{true, false}, false);
  expect_agreement<flag_requires>({"tool", "--a", "--b"}, passes, Plain{true, true}, true);
  // Completion offers what the parse takes.
  const auto offers = [](const Words& line, std::string_view option) {
    const auto found = cmdline::complete(flag_conflicts.node, line, line.size() - 1);
    return std::ranges::any_of(found, [&](const auto& one) { return one.text == option; });
  };
  EXPECT_TRUE(offers({"tool", "--no-b", "--"}, "--a"));
  EXPECT_FALSE(offers({"tool", "--a", "--"}, "--no-b"));
}

}  // namespace
