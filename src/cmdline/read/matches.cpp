#include "cmdline/read/matches.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace cmdline {

void definition_mismatch(std::string_view id, std::string_view access, std::string_view defined) {
  std::fprintf(stderr,
               "Mismatch between definition and access of `%.*s`. Could not read it as %.*s, "
               "it is defined as %.*s\n",
               static_cast<int>(id.size()), id.data(), static_cast<int>(access.size()),
               access.data(), static_cast<int>(defined.size()), defined.data());
  std::abort();
}

std::string held_type_name(std::string_view name, bool list) {
  if (!list) return std::string(name);
  if (name == value_traits<std::string>::name) return std::string(list_type_name);
  return "a list, each value " + std::string(name);
}

MatchSet::MatchSet(const Command& root, std::span<const std::string> words) { start(root, words); }

MatchSet::MatchSet(MatchSet&& other) noexcept { *this = std::move(other); }

MatchSet& MatchSet::operator=(MatchSet&& other) noexcept {
  if (this == &other) return *this;
  words_ = other.words_;
  level_ = other.level_;
  count_ = other.count_;
  used_ = other.used_;
  repeat_count_ = other.repeat_count_;
  std::copy_n(other.repeat_room_.begin(), std::min<std::size_t>(repeat_count_, inline_repeats),
              repeat_room_.begin());
  spill_ = std::move(other.spill_);
  more_ = std::move(other.more_);
  if (!spill_) {
    std::copy_n(other.levels_.begin(), count_, levels_.begin());
    std::copy_n(other.values_.begin(), used_, values_.begin());
  }
  repoint();
  other.repoint();
  return *this;
}

std::size_t MatchSet::add_spilled_level(const Command& command) {
  // Wider or deeper than the inline room: everything lives on the heap.
  if (!spill_) {
    spill_ = std::make_unique<Spill>();
    spill_->levels.assign(levels_.begin(), levels_.begin() + count_);
    spill_->values.assign(values_.begin(), values_.begin() + used_);
  }
  const std::size_t count = command.args.size();
  spill_->levels.push_back(
      Level{.command = &command, .given = 0, .first = used_, .chosen = none, .any_given = false});
  spill_->values.resize(used_ + count);  // value-initialised: absent
  repoint();
  used_ = static_cast<std::uint16_t>(used_ + count);
  return count_++;
}

std::span<const Arg> MatchSet::args() const {
  if (level_ >= count_) return {};
  return own().command->args;
}

std::optional<std::string_view> MatchSet::subcommand_name() const {
  if (level_ >= count_ || own().chosen == none) return std::nullopt;
  if (own().chosen == external) return std::string_view(words_[more_->external_word]);
  return own().command->subcommands[own().chosen].name;
}

MatchSet MatchSet::copy_from(std::uint8_t level) const {
  MatchSet copy;
  copy.words_ = words_;
  copy.level_ = level;
  copy.count_ = count_;
  copy.used_ = used_;
  copy.repeat_count_ = repeat_count_;
  copy.repeat_room_ = repeat_room_;
  if (more_) copy.more_ = std::make_unique<More>(*more_);
  if (spill_) {
    copy.spill_ = std::make_unique<Spill>(*spill_);
  } else {
    std::copy_n(levels_.begin(), count_, copy.levels_.begin());
    std::copy_n(values_.begin(), used_, copy.values_.begin());
  }
  copy.repoint();
  return copy;
}

MatchSet MatchSet::read_as(const Command& to) const { return view().read_as(to); }

MatchSet MatchView::read_as(const Command& to) const {
  MatchSet out;
  out.start(to, set_->words_);
  if (!valid()) return out;
  const MatchSet& set = *set_;
  // Values from the environment and the file keep their places.
  if (set.more_) {
    out.more().environment = set.more_->environment;
    out.more().external_word = set.more_->external_word;
  }
  const Command* into = &to;
  for (std::size_t at = at_; at < set.count_; ++at) {
    const MatchSet::Level& level = set.levels()[at];
    const ArgList& from = level.command->args;
    const std::size_t mine = out.count_ - 1U;
    for (std::size_t i = 0; i < into->args.size(); ++i) {
      const Arg& arg = into->args[i];
      const auto found = std::ranges::find(from, arg.id, &Arg::id);
      if (found == from.end()) continue;
      if (found->type->reads_into != arg.type->reads_into || found->is_list() != arg.is_list()) {
        definition_mismatch(arg.id, held_type_name(arg.type->name, arg.is_list()),
                            held_type_name(found->type->name, found->is_list()));
      }
      const auto j = static_cast<std::size_t>(found - from.begin());
      const auto moved = [&](MatchSet::Value value) {
        // A flag's value is the parity of its source; any other value's
        // default (or implicit value) is this tree's word, kept as such.
        using enum MatchSet::Source;
        const bool word_of_the_tree = value.source == defaulted || value.source == on ||
                                      value.source == implicit || value.source == negated ||
                                      value.source == conditional_default;
        if (found->kind != ArgKind::flag && word_of_the_tree) {
          return out.add_environment(set.word_of(*found, value));
        }
        return value;
      };
      out.value(mine, i) = moved(set.values()[level.first + j]);
      for (std::uint32_t r = 0; r < set.repeat_count_; ++r) {
        const MatchSet::Repeat& repeat = r < MatchSet::inline_repeats
                                             ? set.repeat_room_[r]
                                             : set.more_->repeats[r - MatchSet::inline_repeats];
        if (repeat.level == at && repeat.index == j) out.add_repeat(mine, i, moved(repeat.value));
      }
    }
    out.note(mine, 0, level.any_given);
    if (level.chosen == MatchSet::none) break;
    if (level.chosen == MatchSet::external) {
      out.levels()[mine].chosen = MatchSet::external;
      break;
    }
    const std::string_view name = level.command->subcommands[level.chosen].name;
    const auto* const sub = std::ranges::find(into->subcommands, name, &Command::name);
    if (sub == into->subcommands.end()) {
      out.levels()[mine].chosen = MatchSet::unknown;
      out.more().unknown_name = name;
      break;
    }
    const auto position = static_cast<std::uint16_t>(sub - into->subcommands.begin());
    into = &*sub;
    out.push(*into, position);
  }
  return out;
}

