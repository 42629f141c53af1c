// What each argument of a command holds, and where it came from: the one
// view every rule at the end of a command is checked over, whoever asks
// (the parse, `to_argv`, completion, the configuration reader).

// First the definitions, which include every rule once they are complete.
#include "../define/definition.hpp"

#ifndef CMDLINE_RULES_VIEW_HPP
#define CMDLINE_RULES_VIEW_HPP

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "../fail/error.hpp"

namespace cmdline {

// An argument as usage lines and messages name it: "--reply-to <REPLY_TO>",
// "--all", "<ID>", "[MODE]", "[MESSAGE]...", "--mode=<MODE>" (made in
// output/doc.cpp).
std::string argument_label(const Arg& arg);

namespace detail {
// The same, appended to `out`.
void append_argument_label(std::string& out, const Arg& arg);
}  // namespace detail

namespace detail::rules {

// Where an argument's value came from. `none`: no value but its default,
// if it has one.
enum class Origin : std::uint8_t { none, command_line, environment, file };

// One argument as the rules see it.
struct Held {
  Origin origin = Origin::none;
  // A value that is no default: given, or from the environment or the
  // file; of a flag, true (a count above 0).
  bool holds = false;
  // The word it has, or takes by default ("true"/"false" for a flag).
  std::optional<std::string_view> word{};
};

// What a view of one command answers, for argument `i` of `args()`:
//   origin(i), holds(i), word(i) as in Held;
//   other(i, link, id): the position of the argument `id` that rule link
//   `link` of argument i names (see ArgMasks::Rule), or -1.
// A view may also have given_bits(): the arguments given on the command
// line (the first 64), one bit each, a quick look before holds().
template <class V>
concept View = requires(const V& view, std::size_t i, ArgMasks::Rule link, std::string_view id) {
  { view.args() } -> std::convertible_to<const ArgList&>;
  { view.origin(i) } -> std::same_as<Origin>;
  { view.holds(i) } -> std::same_as<bool>;
  { view.word(i) } -> std::same_as<std::optional<std::string_view>>;
  { view.other(i, link, id) } -> std::same_as<int>;
};

// The position of the argument `id` in `args`, or -1.
constexpr int position_of(std::span<const Arg> args, std::string_view id) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

// Whether `value` is one `target` may have: one of its possible values,
// where it lists them, that its type reads ("true" or "false" of a flag).
constexpr bool takes(const Arg& target, std::string_view value) {
  bool listed = target.possible_values.empty();
  for (const std::string_view& possible : target.possible_values) {
    listed = listed || possible == value;
  }
  return listed && (target.kind == ArgKind::flag ? value == "true" || value == "false"
                                                 : target.type->check(value) == ValueCheck::ok);
}

// What a declared rule says in the JSON description of its argument: under
// `key`, the id it names, or an object of the id and `value` when it has one.
struct Described {
  std::string_view key{};
  std::string_view id{};
  std::optional<std::string_view> value{};
};

// The view as a list, one Held per argument: what `to_argv`, completion
// and the long way of the parse fill in.
class Snapshot {
 public:
  Snapshot(const ArgList& args, std::span<const Held> held) : args_(&args), held_(held) {}
  [[nodiscard]] const ArgList& args() const { return *args_; }
  [[nodiscard]] Origin origin(std::size_t i) const { return held_[i].origin; }
  [[nodiscard]] bool holds(std::size_t i) const { return held_[i].holds; }
  [[nodiscard]] std::optional<std::string_view> word(std::size_t i) const { return held_[i].word; }
  [[nodiscard]] int other(std::size_t /*i*/, ArgMasks::Rule /*link*/, std::string_view id) const {
    return position_of(*args_, id);
  }

 private:
  const ArgList* args_;
  std::span<const Held> held_;
};

// A mistake a rule finds in a grammar: the parts of its sentence, after
// the command and the argument are named. Empty: none.
struct Mistake {
  std::string_view text{};
  std::string_view named{};  // an id the sentence quotes, then `rest`
  std::string_view rest{};
  [[nodiscard]] constexpr bool ok() const { return text.empty(); }
};

// A rule broken at the end of a command: the failure's kind, message and
// the argument it names.
struct Breach {
  ErrorKind kind{};
  std::string message;
  std::string_view arg;
};

// Why `to_argv` refuses a record: the argument the refusal names, and why
// ("is set together with 'all'").
struct Refusal {
  const Arg* arg = nullptr;
  ErrorKind kind{};
  std::string why;
};

}  // namespace detail::rules
}  // namespace cmdline

#endif  // CMDLINE_RULES_VIEW_HPP
