// The typed records a quorl command line becomes.
//
// Each record is a plain struct of the values its command's arguments give,
// named after its command; the grammar (quorl/grammar/) binds each argument
// to the member it fills. Conversion, diagnostic_form and to_argv are
// written once against those bindings, in cmdline/record/record.hpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorl {

// ---- `live` subcommands -------------------------------------------------

namespace live {

// The member types decide what to_argv writes: a plain value such as id is written even when it is
// empty, an absent optional is left out, and a bool appears as its flag when true. Members must
// stay in the order of the command's arguments.
struct Start {
  std::string id;
  // Absent is distinct from zero: std::nullopt means no period was given, while 0 is a given
  // value, and the two compare unequal.
  std::optional<std::uint64_t> period;
  bool pulse_psyche = false;
  bool operator==(const Start&) const = default;
};

// The struct itself can hold an id and all = true together. Whether a command line may is decided
// by the conflicts declared on the arguments, which to_argv checks, throwing std::invalid_argument
// on a clash.
struct Stop {
  std::optional<std::string> id;
  bool all = false;
  bool operator==(const Stop&) const = default;
};

// Has the same members as the top-level List but is a separate type; inside this namespace the
// unqualified name means this one.
struct List {
  bool all = false;
  bool offline = false;
  bool here = false;
  bool verbose = false;
  bool operator==(const List&) const = default;
};

struct Commune {
  std::optional<std::string> self_id;
  bool operator==(const Commune&) const = default;
};

struct PulseWait {
  // Zero is the value of a default-built record, not a sign that the argument was missing.
  std::uint64_t seconds = 0;
  bool operator==(const PulseWait&) const = default;
};

// An empty record still needs operator==, because comparing two LiveCommands requires it of every
// alternative. Two ListPsyches always compare equal.
struct ListPsyches {
  bool operator==(const ListPsyches&) const = default;
};

struct PsycheDownload {
  std::optional<std::string> self_id;
  bool operator==(const PsycheDownload&) const = default;
};

struct ClearPsyche {
  std::optional<std::string> self_id;
  bool operator==(const ClearPsyche&) const = default;
};

// Neither member has an absent state; an empty string counts as a value.
struct SuppressDrift {
  std::string self_id;
  std::string project;
  bool operator==(const SuppressDrift&) const = default;
};

// Has the same members as Start but stays its own type, so the position in LiveCommands (9 here, 0
// for Start) tells the two commands apart.
struct Revive {
  std::string id;
  std::optional<std::uint64_t> period;
  bool pulse_psyche = false;
  bool operator==(const Revive&) const = default;
};

struct BootSpine {
  std::string id;
  bool operator==(const BootSpine&) const = default;
};

// Carries a message that the top-level Signoff does not have, so converting between the two types
// has to account for it.
struct Signoff {
  std::string id;
  std::optional<std::string> has_psyche;
  std::optional<std::string> message;
  bool operator==(const Signoff&) const = default;
};

struct AmendSignoff {
  std::string self_id;
  // One element per word. An empty list writes nothing, unless the argument is required, in which
  // case to_argv throws.
  std::vector<std::string> message;
  bool operator==(const AmendSignoff&) const = default;
};

// src and new_id are both strings, so swapping them in positional initialisation compiles
// unnoticed; designated initialisers avoid that.
struct Fork {
  std::string src;
  std::string new_id;
  std::optional<std::uint64_t> period;
  bool pulse_psyche = false;
  bool operator==(const Fork&) const = default;
};

struct PickSpec {
  std::optional<std::string> resolve;
  bool operator==(const PickSpec&) const = default;
};

}  // namespace live

// The subcommands of `live`, in declaration order.
using LiveCommands =
    std::variant<live::Start, live::Stop, live::List, live::Commune, live::PulseWait,
                 live::ListPsyches, live::PsycheDownload, live::ClearPsyche, live::SuppressDrift,
                 live::Revive, live::BootSpine, live::Signoff, live::AmendSignoff, live::Fork,
                 live::PickSpec>;

// ---- top-level subcommands ---------------------------------------------

struct Setup {
  std::string id;
  // Kept as free text, so the type does not limit which modes a record built in code can hold.
  std::string mode;
  bool operator==(const Setup&) const = default;
};

struct Poll {
  std::string id;
  std::string mode;
  bool setup = false;
  bool live = false;
  bool psyche = false;
  // Unlike pulse_interval, this has no absent state: a record always holds a number, 0 if nothing
  // else is set.
  std::uint64_t timeout = 0;
  std::optional<std::string> session_id;
  std::optional<std::uint64_t> pulse_interval;
  std::optional<std::string> parent;
  bool once = false;
  bool operator==(const Poll&) const = default;
};

struct Send {
  std::string target;
  std::optional<std::string> from;
  std::optional<std::string> reply_to;
  bool deferred = false;
  bool operator==(const Send&) const = default;
};

struct Ring {
  std::string target;
  std::optional<std::string> from;
  bool operator==(const Ring&) const = default;
};

struct List {
  bool all = false;
  bool offline = false;
  bool here = false;
  bool verbose = false;
  bool operator==(const List&) const = default;
};

struct Whoami {
  bool operator==(const Whoami&) const = default;
};

