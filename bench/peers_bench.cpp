// The main features of the quorl grammar in the general-purpose parsers
// Debian packages, side by side with our own parser on the same argument
// vectors: CLI11, cxxopts, Boost.Program_options, Taywee args and glibc's
// getopt_long. Prints each peer's time over ours.
//
// Every peer declares the same subset of the grammar, with our help texts,
// as a program using it would write it:
//
//   quorl send|deliver <TARGET> [FROM] [--reply-to R] [--deferred]
//   quorl poll <ID> [MODE=listen] [--setup] [--live] [--psyche] [--timeout u64=500]
//              [--session-id S] [--pulse-interval u64] [--parent P] [--once]
//   quorl list [--all | --offline] [--here] [--verbose]
//   quorl live start <ID> [--period u64] [--pulse-psyche]
//   quorl live stop [ID] [--all]
//   quorl new-alarm <SELF_ID> <TIME_SPEC> [--message-file path] [MESSAGE]...
//
// and fills our records (quorl::Commands) from its own results. What a peer
// cannot declare is written by hand, as little as a program would write;
// the program prints, after the figures, what each peer lacks.
//
// The vectors are those of the parse suite that our parser reads into one of
// these commands or rejects for naming no command at all, and a new-alarm
// with 1000 message words. Before anything is measured, every peer parses
// every vector, with a grammar built for it and with one grammar reused for
// all of them, and must give our record, or fail where we fail; the run
// stops otherwise.
//
// Two pairings:
//   fresh/<peer>/<case>     the peer's whole grammar built on every call, then parsed;
//   prebuilt/<peer>/<case>  the peer's grammar built once, parsed on every call.
// Ours (ours/<case>) is quorl::parse_command_line, whose tree is constant
// data: it is measured once, the baseline of both pairings. getopt_long has
// nothing to build but static tables: both its pairings run the same code.
// After the run, a table gives each peer's CPU time per call over ours: the
// geometric mean over the vectors of the parse suite, and the 1000 words
// apart.
//
// A peer whose package is missing is not built in (QUORL_PEER_* undefined).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "case_vectors.hpp"
#include "quorl/cli.hpp"
#include "recording_reporter.hpp"
#include "quorl/records.hpp"

#ifdef QUORL_PEER_CLI11
#include <CLI/CLI.hpp>
#endif
#ifdef QUORL_PEER_CXXOPTS
#include <cxxopts.hpp>
#endif
#ifdef QUORL_PEER_BOOST
#include <boost/program_options.hpp>
#include <boost/version.hpp>
#endif
#ifdef QUORL_PEER_ARGS
#include <args.hxx>
#endif
#ifdef QUORL_PEER_GETOPT
#include <getopt.h>
#endif

namespace {

// ---- the vectors ----------------------------------------------------------------

// Whether `record` is one of the commands every peer declares.
bool in_subset(const quorl::Commands& record) {
  // `Live` holds a variant of its own, so the outer type is not enough: `live start` and `live
  // stop` are covered, while any other live command gives false here and never reaches the checks
  // below.
  if (const auto* live = std::get_if<quorl::Live>(&record)) {
    return std::holds_alternative<quorl::live::Start>(live->command) ||
           std::holds_alternative<quorl::live::Stop>(live->command);
  }
  return std::holds_alternative<quorl::Send>(record) ||
         std::holds_alternative<quorl::Poll>(record) ||
         std::holds_alternative<quorl::List>(record) ||
         std::holds_alternative<quorl::NewAlarm>(record);
}

// One argument vector, in the forms the parsers read, with the record our
// parser gives for it (none when it rejects the vector).
class Vector {
 public:
  // Becomes the last part of the benchmark names, by which the report finds the times again, so
  // two vectors of one run must not share a name.
  std::string name;
  bool in_suite;  // one of the parse suite's vectors
  std::vector<std::string> args;
  // Pointers into the strings of `args`, exactly one per word and no null pointer after the last.
  // Readers must go by `argc()`, and `args` must not change once these are taken.
  std::vector<const char*> argv;
  // An empty value is an expectation too: a peer then has to reject the vector.
  std::optional<quorl::Commands> expected;

  // The words are moved into `args` first and the pointers taken afterwards from their final
  // place. The other order would leave `argv` pointing at the parameter's strings.
  Vector(std::string vector_name, bool suite, std::vector<std::string> words)
      : name(std::move(vector_name)), in_suite(suite), args(std::move(words)) {
    // The reference is not const because getopt_long wants `char**`: `data()` on a mutable string
    // gives the `char*` that `words_` keeps, next to the `const char*` the other parsers read.
    for (auto& word : args) {
      argv.push_back(word.c_str());
      words_.push_back(word.data());
    }
    // Sized once here, so that `permutable_argv` allocates nothing inside a measured loop.
    scratch_.resize(words_.size());
    // Our reading is taken once, outside any measurement, and is what each peer's result is
    // compared with. When the variant holds an error, `expected` stays empty.
    auto ours = quorl::parse_command_line(args);
    if (auto* cli = std::get_if<quorl::Cli>(&ours)) expected = std::move(cli->command);
  }
  // A copy's `argv` and `words_` would still point into the source's strings. Deleting the copy
  // also removes the implicit move, so vectors are built in place with `emplace_back` in a deque,
  // which does not relocate its elements as it grows at the end.
  Vector(const Vector&) = delete;
  Vector& operator=(const Vector&) = delete;

  [[nodiscard]] int argc() const { return static_cast<int>(argv.size()); }

  // A copy of argv for getopt_long, which permutes the words it is given.
  [[nodiscard]] char** permutable_argv() const {
    // The order is restored from `words_` on each call, since the previous scan may have left the
    // scratch array permuted. Only pointers are copied, not the words, and the next call
    // overwrites the array handed out by this one.
    std::copy(words_.begin(), words_.end(), scratch_.begin());
    return scratch_.data();
  }

