#pragma once

#include <string_view>

namespace lanrover::setmenu {

// The contact address of the banner and the title screen: the build setting LANROVER_CONTACT.
inline constexpr std::string_view kContactAddress = LANROVER_CONTACT;

}  // namespace lanrover::setmenu
