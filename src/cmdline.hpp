// The command-line engine, all of it: declare a grammar, parse a command
// line against it, read what it got into records, show help, failures and
// completions. Installed as <quorl/cmdline.hpp>.
#pragma once

#include "cmdline/complete/complete.hpp"
#include "cmdline/define/declare.hpp"
#include "cmdline/define/definition.hpp"
#include "cmdline/define/validate.hpp"
#include "cmdline/define/values.hpp"
#include "cmdline/fail/error.hpp"
#include "cmdline/output/doc.hpp"
#include "cmdline/output/help.hpp"
#include "cmdline/output/text.hpp"
#include "cmdline/read/configuration.hpp"
#include "cmdline/read/matches.hpp"
#include "cmdline/read/parser.hpp"
#include "cmdline/read/regular_file.hpp"
#include "cmdline/read/response_file.hpp"
#include "cmdline/record/external.hpp"
#include "cmdline/record/record.hpp"