 private:
  std::vector<char*> words_;
  // Mutable because the grammars take a const Vector. As all calls share this one array, a vector
  // can serve only one getopt_long scan at a time.
  mutable std::vector<char*> scratch_;
};

// The vectors every peer's grammar covers: those of the parse suite that our
// parser reads into a command of the subset, or rejects for naming no command
// at all; then the 1000 message words.
std::deque<Vector> subset_vectors() {
  // Needed below to tell an unknown command from a known one with bad arguments.
  const cmdline::Command& root = quorl::build_command_tree().root();
  std::deque<Vector> vectors;
  for (const auto& entry : quorl::bench::case_vectors) {
    auto args = entry.args();
    const auto ours = quorl::parse_command_line(args);
    const auto* cli = std::get_if<quorl::Cli>(&ours);
    // `quorl foobar` is rejected and the root has no such subcommand, so it is covered. `quorl
    // doctor` parses but lies outside the subset, so it is not. A rejected line that names a known
    // command is left out as well. The size test keeps `args[1]` in range for a line holding the
    // program name alone.
    const bool covered = cli != nullptr
                             ? cli->command && in_subset(*cli->command)
                             : args.size() > 1 && root.find_subcommand(args[1]) == nullptr;
    // The constructor parses the words again to get the record, so nothing of `ours` has to be
    // carried over.
    if (covered) vectors.emplace_back(std::string(entry.name), true, std::move(args));
  }
  // Marked as outside the suite: it gets columns of its own in the table and does not enter the
  // geometric mean.
  vectors.emplace_back("new_alarm_1000_words", false, quorl::bench::new_alarm_with_words(1000));
  return vectors;
}

// ---- what every peer declares ----------------------------------------------------

// Our help texts for the subset, so that every peer declares the same ones.
struct Texts {
  // What each command is about.
  std::string quorl, send, poll, list, live, start, stop, new_alarm;
  // The arguments that have a help text.
  std::string reply_to, deferred, timeout, session_id, pulse_interval, parent, once, all, offline,
      here, verbose, pulse_psyche, message_file;
  // Written here rather than looked up in the tree. The cxxopts, Boost and args grammars declare a
  // help option with it.
  std::string help = "Print help";
};

// Goes down one level per name, so {"live", "start"} visits `live` and then its `start`, and an
// empty path would give the root. A missing name ends the program, which is why callers can take a
// reference and need no null check.
const cmdline::Command& command_at(std::initializer_list<std::string_view> path) {
  const cmdline::Command* at = &quorl::build_command_tree().root();
  for (const std::string_view name : path) {
    at = at->find_subcommand(name);
    if (at == nullptr) {
      std::fprintf(stderr, "quorl_peers_bench: the grammar has no command '%.*s'\n",
                   static_cast<int>(name.size()), name.data());
      std::exit(1);
    }
  }
  return *at;
}

// `id` is the argument's identifier in our tree, such as "reply_to", not its spelling
// "--reply-to". If the grammar renames an argument, the program ends here with a message instead
// of giving the peers a blank text.
std::string help_of(const cmdline::Command& command, std::string_view id) {
  const cmdline::Arg* arg = command.find_arg(id);
  if (arg == nullptr) {
    std::fprintf(stderr, "quorl_peers_bench: '%.*s' has no argument '%.*s'\n",
                 static_cast<int>(command.name.size()), command.name.data(),
                 static_cast<int>(id.size()), id.data());
    std::exit(1);
  }
  return std::string(arg->help);
}

// Built on the first call and kept until the program ends. The agreement checks construct each
// grammar before any benchmark runs, so the tree lookups have been paid for by then, and a
// measured construction only reads the finished strings.
const Texts& texts() {
  static const Texts made = [] {
    const auto& send = command_at({"send"});
    const auto& poll = command_at({"poll"});
    const auto& list = command_at({"list"});
    const auto& start = command_at({"live", "start"});
    const auto& new_alarm = command_at({"new-alarm"});
    // The fields are filled by name, one by one; a field added to `Texts` stays empty, without any
    // complaint, until it gets a line here.
    Texts out;
    out.quorl = quorl::build_command_tree().root().about;
    out.send = send.about;
    out.poll = poll.about;
    out.list = list.about;
    out.live = command_at({"live"}).about;
    out.start = start.about;
    out.stop = command_at({"live", "stop"}).about;
    out.new_alarm = new_alarm.about;
    out.reply_to = help_of(send, "reply_to");
    out.deferred = help_of(send, "deferred");
    out.timeout = help_of(poll, "timeout");
    out.session_id = help_of(poll, "session_id");
    out.pulse_interval = help_of(poll, "pulse_interval");
    out.parent = help_of(poll, "parent");
    out.once = help_of(poll, "once");
    out.all = help_of(list, "all");
    out.offline = help_of(list, "offline");
    out.here = help_of(list, "here");
    out.verbose = help_of(list, "verbose");
    out.pulse_psyche = help_of(start, "pulse_psyche");
    out.message_file = help_of(new_alarm, "message_file");
    return out;
  }();
  return made;
}

using Parsed = std::optional<quorl::Commands>;  // none: the vector was rejected

// Start and stop records sit two variants deep in `quorl::Commands`. This does the wrapping for
// the peers, which pass either record.
quorl::Commands live(quorl::LiveCommands command) { return quorl::Live{std::move(command)}; }

// For the peers that read the path as plain text (cxxopts, Boost and args). An absent option stays
// absent instead of turning into an empty path, which would compare unequal to our record.
std::optional<std::filesystem::path> as_path(std::optional<std::string> text) {
  if (!text) return std::nullopt;
  return std::filesystem::path(*std::move(text));
}

// The dispatch a program writes when its parser knows no subcommands: the
// command named or aliased by the first word, and for `live` by the second.
// An unknown command is rejected here, before the parser runs.
enum class Chosen : std::uint8_t { send, poll, list, live_start, live_stop, new_alarm };

// What `dispatch` found, and how to cut the line so that a parser sees one command only. For
// `quorl live start doyle --period 60`, `words` is 3 and the whole argc is 6: `argc` gives 6 - 3 +
// 1 = 4 and `argv` starts at "start".
struct Dispatch {
  Chosen command;
  int words;  // words of argv taken, the program name included

  // The command's own argc and argv: its name stands for the program name.
  [[nodiscard]] int argc(int whole) const { return whole - words + 1; }
  // A template because the peers pass `const char* const*` and getopt_long needs `char**`; each
  // gets back the pointer type it gave. The result points into the caller's array, it is no copy.
  template <class Word>
  [[nodiscard]] Word* argv(Word* whole) const {
    return whole + words - 1;
  }
};

// Looks at fixed positions and matches whole words only, so an option placed before the command,
// as in `quorl --help`, is rejected too.
std::optional<Dispatch> dispatch(int argc, const char* const* argv) {
  // argv[1] exists only from two words on; the program name alone names no command.
  if (argc < 2) return std::nullopt;
  const std::string_view first = argv[1];
  if (first == "send" || first == "deliver") return Dispatch{Chosen::send, 2};
  if (first == "poll") return Dispatch{Chosen::poll, 2};
  if (first == "list") return Dispatch{Chosen::list, 2};
  if (first == "new-alarm") return Dispatch{Chosen::new_alarm, 2};
  // `live` counts only with a second word to look at. Without one, or with a word other than the
  // two below, control falls to the final return and the vector is rejected.
  if (first == "live" && argc > 2) {
    const std::string_view second = argv[2];
    if (second == "start") return Dispatch{Chosen::live_start, 3};
    if (second == "stop") return Dispatch{Chosen::live_stop, 3};
  }
  return std::nullopt;
}

// ---- ours -------------------------------------------------------------------------

struct Ours {
  // Has the shape `add_benchmark` asks of a grammar: default-constructible, with a `parse` taking
  // a Vector. It returns our parser's own result, record or error, and not a `Parsed`, so it fits
  // the timing loop but not `agrees`.
  static auto parse(const Vector& vector) { return quorl::parse_command_line(vector.args); }
};

// ---- CLI11 --------------------------------------------------------------------------

#ifdef QUORL_PEER_CLI11

// The whole subset as one CLI::App, bound to the fields of one record per
// command. A reused App keeps the values bound by its last parse: the
// records are reset before each further parse, and the options with a
// default write it on every parse (force_callback).
class Cli11Grammar {
 public:
  // The middle part of this peer's benchmark names. Keys must differ between peers, or their times
  // would be mixed up in the report.
  static constexpr std::string_view key = "cli11";
  static constexpr std::string_view lacks[] = {
      "trailing list: option-like words among the message words are read as options",
      "u64 values: -1 is read as 2^64-1, and hexadecimal (0x10) is accepted",
  };
  static std::string title() { return std::string("CLI11 ") + CLI11_VERSION; }

  // The public constructor takes no argument because `agrees` and `add_benchmark` create any
  // grammar as `Grammar g;`. The shared texts are fetched here and passed on to the private one.
  Cli11Grammar() : Cli11Grammar(texts()) {}

  // Hands out the record by moving it from `records_`, so after a success the members are in a
  // moved-from state until the next call resets them.
  Parsed parse(const Vector& vector) {
    // The first parse skips the reset, so that the fresh pairing does not pay for clearing what
    // was just built. From the second on both halves are needed: `clear` forgets what the App
    // matched, and the assignment empties the fields it wrote.
    if (used_) {
      app_.clear();
      // Assigned in place: the options hold references to these very fields, which stay valid
      // because the object itself is not replaced.
      records_ = Records{};
    }
    // Set before parsing, not after, because a parse that throws can also leave matches and
    // half-written fields behind.
    used_ = true;
    try {
      app_.parse(vector.argc(), vector.argv.data());
    } catch (const CLI::ParseError&) {
      // The exception for a help request derives from ParseError in CLI11, so asking for help
      // counts as a rejection, as it does with the other peers.
      return std::nullopt;
    }
    // At most one of these tests holds, since the App demands exactly one subcommand, so their
    // order does not matter. For the nested commands the leaf is asked, not `live`.
    if (send_->parsed()) return std::move(records_.send);
    if (poll_->parsed()) return std::move(records_.poll);
    if (list_->parsed()) return std::move(records_.list);
    if (start_->parsed()) return live(std::move(records_.start));
    if (stop_->parsed()) return live(std::move(records_.stop));
    if (new_alarm_->parsed()) return std::move(records_.new_alarm);
    return std::nullopt;
  }

 private:
  // A field for each command, though one parse fills just one of them: the options are bound when
  // the grammar is built, before the command is known.
  struct Records {
    quorl::Send send;
    quorl::Poll poll;
    quorl::List list;
    quorl::live::Start start;
    quorl::live::Stop stop;
    quorl::NewAlarm new_alarm;
  };