std::optional<Subcommand> MatchSet::take_subcommand() {
  const auto name = subcommand_name();
  if (!name) return std::nullopt;
  std::optional<Subcommand> taken(std::in_place, Subcommand{*name, copy_from(level_ + 1U)});
  drop_subcommand();
  return taken;
}

int MatchSet::position_of(std::string_view id) const {
  if (level_ >= count_) return -1;
  const auto list = own().command->args;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

MatchSet::Source MatchSet::source(std::string_view id) const {
  const int position = position_of(id);
  if (position < 0) return Source::absent;
  return values()[own().first + static_cast<std::size_t>(position)].source;
}

bool MatchSet::contains(std::string_view id) const { return source(id) != Source::absent; }

int MatchSet::checked(std::string_view id, const void* type, bool list,
                      std::string_view access) const {
  const int position = position_of(id);
  if (position < 0) return -1;
  const Arg& arg = own().command->args[static_cast<std::size_t>(position)];
  const bool is_list = arg.is_list();
  if (arg.type->reads_into != type || is_list != list) {
    definition_mismatch(id, access, held_type_name(arg.type->name, is_list));
  }
  const Value& value = values()[own().first + static_cast<std::size_t>(position)];
  return value.source == Source::absent ? -1 : position;
}

std::string_view MatchSet::other_word(const Arg& arg, const Value& value) const {
  switch (value.source) {
    case Source::environment:
    case Source::file:
    case Source::file_on:
      return more_->environment[value.word];
    case Source::implicit:
      return arg.implicit_value;
    case Source::defaulted:
    case Source::on:
      return arg.default_value;
    case Source::negated:
      return "false";
    case Source::conditional_default:
      return arg.default_if_value;
    case Source::counted:
      return "true";  // given, as a flag set is: the count is `word`
    case Source::absent:
    case Source::given:
      break;
  }
  const std::string& word = words_[value.word];
  return {word.data() + value.offset, word.size() - value.offset};
}

std::vector<std::string_view> MatchView::values(std::size_t index) const {
  std::vector<std::string_view> out;
  each_value(index, [&out](std::string_view word) { out.push_back(word); });
  return out;
}

std::size_t MatchView::value_count(std::size_t index) const {
  std::size_t count = 0;
  each_value(index, [&count](std::string_view /*word*/) { ++count; });
  return count;
}

std::vector<std::string> MatchSet::warnings() const {
  std::vector<std::string> out;
  if (!more_) return out;
  for (const Warning& warning : more_->warnings) {
    std::string& line = out.emplace_back(1, '\'');
    line.append(warning.arg->deprecated);
    line.append("' is deprecated; use '");
    line.append(warning.arg->long_name);
    line.push_back('\'');
  }
  return out;
}

std::optional<std::vector<std::string>> MatchSet::get_many(std::string_view id) const {
  const int position = checked(id, &detail::type_identity<std::string>, true, list_type_name);
  if (position < 0) return std::nullopt;
  return view().get<std::vector<std::string>>(static_cast<std::size_t>(position));
}

std::string_view origin_name(Origin origin) {
  switch (origin) {
    case Origin::command_line:
      return "command line";
    case Origin::environment:
      return "environment";
    case Origin::config:
      return "config";
    case Origin::default_value:
      break;
  }
  return "default";
}

std::vector<ValueSource> value_sources(const MatchSet& matches) {
  std::vector<ValueSource> out;
  MatchView view = matches.view();
  for (std::size_t level = 0; view.valid(); ++level) {
    const auto& args = view.command().args;
    for (std::size_t i = 0; i < args.size(); ++i) {
      using Source = MatchSet::Source;
      Origin origin = Origin::command_line;
      switch (view.source(i)) {
        case Source::absent:
          continue;
        case Source::defaulted:
          // A flag not given has no value, nor a count never given.
          if (args[i].kind == ArgKind::flag) continue;
          origin = Origin::default_value;
          break;
        case Source::on:
        case Source::conditional_default:
          origin = Origin::default_value;
          break;
        case Source::environment:
          origin = Origin::environment;
          break;
        case Source::file:
        case Source::file_on:
          origin = Origin::config;
          break;
        case Source::given:
        case Source::negated:
        case Source::implicit:
        case Source::counted:
          break;
      }
      out.push_back(ValueSource{.arg = &args[i], .level = level, .origin = origin});
    }
    const std::uint16_t chosen = view.chosen();
    if (chosen == MatchSet::none || chosen == MatchSet::external) break;
    view = view.child();
  }
  return out;
}

}  // namespace cmdline
