// The typed records a quorl command line becomes.
//
// Each record is a plain struct. Its static members name the variant and the
// command it comes from, and `fields()` lists its fields in declaration order
// by name (the argument id) and member; conversion, diagnostic_form and
// to_argv are written once against that list, in cmdline/record.hpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "cmdline/record/record.hpp"

namespace quorl {

using cmdline::field;

// ---- `live` subcommands -------------------------------------------------

namespace live {

struct Start {
  static constexpr std::string_view variant_name = "Start", command_name = "start";
  std::string id;
  std::optional<std::uint64_t> period;
  bool pulse_psyche = false;
  bool operator==(const Start&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("id", &Start::id), field("period", &Start::period),
                      field("pulse_psyche", &Start::pulse_psyche)};
  }
};

struct Stop {
  static constexpr std::string_view variant_name = "Stop", command_name = "stop";
  std::optional<std::string> id;
  bool all = false;
  bool operator==(const Stop&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("id", &Stop::id), field("all", &Stop::all)};
  }
};

struct List {
  static constexpr std::string_view variant_name = "List", command_name = "list";
  bool all = false;
  bool offline = false;
  bool here = false;
  bool verbose = false;
  bool operator==(const List&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("all", &List::all), field("offline", &List::offline),
                      field("here", &List::here), field("verbose", &List::verbose)};
  }
};

struct Commune {
  static constexpr std::string_view variant_name = "Commune", command_name = "commune";
  std::optional<std::string> self_id;
  bool operator==(const Commune&) const = default;
  static constexpr auto fields() { return std::tuple{field("self_id", &Commune::self_id)}; }
};

struct PulseWait {
  static constexpr std::string_view variant_name = "PulseWait", command_name = "pulse-wait";
  std::uint64_t seconds = 0;
  bool operator==(const PulseWait&) const = default;
  static constexpr auto fields() { return std::tuple{field("seconds", &PulseWait::seconds)}; }
};

struct ListPsyches {
  static constexpr std::string_view variant_name = "ListPsyches", command_name = "list-psyches";
  bool operator==(const ListPsyches&) const = default;
  static constexpr auto fields() { return std::tuple{}; }
};

struct PsycheDownload {
  static constexpr std::string_view variant_name = "PsycheDownload",
                                    command_name = "psyche-download";
  std::optional<std::string> self_id;
  bool operator==(const PsycheDownload&) const = default;
  static constexpr auto fields() { return std::tuple{field("self_id", &PsycheDownload::self_id)}; }
};

struct ClearPsyche {
  static constexpr std::string_view variant_name = "ClearPsyche", command_name = "clear-psyche";
  std::optional<std::string> self_id;
  bool operator==(const ClearPsyche&) const = default;
  static constexpr auto fields() { return std::tuple{field("self_id", &ClearPsyche::self_id)}; }
};

struct SuppressDrift {
  static constexpr std::string_view variant_name = "SuppressDrift", command_name = "suppress-drift";
  std::string self_id;
  std::string project;
  bool operator==(const SuppressDrift&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("self_id", &SuppressDrift::self_id),
                      field("project", &SuppressDrift::project)};
  }
};

struct Revive {
  static constexpr std::string_view variant_name = "Revive", command_name = "revive";
  std::string id;
  std::optional<std::uint64_t> period;
  bool pulse_psyche = false;
  bool operator==(const Revive&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("id", &Revive::id), field("period", &Revive::period),
                      field("pulse_psyche", &Revive::pulse_psyche)};
  }
};

struct BootSpine {
  static constexpr std::string_view variant_name = "BootSpine", command_name = "boot-spine";
  std::string id;
  bool operator==(const BootSpine&) const = default;
  static constexpr auto fields() { return std::tuple{field("id", &BootSpine::id)}; }
};

struct Signoff {
  static constexpr std::string_view variant_name = "Signoff", command_name = "signoff";
  std::string id;
  std::optional<std::string> has_psyche;
  std::optional<std::string> message;
  bool operator==(const Signoff&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("id", &Signoff::id), field("has_psyche", &Signoff::has_psyche),
                      field("message", &Signoff::message)};
  }
};