  // Binds each option to a field of `records_` by reference, so the grammar has to stay at the
  // address where it was built.
  explicit Cli11Grammar(const Texts& t) : app_(t.quorl, "quorl") {
    // Exactly one, so a line with no known command, such as `quorl foobar`, makes the parse throw.
    app_.require_subcommand(1);

    // `alias` returns the same App, so `send_` stands for both names and `deliver` ends in the
    // same record without a branch of its own.
    send_ = app_.add_subcommand("send", t.send)->alias("deliver");
    // A name without dashes declares a positional. Positionals are filled in the order of
    // declaration, so `target` must come before `from`.
    send_->add_option("target", records_.send.target)->required();
    send_->add_option("from", records_.send.from);
    send_->add_option("--reply-to", records_.send.reply_to, t.reply_to);
    send_->add_flag("--deferred", records_.send.deferred, t.deferred);

    poll_ = app_.add_subcommand("poll", t.poll);
    poll_->add_option("id", records_.poll.id)->required();
    // `default_val` alone is not enough for a reused App: the reset of `records_` wipes what was
    // written when the option was set up. `force_callback` makes the option write its value on
    // each parse, given or not.
    poll_->add_option("mode", records_.poll.mode)->default_val("listen")->force_callback();
    poll_->add_flag("--setup", records_.poll.setup);
    poll_->add_flag("--live", records_.poll.live);
    poll_->add_flag("--psyche", records_.poll.psyche);
    poll_->add_option("--timeout", records_.poll.timeout, t.timeout)
        ->default_val(500)
        ->force_callback();
    poll_->add_option("--session-id", records_.poll.session_id, t.session_id);
    poll_->add_option("--pulse-interval", records_.poll.pulse_interval, t.pulse_interval);
    poll_->add_option("--parent", records_.poll.parent, t.parent);
    poll_->add_flag("--once", records_.poll.once, t.once);

    list_ = app_.add_subcommand("list", t.list);
    // The pointer is kept only to declare the conflict on the next line. CLI11 records an
    // exclusion on both options, so one call covers either order on the command line.
    CLI::Option* all = list_->add_flag("--all", records_.list.all, t.all);
    list_->add_flag("--offline", records_.list.offline, t.offline)->excludes(all);
    list_->add_flag("--here", records_.list.here, t.here);
    list_->add_flag("--verbose", records_.list.verbose, t.verbose);

    CLI::App* live_group = app_.add_subcommand("live", t.live);
    // The outer requirement is already met by `live` itself; this one rejects a bare `quorl live`.
    live_group->require_subcommand(1);
    start_ = live_group->add_subcommand("start", t.start);
    start_->add_option("id", records_.start.id)->required();
    start_->add_option("--period", records_.start.period);
    start_->add_flag("--pulse-psyche", records_.start.pulse_psyche, t.pulse_psyche);
    stop_ = live_group->add_subcommand("stop", t.stop);
    stop_->add_option("id", records_.stop.id);
    stop_->add_flag("--all", records_.stop.all);

    new_alarm_ = app_.add_subcommand("new-alarm", t.new_alarm);
    new_alarm_->add_option("self_id", records_.new_alarm.self_id)->required();
    new_alarm_->add_option("time_spec", records_.new_alarm.time_spec)->required();
    new_alarm_->add_option("--message-file", records_.new_alarm.message_file, t.message_file);
    // A vector field lets the positional take all remaining free words. It is declared last so
    // that `self_id` and `time_spec` get theirs first.
    new_alarm_->add_option("message", records_.new_alarm.message);
  }

  // Declared before `app_`, so the fields exist before options are bound to them and are destroyed
  // after the App that refers to them.
  Records records_;
  CLI::App app_;
  CLI::App* send_ = nullptr;
  CLI::App* poll_ = nullptr;
  CLI::App* list_ = nullptr;
  CLI::App* start_ = nullptr;
  CLI::App* stop_ = nullptr;
  CLI::App* new_alarm_ = nullptr;
  bool used_ = false;
};

#endif  // QUORL_PEER_CLI11

// ---- cxxopts ----------------------------------------------------------------------

#ifdef QUORL_PEER_CXXOPTS

// One cxxopts::Options per command, picked by the dispatch.
class CxxoptsGrammar {
 public:
  static constexpr std::string_view key = "cxxopts";
  static constexpr std::string_view lacks[] = {
      "subcommands, nested ones and aliases: a hand-written dispatch picks one Options per "
      "command",
      "required arguments: checked by count",
      "conflicts (--all, --offline): checked by hand",
      "too many positional words: set aside as unmatched, rejected by hand",
      "trailing list: option-like words among the message words are read as options, and "
      "words are split at commas",
      "positionals are options too (--target X is accepted)",
      "u64 values: hexadecimal (0x10) is accepted, a leading + is not",
  };
  static std::string title() {
    return "cxxopts " + std::to_string(CXXOPTS__VERSION_MAJOR) + "." +
           std::to_string(CXXOPTS__VERSION_MINOR) + "." + std::to_string(CXXOPTS__VERSION_PATCH);
  }

  CxxoptsGrammar() : CxxoptsGrammar(texts()) {}

  // cxxopts sees one command's words only: the dispatch cuts the line so that the command's name
  // stands where cxxopts expects the program name.
  Parsed parse(const Vector& vector) {
    const auto chosen = dispatch(vector.argc(), vector.argv.data());
    if (!chosen) return std::nullopt;
    const int argc = chosen->argc(vector.argc());
    const char* const* argv = chosen->argv(vector.argv.data());
    // The record functions run inside the try as well, so an exception from reading a value ends
    // like one from the parse itself.
    try {
      switch (chosen->command) {
        case Chosen::send:
          return send(send_.parse(argc, argv));
        case Chosen::poll:
          return poll(poll_.parse(argc, argv));
        case Chosen::list:
          return list(list_.parse(argc, argv));
        case Chosen::live_start:
          return start(start_.parse(argc, argv));
        case Chosen::live_stop:
          return stop(stop_.parse(argc, argv));
        case Chosen::new_alarm:
          return new_alarm(new_alarm_.parse(argc, argv));
      }
    } catch (const cxxopts::exceptions::exception&) {}
    // Reached after an exception: an unknown option, a missing value or a malformed number all
    // become a rejected vector.
    return std::nullopt;
  }

 private:
  using Result = cxxopts::ParseResult;

  explicit CxxoptsGrammar(const Texts& t)
      : send_("quorl send", t.send),
        poll_("quorl poll", t.poll),
        list_("quorl list", t.list),
        start_("quorl live start", t.start),
        stop_("quorl live stop", t.stop),
        new_alarm_("quorl new-alarm", t.new_alarm) {
    using cxxopts::value;
    using Text = std::string;
    using U64 = std::uint64_t;

    auto add_send = send_.add_options();
    add_send("h,help", t.help);
    // A positional is first declared as a named option. `parse_positional` below then says which
    // options receive the free words, and in what order: `send target from` fills `target`, then
    // `from`.
    add_send("target", "", value<Text>());
    add_send("from", "", value<Text>());
    add_send("reply-to", t.reply_to, value<Text>());
    // Without a value type an option is a boolean that is false when not given, which is what lets
    // `flag` read it without testing for presence.
    add_send("deferred", t.deferred);
    send_.parse_positional({"target", "from"});
    send_.positional_help("<TARGET> [FROM]");

    auto add_poll = poll_.add_options();
    add_poll("h,help", t.help);
    add_poll("id", "", value<Text>());
    // The default is readable through `result["mode"]` although `count("mode")` stays 0, so `poll`
    // must read this option directly; `maybe` would report it as absent.
    add_poll("mode", "", value<Text>()->default_value("listen"));
    add_poll("setup", "");
    add_poll("live", "");
    add_poll("psyche", "");
    add_poll("timeout", t.timeout, value<U64>()->default_value("500"));
    add_poll("session-id", t.session_id, value<Text>());
    add_poll("pulse-interval", t.pulse_interval, value<U64>());
    add_poll("parent", t.parent, value<Text>());
    add_poll("once", t.once);
    poll_.parse_positional({"id", "mode"});
    poll_.positional_help("<ID> [MODE]");

    // No positionals are declared for `list`, so any free word ends up in `unmatched()` and
    // `plain` rejects it.
    auto add_list = list_.add_options();
    add_list("h,help", t.help);
    add_list("all", t.all);
    add_list("offline", t.offline);
    add_list("here", t.here);
    add_list("verbose", t.verbose);

    auto add_start = start_.add_options();
    add_start("h,help", t.help);
    add_start("id", "", value<Text>());
    add_start("period", "", value<U64>());
    add_start("pulse-psyche", t.pulse_psyche);
    start_.parse_positional({"id"});
    start_.positional_help("<ID>");

    auto add_stop = stop_.add_options();
    add_stop("h,help", t.help);
    add_stop("id", "", value<Text>());
    add_stop("all", "");
    stop_.parse_positional({"id"});
    stop_.positional_help("[ID]");

    auto add_new_alarm = new_alarm_.add_options();
    add_new_alarm("h,help", t.help);
    add_new_alarm("self_id", "", value<Text>());
    add_new_alarm("time_spec", "", value<Text>());
    add_new_alarm("message-file", t.message_file, value<Text>());
    // A container option goes on accepting positional words, so it must be last in the list below:
    // with `me 5m w1 w2` it gets "w1" and "w2".
    add_new_alarm("message", "", value<std::vector<Text>>());
    new_alarm_.parse_positional({"self_id", "time_spec", "message"});
    new_alarm_.positional_help("<SELF_ID> <TIME_SPEC> [MESSAGE]...");
  }

