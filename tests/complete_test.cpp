// Completion answered by the parser's own rules, on the quorl grammar and on
// the engine's: what is offered for a word, of which kind, and what never is.
#include "cmdline/complete/complete.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../bench/case_vectors.hpp"
#include "cmdline/output/text.hpp"
#include "completion_property.hpp"
#include "docs/completion.hpp"
#include "edge_vectors.hpp"
#include "quorl/cli.hpp"

namespace {

using completion_property::offered;

struct Row {
  std::vector<std::string> words;  // after "quorl"; the last one is being typed
  std::string offered;             // "kind:text" of each candidate, space-separated
};

std::vector<cmdline::Candidate> complete_last(const std::vector<std::string>& typed) {
  std::vector<std::string> words{"quorl"};
  words.insert(words.end(), typed.begin(), typed.end());
  const quorl::CommandTree tree = quorl::build_command_tree();
  return cmdline::complete(tree.root(), words, words.size() - 1);
}

TEST(Complete, OffersWhatTheParserWouldRead) {
  const std::vector<Row> rows = {
      // Names: visible ones only, with `help`; a prefix filters them.
      {{"s"},
       "subcommand:setup subcommand:send subcommand:stop subcommand:session-resume "
       "subcommand:sync-pull-async"},
      {{"live", "st"}, "subcommand:start subcommand:stop"},
      {{"h"}, "subcommand:help"},
      {{"_"}, ""},
      {{"de"}, ""},
      {{"help", "live", "st"}, "subcommand:start subcommand:stop"},
      {{"help", "li"}, "subcommand:list subcommand:live subcommand:list-working"},
      // After `help`, an unknown or hidden name leads nowhere.
      {{"help", "nosuch", ""}, ""},
      {{"help", "hook-check", ""}, ""},
      {{"help", "live", "nosuch", ""}, ""},
      {{"help", "live", "nosuch", "st"}, ""},
      // A typed alias leads to its command; a typed hidden command nowhere.
      {{"deliver", "--r"}, "option:--reply-to"},
      {{"reply", "-"}, ""},
      {{"hook-check", ""}, ""},
      // Options: not given ones, not conflicting ones, the built-ins too;
      // short spellings only for a word of one dash.
      {{"-"}, "option:-h option:--help option:-V option:--version"},
      {{"--"}, "option:--help option:--version"},
      {{"live", "-"}, "option:-h option:--help"},
      {{"live", "signoff", "me", "-"}, "option:-m option:--message option:-h option:--help"},
      {{"live", "signoff", "me", "-m", "x", "--m"}, ""},
      // A short option with its value joined takes no next word.
      {{"live", "signoff", "-mX", "-"}, "option:-h option:--help"},
      {{"live", "signoff", "-mX", ""}, "hint:ID"},
      {{"live", "signoff", "-m", ""}, "hint:MESSAGE"},
      {{"live", "signoff", "-mX"}, ""},
      {{"live", "signoff", "-m"}, "option:-m"},
      {{"poll", "me", "--setup", "--s"}, "option:--session-id"},
      {{"list", "--all", "--"}, "option:--here option:--verbose option:--help"},
      {{"list", "--offline", "--a"}, ""},
      {{"live", "start", "--period", "5", "--p"}, "option:--pulse-psyche"},
      // Values: a hint names the value expected; a path is a file name.
      {{"poll", "--session-id", ""}, "hint:SESSION_ID"},
      {{"live", "start", "--period", ""}, "hint:PERIOD"},
      {{"send", ""}, "hint:TARGET"},
      {{"send", "t", ""}, "hint:FROM"},
      {{"send", "t", "f", ""}, ""},
      {{"new-alarm", "--message-file", "no"}, "file:"},
      {{"new-alarm", "--message-file=no"}, "file:--message-file="},
      // quorl reads no response files: a word that begins with '@' is a
      // word like any other.
      {{"@"}, ""},
      {{"send", "@"}, "hint:TARGET"},
      {{"new-alarm", "--message-file", "@"}, "file:"},
      {{"new-alarm", "--nope=x"}, ""},
      {{"poll", "--session-id=ab"}, "hint:--session-id=SESSION_ID"},
      // Nothing after `--`, nothing inside a trailing list.
      {{"send", "--", "--"}, ""},
      {{"new-alarm", "me", "5m", "--"}, "option:--message-file option:--help"},
      {{"new-alarm", "me", "5m", "hello", "--"}, ""},
      {{"live", "amend-signoff", "me", "note", ""}, ""},
  };
  for (const Row& row : rows) {
    std::string line = "quorl";
    for (const std::string& word : row.words) line += " '" + word + "'";
    SCOPED_TRACE(line);
    EXPECT_EQ(offered(complete_last(row.words)), row.offered);
  }
}

TEST(Complete, DescriptionsReadAsHelpDoes) {
  const auto top = complete_last({"hel"});
  ASSERT_EQ(top.size(), 1U);
  EXPECT_EQ(top[0].description, "Print this message or the help of the given subcommand(s)");
  const auto options = complete_last({"poll", "me", "--ti"});
  ASSERT_EQ(options.size(), 1U);
  EXPECT_EQ(options[0].description, "TCP accept timeout in milliseconds (default: 500)");
  const auto hint = complete_last({"poll", "--session-id", ""});
  ASSERT_EQ(hint.size(), 1U);
  EXPECT_EQ(hint[0].description,
            "Use this session ID instead of generating one (accepts Claude Code UUID)");
  // An argument without a help text is described by what it is.
  const auto target = complete_last({"send", ""});
  ASSERT_EQ(target.size(), 1U);
  EXPECT_EQ(target[0].description, "Required");
  // A long about text gives its first sentence.
  const auto list = complete_last({"list"});
  ASSERT_EQ(list.size(), 2U);
  EXPECT_EQ(list[0].description, "List active perches");
}

// Candidates as the front end prints them, one a line: kind, text and
// description, tab-separated. A description is the first sentence of the
// help text, which may hold a '.' of its own (info.json).
TEST(Complete, WholeCandidateLines) {
  const std::vector<Row> rows = {
      {{"list", "--all", "--"},
       "option\t--here\tFilter perches by current-cwd repo-name overlap (project_history)\n"
       "option\t--verbose\tShow full per-agent info.json dump and pending count\n"
       "option\t--help\tPrint help"},
      {{"li"},
       "subcommand\tlist\tList active perches\n"
       "subcommand\tlive\tLive agent subcommands\n"
       "subcommand\tlist-working\tList active working perches"},
      {{"poll", "--session-id", ""},
       "hint\tSESSION_ID\tUse this session ID instead of generating one (accepts Claude Code "
       "UUID)"},
      {{"poll", "--session-id=ab"},
       "hint\t--session-id=SESSION_ID\tUse this session ID instead of generating one (accepts "
       "Claude Code UUID)"},
      {{"new-alarm", "--message-file=no"},
       "file\t--message-file=\tOptional path to a file whose contents are used as the alarm "
       "body"},
      {{"send", "t", ""}, "hint\tFROM\tOptional"},
      {{"live", "st"},
       "subcommand\tstart\tStart a live agent\n"
       "subcommand\tstop\tStop a live agent or all live agents"},
      {{"live", "signoff", "me", "--m"},
       "option\t--message\tOptional final commune message bundled with signoff"},
  };
  for (const Row& row : rows) {
    std::string line = "quorl";
    for (const std::string& word : row.words) line += " '" + word + "'";
    SCOPED_TRACE(line);
    std::string lines;
    for (const cmdline::Candidate& candidate : complete_last(row.words)) {
      if (!lines.empty()) lines += '\n';
      lines += std::string(cmdline::kind_name(candidate.kind)) + '\t' + candidate.text + '\t' +
               candidate.description;
    }
    EXPECT_EQ(lines, row.offered);
  }
}

// Possible values are offered as values, also after `--name=`.
constexpr std::string_view kModes[] = {"fast", "slow"};
constexpr auto kFetchArgs = cmdline::arguments({
    cmdline::option("mode", "--mode", "MODE").with_possible_values(kModes),
    cmdline::positional("speed", "SPEED").with_possible_values(kModes),
});
constexpr cmdline::Command kFetch[] = {cmdline::Command{.name = "fetch", .args = kFetchArgs}};
constexpr cmdline::Command kTool{.name = "tool", .subcommands = kFetch};

// A hidden command that has subcommands: neither it nor anything under it
// is offered, after `help` or not, though a visible one's are.
constexpr cmdline::Command kGroupCommands[] = {cmdline::Command{.name = "a"},
                                               cmdline::Command{.name = "b"}};
constexpr cmdline::Command kGroups[] = {
    cmdline::Command{.name = "g", .hidden = true, .subcommands = kGroupCommands},
    cmdline::Command{.name = "v", .subcommands = kGroupCommands}};
constexpr cmdline::Command kGroupTool{.name = "tool", .subcommands = kGroups};

TEST(Complete, NothingInsideAHiddenGroup) {
  const auto run = [](std::vector<std::string> words) {
    words.insert(words.begin(), "tool");
    return offered(cmdline::complete(kGroupTool, words, words.size() - 1));
  };
  EXPECT_EQ(run({""}), "subcommand:v subcommand:help");
  EXPECT_EQ(run({"help", ""}), "subcommand:v subcommand:help");
  EXPECT_EQ(run({"v", ""}), "subcommand:a subcommand:b subcommand:help");
  EXPECT_EQ(run({"help", "v", ""}), "subcommand:a subcommand:b subcommand:help");
  EXPECT_EQ(run({"g", ""}), "");
  EXPECT_EQ(run({"g", "a"}), "");
  EXPECT_EQ(run({"help", "g", ""}), "");
  EXPECT_EQ(run({"help", "g", "a"}), "");
}

TEST(Complete, PossibleValues) {
  const auto run = [](std::vector<std::string> words) {
    words.insert(words.begin(), "tool");
    return offered(cmdline::complete(kTool, words, words.size() - 1));
  };
  EXPECT_EQ(run({"fetch", "--mode", ""}), "value:fast value:slow");
  EXPECT_EQ(run({"fetch", "--mode", "s"}), "value:slow");
  EXPECT_EQ(run({"fetch", "--mode=f"}), "value:--mode=fast");
  EXPECT_EQ(run({"fetch", ""}), "value:fast value:slow");
  EXPECT_EQ(run({"fetch", "--mode=fast", "--"}), "option:--help");
}

// A possible value with a control character in it is never offered: no
// shell could take it as a word, nor read it as one line; nor one with a
// character of no width, or one that reorders the line (a menu would show
// another word).
constexpr std::string_view kOdd[] = {"a\tb", "a\nb", "a\x7f", "ab", "a\u202eb", "a\u200bb"};
constexpr auto kOddArgs =
    cmdline::arguments({cmdline::positional("odd", "ODD").with_possible_values(kOdd)});
constexpr cmdline::Command kOddTool{.name = "tool", .args = kOddArgs};

TEST(Complete, TextsHoldNoControlCharacters) {
  const std::vector<std::string> words = {"tool", "a"};
  EXPECT_EQ(offered(cmdline::complete(kOddTool, words, 1)), "value:ab");
}

// Completers of the program's: what each is given, and what of what it
// finds is offered.
std::string joined(const std::vector<std::string_view>& values) {
  std::string out;
  for (const std::string_view value : values) out.append(out.empty() ? "" : ",").append(value);
  return out;
}

// Offers one value, the typed part and "!", described by what it was given.
std::vector<cmdline::Candidate> echo_request(const cmdline::CompletionRequest& request) {
  std::string seen =
      "dir=" + joined(request.values("dir")) + " tag=" + joined(request.values("tag")) +
      " name=" + joined(request.values("name")) +
      " quiet=" + (request.given("quiet") ? "given" : "not") +
      " quiet-values=" + joined(request.values("quiet")) +
      " nosuch=" + joined(request.values("nosuch")) +
      " colour=" + std::string(request.environment().find("COLOUR")) +
      " typed=" + std::string(request.typed()) + " argument=" + std::string(request.argument().id) +
      " position=" + std::to_string(request.position()) +
      " command=" + std::string(request.command().name) +
      " root=" + std::string(request.root().name) +
      " words=" + std::to_string(request.words().size());
  return {{.text = std::string(request.typed()) + "!",
           .description = std::move(seen),
           .kind = cmdline::CandidateKind::hint}};
}

// Finds what no shell, or no parse, takes where it is offered, among
// plain ones.
std::vector<cmdline::Candidate> hostile_names(const cmdline::CompletionRequest& /*request*/) {
  using cmdline::CandidateKind;
  const auto value = [](std::string text, std::string description) {
    return cmdline::Candidate{.text = std::move(text),
                              .description = std::move(description),
                              .kind = CandidateKind::file};
  };
  return {value("plain", "A plain one"),
          value("sp ace", "line\nbreak\ttab \x1b[31mred\u0085"),
          value("q'u\"o$(x)=:\\", "hostile"),
          value("-dash", ""),
          value("--", ""),
          value("-", "a lone dash is a word"),
          value("@at", ""),
          value("ctl\x01", ""),
          value("del\x7f", ""),
          value("c1\xc2\x85", ""),
          value("bad\xff", ""),
          value("", ""),
          value("plain", "again"),
          value("rtl", "\u202egnp.exe, zero\u200bwidth")};
}

// The bidi controls and the characters of no width: a failure shows each
// escaped, and no candidate holds one.
constexpr std::string_view kInvisible[] = {
    "\u061c", "\u200e", "\u200f", "\u202a", "\u202b", "\u202c", "\u202d", "\u202e", "\u2066",
    "\u2067", "\u2068", "\u2069", "\u200b", "\u200c", "\u200d", "\u2060", "\ufeff"};

std::vector<cmdline::Candidate> invisible_names(const cmdline::CompletionRequest& /*request*/) {
  std::vector<cmdline::Candidate> found = {{"plain", "", {}}};
  for (const std::string_view invisible : kInvisible) {
    found.push_back({std::string(invisible) + "gnp.exe", "", {}});
    found.push_back({"name" + std::string(invisible), "", {}});
  }
  return found;
}

std::vector<cmdline::Candidate> numbers(const cmdline::CompletionRequest& /*request*/) {
  return {{"5", "", {}}, {"x", "", {}}, {"-1", "", {}}, {"4294967296", "", {}}, {"12", "", {}}};
}

std::vector<cmdline::Candidate> modes(const cmdline::CompletionRequest& /*request*/) {
  return {{"fast", "Quick", {}}, {"other", "", {}}};
}

std::vector<cmdline::Candidate> throws(const cmdline::CompletionRequest& /*request*/) {
  throw std::runtime_error("no repository");
}

constexpr auto kFindArgs = cmdline::arguments({
    cmdline::positional("name", "NAME").with_completer(hostile_names),
    cmdline::positional("broken", "BROKEN").with_completer(throws),
    cmdline::option("tag", "--tag", "TAG").make_repeatable().with_completer(echo_request),
    cmdline::option("count", "--count", "COUNT", cmdline::type<std::uint32_t>)
        .with_completer(numbers),
    cmdline::option("mode", "--mode", "MODE").with_possible_values(kModes).with_completer(modes),
    cmdline::flag("quiet", "--quiet"),
    cmdline::option("file", "--file", "FILE").with_completer(invisible_names),
});
constexpr cmdline::Command kFind[] = {cmdline::Command{.name = "find", .args = kFindArgs}};
constexpr auto kFinderArgs = cmdline::arguments({
    cmdline::option("dir", "", "DIR").with_short('C').make_repeatable().make_global(),
});
constexpr cmdline::Command kFinder{.name = "finder", .args = kFinderArgs, .subcommands = kFind};
constexpr cmdline::Command kReadsResponseFiles{
    .name = "finder", .args = kFinderArgs, .subcommands = kFind, .response_files = true};

std::vector<cmdline::Candidate> complete_finder(std::vector<std::string> words,
                                                const cmdline::Command& root = kFinder) {
  words.insert(words.begin(), "finder");
  const std::vector<std::string> environment = {"COLOUR=red", "OTHER=1"};
  const std::size_t index = words.size() - 1;
  EXPECT_EQ(completion_property::refused_candidate(root, words, index), std::nullopt);
  return cmdline::complete(root, words, index, cmdline::Environment(environment));
}

TEST(Completer, IsGivenTheWordsAsReadTheEnvironmentAndTheTypedPart) {
  const auto seen = [](std::vector<std::string> words) {
    const std::vector<cmdline::Candidate> found = complete_finder(std::move(words));
    EXPECT_EQ(found.size(), 1U);
    return found.empty() ? std::string() : found[0].text + " " + found[0].description;
  };
  // A global option's values wherever they were given, in order; the
  // command's own; nothing of a flag's but that it was given.
  EXPECT_EQ(
      seen({"-C", "a", "find", "n", "--tag", "t1", "-Cb", "--quiet", "--tag", "t2", "--tag", ""}),
      "! dir=a,b tag=t1,t2 name=n quiet=given quiet-values= nosuch= colour=red typed= "
      "argument=tag position=0 command=find root=finder words=11");
  // After `--name=`, the typed part is what follows it, and the candidate
  // comes after it.
  EXPECT_EQ(seen({"find", "--tag=ab"}),
            "--tag=ab! dir= tag= name= quiet=not quiet-values= nosuch= colour=red typed=ab "
            "argument=tag position=0 command=find root=finder words=1");
  EXPECT_EQ(seen({"find", "--tag", "x"}),
            "x! dir= tag= name= quiet=not quiet-values= nosuch= colour=red typed=x "
            "argument=tag position=0 command=find root=finder words=2");
  // Without an environment, an empty one.
  const std::vector<std::string> words = {"finder", "find", "--tag", ""};
  const auto found = cmdline::complete(kFinder, words, 3);
  ASSERT_EQ(found.size(), 1U);
  EXPECT_NE(found[0].description.find(" colour= "), std::string::npos) << found[0].description;
}

TEST(Completer, OffersWhatTheParserReadsThereAsValuesWithTheirDescriptions) {
  // Once each, as values; never a word that holds a control character or is
  // not UTF-8, one read as an option, nor an empty one; descriptions safe
  // on a terminal, on one line.
  const auto found = complete_finder({"find", ""});
  EXPECT_EQ(offered(found),
            "value:plain value:sp ace value:q'u\"o$(x)=:\\ value:- value:@at value:rtl");
  ASSERT_EQ(found.size(), 6U);
  EXPECT_EQ(found[0].description, "A plain one");
  EXPECT_EQ(found[1].description, "line\\u{a}break\\u{9}tab \\u{1b}[31mred\\u{85}");
  EXPECT_EQ(found[3].description, "a lone dash is a word");
  EXPECT_EQ(found[5].description, "\\u{202e}gnp.exe, zero\\u{200b}width");
  // Nor one with a bidi control or a character of no width, which a failure
  // shows escaped.
  for (const std::string_view invisible : kInvisible) {
    EXPECT_NE(cmdline::text::shown(invisible), invisible);
  }
  EXPECT_EQ(offered(complete_finder({"find", "--file", ""})), "value:plain");
  // Where the program reads response files, a word of its own that begins
  // with '@' is one.
  EXPECT_EQ(offered(complete_finder({"find", ""}, kReadsResponseFiles)),
            "value:plain value:sp ace value:q'u\"o$(x)=:\\ value:- value:rtl");
  // Those that begin with the typed part.
  EXPECT_EQ(offered(complete_finder({"find", "p"})), "value:plain");
  EXPECT_EQ(offered(complete_finder({"find", "--q"})), "option:--quiet");
  // What the argument's type refuses, or is not a possible value, is not
  // offered.
  EXPECT_EQ(offered(complete_finder({"find", "n", "b", "--count", ""})), "value:5 value:12");
  EXPECT_EQ(offered(complete_finder({"find", "--count=1"})), "value:--count=12");
  EXPECT_EQ(offered(complete_finder({"find", "--mode", ""})), "value:fast");
  EXPECT_EQ(complete_finder({"find", "--mode", ""}).at(0).description, "Quick");
}

// Many values, each found twice or more: each offered once, where it was
// first found, with the description it had there.
constexpr std::size_t kManyNames = 20000;

std::string many_name(std::size_t i) { return "name" + std::to_string(i); }

std::vector<cmdline::Candidate> many_names(const cmdline::CompletionRequest& /*request*/) {
  std::vector<cmdline::Candidate> found;
  for (std::size_t i = 0; i < kManyNames; ++i) {
    found.push_back({many_name(i), "first", {}});
    if (i % 3 == 0) found.push_back({many_name(i / 2), "again", {}});
  }
  for (std::size_t i = kManyNames; i-- > 0;) found.push_back({many_name(i), "last", {}});
  return found;
}

constexpr auto kManyArgs =
    cmdline::arguments({cmdline::positional("name", "NAME").with_completer(many_names)});
constexpr cmdline::Command kMany{.name = "many", .args = kManyArgs};

TEST(Completer, OffersEachValueOnceInTheOrderFound) {
  const std::vector<std::string> words = {"many", ""};
  const std::vector<cmdline::Candidate> found = cmdline::complete(kMany, words, 1);
  ASSERT_EQ(found.size(), kManyNames);
  for (std::size_t i = 0; i < kManyNames; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(found[i], (cmdline::Candidate{many_name(i), "first", cmdline::CandidateKind::value}));
  }
}

TEST(Completer, ThatFailsGivesNothing) {
  // Nor a hint, nor file names.
  EXPECT_EQ(offered(complete_finder({"find", "n", ""})), "");
  EXPECT_EQ(offered(complete_finder({"find", "n", "b"})), "");
}

TEST(Complete, AnyWordsGiveAnswersNotFailures) {
  const quorl::CommandTree tree = quorl::build_command_tree();
  const std::vector<std::string> words = {"quorl", "\xff", "--=", "-", "", "--message-file="};
  for (std::size_t index = 0; index <= words.size() + 1; ++index) {
    (void)cmdline::complete(tree.root(), words, index);
  }
  EXPECT_TRUE(cmdline::complete(tree.root(), {}, 0).empty());
}

// The scripts of a program whose name holds a '-' and digits: its function
// names and its request variable hold '_' in their place, and the scripts
// are quorl's with those names in place of quorl's.
TEST(Complete, ScriptNamesOfAnyProgram) {
  const auto quorls = [](std::string text) {
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"MY_TOOL2_COMPLETE", "QUORL_COMPLETE"},
          {"_my_tool2", "_quorl"},
          {"my-tool2", "quorl"}}) {
      for (auto at = text.find(from); at != std::string::npos;
           at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
      }
    }
    return text;
  };
  const std::string bash = docs::bash_completion("my-tool2");
  EXPECT_NE(bash.find("MY_TOOL2_COMPLETE=bash command -- "), std::string::npos);
  EXPECT_NE(bash.find("\ncomplete -F _my_tool2 my-tool2\n"), std::string::npos);
  EXPECT_EQ(quorls(bash), docs::bash_completion("quorl"));
  const std::string zsh = docs::zsh_completion("my-tool2");
  EXPECT_TRUE(zsh.starts_with("#compdef my-tool2\n"));
  EXPECT_NE(zsh.find("\n  compdef _my_tool2 my-tool2\n"), std::string::npos);
  EXPECT_NE(zsh.find("MY_TOOL2_COMPLETE=zsh command -- "), std::string::npos);
  EXPECT_EQ(quorls(zsh), docs::zsh_completion("quorl"));
  const std::string fish = docs::fish_completion("my-tool2");
  EXPECT_NE(fish.find("\nfunction __my_tool2_complete\n"), std::string::npos);
  EXPECT_NE(fish.find("MY_TOOL2_COMPLETE=fish command "), std::string::npos);
  EXPECT_NE(fish.find("\ncomplete -c my-tool2 -f -a '(__my_tool2_complete | string split0)'\n"),
            std::string::npos);
  EXPECT_EQ(quorls(fish), docs::fish_completion("quorl"));
}