struct AmendSignoff {
  static constexpr std::string_view variant_name = "AmendSignoff", command_name = "amend-signoff";
  std::string self_id;
  std::vector<std::string> message;
  bool operator==(const AmendSignoff&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("self_id", &AmendSignoff::self_id),
                      field("message", &AmendSignoff::message)};
  }
};

struct Fork {
  static constexpr std::string_view variant_name = "Fork", command_name = "fork";
  std::string src;
  std::string new_id;
  std::optional<std::uint64_t> period;
  bool pulse_psyche = false;
  bool operator==(const Fork&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("src", &Fork::src), field("new_id", &Fork::new_id),
                      field("period", &Fork::period), field("pulse_psyche", &Fork::pulse_psyche)};
  }
};

struct PickSpec {
  static constexpr std::string_view variant_name = "PickSpec", command_name = "pick-spec";
  std::optional<std::string> resolve;
  bool operator==(const PickSpec&) const = default;
  static constexpr auto fields() { return std::tuple{field("resolve", &PickSpec::resolve)}; }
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
  static constexpr std::string_view variant_name = "Setup", command_name = "setup";
  std::string id;
  std::string mode;
  bool operator==(const Setup&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("id", &Setup::id), field("mode", &Setup::mode)};
  }
};

struct Poll {
  static constexpr std::string_view variant_name = "Poll", command_name = "poll";
  std::string id;
  std::string mode;
  bool setup = false;
  bool live = false;
  bool psyche = false;
  std::uint64_t timeout = 0;
  std::optional<std::string> session_id;
  std::optional<std::uint64_t> pulse_interval;
  std::optional<std::string> parent;
  bool once = false;
  bool operator==(const Poll&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("id", &Poll::id),
                      field("mode", &Poll::mode),
                      field("setup", &Poll::setup),
                      field("live", &Poll::live),
                      field("psyche", &Poll::psyche),
                      field("timeout", &Poll::timeout),
                      field("session_id", &Poll::session_id),
                      field("pulse_interval", &Poll::pulse_interval),
                      field("parent", &Poll::parent),
                      field("once", &Poll::once)};
  }
};

struct Send {
  static constexpr std::string_view variant_name = "Send", command_name = "send";
  std::string target;
  std::optional<std::string> from;
  std::optional<std::string> reply_to;
  bool deferred = false;
  bool operator==(const Send&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("target", &Send::target), field("from", &Send::from),
                      field("reply_to", &Send::reply_to), field("deferred", &Send::deferred)};
  }
};

struct Ring {
  static constexpr std::string_view variant_name = "Ring", command_name = "ring";
  std::string target;
  std::optional<std::string> from;
  bool operator==(const Ring&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("target", &Ring::target), field("from", &Ring::from)};
  }
};

struct List {
  static constexpr std::string_view variant_name = "List", command_name = "list";
  bool all = false;
  bool offline = false;
  bool here = false;
  bool verbose = false;
  bool operator==(const List&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("all", &List::all), field("offline", &List::offline),
                      field("here", &List::here), field("verbose", &List::verbose)};
  }
};

struct Whoami {
  static constexpr std::string_view variant_name = "Whoami", command_name = "whoami";
  bool operator==(const Whoami&) const = default;
  static constexpr auto fields() { return std::tuple{}; }
};

struct Stop {
  static constexpr std::string_view variant_name = "Stop", command_name = "stop";
  std::optional<std::string> id;
  bool all = false;
  bool operator==(const Stop&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("id", &Stop::id), field("all", &Stop::all)};
  }
};

struct CleanupSession {
  static constexpr std::string_view variant_name = "CleanupSession",
                                    command_name = "cleanup-session";
  std::optional<std::string> session_id;
  bool operator==(const CleanupSession&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("session_id", &CleanupSession::session_id)};
  }
};

struct GsdSetup {
  static constexpr std::string_view variant_name = "GsdSetup", command_name = "gsd-setup";
  bool operator==(const GsdSetup&) const = default;
  static constexpr auto fields() { return std::tuple{}; }
};

