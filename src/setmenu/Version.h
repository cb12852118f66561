#pragma once

#include <string_view>

namespace lanrover::setmenu {

// The version shown on the screens and in the banner: the build's project version.
inline constexpr std::string_view RevLevel = LANROVER_VERSION;

}  // namespace lanrover::setmenu
