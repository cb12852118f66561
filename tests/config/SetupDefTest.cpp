/*
 * Runs the launcher's setup object against simulated drives, clock, keyboard and display, and
 * checks the state it reports and the changes it makes to them. Each test builds its own
 * SetupWorld, so directories, keys and colours do not carry over. InitSystem makes the program's
 * directory current and settles colours, library and mouse; UnInitSystem then returns to the start
 * directory that InitSystem recorded. The last tests call the path helpers directly, without
 * InitSystem.
 */
#include "config/SetupDef.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/crt/Keys.h"
#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "support/LauncherWorld.h"

namespace lanrover::config {
namespace {

namespace fs = std::filesystem;

// The defaults give a colour display of 80 by 25 with a mouse, at noon on 1 January 2000; a test
// names only the fields it changes.
struct WorldOptions {
  bool color = true;
  bool mouse = true;
  crt::ScreenSize size{80, 25};
  crt::LocalDateTime start{2000, 1, 1, 12, 0, 0};
  // The program file somewhere no drive reaches.
  bool programOffDrives = false;
  // Where the launcher starts, below D:\WORK.
  fs::path startBelowWork{};
};

// Drives C: and D:, the program file C:\TOOLS\LANROVER, D:\WORK current: the launcher started
// from one directory while another is current. The screen is headless.
struct SetupWorld : testsupport::LauncherWorld {
  // The base is built before workDir, so the drives already exist when workDir asks for the path
  // of D:.
  explicit SetupWorld(WorldOptions options = {})
      : testsupport::LauncherWorld(Options(options)),
        workDir(drives.D().Path() / "WORK" / options.startBelowWork) {
    if (!options.programOffDrives) drives.MakeFile("TOOLS/LANROVER", "");
  }
  // Static because its result is an argument of the base constructor, when no part of the object
  // exists yet.
  static testsupport::TestWorldOptions Options(const WorldOptions& world) {
    testsupport::TestWorldOptions options;
    options.size = world.size;
    options.color = world.color;
    options.mouse = world.mouse;
    options.start = world.start;
    options.drives.withD = true;
    options.drives.startDrive = 'D';
    options.drives.startDir = fs::path("WORK") / world.startBelowWork;
    options.drives.programFile =
        world.programOffDrives ? fs::path("/nonexistent/lanrover") : fs::path("TOOLS/LANROVER");
    return options;
  }