struct Reboot {
  static constexpr std::string_view variant_name = "Reboot", command_name = "reboot";
  std::optional<std::string> id;
  bool operator==(const Reboot&) const = default;
  static constexpr auto fields() { return std::tuple{field("id", &Reboot::id)}; }
};

struct Signoff {
  static constexpr std::string_view variant_name = "Signoff", command_name = "signoff";
  std::string id;
  std::optional<std::string> has_psyche;
  bool operator==(const Signoff&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("id", &Signoff::id), field("has_psyche", &Signoff::has_psyche)};
  }
};

struct Stash {
  static constexpr std::string_view variant_name = "Stash", command_name = "stash";
  std::string id;
  std::optional<std::string> has_psyche;
  bool operator==(const Stash&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("id", &Stash::id), field("has_psyche", &Stash::has_psyche)};
  }
};

struct Reply {
  static constexpr std::string_view variant_name = "Reply", command_name = "reply";
  std::string sender;
  std::optional<std::string> my_id;
  bool operator==(const Reply&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("sender", &Reply::sender), field("my_id", &Reply::my_id)};
  }
};

struct SessionResume {
  static constexpr std::string_view variant_name = "SessionResume", command_name = "session-resume";
  bool operator==(const SessionResume&) const = default;
  static constexpr auto fields() { return std::tuple{}; }
};

struct PluginSessionStart {
  static constexpr std::string_view variant_name = "PluginSessionStart",
                                    command_name = "plugin-session-start";
  bool operator==(const PluginSessionStart&) const = default;
  static constexpr auto fields() { return std::tuple{}; }
};

struct SyncPullAsync {
  static constexpr std::string_view variant_name = "SyncPullAsync",
                                    command_name = "sync-pull-async";
  std::string agent;
  std::optional<std::string> project;
  bool operator==(const SyncPullAsync&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("agent", &SyncPullAsync::agent),
                      field("project", &SyncPullAsync::project)};
  }
};

struct PsycheSyncSetup {
  static constexpr std::string_view variant_name = "PsycheSyncSetup",
                                    command_name = "psyche-sync-setup";
  bool disable = false;
  bool operator==(const PsycheSyncSetup&) const = default;
  static constexpr auto fields() { return std::tuple{field("disable", &PsycheSyncSetup::disable)}; }
};

struct Live {
  static constexpr std::string_view variant_name = "Live", command_name = "live";
  LiveCommands command;
  bool operator==(const Live&) const = default;
  static constexpr auto fields() { return std::tuple{field("command", &Live::command)}; }
};

struct NewAlarm {
  static constexpr std::string_view variant_name = "NewAlarm", command_name = "new-alarm";
  std::string self_id;
  std::string time_spec;
  std::optional<std::filesystem::path> message_file;
  std::vector<std::string> message;
  bool operator==(const NewAlarm&) const = default;
  static constexpr auto fields() {
    return std::tuple{
        field("self_id", &NewAlarm::self_id), field("time_spec", &NewAlarm::time_spec),
        field("message_file", &NewAlarm::message_file), field("message", &NewAlarm::message)};
  }
};

struct VersionRemind {
  static constexpr std::string_view variant_name = "VersionRemind", command_name = "version-remind";
  std::string old;
  bool operator==(const VersionRemind&) const = default;
  static constexpr auto fields() { return std::tuple{field("old", &VersionRemind::old)}; }
};

struct HookSubagentStart {
  static constexpr std::string_view variant_name = "HookSubagentStart",
                                    command_name = "hook-subagent-start";
  bool operator==(const HookSubagentStart&) const = default;
  static constexpr auto fields() { return std::tuple{}; }
};

struct HookSubagentStop {
  static constexpr std::string_view variant_name = "HookSubagentStop",
                                    command_name = "hook-subagent-stop";
  bool operator==(const HookSubagentStop&) const = default;
  static constexpr auto fields() { return std::tuple{}; }
};

struct ListWorking {
  static constexpr std::string_view variant_name = "ListWorking", command_name = "list-working";
  std::optional<std::string> self_id;
  bool operator==(const ListWorking&) const = default;
  static constexpr auto fields() { return std::tuple{field("self_id", &ListWorking::self_id)}; }
};