  // No help asked for, and no positional word left over.
  static bool plain(const Result& result) {
    // Extra words raise no exception in cxxopts, they are only set aside. Without the second test,
    // `poll` with three free words would pass with the last one ignored.
    return result.count("help") == 0 && result.unmatched().empty();
  }
  // Separates "not given" from a value. T must be the type the option was declared with, because
  // `as` reads the stored value as that type and does not convert.
  template <class T>
  static std::optional<T> maybe(const Result& result, const std::string& name) {
    if (result.count(name) == 0) return std::nullopt;
    return result[name].as<T>();
  }
  static bool flag(const Result& result, const std::string& name) {
    return result[name].as<bool>();
  }

  // The count stands in for a required argument: a line without a target is parsed without
  // complaint and has to be turned down here.
  static Parsed send(const Result& result) {
    if (!plain(result) || result.count("target") == 0) return std::nullopt;
    return quorl::Send{.target = result["target"].as<std::string>(),
                       .from = maybe<std::string>(result, "from"),
                       .reply_to = maybe<std::string>(result, "reply-to"),
                       .deferred = flag(result, "deferred")};
  }
  // `mode` and `timeout` have defaults and are read unconditionally. The options read through
  // `maybe` have none, and must stay empty to equal our record.
  static Parsed poll(const Result& result) {
    if (!plain(result) || result.count("id") == 0) return std::nullopt;
    return quorl::Poll{.id = result["id"].as<std::string>(),
                       .mode = result["mode"].as<std::string>(),
                       .setup = flag(result, "setup"),
                       .live = flag(result, "live"),
                       .psyche = flag(result, "psyche"),
                       .timeout = result["timeout"].as<std::uint64_t>(),
                       .session_id = maybe<std::string>(result, "session-id"),
                       .pulse_interval = maybe<std::uint64_t>(result, "pulse-interval"),
                       .parent = maybe<std::string>(result, "parent"),
                       .once = flag(result, "once")};
  }
  static Parsed list(const Result& result) {
    // Filled before the checks, which costs nothing in correctness: each flag has a value even
    // when absent, and the conflict can then be tested on the record's own fields.
    quorl::List record{.all = flag(result, "all"),
                       .offline = flag(result, "offline"),
                       .here = flag(result, "here"),
                       .verbose = flag(result, "verbose")};
    if (!plain(result) || (record.all && record.offline)) return std::nullopt;
    return record;
  }
  static Parsed start(const Result& result) {
    if (!plain(result) || result.count("id") == 0) return std::nullopt;
    return live(quorl::live::Start{.id = result["id"].as<std::string>(),
                                   .period = maybe<std::uint64_t>(result, "period"),
                                   .pulse_psyche = flag(result, "pulse-psyche")});
  }
  // Neither the id nor `--all` is demanded: `live stop --all` gives an empty id with `all` true,
  // and a bare `live stop` is accepted.
  static Parsed stop(const Result& result) {
    if (!plain(result)) return std::nullopt;
    return live(
        quorl::live::Stop{.id = maybe<std::string>(result, "id"), .all = flag(result, "all")});
  }
  // With no message words the option has no value at all, while the record holds a plain list;
  // `value_or` turns the absence into an empty list.
  static Parsed new_alarm(const Result& result) {
    if (!plain(result) || result.count("self_id") == 0 || result.count("time_spec") == 0) {
      return std::nullopt;
    }
    return quorl::NewAlarm{.self_id = result["self_id"].as<std::string>(),
                           .time_spec = result["time_spec"].as<std::string>(),
                           .message_file = as_path(maybe<std::string>(result, "message-file")),
                           .message = maybe<std::vector<std::string>>(result, "message")
                                          .value_or(std::vector<std::string>{})};
  }

  cxxopts::Options send_, poll_, list_, start_, stop_, new_alarm_;
};

#endif  // QUORL_PEER_CXXOPTS

// ---- Boost.Program_options -------------------------------------------------------------

#ifdef QUORL_PEER_BOOST

namespace po = boost::program_options;

// One options_description with its positionals per command, picked by the
// dispatch.
class BoostGrammar {
 public:
  static constexpr std::string_view key = "boost";
  static constexpr std::string_view lacks[] = {
      "subcommands, nested ones and aliases: a hand-written dispatch picks one "
      "options_description per command",
      "conflicts (--all, --offline): checked by hand",
      "trailing list: option-like words among the message words are read as options",
      "positionals are options too (--target X is accepted); long options may be abbreviated",
      "u64 values: -1 is read as 2^64-1",
  };
  static std::string title() {
    // BOOST_VERSION packs major * 100000 + minor * 100 + patch into one number. Dividing drops the
    // lower parts and the remainder drops the higher ones.
    return "Boost.Program_options " + std::to_string(BOOST_VERSION / 100000) + "." +
           std::to_string(BOOST_VERSION / 100 % 1000) + "." + std::to_string(BOOST_VERSION % 100);
  }

  BoostGrammar() : BoostGrammar(texts()) {}

  // Const, unlike the CLI11 and args grammars: each call collects its values in a new
  // `variables_map`, so a reused grammar carries nothing from one parse to the next and needs no
  // reset.
  Parsed parse(const Vector& vector) const {
    const auto chosen = dispatch(vector.argc(), vector.argv.data());
    if (!chosen) return std::nullopt;
    const int argc = chosen->argc(vector.argc());
    const char* const* argv = chosen->argv(vector.argv.data());
    try {
      switch (chosen->command) {
        case Chosen::send:
          return send(send_.read(argc, argv));
        case Chosen::poll:
          return poll(poll_.read(argc, argv));
        case Chosen::list:
          return list(list_.read(argc, argv));
        case Chosen::live_start:
          return start(start_.read(argc, argv));
        case Chosen::live_stop:
          return stop(stop_.read(argc, argv));
        case Chosen::new_alarm:
          return new_alarm(new_alarm_.read(argc, argv));
      }
    } catch (const po::error&) {}
    // All failures of the library derive from `po::error`, among them a missing required option,
    // surplus positional words and a value that does not convert.
    return std::nullopt;
  }

 private:
  using Values = std::optional<po::variables_map>;  // none: help was asked for

  // Boost keeps the options apart from the order in which free words fill them, and a parse needs
  // both, so they travel together here.
  struct Command {
    po::options_description options;
    po::positional_options_description positionals;

    explicit Command(const std::string& caption) : options(caption) {}

    [[nodiscard]] Values read(int argc, const char* const* argv) const {
      po::variables_map values;
      // The parser skips argv[0], here the command's own name. `store` puts in the values and the
      // defaults but does not yet insist on required options.
      po::store(po::command_line_parser(argc, argv).options(options).positional(positionals).run(),
                values);
      // Must come before `notify`, which throws when a required option is missing: `send --help`
      // has no target, and is to be seen as a request for help, not as an error.
      if (values.count("help") != 0) return std::nullopt;
      // This is where required options are enforced. Without it a missing target would surface
      // later in `get` as a failed cast, which is not a `po::error` and would escape the catch in
      // `parse`.
      po::notify(values);
      return values;
    }
  };

