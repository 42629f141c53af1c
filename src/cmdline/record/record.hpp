// Records: the typed values a command line becomes, and everything written
// once against them: their conversion from a parse, the checks that they
// match their commands, their canonical command line and their diagnostic
// form.
//
// A record is a plain aggregate; the grammar binds each argument to the
// member it fills (declare.hpp):
//
//   struct Send {
//     std::string target;
//     std::optional<std::string> from;
//     bool deferred = false;
//   };
//   inline constexpr cmdline::CommandOf send{
//       cmdline::record<Send>, {.name = "send", .about = "Send a message"},
//       cmdline::positional("target", "TARGET", &Send::target).make_required(),
//       cmdline::positional("from", "FROM", &Send::from),
//       cmdline::flag("deferred", "--deferred", &Send::deferred)};
//
// A member's type gives its shape, and each shape is one specialisation of
// `field_shape` (shapes.hpp):
//   bool                      a flag: true when given
//   T                         a value that is always there: required, or defaulted;
//                             or how often a counting flag was given
//   std::optional<T>          a value that may be absent
//   std::vector<T>            a repeated option, an option of several values, a trailing list
//   std::variant<R...>        the chosen subcommand's record
//   std::optional<variant>    the same, absent when none was chosen
// where T is any type with `value_traits` (values.hpp).
//
// Every walk over a record (conversion, `to_argv`, the diagnostic form,
// JSON) goes through `each_item`, once per grammar. A grammar declared
// at compile time is checked (`check_grammar`) wherever it is parsed or a
// record is made from it: a mistake is a compile error whose first line
// names the command and the argument.
//
// Each concept has a file of its own, all included here: the walk
// (walk.hpp), the shapes (shapes.hpp), the checks (checks.hpp), conversion
// and the parse into records (conversion.hpp), the canonical command line
// (to_argv.hpp) and the diagnostic form (diagnostic.hpp).
#pragma once

#include "checks.hpp"
#include "conversion.hpp"
#include "diagnostic.hpp"
#include "shapes.hpp"
#include "to_argv.hpp"
#include "walk.hpp"
