// A parse with what a configuration file says.
#include "cmdline/detail/reader.hpp"

namespace cmdline {

using detail::reading::read_all;

std::variant<MatchSet, Error> parse(const Command& root, std::span<const std::string> args,
                                    const Environment& environment,
                                    const Configuration& configuration) {
  if (configuration.empty()) return read_all<false>(root, args, &environment);
  return read_all<true>(root, args, &environment, &configuration);
}

}  // namespace cmdline
