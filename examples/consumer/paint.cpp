// A grammar of this program's own on the installed engine alone, reading a
// value type it defines itself (rgb.hpp):
//   paint [--background <COLOUR>] <COLOUR>
// prints the record; failures go to standard error with exit status 2.
#include <cstdio>
#include <optional>
#include <quorl/cmdline.hpp>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "rgb.hpp"

namespace {

constexpr auto paint_args = cmdline::arguments({
    cmdline::positional("colour", "COLOUR", cmdline::type<Rgb>).make_required(),
    cmdline::option("background", "--background", "COLOUR", cmdline::type<Rgb>)
        .with_help("Paint this behind it"),
});
constexpr cmdline::Command paint{
    .name = "paint", .about = "Paint in one colour", .args = paint_args};

struct Paint {
  static constexpr std::string_view variant_name = "Paint", command_name = "paint";
  Rgb colour;
  std::optional<Rgb> background;
  static constexpr auto fields() {
    return std::tuple{cmdline::field("colour", &Paint::colour),
                      cmdline::field("background", &Paint::background)};
  }
};

static_assert(cmdline::no_mistake<cmdline::validate(paint)>());
static_assert(cmdline::no_mistake<cmdline::check_record<Paint>(paint)>());

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  auto parsed = cmdline::parse(paint, args);
  if (const auto* error = std::get_if<cmdline::Error>(&parsed)) {
    const bool asked = cmdline::is_informational(error->kind);
    std::fprintf(asked ? stdout : stderr, "%s\n", cmdline::display(*error).c_str());
    return cmdline::exit_status(error->kind);
  }
  Paint record;
  (void)cmdline::fill_from(record, std::get<cmdline::MatchSet>(parsed).view(), paint);
  std::puts(cmdline::diagnostic_form(record).c_str());
  return 0;
}