  explicit BoostGrammar(const Texts& t)
      : send_(t.send),
        poll_(t.poll),
        list_(t.list),
        start_(t.start),
        stop_(t.stop),
        new_alarm_(t.new_alarm) {
    using po::bool_switch;
    using po::value;
    using Text = std::string;
    using U64 = std::uint64_t;
    // The Boost calls below take their descriptions as C strings. This pointer and the other
    // `c_str()` results stay valid because the texts live as long as the program.
    const char* const help = t.help.c_str();

    auto add_send = send_.options.add_options();
    // Boost writes the long name first and the short one after the comma; cxxopts takes them the
    // other way round.
    add_send("help,h", help);
    add_send("target", value<Text>()->required(), "");
    add_send("from", value<Text>(), "");
    add_send("reply-to", value<Text>(), t.reply_to.c_str());
    // `bool_switch` takes no word after it and stores false when not given, so `get<bool>` finds a
    // value in each case.
    add_send("deferred", bool_switch(), t.deferred.c_str());
    // The number is how many free words an option may take. With one each for target and from, a
    // third word makes the parser throw, so no check by hand is needed.
    send_.positionals.add("target", 1).add("from", 1);

    auto add_poll = poll_.options.add_options();
    add_poll("help,h", help);
    add_poll("id", value<Text>()->required(), "");
    // A defaulted value is put into the map like a given one, so `get` can read it whether or not
    // the line has a second word.
    add_poll("mode", value<Text>()->default_value("listen"), "");
    add_poll("setup", bool_switch(), "");
    add_poll("live", bool_switch(), "");
    add_poll("psyche", bool_switch(), "");
    add_poll("timeout", value<U64>()->default_value(500), t.timeout.c_str());
    add_poll("session-id", value<Text>(), t.session_id.c_str());
    add_poll("pulse-interval", value<U64>(), t.pulse_interval.c_str());
    add_poll("parent", value<Text>(), t.parent.c_str());
    add_poll("once", bool_switch(), t.once.c_str());
    poll_.positionals.add("id", 1).add("mode", 1);

    // The positionals of `list_` are left empty but still given to the parser. They allow no words
    // at all, so a stray word after `list` is an error.
    auto add_list = list_.options.add_options();
    add_list("help,h", help);
    add_list("all", bool_switch(), t.all.c_str());
    add_list("offline", bool_switch(), t.offline.c_str());
    add_list("here", bool_switch(), t.here.c_str());
    add_list("verbose", bool_switch(), t.verbose.c_str());

    auto add_start = start_.options.add_options();
    add_start("help,h", help);
    add_start("id", value<Text>()->required(), "");
    add_start("period", value<U64>(), "");
    add_start("pulse-psyche", bool_switch(), t.pulse_psyche.c_str());
    start_.positionals.add("id", 1);

    auto add_stop = stop_.options.add_options();
    add_stop("help,h", help);
    add_stop("id", value<Text>(), "");
    add_stop("all", bool_switch(), "");
    stop_.positionals.add("id", 1);

    auto add_new_alarm = new_alarm_.options.add_options();
    add_new_alarm("help,h", help);
    add_new_alarm("self_id", value<Text>()->required(), "");
    add_new_alarm("time_spec", value<Text>()->required(), "");
    add_new_alarm("message-file", value<Text>(), t.message_file.c_str());
    add_new_alarm("message", value<std::vector<Text>>(), "");
    // -1 means without limit, so after the first two words all remaining ones go to `message`.
    // Nothing could be added after it.
    new_alarm_.positionals.add("self_id", 1).add("time_spec", 1).add("message", -1);
  }

  // Only for options with neither a default nor `bool_switch`: those are in the map even when the
  // line does not name them, so this would never report them as absent.
  template <class T>
  static std::optional<T> maybe(const po::variables_map& values, const std::string& name) {
    if (values.count(name) == 0) return std::nullopt;
    return values[name].as<T>();
  }
  // For entries sure to be present: required, defaulted or switches. The reference points into the
  // map, so the record has to copy the value while the map is alive, as the functions below do.
  template <class T>
  static const T& get(const po::variables_map& values, const std::string& name) {
    return values[name].as<T>();
  }

  // No test for the target is needed: `notify` has thrown by now if it was missing, so an empty
  // `values` can only mean that help was asked for.
  static Parsed send(const Values& values) {
    if (!values) return std::nullopt;
    return quorl::Send{.target = get<std::string>(*values, "target"),
                       .from = maybe<std::string>(*values, "from"),
                       .reply_to = maybe<std::string>(*values, "reply-to"),
                       .deferred = get<bool>(*values, "deferred")};
  }
  static Parsed poll(const Values& values) {
    if (!values) return std::nullopt;
    return quorl::Poll{.id = get<std::string>(*values, "id"),
                       .mode = get<std::string>(*values, "mode"),
                       .setup = get<bool>(*values, "setup"),
                       .live = get<bool>(*values, "live"),
                       .psyche = get<bool>(*values, "psyche"),
                       .timeout = get<std::uint64_t>(*values, "timeout"),
                       .session_id = maybe<std::string>(*values, "session-id"),
                       .pulse_interval = maybe<std::uint64_t>(*values, "pulse-interval"),
                       .parent = maybe<std::string>(*values, "parent"),
                       .once = get<bool>(*values, "once")};
  }
  static Parsed list(const Values& values) {
    if (!values) return std::nullopt;
    quorl::List record{.all = get<bool>(*values, "all"),
                       .offline = get<bool>(*values, "offline"),
                       .here = get<bool>(*values, "here"),
                       .verbose = get<bool>(*values, "verbose")};
    // The options are independent as far as Boost knows, so the pair is rejected once both
    // switches have been read.
    if (record.all && record.offline) return std::nullopt;
    return record;
  }
  static Parsed start(const Values& values) {
    if (!values) return std::nullopt;
    return live(quorl::live::Start{.id = get<std::string>(*values, "id"),
                                   .period = maybe<std::uint64_t>(*values, "period"),
                                   .pulse_psyche = get<bool>(*values, "pulse-psyche")});
  }
  static Parsed stop(const Values& values) {
    if (!values) return std::nullopt;
    return live(quorl::live::Stop{.id = maybe<std::string>(*values, "id"),
                                  .all = get<bool>(*values, "all")});
  }
  // Here too the message list is absent, not empty, when there are no words, and is replaced by an
  // empty one so that it equals ours.
  static Parsed new_alarm(const Values& values) {
    if (!values) return std::nullopt;
    return quorl::NewAlarm{.self_id = get<std::string>(*values, "self_id"),
                           .time_spec = get<std::string>(*values, "time_spec"),
                           .message_file = as_path(maybe<std::string>(*values, "message-file")),
                           .message = maybe<std::vector<std::string>>(*values, "message")
                                          .value_or(std::vector<std::string>{})};
  }

  Command send_, poll_, list_, start_, stop_, new_alarm_;
};

#endif  // QUORL_PEER_BOOST

// ---- Taywee args ----------------------------------------------------------------------

#ifdef QUORL_PEER_ARGS

// The whole subset as one args::ArgumentParser with nested commands; its
// arguments are reset to their defaults by each parse.
class ArgsGrammar {
 public:
  static constexpr std::string_view key = "args";
  static constexpr std::string_view lacks[] = {
      "aliases: `deliver` is a second command with the same arguments (listed in help)",
      "nested subcommands: `live` cannot require one (every parse would fail); checked by hand",
      "trailing list: option-like words among the message words are read as options",
      "u64 values: -1 is read as 2^64-1",
  };
  static std::string title() { return std::string("Taywee args ") + ARGS_VERSION; }

  ArgsGrammar() : ArgsGrammar(texts()) {}

  Parsed parse(const Vector& vector) {
    try {
      // Starts at the second word because this parser expects no program name among its arguments.
      // A vector therefore has to hold at least one word.
      parser_.ParseArgs(vector.args.begin() + 1, vector.args.end());
    } catch (const args::Error&) {
      return std::nullopt;
    }
    // A command converts to true when the last parse selected it. `send_` and `deliver_` are
    // separate commands but give the same record type, as our alias does.
    if (send_.command) return send_.record();
    if (deliver_.command) return deliver_.record();
    if (poll_.command) return poll_.record();
    if (list_.command) return list_.record();
    // The inner commands are asked and `live_` is not, so a bare `quorl live` matches none of
    // these lines and reaches the final return as a rejection.
    if (start_.command) return live(start_.record());
    if (stop_.command) return live(stop_.record());
    if (new_alarm_.command) return new_alarm_.record();
    return std::nullopt;
  }

 private:
  using Text = args::Positional<std::string>;
  using TextFlag = args::ValueFlag<std::string>;
  using U64Flag = args::ValueFlag<std::uint64_t>;
  static constexpr args::Options required = args::Options::Required;

  // For arguments without a default: `args::get` would give a value even for one that was not
  // matched, and the difference would be lost. `args::get` returns a reference, hence the removal
  // of reference and const in the result type.
  template <class Arg>
  static auto maybe(Arg& arg) -> std::optional<std::remove_cvref_t<decltype(args::get(arg))>> {
    if (!arg) return std::nullopt;
    return args::get(arg);
  }

  // In this and the structs below, each argument registers itself with `command` when constructed.
  // So `command` must be the first member, and the order of the positional members is the order in
  // which free words fill them.
  struct Send {
    args::Command command;
    Text target, from;
    TextFlag reply_to;
    args::Flag deferred;

    // The name is a parameter, unlike in the other command structs, because this one is created
    // twice, as `send` and as `deliver`.
    Send(args::Group& parent, const std::string& name, const Texts& t)
        : command(parent, name, t.send),
          target(command, "TARGET", "", required),
          from(command, "FROM", ""),
          reply_to(command, "REPLY_TO", t.reply_to, {"reply-to"}),
          deferred(command, "deferred", t.deferred, {"deferred"}) {}

