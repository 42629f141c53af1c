// What every block of the quorl grammar is written in.
#pragma once

#include "cmdline/define/declare.hpp"
#include "cmdline/define/definition.hpp"
#include "quorl/records.hpp"

namespace quorl::grammar {

using cmdline::Command;
using cmdline::CommandOf;
using cmdline::flag;
using cmdline::option;
using cmdline::positional;
using cmdline::record;
using cmdline::trailing;

}  // namespace quorl::grammar
