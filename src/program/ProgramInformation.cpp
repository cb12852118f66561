#include "program/ProgramInformation.h"

#include "platform/crt/MinScreen.h"
#include "program/Program.h"

namespace lanrover::program {

std::string BannerText(std::string_view contact) {
  std::string text = "Lanrover - ";
  text += ProgramNameStr;
  text += " - By: Ashgrove\n";
  // Eleven blanks match the length of "Lanrover - ", so this line starts under the program name.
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

std::string HelpText() {
  const std::string least =
      std::to_string(crt::kMinScreenSize.cols) + " x " + std::to_string(crt::kMinScreenSize.rows);
  return "Usage: lanrover [options] [Execute Set]\n"
         "Lists the set files (*.SET) of the set directory on a full-screen menu and runs the\n"
         "set picked, or the set named (WORD and WORD.TXT both run WORD.SET).\n"
         "\n"
         "  /D(dir)    set directory, a DOS path (/DC:\\APPS\\SETS)\n"
         "  /Q         quick mode: no title-screen wait, no progress notices\n"
         "  /S         no title screen\n"
         "  /W         show the mapped drive letter and wait before the program runs\n"
         "  /E         end with exit code 10 after the connection, before the program\n"
         "  /X         end after the set has run\n"
         "  /C, /M     force the colour or the monochrome attributes\n"
         "  /P         wait for a key after the program ends\n"
         "  /@         show the set's values before it runs (passwords masked)\n"
         "  /?         the short usage text, exit code 9\n"
         "  --help     this text\n"
         "  --version  the version\n"
         "Switches start with / or -, in either letter case; each letter needs its own (/Q/X).\n"
         "The setting LANROVER holds default switches, read before the command line's.\n"
         "\n"
         "Exit codes: 0 normal end (with /X: the set's program ran); 2 no terminal, one\n"
         "smaller than " +
         least +
         ", or a LANROVER_DRIVES value that cannot be read; 4 with /X:\n"
         "the set could not be run; 9 after /?; 10 after /E. A fatal error ends with 1 (no\n"
         "wait window), 255 (a fault of the launcher) or its DOS error code: 3, 8, 15, 21.\n"
         "See lanrover(1).\n";
}

}  // namespace lanrover::program