    // To be called only when `command` matched. The parse has then made sure of the required
    // target, so it is read without a test.
    quorl::Send record() {
      return {.target = args::get(target),
              .from = maybe(from),
              .reply_to = maybe(reply_to),
              .deferred = args::get(deferred)};
    }
  };

  struct Poll {
    args::Command command;
    // `id` before `mode`: in `poll myid listen` the first word has to go to the required one.
    Text id, mode;
    args::Flag setup, live, psyche;
    U64Flag timeout;
    TextFlag session_id;
    U64Flag pulse_interval;
    TextFlag parent;
    args::Flag once;

    Poll(args::Group& group, const Texts& t)
        : command(group, "poll", t.poll),
          id(command, "ID", "", required),
          mode(command, "MODE", "", "listen"),
          setup(command, "setup", "", {"setup"}),
          live(command, "live", "", {"live"}),
          psyche(command, "psyche", "", {"psyche"}),
          timeout(command, "TIMEOUT", t.timeout, {"timeout"}, 500),
          session_id(command, "SESSION_ID", t.session_id, {"session-id"}),
          pulse_interval(command, "PULSE_INTERVAL", t.pulse_interval, {"pulse-interval"}),
          parent(command, "PARENT", t.parent, {"parent"}),
          once(command, "once", t.once, {"once"}) {}

    // `mode` and `timeout` are read with `get`, which falls back to the defaults given to their
    // constructors. The values read through `maybe` have no default and stay empty.
    quorl::Poll record() {
      return {.id = args::get(id),
              .mode = args::get(mode),
              .setup = args::get(setup),
              .live = args::get(live),
              .psyche = args::get(psyche),
              .timeout = args::get(timeout),
              .session_id = maybe(session_id),
              .pulse_interval = maybe(pulse_interval),
              .parent = maybe(parent),
              .once = args::get(once)};
    }
  };

  struct List {
    args::Command command;
    // A group inside the command, with a validator that makes the parse fail when both of its
    // flags match. The flags are still options of `list`, and `record` needs no conflict check. It
    // must be declared before the two flags that join it.
    args::Group exclusive;  // --all and --offline
    args::Flag all, offline, here, verbose;

    List(args::Group& group, const Texts& t)
        : command(group, "list", t.list),
          exclusive(command, "", args::Group::Validators::AtMostOne),
          all(exclusive, "all", t.all, {"all"}),
          offline(exclusive, "offline", t.offline, {"offline"}),
          here(command, "here", t.here, {"here"}),
          verbose(command, "verbose", t.verbose, {"verbose"}) {}

    quorl::List record() {
      return {.all = args::get(all),
              .offline = args::get(offline),
              .here = args::get(here),
              .verbose = args::get(verbose)};
    }
  };

  struct Start {
    args::Command command;
    Text id;
    U64Flag period;
    args::Flag pulse_psyche;

    Start(args::Group& group, const Texts& t)
        : command(group, "start", t.start),
          id(command, "ID", "", required),
          period(command, "PERIOD", "", {"period"}),
          pulse_psyche(command, "pulse-psyche", t.pulse_psyche, {"pulse-psyche"}) {}

    quorl::live::Start record() {
      return {
          .id = args::get(id), .period = maybe(period), .pulse_psyche = args::get(pulse_psyche)};
    }
  };

  // Both arguments are optional, so `live stop` alone gives a record with no id and `all` false.
  struct Stop {
    args::Command command;
    Text id;
    args::Flag all;

    Stop(args::Group& group, const Texts& t)
        : command(group, "stop", t.stop), id(command, "ID", ""), all(command, "all", "", {"all"}) {}

    quorl::live::Stop record() { return {.id = maybe(id), .all = args::get(all)}; }
  };

  struct NewAlarm {
    args::Command command;
    Text self_id, time_spec;
    TextFlag message_file;
    // Takes all free words left after the two above, so it has to stay the last positional.
    args::PositionalList<std::string> message;

    NewAlarm(args::Group& group, const Texts& t)
        : command(group, "new-alarm", t.new_alarm),
          self_id(command, "SELF_ID", "", required),
          time_spec(command, "TIME_SPEC", "", required),
          message_file(command, "MESSAGE_FILE", t.message_file, {"message-file"}),
          message(command, "MESSAGE", "") {}

    // An unmatched list is read as an empty one, so `message` needs no fallback, unlike in the
    // cxxopts and Boost versions.
    quorl::NewAlarm record() {
      return {.self_id = args::get(self_id),
              .time_spec = args::get(time_spec),
              .message_file = as_path(maybe(message_file)),
              .message = args::get(message)};
    }
  };

  // The help flag is global so that commands accept it as well as the parser. `start_` and `stop_`
  // are given `live_` as their group, not the parser, which is what nests them.
  explicit ArgsGrammar(const Texts& t)
      : parser_(t.quorl),
        help_(parser_, "help", t.help, {'h', "help"}, args::Options::Global),
        send_(parser_, "send", t),
        deliver_(parser_, "deliver", t),
        poll_(parser_, t),
        list_(parser_, t),
        live_(parser_, "live", t.live),
        start_(live_, t),
        stop_(live_, t),
        new_alarm_(parser_, t) {
    parser_.Prog("quorl");
    // A command under another one is selected in the parser only, so the
    // outer command would find none chosen and fail every parse: `live`
    // requires none, and `parse` rejects it without one.
    live_.RequireCommand(false);
  }

  // The members are constructed in this order, whatever the initializer list says: the parser has
  // to exist before anything joins it, and `live_` before `start_` and `stop_`.
  args::ArgumentParser parser_;
  args::HelpFlag help_;
  Send send_, deliver_;
  Poll poll_;
  List list_;
  args::Command live_;
  Start start_;
  Stop stop_;
  NewAlarm new_alarm_;
};

#endif  // QUORL_PEER_ARGS

// ---- getopt_long ----------------------------------------------------------------------

#ifdef QUORL_PEER_GETOPT

// glibc's getopt_long with a static table of long options per command;
// everything else is the program's own, here.
class GetoptGrammar {
 public:
  static constexpr std::string_view key = "getopt_long";
  static constexpr std::string_view lacks[] = {
      "subcommands, nested ones and aliases: a hand-written dispatch picks one option table per "
      "command",
      "positionals, required ones and defaults: taken by hand from the words left over",
      "typed values: u64 read by hand (std::from_chars)",
      "conflicts (--all, --offline): checked by hand",
      "help texts: none declared",
      "trailing list: options among the message words are still read (GNU permutation); long "
      "options may be abbreviated",
  };
  static std::string title() {
    return "glibc " + std::to_string(__GLIBC__) + "." + std::to_string(__GLIBC_MINOR__) +
           " getopt_long";
  }

  // Static, as there is no grammar object to fill. The scan state is in getopt's globals
  // (`optind`, `optarg`), so two parses must not overlap.
  static Parsed parse(const Vector& vector) {
    // The dispatch and the scan work on the same restored copy. Scanning `vector.argv` itself
    // would leave it permuted for the peers that read it afterwards.
    char** argv = vector.permutable_argv();
    const auto chosen = dispatch(vector.argc(), argv);
    if (!chosen) return std::nullopt;
    const Words words{chosen->argc(vector.argc()), chosen->argv(argv)};
    switch (chosen->command) {
      case Chosen::send:
        return send(words);
      case Chosen::poll:
        return poll(words);
      case Chosen::list:
        return list(words);
      case Chosen::live_start:
        return start(words);
      case Chosen::live_stop:
        return stop(words);
      case Chosen::new_alarm:
        return new_alarm(words);
    }
    return std::nullopt;
  }

 private:
  // One command's argc and argv (argv[0] is its name).
  struct Words {
    int argc;
    char** argv;

    // Reads the options with `table`, passing each one's code and value to
    // `take`, which returns false to reject it. The free words are left, in
    // their order, at argv[optind..argc).
    template <class Take>
    bool read(const ::option* table, Take take) const {
      // Zero, not 1, is glibc's request to start over completely. The previous scan may have
      // stopped in the middle of a line after a rejected option, and its inner position must not
      // carry over.
      optind = 0;  // a new scan
      opterr = 0;  // failures are the caller's to report
      // Each table entry has a null flag pointer, so a long option comes back as its code. The
      // short option string holds only "h", so codes such as 'r' cannot be typed as `-r`.
      for (int code = 0; (code = getopt_long(argc, argv, "h", table, nullptr)) != -1;) {
        // '?' is getopt's answer to an unknown or ambiguous option and to a missing value. Being
        // tested first, it and 'h' never reach `take`, so the callbacks see only codes of their
        // own table.
        if (code == '?' || code == 'h' || !take(code, optarg)) return false;
      }
      return true;
    }
    // Valid only after `read` has returned true: by then the options have been moved to the front
    // and `optind` stands at the first free word. The next scan overwrites `optind`.
    [[nodiscard]] int free_words() const { return argc - optind; }
    [[nodiscard]] const char* free_word(int i) const { return argv[optind + i]; }
  };

