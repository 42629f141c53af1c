// What every block of the quorl grammar is written in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "cmdline/define/definition.hpp"

namespace quorl::grammar {

using cmdline::Arg;
using cmdline::Command;
using cmdline::flag;
using cmdline::option;
using cmdline::positional;
using cmdline::trailing;
inline constexpr auto u64 = cmdline::type<std::uint64_t>;
inline constexpr auto u32 = cmdline::type<std::uint32_t>;
inline constexpr auto path = cmdline::type<std::filesystem::path>;

}  // namespace quorl::grammar