  // The start directory as a path of the host file system, which lets a test remove it behind the
  // launcher's back.
  fs::path workDir;
};

TEST(SetupDefTest, StartedFromOneDirectoryWhileAnotherIsCurrent) {
  SetupWorld world;
  ASSERT_EQ(world.drives.Dos().CurrentDirectory(), "D:\\WORK");
  world.setup.InitSystem();

  EXPECT_EQ(world.setup.State().RunDir, "C:\\TOOLS\\");
  EXPECT_EQ(world.setup.State().MainDir, "C:\\TOOLS\\");
  EXPECT_EQ(world.setup.State().DefDir, "D:\\WORK");
  EXPECT_EQ(world.setup.State().LibName, "");
  EXPECT_EQ(world.drives.Dos().DefaultDrive(), 'C');
  EXPECT_EQ(world.drives.Dos().CurrentDirectory(), "C:\\TOOLS");
  // Each drive keeps its own current directory: InitSystem changes the default drive to C: and the
  // directory there, while D: stays where it was.
  EXPECT_EQ(world.drives.Dos().CurrentDirectory('D'), "D:\\WORK");

  world.setup.UnInitSystem();
  EXPECT_EQ(world.drives.Dos().DefaultDrive(), 'D');
  EXPECT_EQ(world.drives.Dos().CurrentDirectory(), "D:\\WORK");
}

// A program file that no drive reaches has no directory: the current directory of the current
// drive stands for it.
// A start directory longer than 79 characters is kept whole, so that the launcher can return to
// it at the end.
TEST(SetupDefTest, LongStartDirectoryIsKeptWhole) {
  // Eight names of eight letters and LAST: "D:\WORK" is 7 characters, the eight names with their
  // backslashes add 72 and "\LAST" adds 5, 84 in all. A cut at 79 would leave exactly the parent
  // of LAST, a directory that exists, so only the comparison of the whole text shows the loss.
  const fs::path deep =
      "DIRECTRY/DIRECTRY/DIRECTRY/DIRECTRY/DIRECTRY/DIRECTRY/DIRECTRY/DIRECTRY/LAST";
  SetupWorld world({.startBelowWork = deep});
  const std::string start =
      "D:"
      "\\WORK\\DIRECTRY\\DIRECTRY\\DIRECTRY\\DIRECTRY\\DIRECTRY\\DIRECTRY\\DIRECTRY\\DIRECTRY\\LAS"
      "T";
  ASSERT_GT(start.size(), 79u);
  world.setup.InitSystem();
  EXPECT_EQ(world.setup.State().DefDir, start);
  world.setup.UnInitSystem();
  EXPECT_EQ(world.drives.Dos().CurrentDirectory(), start);
}

TEST(SetupDefTest, ProgramOutsideEveryDrive) {
  SetupWorld world({.programOffDrives = true});
  world.setup.InitSystem();
  // A bare drive without a backslash is relative, so a name put behind it is looked for in
  // D:\WORK.
  EXPECT_EQ(world.setup.State().RunDir, "D:");
  EXPECT_EQ(world.setup.State().MainDir, "D:");
  EXPECT_EQ(world.drives.Dos().CurrentDirectory(), "D:\\WORK");
  world.setup.UnInitSystem();
  EXPECT_EQ(world.drives.Dos().CurrentDirectory(), "D:\\WORK");
}

// The colour library is looked for in the program's directory first, then in the start
// directory. An empty file cannot be opened as a library: one popup, built-in colours kept.
TEST(SetupDefTest, ColourLibrarySearchOrder) {
  struct Case {
    bool inRunDir;
    bool inDefDir;
    const char* found;
  };
  const Case cases[] = {{true, true, "C:\\TOOLS\\COLOR.OPL"},
                        {false, true, "D:\\WORK\\COLOR.OPL"},
                        {true, false, "C:\\TOOLS\\COLOR.OPL"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "in the program's directory " << c.inRunDir
                                    << ", in the start directory " << c.inDefDir);
    // A new world for each case, so that a library file made for one case is not found in the
    // next.
    SetupWorld world;
    if (c.inRunDir) world.drives.MakeFile("TOOLS/COLOR.OPL", "");
    if (c.inDefDir) world.drives.D().MakeFile("WORK/COLOR.OPL", "");
    // One key answers one popup. Without a popup the key would be left in the script, and a second
    // popup would find the script exhausted.
    world.console.PushKey(crt::kKeyEnter);
    world.setup.InitSystem();
    EXPECT_EQ(world.setup.State().LibName, c.found);
    EXPECT_EQ(world.console.ScriptLeft(), 0u) << "one popup for the library " << c.found;
    EXPECT_EQ(world.setup.State().Colors, ColorSets{});
  }
}

TEST(SetupDefTest, SwapFileNamedAfterTheStartTime) {
  SetupWorld world;
  // The name is there before InitSystem runs. It joins the low four hex digits of the seconds
  // since midnight and of the day number: noon is 43200 s = 0000A8C0, and 1 January 2000 is day
  // 146097 = 00023AB1.
  EXPECT_EQ(world.setup.State().SwapFile, "C:A8C03AB1.SWP");
  EXPECT_EQ(world.setup.State().LibName, "COLOR.OPL");
  world.setup.InitSystem();
  EXPECT_EQ(world.setup.State().SwapFile, "C:A8C03AB1.SWP");

  SetupWorld late({.start = {2026, 12, 22, 23, 59, 59}});
  // 86399 s is 0001517F; 22 December 2026 is day 155949 = 0002612D.
  EXPECT_EQ(late.setup.State().SwapFile, "C:517F612D.SWP");
}

// A second InitSystem gives the state the first gave: no second drive on the swap file's name,
// the colour library found again by its own name.
TEST(SetupDefTest, InitSystemTwiceGivesTheSameState) {
  for (const bool library : {false, true}) {
    SCOPED_TRACE(library ? "with a library" : "without a library");
    SetupWorld world;
    if (library) world.drives.MakeFile("TOOLS/COLOR.OPL", "");
    // One key for the popup that each InitSystem raises over the empty library; without a library
    // there is no popup and both keys stay unused.
    world.console.PushKey(crt::kKeyEnter);
    world.console.PushKey(crt::kKeyEnter);
    world.setup.InitSystem();
    // These are copies, because the second InitSystem works on the same state. That call also
    // begins with C:\TOOLS current instead of D:\WORK.
    const std::string swapFile = world.setup.State().SwapFile;
    const std::string libName = world.setup.State().LibName;
    const std::string mainDir = world.setup.State().MainDir;
    const crt::ColorChoice choice = world.setup.State().ColorChoice;
    world.setup.InitSystem();
    EXPECT_EQ(world.setup.State().SwapFile, swapFile);
    EXPECT_EQ(swapFile, "C:A8C03AB1.SWP");
    EXPECT_EQ(world.setup.State().LibName, libName);
    EXPECT_EQ(libName, library ? "C:\\TOOLS\\COLOR.OPL" : "");
    EXPECT_EQ(world.setup.State().MainDir, mainDir);
    EXPECT_EQ(world.setup.State().ColorChoice, choice);
    EXPECT_TRUE(world.crt.UseColor());
  }
}

TEST(SetupDefTest, ColourChoiceFollowsTheDisplay) {
  SetupWorld mono({.color = false});
  // Without an argument the choice is settled from the display and stored as a forced one, so the
  // state does not keep a default. ColorMono then picks its second attribute on a mono display.
  EXPECT_EQ(mono.setup.InitSystem().ColorChoice, crt::ColorChoice::ForceMono);
  EXPECT_FALSE(mono.crt.UseColor());
  EXPECT_EQ(mono.crt.ColorMono(0x1E, 0x07), 0x07);

  SetupWorld color;
  EXPECT_EQ(color.setup.InitSystem().ColorChoice, crt::ColorChoice::ForceColor);
  EXPECT_TRUE(color.crt.UseColor());
}

// A forced choice is the screen's from then on, whatever the display is.
TEST(SetupDefTest, ForcedColourChoiceReachesTheScreen) {
  SetupWorld color;
  EXPECT_EQ(color.setup.InitSystem(crt::ColorChoice::ForceMono).ColorChoice,
            crt::ColorChoice::ForceMono);
  EXPECT_EQ(color.crt.ColorMono(0x1E, 0x07), 0x07);

  SetupWorld mono({.color = false});
  mono.setup.InitSystem(crt::ColorChoice::ForceColor);
  EXPECT_EQ(mono.crt.ColorMono(0x1E, 0x07), 0x1E);
}

TEST(SetupDefTest, ToolkitSettings) {
  SetupWorld world;
  EXPECT_FALSE(world.setup.InitSystem().SaveFont);

  SetupWorld tall({.size = {80, 50}});
  // The setting follows the height of the screen: off at 25 rows, on at 50.
  EXPECT_TRUE(tall.setup.InitSystem().SaveFont);
}

TEST(SetupDefTest, MouseSettingsOnlyWithAMouse) {
  SetupWorld withMouse;
  withMouse.setup.InitSystem();
  EXPECT_EQ(withMouse.mouse.HorizontalMickeys(), 5);
  EXPECT_EQ(withMouse.mouse.VerticalMickeys(), 10);

  SetupWorld noMouse({.mouse = false});
  // Reads the ratios beforehand, so the test holds whatever the mouse starts with.
  const int x = noMouse.mouse.HorizontalMickeys();
  const int y = noMouse.mouse.VerticalMickeys();
  noMouse.setup.InitSystem();
  // Called directly as well, to show that the routine itself does nothing without a mouse.
  noMouse.setup.SystemInitMouse();
  EXPECT_EQ(noMouse.mouse.HorizontalMickeys(), x);
  EXPECT_EQ(noMouse.mouse.VerticalMickeys(), y);
}

TEST(SetupDefTest, StartDirectoryGoneIsFatal) {
  SetupWorld world;
  world.setup.InitSystem();
  // InitSystem has moved to C:\TOOLS, so the start directory is no longer current and can go.
  // UnInitSystem then fails to enter it and lets the run-time error out to the caller.
  fs::remove_all(world.workDir);
  try {
    world.setup.UnInitSystem();
    FAIL() << "no run-time error";
  } catch (const dos::RunTimeError& error) {
    EXPECT_EQ(error.Code(), dos::kPathNotFound);
  }
}

TEST(SetupDefTest, ResetScreenPutsBackTheStartAttribute) {
  SetupWorld world;
  world.crt.TextAttr = 0x1E;
  // A second setup object, because the start attribute is taken at construction and the world's
  // own object was built before TextAttr became 0x1E. Its message handler refers to world, which
  // must outlive it.
  SetupDef setup(world.platform,
                 [&world](const std::string& message) { world.dialog.PopupErrorMessage(message); });
  world.crt.TextAttr = 0x4F;
  world.crt.FastWrite("LEFT OVER", {3, 3}, 0x4F);
  setup.ResetScreen();
  EXPECT_EQ(world.crt.TextAttr, 0x1E);
  EXPECT_EQ(world.crt.CellAt(3, 3), (crt::Cell{' ', 0x1E}));
}

TEST(SetupDefTest, CleanPath) {
  SetupWorld world;
  world.drives.Dos().SelectDrive('C');
  struct Case {
    const char* in;
    const char* out;
  };
  // A path without a drive gets the current one, but "DATA" stays relative as "C:DATA\". A bare
  // drive gets no backslash, since that would turn it into the root. In the last case doubled
  // backslashes become single, and each name is cut to eight letters and three for the extension.
  const Case cases[] = {
      {"\\LAUNCH", "C:\\LAUNCH\\"},
      {"C:", "C:"},
      {"DATA", "C:DATA\\"},
      {"", "C:"},
      {"D:\\X\\", "D:\\X\\"},
      {"C:\\\\TOOLS\\\\LONGDIRECTORY.EXTRA", "C:\\TOOLS\\LONGDIRE.EXT\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(world.setup.CleanPath(c.in), c.out) << c.in;
  }
}

TEST(SetupDefTest, FindIniFile) {
  SetupWorld world;
  world.drives.MakeFile("A/F.INI", "x");
  world.drives.MakeFile("B/F.INI", "x");
  // A directory with the name of the wanted file, which the search must pass over.
  world.drives.MakeDir("DIR/F.INI");
  world.drives.MakeFile("F.INI", "x");
  world.drives.Dos().SelectDrive('C');
  struct Case {
    const char* ps;
    const char* found;
  };
  // Entries are tried from left to right and the first file found wins. Empty entries are skipped
  // and do not mean the current directory: ";;" finds nothing although "C:" alone finds F.INI. In
  // ";C:\NONE;;C:\B;" the search passes an empty entry, a directory without the file and another
  // empty entry before it reaches B.
  const Case cases[] = {
      {"", ""},
      {";;", ""},
      {"C:\\A;C:\\B", "C:\\A\\F.INI"},
      {"C:\\B\\;C:\\A", "C:\\B\\F.INI"},
      {";C:\\NONE;;C:\\B;", "C:\\B\\F.INI"},
      {"C:\\DIR;C:\\A", "C:\\A\\F.INI"},
      {"C:", "C:F.INI"},
      {"C:\\NONE", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(world.setup.FindIniFile(c.ps, "F.INI"), c.found) << c.ps;
  }
}

}  // namespace
}  // namespace lanrover::config