  // The empty last entry ends the table for getopt_long. Codes must be distinct within one table
  // only: 'p' is `--psyche` for poll and `--period` for start.
  static constexpr ::option send_table[] = {
      {"reply-to", required_argument, nullptr, 'r'},
      {"deferred", no_argument, nullptr, 'd'},
      {"help", no_argument, nullptr, 'h'},
      {},
  };
  static constexpr ::option poll_table[] = {
      {"setup", no_argument, nullptr, 's'},
      {"live", no_argument, nullptr, 'l'},
      {"psyche", no_argument, nullptr, 'p'},
      {"timeout", required_argument, nullptr, 't'},
      {"session-id", required_argument, nullptr, 'i'},
      {"pulse-interval", required_argument, nullptr, 'u'},
      {"parent", required_argument, nullptr, 'P'},
      {"once", no_argument, nullptr, 'o'},
      {"help", no_argument, nullptr, 'h'},
      {},
  };
  static constexpr ::option list_table[] = {
      {"all", no_argument, nullptr, 'a'},  {"offline", no_argument, nullptr, 'f'},
      {"here", no_argument, nullptr, 'H'}, {"verbose", no_argument, nullptr, 'v'},
      {"help", no_argument, nullptr, 'h'}, {},
  };
  static constexpr ::option start_table[] = {
      {"period", required_argument, nullptr, 'p'},
      {"pulse-psyche", no_argument, nullptr, 'P'},
      {"help", no_argument, nullptr, 'h'},
      {},
  };
  static constexpr ::option stop_table[] = {
      {"all", no_argument, nullptr, 'a'},
      {"help", no_argument, nullptr, 'h'},
      {},
  };
  static constexpr ::option new_alarm_table[] = {
      {"message-file", required_argument, nullptr, 'm'},
      {"help", no_argument, nullptr, 'h'},
      {},
  };

  // Decimal digits with an optional leading '+', as our u64 values are.
  static bool read_u64(std::string_view word, std::uint64_t& out) {
    // `from_chars` takes no sign on an unsigned value, so one '+' is removed first: "+60" reads as
    // 60, while "-1" and "++5" are refused.
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, out);
    // The whole word must be used up, so "60s" fails because reading stops at the 's'. A number
    // too large for 64 bits fails through `error`, and a lone "+" through the empty test.
    return !word.empty() && error == std::errc() && stop == end;
  }

  static Parsed send(const Words& words) {
    quorl::Send record;
    const bool read = words.read(send_table, [&record](int code, const char* value) {
      // The value points into the argument's own text and is copied by the assignment to a string.
      if (code == 'r') record.reply_to = value;
      if (code == 'd') record.deferred = true;
      return true;
    });
    // `read` is tested first because the counts mean nothing after a failed scan. One or two free
    // words are allowed, the required target and the optional sender.
    if (!read || words.free_words() < 1 || words.free_words() > 2) return std::nullopt;
    record.target = words.free_word(0);
    if (words.free_words() == 2) record.from = words.free_word(1);
    return record;
  }

  static Parsed poll(const Words& words) {
    quorl::Poll record;
    // The defaults are set before the scan, so `--timeout` and a second free word simply overwrite
    // them.
    record.mode = "listen";
    record.timeout = 500;
    const bool read = words.read(poll_table, [&record](int code, const char* value) {
      switch (code) {
        case 's':
          record.setup = true;
          break;
        case 'l':
          record.live = true;
          break;
        case 'p':
          record.psyche = true;
          break;
        case 't':
          // False from here ends the scan, and with it the parse, so a malformed number rejects
          // the vector instead of leaving 500 in place.
          return read_u64(value, record.timeout);
        case 'i':
          record.session_id = value;
          break;
        case 'u':
          // `emplace` makes the value present and returns a reference to write through. If the
          // number is malformed, the optional stays set, which does no harm as the whole record is
          // then dropped.
          return read_u64(value, record.pulse_interval.emplace());
        case 'P':
          record.parent = value;
          break;
        case 'o':
          record.once = true;
          break;
        default:
          break;
      }
      return true;
    });
    if (!read || words.free_words() < 1 || words.free_words() > 2) return std::nullopt;
    record.id = words.free_word(0);
    if (words.free_words() == 2) record.mode = words.free_word(1);
    return record;
  }

  static Parsed list(const Words& words) {
    quorl::List record;
    const bool read = words.read(list_table, [&record](int code, const char*) {
      if (code == 'a') record.all = true;
      if (code == 'f') record.offline = true;
      if (code == 'H') record.here = true;
      if (code == 'v') record.verbose = true;
      return true;
    });
    // `list` takes no free words. The conflict is tested after the scan, so the order of the two
    // flags on the line does not matter.
    if (!read || words.free_words() != 0 || (record.all && record.offline)) return std::nullopt;
    return record;
  }

  static Parsed start(const Words& words) {
    quorl::live::Start record;
    const bool read = words.read(start_table, [&record](int code, const char* value) {
      if (code == 'p') return read_u64(value, record.period.emplace());
      // Any code but 'p' is taken for `--pulse-psyche`, the only other option of this table that
      // gets past `read`. A further entry in `start_table` needs its own branch here.
      record.pulse_psyche = true;
      return true;
    });
    if (!read || words.free_words() != 1) return std::nullopt;
    record.id = words.free_word(0);
    return live(std::move(record));
  }

  static Parsed stop(const Words& words) {
    quorl::live::Stop record;
    const bool read = words.read(stop_table, [&record](int, const char*) {
      // The code is not looked at, since `--all` is the only option of this table that reaches the
      // callback.
      record.all = true;
      return true;
    });
    if (!read || words.free_words() > 1) return std::nullopt;
    if (words.free_words() == 1) record.id = words.free_word(0);
    return live(std::move(record));
  }

  static Parsed new_alarm(const Words& words) {
    quorl::NewAlarm record;
    const bool read = words.read(new_alarm_table, [&record](int, const char* value) {
      // As in `stop`, the table has one option besides help, so the code needs no test.
      record.message_file = value;
      return true;
    });
    if (!read || words.free_words() < 2) return std::nullopt;
    record.self_id = words.free_word(0);
    record.time_spec = words.free_word(1);
    // Copies the free words after the first two. For `new-alarm me 5m w1 w2`, argc is 5 and
    // `optind` is 1, so the range is argv[3] to argv[4]; with just two free words it is empty.
    record.message.assign(words.argv + optind + 2, words.argv + words.argc);
    return record;
  }
};

#endif  // QUORL_PEER_GETOPT

// ---- checks and benchmarks ----------------------------------------------------------

std::string form(const Parsed& parsed) {
  // For the message in `same_as_ours` only; the comparison itself is made on the records, not on
  // this text.
  return parsed ? quorl::diagnostic_form(*parsed) : std::string("a failure");
}

bool same_as_ours(const Vector& vector, const Parsed& parsed, const std::string& title,
                  const char* how) {
  // Two optionals: both empty counts as agreement, one empty as a difference, and two records are
  // compared by value. Why a peer failed is not compared, only that it did.
  if (parsed == vector.expected) return true;
  std::fprintf(stderr,
               "quorl_peers_bench: %s, %s, reads %s as\n  %s\nwhere ours reads it as\n  %s\n"
               "Nothing is measured.\n",
               title.c_str(), how, vector.name.c_str(), form(parsed).c_str(),
               form(vector.expected).c_str());
  return false;
}

// Whether `Grammar` gives our record for every vector: with a grammar built
// for each, then with one grammar for all of them, twice over, so that no
// state may linger from one parse to the next. Says why when not.
template <class Grammar>
bool agrees(const std::string& title, const std::deque<Vector>& vectors) {
  for (const Vector& vector : vectors) {
    // Built inside the loop, so each vector meets a grammar that has parsed nothing yet, as in the
    // fresh pairing.
    Grammar fresh;
    if (!same_as_ours(vector, fresh.parse(vector), title, "with a grammar built for it")) {
      return false;
    }
  }
  Grammar reused;
  // One round would show what a vector leaves behind for those after it. The second also covers
  // the way back: the first vector is parsed right after the 1000 message words.
  for (int round = 0; round < 2; ++round) {
    for (const Vector& vector : vectors) {
      if (!same_as_ours(vector, reused.parse(vector), title, "with a grammar reused")) return false;
    }
  }
  return true;
}