// The request variable is the program name with every letter in capitals
// and anything else but a digit as '_', whichever letters it holds.
TEST(Complete, RequestVariableOfAnyName) {
  for (const auto& [name, variable] :
       {std::pair<std::string, std::string>{"a-tool", "A_TOOL_COMPLETE"},
        {"abcdefghijklm.nopqrstuvwxyz", "ABCDEFGHIJKLM_NOPQRSTUVWXYZ_COMPLETE"},
        {"ABC_09", "ABC_09_COMPLETE"}}) {
    SCOPED_TRACE(name);
    EXPECT_NE(docs::bash_completion(name).find("\n    done < <(" + variable + "=bash command -- "),
              std::string::npos);
    EXPECT_NE(docs::zsh_completion(name).find("$(" + variable + "=zsh command -- "),
              std::string::npos);
    EXPECT_NE(docs::fish_completion(name).find("    " + variable + "=fish command "),
              std::string::npos);
  }
}

}  // namespace

namespace {

// Every candidate offered after every prefix of the parse suite's and the
// edge vectors, and for every part of each of their words, is read by the
// parser where it is offered.
TEST(Complete, EveryCandidateIsAWordTheParserReadsThere) {
  std::vector<std::vector<std::string>> lines;
  for (const auto& vector : quorl::bench::case_vectors) lines.push_back(vector.args());
  for (const auto& vector : quorl::edges::edge_vectors()) lines.push_back(vector);
  const quorl::CommandTree tree = quorl::build_command_tree();
  std::size_t tried = 0;
  for (const auto& line : lines) {
    for (std::size_t end = 1; end <= line.size(); ++end) {
      std::vector<std::string> words(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(end));
      // A new word after them, and each beginning of the last one.
      words.emplace_back();
      EXPECT_EQ(completion_property::refused_candidate(tree.root(), words, end), std::nullopt)
          << testing::PrintToString(words);
      words.pop_back();
      const std::string last = words.back();
      for (std::size_t typed = 0; end > 1 && typed <= last.size(); ++typed) {
        words.back() = last.substr(0, typed);
        EXPECT_EQ(completion_property::refused_candidate(tree.root(), words, end - 1), std::nullopt)
            << testing::PrintToString(words);
        ++tried;
      }
    }
  }
  EXPECT_GT(tried, 1000U);
}

}  // namespace
