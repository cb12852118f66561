/*
 * Checks what TerminalControls::Load reads against a second reading through the terminfo library.
 * The first test gathers the names of the installed descriptions, loads each one, and asks
 * terminfo for the same capabilities by name inside the callback of detail::WithTerminfo, since
 * those look-ups answer for whichever entry is current. The second compiles a small description
 * with tic and loads it through TERMINFO, to pin how large numbers are cut.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/terminal/TerminalControls.h"
#include "platform/terminal/detail/Terminfo.h"
#include "support/SavedEnvironment.h"
#include "support/TempDrives.h"

namespace lanrover::terminal {
namespace {

namespace fs = std::filesystem;

// Every terminal description this machine has, by name.
std::set<std::string> InstalledTerminals() {
  std::set<std::string> names;
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    std::error_code error;
    // Given an error code, the iterator turns a directory that is missing into an empty walk
    // instead of an exception.
    for (const auto& entry : fs::recursive_directory_iterator(dir, error)) {
      // Entries lie in subdirectories, so the file name alone is the terminal's name; the set
      // folds a name found in two directories.
      if (entry.is_regular_file(error)) names.insert(entry.path().filename().string());
    }
  }
  return names;
}

// A string capability as terminfo gives it by its name, its padding taken out.
std::string ByName(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  // terminfo answers null for an absent string and -1 for a name that is no string capability;
  // both become the empty string.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  // A value such as \E[2J$<50> is compared as \E[2J.
  return std::regex_replace(value, std::regex(R"(\$<[^>]*>)"), "");
}

bool FlagByName(const char* name) {
  return tigetflag(const_cast<char*>(name)) > 0;
}

// A number as terminfo gives it by its name, cut as term.h's table holds it.
int NumberByName(const char* name) {
  // An absent number comes back negative and so counts as 0, while 65536 becomes 32767.
  return std::clamp(tigetnum(const_cast<char*>(name)), 0, 32767);
}

// What Load reads from the entry's tables is what a look-up of each capability by its name gives,
// in every description installed.
TEST(TerminalControls, EveryEntryIsReadAsItsCapabilitiesByName) {
  const std::set<std::string> terminals = InstalledTerminals();
  // Stops here if the names were not found, as a loop over an empty set would pass without
  // comparing anything.
  ASSERT_TRUE(terminals.count("xterm-256color") == 1 && terminals.count("vt100") == 1)
      << "the test needs the common terminal descriptions (ncurses-base)";
  for (const std::string& term : terminals) {
    const TerminalControls loaded = TerminalControls::Load(term);
    const bool compared = detail::WithTerminfo(term, -1, [&] {
      EXPECT_TRUE(loaded.known) << term;
      const std::vector<std::pair<const char*, const std::string*>> strings = {
          {"cup", &loaded.cursorAddress},
          {"smcup", &loaded.enterScreen},
          {"rmcup", &loaded.exitScreen},
          {"enacs", &loaded.enableLineDrawing},
          {"smacs", &loaded.enterLineDrawing},
          {"rmacs", &loaded.exitLineDrawing},
          {"sgr0", &loaded.normal},
          {"op", &loaded.originalColors},
          {"setaf", &loaded.foreground},
          {"setab", &loaded.background},
          {"bold", &loaded.bold},
          {"smul", &loaded.underline},
          {"rev", &loaded.reverse},
          {"blink", &loaded.blink},
          {"civis", &loaded.hideCursor},
          {"cnorm", &loaded.showCursor},
          {"clear", &loaded.clearScreen},
          {"el", &loaded.clearToLineEnd},
          {"ech", &loaded.eraseChars},
          {"cuf", &loaded.cursorRight},
          {"kmous", &loaded.mouseKey},
      };
      for (const auto& [name, value] : strings)
        EXPECT_EQ(*value, ByName(name)) << term << " " << name;
      EXPECT_EQ(loaded.autoMargins, FlagByName("am")) << term;
      EXPECT_EQ(loaded.lateWrap, FlagByName("xenl")) << term;
      EXPECT_EQ(loaded.eraseInColor, FlagByName("bce")) << term;
      EXPECT_EQ(loaded.colors, NumberByName("colors")) << term;
      EXPECT_EQ(loaded.pairs, NumberByName("pairs")) << term;
      // Letters that acsc does not name stay 0.
      std::array<char, 128> lineDrawing{};
      const std::string pairs = ByName("acsc");
      // acsc is a run of pairs, a line-drawing letter and then the character the terminal draws it
      // with; the bound leaves out an odd last character.
      for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        // Unsigned, so that a byte above 127 fails the size check rather than becoming a negative
        // index.
        const auto letter = static_cast<unsigned char>(pairs[i]);
        if (letter < lineDrawing.size()) lineDrawing[letter] = pairs[i + 1];
      }
      EXPECT_EQ(loaded.lineDrawing, lineDrawing) << term;
      return true;
    });
    EXPECT_TRUE(compared || !loaded.known) << term;
  }
}

// A direct-colour description's millions of colours are cut to what 16 bits hold: still more
// than every bound the screen asks for.
TEST(TerminalControls, ColoursBeyondSixteenBitsAreCut) {
  testsupport::TempDir dir;
  const fs::path source = dir.Path() / "direct.src";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before tic reads it.
  std::ofstream(source) << "lrdirect|test terminal of direct colour,\n"
                           "\tcolors#0x1000000, pairs#0x10000, cup=\\E[%i%p1%d;%p2%dH,\n"
                           "\tsetaf=\\E[38;5;%p1%dm, setab=\\E[48;5;%p1%dm,\n";
  const std::string compile =
      "tic -x -o '" + (dir.Path() / "info").string() + "' '" + source.string() + "' 2>/dev/null";
  if (std::system(compile.c_str()) != 0) GTEST_SKIP() << "tic is not installed";
  // Must come before setenv, to record the value TERMINFO had.
  testsupport::SavedEnvironment saved({"TERMINFO"});
  setenv("TERMINFO", (dir.Path() / "info").c_str(), 1);
  const TerminalControls loaded = TerminalControls::Load("lrdirect");
  ASSERT_TRUE(loaded.known);
  EXPECT_EQ(loaded.colors, 32767);
  EXPECT_EQ(loaded.pairs, 32767);
  // tic has turned \E into the escape byte, but the parameter codes stay unexpanded.
  EXPECT_EQ(loaded.cursorAddress, "\x1B[%i%p1%d;%p2%dH");
}

}  // namespace
}  // namespace lanrover::terminal
