// What every block of the quorl grammar is written in.
#pragma once

#include <string_view>

#include "cmdline/definition.hpp"

namespace quorl::grammar {

using cmdline::Arg;
using cmdline::Command;
using cmdline::flag;
using cmdline::option;
using cmdline::positional;
using cmdline::trailing;
inline constexpr auto u64 = cmdline::ValueType::u64;
inline constexpr auto u32 = cmdline::ValueType::u32;
inline constexpr auto path = cmdline::ValueType::path;

}  // namespace quorl::grammar
