// The program whose command line this is: its name, version and the date
// that version was released.
#pragma once

#include <string_view>

namespace quorl {

inline constexpr std::string_view program = "quorl";
inline constexpr std::string_view version = "1.11.17";
inline constexpr std::string_view release_date = "2026-12-14";  // of this version

}  // namespace quorl
