#include "program/ProgramBody.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "buildinfo/BuildInfo.h"
#include "config/IniTools.h"
#include "platform/crt/Keys.h"
#include "platform/dos/DosFiles.h"
#include "program/CommandLine.h"
#include "program/ProgramInformation.h"
#include "runner/SwapUnit.h"
#include "setmenu/SetOptions.h"
#include "support/SnapshotConsole.h"
#include "support/TestWorld.h"

namespace lanrover::program {
namespace {

namespace fs = std::filesystem;
using testsupport::SnapshotConsole;

// A snapshot console that can act once, the first time the program waits for input.
class ScriptedConsole : public SnapshotConsole {
 public:
  using SnapshotConsole::SnapshotConsole;
  std::optional<crt::InputEvent> NextEvent(std::chrono::milliseconds wait) override {
    if (onFirstWait) std::exchange(onFirstWait, nullptr)();
    return SnapshotConsole::NextEvent(wait);
  }
  void Present(const std::vector<crt::Cell>& cells, crt::ScreenSize size,
               crt::CursorState cursor) override {
    SnapshotConsole::Present(cells, size, cursor);
    if (onFirstPresent) std::exchange(onFirstPresent, nullptr)();
  }
  std::function<void()> onFirstWait;
  std::function<void()> onFirstPresent;
};

// The launcher on a headless 80 x 25 screen: the program file C:\LANROVER, so the program's
// directory is C:\, started while C:\WORK is current. The world's exec service records the
// launches: no child runs on the headless screen. Each run builds its units from its command
// line, as the host does.
struct ProgramWorld : testsupport::BasicTestWorld<ScriptedConsole> {
  explicit ProgramWorld(bool color = true)
      : BasicTestWorld(Options(color)), workDir(drives.C().Path() / "WORK") {
    drives.MakeFile("LANROVER", "");
    drives.MakeFile("SHELL", "");
  }
  static testsupport::TestWorldOptions Options(bool color) {
    testsupport::TestWorldOptions options;
    options.color = color;
    options.drives.startDir = "WORK";
    options.drives.programFile = "LANROVER";
    options.drives.environment = {{"COMSPEC", "C:\\SHELL"}};
    return options;
  }

  int Run(const std::vector<std::string>& args) {
    units.emplace(platform, ReadCmdLine(args));
    return Lanrover(*units);
  }

  void MakeSet(const std::string& relative, const std::string& name) {
    drives.MakeFile(relative, "[SETUP]\nNAME=" + name + "\n");
  }

  // True when some image shown while the program waited for input held the text.
  bool Showed(const std::string& text) const {
    for (const auto& image : console.images) {
      for (int row = 1; row <= image.size.rows; ++row) {
        if (image.Text(row, 1, image.size.cols).find(text) != std::string::npos) return true;
      }
    }
    return false;
  }
  bool ScreenBlank() const {
    for (int row = 1; row <= crt.ScreenHeight(); ++row) {
      if (Row(row) != std::string(80, ' ')) return false;
    }
    return true;
  }

