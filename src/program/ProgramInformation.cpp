#include "program/ProgramInformation.h"

#include "program/Program.h"

namespace lanrover::program {

std::string BannerText(std::string_view contact) {
  std::string text = "Lanrover - ";
  text += ProgramNameStr;
  text += " - By: Ashgrove\n";
  text += std::string(11, ' ') + "Internet: ";
  text += contact;
  text += "\n\n";
  return text;
}

std::string UsageText() {
  std::string text(ProgramNameStr);
  text += " - Version: ";
  text += RevLevel;
  text +=
      "\n"
      "By: Ashgrove\n"
      "Usage:\n"
      "   Lanrover [options] [Execute Set]\n"
      "        /D(filename) - Set Directory Location\n"
      "        /Q           - Quick Execute\n"
      "        /S           - Suppress Program Title Display\n"
      "        /W           - Wait with New Drive Letter\n"
      "        /E           - Exit after Connection\n"
      "        /X           - Exit after Execution\n"
      "        /C           - Force Color\n"
      "        /M           - Force Mono\n"
      "\n";
  return text;
}

}  // namespace lanrover::program