// Used both to register a benchmark and to look up its time, so the two cannot drift apart. An
// example is "prebuilt/boost/parse_send".
std::string benchmark_name(bool fresh, std::string_view key, const Vector& vector) {
  return std::string(fresh ? "fresh/" : "prebuilt/") + std::string(key) + "/" + vector.name;
}

// Ours builds nothing per call: one run is the baseline of both pairings.
std::string ours_name(const Vector& vector) { return "ours/" + vector.name; }

// `vector` is captured by reference, so it must outlive the run of the benchmarks, not just this
// call. `Grammar` needs a default constructor and a `parse` taking a Vector.
template <class Grammar>
void add_benchmark(const std::string& name, bool fresh, const Vector& vector) {
  if (fresh) {
    benchmark::RegisterBenchmark(name.c_str(), [&vector](benchmark::State& state) {
      for (auto _ : state) {
        // Inside the loop, so the time of the fresh pairing includes building the grammar and
        // destroying it.
        Grammar grammar;
        auto parsed = grammar.parse(vector);
        benchmark::DoNotOptimize(parsed);
      }
    });
  } else {
    benchmark::RegisterBenchmark(name.c_str(), [&vector](benchmark::State& state) {
      // Constructed before the loop, where the library has not started timing yet. From here on
      // all iterations share this object, so any reset between parses is part of the measured
      // `parse`.
      Grammar grammar;
      for (auto _ : state) {
        auto parsed = grammar.parse(vector);
        benchmark::DoNotOptimize(parsed);
      }
    });
  }
}

// Hides the grammar's type behind two function pointers, so that different peers fit in one list.
// `key` and `lacks` only refer to the grammar's static constants, while `title` is put together at
// run time and owned.
struct Peer {
  std::string_view key;
  std::string title;
  std::span<const std::string_view> lacks;
  bool (*agrees)(const std::string& title, const std::deque<Vector>& vectors);
  void (*add_benchmark)(const std::string& name, bool fresh, const Vector& vector);
};

// The one place that names what a grammar must offer: `key`, `title()`, `lacks`, and what the two
// function templates use.
template <class Grammar>
Peer peer() {
  return Peer{Grammar::key, Grammar::title(), Grammar::lacks, &agrees<Grammar>,
              &add_benchmark<Grammar>};
}

// The order here is the order of the rows in the table and of the entries in the closing list.
std::vector<Peer> peers() {
  std::vector<Peer> out;
#ifdef QUORL_PEER_CLI11
  out.push_back(peer<Cli11Grammar>());
#endif
#ifdef QUORL_PEER_CXXOPTS
  out.push_back(peer<CxxoptsGrammar>());
#endif
#ifdef QUORL_PEER_BOOST
  out.push_back(peer<BoostGrammar>());
#endif
#ifdef QUORL_PEER_ARGS
  out.push_back(peer<ArgsGrammar>());
#endif
#ifdef QUORL_PEER_GETOPT
  out.push_back(peer<GetoptGrammar>());
#endif
  return out;
}

// ---- the report ---------------------------------------------------------------------

// A peer's time over ours on one vector of one pairing, when both ran.
std::optional<double> ratio(const std::map<std::string, double>& times, bool fresh,
                            std::string_view key, const Vector& vector) {
  // Either time is missing when its benchmark did not run, for example because a filter on the
  // command line left it out. Such a pair gives no ratio, and neither does a baseline of zero,
  // which cannot be divided by.
  const auto ours = times.find(ours_name(vector));
  const auto theirs = times.find(benchmark_name(fresh, key, vector));
  if (ours == times.end() || theirs == times.end() || ours->second <= 0) return std::nullopt;
  return theirs->second / ours->second;
}

// The geometric mean of a peer's ratios over the suite's vectors, and how
// many there were.
std::pair<double, std::size_t> suite_mean(const std::map<std::string, double>& times, bool fresh,
                                          std::string_view key, const std::deque<Vector>& vectors) {
  // Summing logarithms gives the geometric mean: ratios 2 and 8 yield exp((ln 2 + ln 8) / 2) = 4,
  // where the plain average would be 5. A factor and its inverse thus cancel out.
  double log_sum = 0;
  std::size_t counted = 0;
  for (const Vector& vector : vectors) {
    if (!vector.in_suite) continue;
    if (const auto r = ratio(times, fresh, key, vector)) {
      log_sum += std::log(*r);
      ++counted;
    }
  }
  // With nothing counted the 0.0 is only a placeholder; the caller has to look at the count before
  // using the mean.
  return {counted == 0 ? 0.0 : std::exp(log_sum / static_cast<double>(counted)), counted};
}

// Both branches print ten characters, so a missing figure leaves the columns in line.
void print_cell(std::optional<double> value) {
  if (value) {
    std::printf(" %9.1f", *value);
  } else {
    std::printf(" %9s", "-");
  }
}

void print_ratios(const std::map<std::string, double>& times, const std::vector<Peer>& peers,
                  const std::deque<Vector>& vectors) {
  std::size_t suite = 0;
  // Counts the suite's vectors in the list whether or not they were run, so that a peer's own
  // count can be compared with it.
  for (const Vector& vector : vectors) suite += vector.in_suite ? 1 : 0;
  std::printf("\nPeer CPU time per call / quorl CPU time per call\n");
  std::printf("  %-30s %19s", "", "parse suite, gmean");
  for (const Vector& vector : vectors) {
    // The widths belong together: this heading takes 3 + 19 characters, which matches the two
    // spaces and two ten-character cells printed per vector in the rows below.
    if (!vector.in_suite) std::printf("   %-19s", vector.name.c_str());
  }
  std::printf("\n  %-30s %9s %9s", "peer", "fresh", "prebuilt");
  for (const Vector& vector : vectors) {
    if (!vector.in_suite) std::printf("   %9s %9s", "fresh", "prebuilt");
  }
  std::printf("\n");
  bool partial = false;
  for (const Peer& peer : peers) {
    std::printf("  %-30s", peer.title.c_str());
    // Fresh first, in the order of the column headings above.
    for (const bool fresh : {true, false}) {
      const auto [mean, counted] = suite_mean(times, fresh, peer.key, vectors);
      print_cell(counted == 0 ? std::nullopt : std::optional(mean));
      // Set when a peer has some of the suite's vectors but not all, and then kept for the
      // remaining rows. A peer with none shows a dash and needs no footnote.
      partial = partial || (counted != 0 && counted != suite);
    }
    for (const Vector& vector : vectors) {
      if (vector.in_suite) continue;
      std::printf("  ");
      print_cell(ratio(times, true, peer.key, vector));
      print_cell(ratio(times, false, peer.key, vector));
    }
    std::printf("\n");
  }
  std::printf("  (gmean: geometric mean over the %zu vectors of the parse suite%s)\n", suite,
              partial ? "; a peer missing some is averaged over those it has" : "");
}

void print_lacks(const std::vector<Peer>& peers) {
  std::printf("\nWhere each peer falls short of this grammar, and what stands in for it\n");
  for (const Peer& peer : peers) {
    std::printf("  %s\n", peer.title.c_str());
    for (const std::string_view line : peer.lacks) {
      // The entries are string views, so the length is passed along and no terminating null is
      // relied on.
      std::printf("    - %.*s\n", static_cast<int>(line.size()), line.data());
    }
  }
  std::printf("  No peer checks that text values are valid UTF-8.\n");
}

}  // namespace

int main(int argc, char** argv) {
  // Owns the vectors the registered benchmarks refer to, so it has to live until they have run,
  // and nothing may be removed from it.
  const std::deque<Vector> vectors = subset_vectors();
  const std::vector<Peer> all = peers();
  for (const Peer& peer : all) {
    // Runs before the library reads the command line, so all peers built in are checked on all
    // vectors even when a filter selects a few. The first disagreement ends the program with
    // status 1.
    if (!peer.agrees(peer.title, vectors)) return 1;
  }
  for (const Vector& vector : vectors) {
    // Registered once per vector, outside the loop over the pairings, since both divide by this
    // time. The `false` only selects the loop that constructs `Ours` beforehand, and it has no
    // state to build.
    add_benchmark<Ours>(ours_name(vector), false, vector);
    for (const bool fresh : {true, false}) {
      for (const Peer& peer : all) {
        peer.add_benchmark(benchmark_name(fresh, peer.key, vector), fresh, vector);
      }
    }
  }

  benchmark::Initialize(&argc, argv);
  // `Initialize` has removed the flags it knows from argv, so whatever is left is a mistake and
  // stops the program before anything is measured.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  quorl::bench::RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The ratios need the times of the whole run, so the table can only follow it. The reporter
  // hands them over by benchmark name.
  print_ratios(reporter.times(), all, vectors);
  print_lacks(all);
  benchmark::Shutdown();
  return 0;
}
