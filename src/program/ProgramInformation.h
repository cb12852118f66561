#pragma once

#include <string>
#include <string_view>

namespace lanrover::program {

// The two banner lines and the empty line after them, each ended by "\n".
std::string BannerText(std::string_view contact);
// The usage text of /?, each line ended by "\n".
std::string UsageText();
// The fuller usage text of --help: every switch and exit code, each line ended by "\n".
std::string HelpText();

}  // namespace lanrover::program