struct PsycheWrapper {
  static constexpr std::string_view variant_name = "PsycheWrapper",
                                    command_name = "_psyche-wrapper";
  std::string self_id;
  std::uint64_t period = 0;
  std::uint32_t gen = 0;
  std::string session_name;
  std::string pulse_psyche;
  bool operator==(const PsycheWrapper&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("self_id", &PsycheWrapper::self_id),
                      field("period", &PsycheWrapper::period), field("gen", &PsycheWrapper::gen),
                      field("session_name", &PsycheWrapper::session_name),
                      field("pulse_psyche", &PsycheWrapper::pulse_psyche)};
  }
};

struct SpineWrapper {
  static constexpr std::string_view variant_name = "SpineWrapper", command_name = "_spine-wrapper";
  std::string spine_id;
  std::string touch_id;
  bool operator==(const SpineWrapper&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("spine_id", &SpineWrapper::spine_id),
                      field("touch_id", &SpineWrapper::touch_id)};
  }
};

struct TouchWrapper {
  static constexpr std::string_view variant_name = "TouchWrapper", command_name = "_touch-wrapper";
  std::string spine_id;
  std::string touch_id;
  bool operator==(const TouchWrapper&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("spine_id", &TouchWrapper::spine_id),
                      field("touch_id", &TouchWrapper::touch_id)};
  }
};

struct HookCheck {
  static constexpr std::string_view variant_name = "HookCheck", command_name = "hook-check";
  bool operator==(const HookCheck&) const = default;
  static constexpr auto fields() { return std::tuple{}; }
};

struct HookIdle {
  static constexpr std::string_view variant_name = "HookIdle", command_name = "hook-idle";
  bool operator==(const HookIdle&) const = default;
  static constexpr auto fields() { return std::tuple{}; }
};

struct HookPrompt {
  static constexpr std::string_view variant_name = "HookPrompt", command_name = "hook-prompt";
  bool operator==(const HookPrompt&) const = default;
  static constexpr auto fields() { return std::tuple{}; }
};

struct Doctor {
  static constexpr std::string_view variant_name = "Doctor", command_name = "doctor";
  bool fix = false;
  bool operator==(const Doctor&) const = default;
  static constexpr auto fields() { return std::tuple{field("fix", &Doctor::fix)}; }
};

struct EchoCommune {
  static constexpr std::string_view variant_name = "EchoCommune", command_name = "_echo-commune";
  bool force = false;
  bool forward_to_self = false;
  std::string session_uuid;
  std::string self_id;
  std::string psyche_id;
  bool operator==(const EchoCommune&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("force", &EchoCommune::force),
                      field("forward_to_self", &EchoCommune::forward_to_self),
                      field("session_uuid", &EchoCommune::session_uuid),
                      field("self_id", &EchoCommune::self_id),
                      field("psyche_id", &EchoCommune::psyche_id)};
  }
};

// The top-level subcommands, in declaration order.
using Commands =
    std::variant<Setup, Poll, Send, Ring, List, Whoami, Stop, CleanupSession, GsdSetup, Reboot,
                 Signoff, Stash, Reply, SessionResume, PluginSessionStart, SyncPullAsync,
                 PsycheSyncSetup, Live, NewAlarm, VersionRemind, HookSubagentStart,
                 HookSubagentStop, ListWorking, PsycheWrapper, SpineWrapper, TouchWrapper,
                 HookCheck, HookIdle, HookPrompt, Doctor, EchoCommune>;

static_assert(std::variant_size_v<Commands> == 31);
static_assert(std::variant_size_v<LiveCommands> == 15);

// The record of a successful parse: the chosen top-level subcommand.
struct Cli {
  static constexpr std::string_view variant_name = "Cli", command_name = "quorl";
  std::optional<Commands> command;  // absent when no known subcommand was chosen
  bool operator==(const Cli&) const = default;
  static constexpr auto fields() { return std::tuple{field("command", &Cli::command)}; }
};

}  // namespace quorl