  // The start directory, C:\\WORK.
  fs::path workDir;
  std::optional<ProgramUnits> units;
  const std::vector<testsupport::ExecCall>& launches = exec.calls;
};

constexpr const char* kMainTitle = "L A N R O V E R - " LANROVER_VERSION;

TEST(ProgramBody, EscOnTheMenuEndsWithZeroAfterTheShutDown) {
  ProgramWorld world;
  world.MakeSet("ALPHA.SET", "Alpha");
  world.MakeSet("BETA.SET", "Beta");
  world.console.PushKey(crt::kKeyEsc);

  EXPECT_EQ(world.Run({}), 0);
  EXPECT_EQ(world.console.ConsoleOutput(), BannerText(buildinfo::kContactAddress));
  EXPECT_TRUE(world.Showed(kMainTitle));
  EXPECT_TRUE(world.Showed(" ALPHA"));
  EXPECT_TRUE(world.Showed(" BETA"));
  EXPECT_EQ(world.console.ScriptLeft(), 0u);
  // UnInitSystem went back to the start directory; ResetScreen cleared the screen.
  EXPECT_EQ(world.drives.Dos().CurrentDirectory(), "C:\\WORK");
  EXPECT_TRUE(world.ScreenBlank());
}

// The main screen needs nothing of the set list: it is on the terminal before the set files are
// read. A set file changed as the first frame goes out is listed as it is then.
TEST(ProgramBody, TheMainScreenIsDrawnBeforeTheSetFilesAreRead) {
  ProgramWorld world;
  world.MakeSet("ALPHA.SET", "Alpha");
  bool mainScreenFirst = false;
  world.console.onFirstPresent = [&] {
    mainScreenFirst = world.Row(25).find("[ENTER] = Run / [ESC] = Exit") != std::string::npos;
    world.MakeSet("ALPHA.SET", "Read After");
  };
  world.console.PushKey(crt::kKeyEsc);
  EXPECT_EQ(world.Run({}), 0);
  EXPECT_TRUE(mainScreenFirst);
  EXPECT_TRUE(world.Showed(" READ AFTER"));
  EXPECT_FALSE(world.Showed(" ALPHA"));
}

TEST(ProgramBody, SetDirectoryChoice) {
  struct Case {
    const char* name;
    std::vector<std::string> sets;  // files made on C:
    std::vector<std::string> args;
    bool menu;  // else "No SETUP files found!!"
  };
  const std::vector<Case> cases = {
      {"program directory", {"ALPHA.SET"}, {}, true},
      {"fallback subdirectory", {"LANROVER.SET/ALPHA.SET"}, {}, true},
      {"nothing anywhere", {}, {}, false},
      {"a directory named like a set is no set file", {"OLD.SET/X"}, {}, false},
      {"/D", {"APPS/SETS/ALPHA.SET"}, {"/DC:\\APPS\\SETS"}, true},
      {"/D without sets falls back", {"APPS/X", "LANROVER.SET/ALPHA.SET"}, {"/DC:\\APPS"}, true},
      {"/D without sets and no fallback", {"APPS/X", "ALPHA.SET"}, {"/DC:\\APPS"}, false},
      // An empty set directory is the current one: after start-up, the program's directory.
      {"/D alone", {"ALPHA.SET"}, {"/D"}, true},
      {"/DC:", {"ALPHA.SET"}, {"/DC:"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramWorld world;
    for (const auto& set : c.sets) world.MakeSet(set, "Alpha");
    world.console.PushKey(c.menu ? crt::kKeyEsc : crt::kKeyEnter);
    EXPECT_EQ(world.Run(c.args), 0);
    EXPECT_EQ(world.Showed(" ALPHA"), c.menu);
    EXPECT_EQ(world.Showed("No SETUP files found!!"), !c.menu);
    EXPECT_EQ(world.console.ScriptLeft(), 0u);
  }
}

// A named set that does not exist is reported, then the menu comes. With /X the launcher ends
// after the report instead, with the code that says the set was not run: a script must not
// wait in a menu.
TEST(ProgramBody, NamedMissingSetShowsTheErrorThenTheMenuOrEndsWithX) {
  struct Case {
    std::vector<std::string> args;
    bool menu;
    int code;
  };
  const Case cases[] = {
      {{"WORD"}, true, 0},
      {{"/X", "WORD.TXT"}, false, setmenu::kSetNotRunCode},
      {{"-x", "WORD", "EXCEL"}, false, setmenu::kSetNotRunCode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    ProgramWorld world;
    world.MakeSet("ALPHA.SET", "Alpha");
    world.console.PushKey(crt::kKeyEnter);
    if (c.menu) world.console.PushKey(crt::kKeyEsc);
    EXPECT_EQ(world.Run(c.args), c.code);
    EXPECT_TRUE(world.Showed("Error executing WORD.SET"));
    EXPECT_EQ(world.Showed(kMainTitle), c.menu);
    EXPECT_EQ(world.console.ScriptLeft(), 0u);
    // The shut-down ran: back in the start directory, the screen cleared.
    EXPECT_EQ(world.drives.Dos().CurrentDirectory(), "C:\\WORK");
    EXPECT_TRUE(world.ScreenBlank());
  }
}

// With /X the exit code tells a script whether the set's program was run: 0 when it was
// (whatever it returned), 4 for every way it could not be, each after its own popups and
// without the menu (a menu would wait for keys the script does not give).
TEST(ProgramBody, ExitAfterRunTellsWhetherTheSetRan) {
  struct Case {
    const char* what;
    std::string set;                 // WORD.SET; empty: no such file
    std::string typed;               // typed first,
    std::vector<crt::KeyWord> keys;  // then these: every key the run reads
    int launchCode;
    std::vector<std::string> shown;
    int code;
  };
  const crt::KeyWord enter = crt::kKeyEnter;
  const int kNotRun = setmenu::kSetNotRunCode;
  const Case cases[] = {
      {"run", "[SETUP]\nPROGRAM=C:\\SHELL\n", "", {}, 0, {}, 0},
      {"run, interpreter", "[SETUP]\n", "", {}, 0, {}, 0},
      {"password given", "[SETUP]\nPROGPASS=DEMO\n", "demo", {enter}, 0, {}, 0},
      {"no such set", "", "", {enter}, 0, {"Error executing WORD.SET"}, kNotRun},
      {"not a set", "[SETPU]\nNAME=Typo\n", "", {enter}, 0, {"Error executing WORD.SET"}, kNotRun},
      {"password refused",
       "[SETUP]\nPROGPASS=DEMO\n",
       "demoXYZ123",
       {enter, enter},
       0,
       {"Error executing WORD.SET"},
       kNotRun},
      {"Esc at the password",
       "[SETUP]\nPROGPASS=DEMO\n",
       "",
       {crt::kKeyEsc, enter},
       0,
       {"Error executing WORD.SET"},
       kNotRun},
      {"no connection",
       "[SETUP]\nSERVER=FS1\nUSER=GUEST\nROOT=SYS:APPS\n",
       "",
       {enter, enter},
       0,
       {"Could Not Attach to File Server", "Error executing WORD.SET"},
       kNotRun},
      {"program not found",
       "[SETUP]\nPROGRAM=C:\\NO\\SUCH\n",
       "",
       {enter},
       0,
       {"C:\\NO\\SUCH - NOT FOUND!"},
       kNotRun},
      {"launch failed",
       "[SETUP]\nPROGRAM=C:\\SHELL\n",
       "",
       {enter},
       -5,
       {"*** ERROR - Unable to allocate EMS or open swap file."},
       kNotRun},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramWorld world;
    world.MakeSet("ALPHA.SET", "Alpha");
    if (!c.set.empty()) world.drives.MakeFile("WORD.SET", c.set);
    world.exec.code = c.launchCode;
    world.console.PushKeys(c.typed);
    for (const crt::KeyWord key : c.keys) world.console.PushKey(key);
    EXPECT_EQ(world.Run({"/Q", "/S", "/X", "WORD"}), c.code);
    for (const std::string& text : c.shown) EXPECT_TRUE(world.Showed(text)) << text;
    EXPECT_FALSE(world.Showed(kMainTitle));
    EXPECT_EQ(world.console.ScriptLeft(), 0u);
  }
}

// Without /X nothing changes: a set that could not be run is reported, the menu comes back, and
// Esc on it ends with 0.
TEST(ProgramBody, WithoutExitAfterRunAFailedSetLeadsToTheMenuAndEscEndsWithZero) {
  ProgramWorld world;
  world.MakeSet("ALPHA.SET", "Alpha");
  world.drives.MakeFile("WORD.SET", "[SETUP]\nPROGRAM=C:\\NO\\SUCH\n");
  world.console.PushKey(crt::kKeyEnter);
  world.console.PushKey(crt::kKeyEsc);
  EXPECT_EQ(world.Run({"/Q", "/S", "WORD"}), 0);
  EXPECT_TRUE(world.Showed("C:\\NO\\SUCH - NOT FOUND!"));
  EXPECT_TRUE(world.Showed(kMainTitle));
  EXPECT_EQ(world.console.ScriptLeft(), 0u);
}

// A named set that cannot be read to its end is reported as a missing one is, and runs nothing.
TEST(ProgramBody, NamedOversizedSetShowsTheErrorAndRunsNothing) {
  ProgramWorld world;
  world.MakeSet("ALPHA.SET", "Alpha");
  world.drives.MakeFile(
      "BIG.SET", "[SETUP]\nNAME=Big\n" + std::string(config::TIni::kMaxStoredText + 1, '\n'));
  world.console.PushKey(crt::kKeyEnter);
  world.console.PushKey(crt::kKeyEsc);
  EXPECT_EQ(world.Run({"/Q", "/S", "BIG"}), 0);
  EXPECT_TRUE(world.Showed("Error executing BIG.SET"));
  EXPECT_TRUE(world.launches.empty());
  EXPECT_EQ(world.console.ScriptLeft(), 0u);
}

// A named set with /X runs and the launcher ends without the menu: only the key for the pause
// is scripted, so a menu would run out of input and fail the test.
TEST(ProgramBody, NamedSetWithExitAfterRunEndsWithoutTheMenu) {
  ProgramWorld world;
  world.MakeSet("ALPHA.SET", "Alpha");
  world.drives.MakeFile("APPS/WORD.EXE", "");
  world.drives.MakeFile("WORD.SET", "[SETUP]\nNAME=Word\nPROGRAM=C:\\APPS\\WORD.EXE\nCMDLINE=/n\n");
  // The pause after the run (/P), typed once its prompt is up.
  world.console.PushPause(std::chrono::milliseconds(1));
  world.console.PushKey(crt::kKeySpace);
  int result = -1;
  EXPECT_NO_THROW(result = world.Run({"/Q", "/X", "/S", "/P", "WORD.TXT"}));
  EXPECT_EQ(result, 0);
  ASSERT_EQ(world.launches.size(), 1u);
  EXPECT_EQ(world.launches[0].command, "WORD.EXE /n");
  EXPECT_TRUE(world.launches[0].useShell);
  EXPECT_EQ(world.launches[0].swapFile, world.units->setup.State().SwapFile);
  EXPECT_TRUE(world.Showed("Press ANY key to Continue..."));
  EXPECT_EQ(world.console.ScriptLeft(), 0u);
  EXPECT_FALSE(world.Showed(kMainTitle));
  EXPECT_FALSE(world.Showed("Error executing"));
  EXPECT_EQ(world.drives.Dos().CurrentDirectory(), "C:\\WORK");
}

// A set picked on the menu runs in the next pass; then the menu comes again.
TEST(ProgramBody, PickedSetRunsThenTheMenuComesBack) {
  ProgramWorld world;
  world.MakeSet("ALPHA.SET", "Alpha");
  world.console.PushKey(crt::kKeyEnter);
  world.console.PushKey(crt::kKeyEsc);
  EXPECT_EQ(world.Run({"/Q", "/S"}), 0);
  ASSERT_EQ(world.launches.size(), 1u);
  EXPECT_EQ(world.launches[0].command, "SHELL ");
  EXPECT_FALSE(world.Showed("Press ANY key to Continue..."));
  EXPECT_EQ(world.console.ScriptLeft(), 0u);
}

// After a set has run the menu opens with the bar on it: Enter runs the same set again.
TEST(ProgramBody, TheMenuComesBackWithTheBarOnTheSetThatRan) {
  ProgramWorld world;
  for (const char* name : {"ALPHA", "BETA", "GAMMA"}) {
    world.drives.MakeFile(std::string("APPS/") + name + ".EXE", "");
    world.drives.MakeFile(std::string(name) + ".SET", std::string("[SETUP]\nNAME=") + name +
                                                          "\nPROGRAM=C:\\APPS\\" + name + ".EXE\n");
  }
  // Each key after a run is typed once the menu is back: keys typed ahead of a run are dropped.
  for (const crt::KeyWord key : {crt::kKeyDown, crt::kKeyDown, crt::kKeyEnter, crt::kKeyEnter,
                                 crt::kKeyUp, crt::kKeyEnter, crt::kKeyEsc}) {
    world.console.PushKey(key);
    if (key == crt::kKeyEnter) world.console.PushPause(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(world.Run({"/Q", "/S"}), 0);
  std::vector<std::string> commands;
  for (const auto& launch : world.launches) commands.push_back(launch.command);
  EXPECT_EQ(commands, (std::vector<std::string>{"GAMMA.EXE ", "GAMMA.EXE ", "BETA.EXE "}));
  EXPECT_EQ(world.console.ScriptLeft(), 0u);
}

// Two keys typed while "Running Program..." is up: the first ends the notice, the second was read
// with it and is dropped at the hand-over, so the menu does not run the set again unasked.
TEST(ProgramBody, KeysTypedAheadOfARunAreNotReplayedOnTheMenu) {
  ProgramWorld world;
  world.MakeSet("ALPHA.SET", "Alpha");
  for (const crt::KeyWord key : {crt::kKeyEnter, crt::kKeyEnter, crt::kKeyEnter}) {
    world.console.PushKey(key);
  }
  world.console.PushPause(std::chrono::milliseconds(1));
  world.console.PushKey(crt::kKeyEsc);
  EXPECT_EQ(world.Run({"/S"}), 0);
  EXPECT_TRUE(world.Showed("Running Program..."));
  EXPECT_EQ(world.launches.size(), 1u);
  EXPECT_EQ(world.console.ScriptLeft(), 0u);
}

TEST(ProgramBody, UsageEndsWithNineBeforeAnythingIsDrawn) {
  ProgramWorld world;
  world.MakeSet("ALPHA.SET", "Alpha");
  EXPECT_EQ(world.Run({"/Q", "/DC:\\NOWHERE", "/?", "WORD", "/X"}), 9);
  EXPECT_EQ(world.console.ConsoleOutput(), BannerText(buildinfo::kContactAddress) + UsageText());
  EXPECT_EQ(world.console.Presents(), 0);
  // The shut-down is skipped: the program's directory is still current.
  EXPECT_EQ(world.drives.Dos().CurrentDirectory(), "C:\\");
}

// Exit after connection ends with 10 where the program would start, without the fatal popup
// and without the shut-down.
TEST(ProgramBody, ExitAfterConnectionEndsWithTen) {
  ProgramWorld world;
  world.MakeSet("WORD.SET", "Word");
  EXPECT_EQ(world.Run({"/E", "/Q", "/S", "WORD"}), 10);
  EXPECT_FALSE(world.Showed("HALTED"));
  EXPECT_EQ(world.drives.Dos().CurrentDirectory(), "C:\\");
}

// The start directory gone by the end is a run-time error: the fatal popup, a cleared screen,
// and the DOS error code as the exit code.
TEST(ProgramBody, RunTimeErrorShowsTheFatalPopup) {
  ProgramWorld world;
  world.MakeSet("ALPHA.SET", "Alpha");
  world.console.onFirstWait = [&] { fs::remove_all(world.workDir); };
  world.console.PushKey(crt::kKeyEsc);
  world.console.PushKey(crt::kKeyEnter);
  EXPECT_EQ(world.Run({}), 3);
  EXPECT_TRUE(world.Showed("HALTED - Fatal Error Occured"));
  EXPECT_EQ(world.console.ScriptLeft(), 0u);
  EXPECT_TRUE(world.ScreenBlank());
}

TEST(ProgramBody, ColourSwitchesOverrideTheDisplay) {
  struct Case {
    const char* name;
    bool color;
    std::vector<std::string> args;
    crt::ColorChoice choice;
  };
  const std::vector<Case> cases = {
      {"colour screen", true, {}, crt::ColorChoice::ForceColor},
      {"mono screen", false, {}, crt::ColorChoice::ForceMono},
      {"/M on a colour screen", true, {"/M"}, crt::ColorChoice::ForceMono},
      {"-c on a mono screen", false, {"-c"}, crt::ColorChoice::ForceColor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramWorld world(c.color);
    world.MakeSet("ALPHA.SET", "Alpha");
    world.console.PushKey(crt::kKeyEsc);
    EXPECT_EQ(world.Run(c.args), 0);
    EXPECT_EQ(world.crt.UseColor(), c.choice == crt::ColorChoice::ForceColor);
  }
}

}  // namespace
}  // namespace lanrover::program
