// A grammar of this program's own on the installed engine alone, reading a
// value type it defines itself (rgb.hpp):
//   paint [--background <COLOUR>] <COLOUR>
// prints the record; failures go to standard error with exit status 2.
#include <cstdio>
#include <optional>
#include <quorl/cmdline.hpp>
#include <string>
#include <variant>
#include <vector>

#include "rgb.hpp"

namespace {

struct Paint {
  Rgb colour;
  std::optional<Rgb> background;
};

constexpr cmdline::CommandOf paint{
    cmdline::record<Paint>,
    {.name = "paint", .about = "Paint in one colour"},
    cmdline::positional<&Paint::colour>().make_required(),
    cmdline::option<&Paint::background>().with_value_name("COLOUR").with_help(
        "Paint this behind it"),
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  const auto parsed = cmdline::parse_record<paint>(args);
  if (const auto* error = std::get_if<cmdline::Error>(&parsed)) {
    const bool asked = cmdline::is_informational(error->kind);
    std::fprintf(asked ? stdout : stderr, "%s\n", cmdline::display(*error).c_str());
    return cmdline::exit_status(error->kind);
  }
  std::puts(cmdline::diagnostic_form<paint>(std::get<Paint>(parsed)).c_str());
  return 0;
}