// Same shape as live::Stop, but to_argv writes this one directly under the program name, while
// live::Stop goes one level deeper, after the live command.
struct Stop {
  std::optional<std::string> id;
  bool all = false;
  bool operator==(const Stop&) const = default;
};

struct CleanupSession {
  std::optional<std::string> session_id;
  bool operator==(const CleanupSession&) const = default;
};

struct GsdSetup {
  bool operator==(const GsdSetup&) const = default;
};

struct Reboot {
  std::optional<std::string> id;
  bool operator==(const Reboot&) const = default;
};

struct Signoff {
  std::string id;
  // Text and not a bool, so absent, "true" and "false" are three different states, and to_argv
  // passes the word on as it is.
  std::optional<std::string> has_psyche;
  bool operator==(const Signoff&) const = default;
};

// Identical members to Signoff; the separate type keeps the command name, so a parsed stash is
// written back as stash.
struct Stash {
  std::string id;
  std::optional<std::string> has_psyche;
  bool operator==(const Stash&) const = default;
};

struct Reply {
  std::string sender;
  std::optional<std::string> my_id;
  bool operator==(const Reply&) const = default;
};

struct SessionResume {
  bool operator==(const SessionResume&) const = default;
};

struct PluginSessionStart {
  bool operator==(const PluginSessionStart&) const = default;
};

struct SyncPullAsync {
  std::string agent;
  std::optional<std::string> project;
  bool operator==(const SyncPullAsync&) const = default;
};

struct PsycheSyncSetup {
  bool disable = false;
  bool operator==(const PsycheSyncSetup&) const = default;
};

// Its one member is a variant, not an argument, so to_argv skips it when pairing fields with
// arguments and appends the chosen subcommand afterwards. A default-built Live holds the first
// alternative, live::Start, with an empty id.
struct Live {
  LiveCommands command;
  bool operator==(const Live&) const = default;
};

struct NewAlarm {
  std::string self_id;
  std::string time_spec;
  std::optional<std::filesystem::path> message_file;
  // Words stay separate as the command line gave them: `new-alarm me T stand up` gives {"stand",
  // "up"}. Joining them is left to the user of the record.
  std::vector<std::string> message;
  bool operator==(const NewAlarm&) const = default;
};

struct VersionRemind {
  std::string old;
  bool operator==(const VersionRemind&) const = default;
};

struct HookSubagentStart {
  bool operator==(const HookSubagentStart&) const = default;
};

struct HookSubagentStop {
  bool operator==(const HookSubagentStop&) const = default;
};

struct ListWorking {
  std::optional<std::string> self_id;
  bool operator==(const ListWorking&) const = default;
};

struct PsycheWrapper {
  std::string self_id;
  std::uint64_t period = 0;
  // This is 32 bits wide while period is 64, so larger numbers do not fit here.
  std::uint32_t gen = 0;
  std::string session_name;
  // A string here, whereas Start, Revive and Fork hold a bool of the same name: this argument
  // takes a word, not the mere presence of a flag.
  std::string pulse_psyche;
  bool operator==(const PsycheWrapper&) const = default;
};

struct SpineWrapper {
  std::string spine_id;
  std::string touch_id;
  bool operator==(const SpineWrapper&) const = default;
};

// Same members as SpineWrapper; only the type, at index 25 against 24, says which wrapper was
// asked for.
struct TouchWrapper {
  std::string spine_id;
  std::string touch_id;
  bool operator==(const TouchWrapper&) const = default;
};

struct HookCheck {
  bool operator==(const HookCheck&) const = default;
};

struct HookIdle {
  bool operator==(const HookIdle&) const = default;
};

struct HookPrompt {
  bool operator==(const HookPrompt&) const = default;
};

struct Doctor {
  bool fix = false;
  bool operator==(const Doctor&) const = default;
};

// Three of the members are strings in a row, so their order matters both to positional
// initialisation and to the pairing with arguments.
struct EchoCommune {
  bool force = false;
  bool forward_to_self = false;
  std::string session_uuid;
  std::string self_id;
  std::string psyche_id;
  bool operator==(const EchoCommune&) const = default;
};

// The top-level subcommands, in declaration order.
using Commands =
    std::variant<Setup, Poll, Send, Ring, List, Whoami, Stop, CleanupSession, GsdSetup, Reboot,
                 Signoff, Stash, Reply, SessionResume, PluginSessionStart, SyncPullAsync,
                 PsycheSyncSetup, Live, NewAlarm, VersionRemind, HookSubagentStart,
                 HookSubagentStop, ListWorking, PsycheWrapper, SpineWrapper, TouchWrapper,
                 HookCheck, HookIdle, HookPrompt, Doctor, EchoCommune>;

// Adding or removing an alternative stops the build here until the number is updated. The count
// does not notice two alternatives changing places, yet to_argv picks the command by variant
// index, so the order has to be kept in step with the command list as well.
static_assert(std::variant_size_v<Commands> == 31);
static_assert(std::variant_size_v<LiveCommands> == 15);

// The record of a successful parse: the chosen top-level subcommand.
struct Cli {
  // to_argv takes a Commands and not a Cli, so a caller has to check for a value before
  // dereferencing this.
  std::optional<Commands> command;  // absent when no known subcommand was chosen
  bool operator==(const Cli&) const = default;
};

}  // namespace quorl
