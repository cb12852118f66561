#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "config/IniTools.h"
#include "platform/Halt.h"
#include "platform/crt/HeadlessConsole.h"
#include "platform/crt/Keys.h"
#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "platform/exec/ExecSwap.h"
#include "setmenu/SetMenu.h"
#include "setmenu/SetOptions.h"
#include "support/LauncherWorld.h"
#include "support/Unprivileged.h"

namespace lanrover::setmenu {
namespace {

namespace fs = std::filesystem;

// A launcher on a headless screen with drives C: and D:; set files go to C:\SETS.
class ProcessSetTest : public ::testing::Test, public testsupport::LauncherWorld {
 protected:
  ProcessSetTest()
      : testsupport::LauncherWorld(
            {.drives = {.withD = true, .environment = {{"COMSPEC", "D:\\BIN\\SH"}}}}),
        menu(platform, setup, dialog, swap) {
    drives.D().MakeFile("BIN/sh", "");
    drives.MakeFile("APPS/PROG.EXE", "");
    drives.MakeDir("DATA");
    drives.D().MakeDir("WORK");
    setup.DefDir = "D:\\WORK";
    exec.onRun = [this](const exec::ExecCallback&, exec::SwapState&) {
      launches.push_back({exec.calls.back().command, drives.Dos().CurrentDirectory(),
                          drives.Dos().CurrentDirectory('C')});
      return launchCode;
    };
  }

  // What the launch saw: the command, the current directory, and drive C's.
  struct Launch {
    std::string command;
    std::string directory;
    std::string onC;
  };
  std::vector<Launch> launches;
  int launchCode = 0;

  std::string WriteSet(const std::string& name, const std::string& body) {
    drives.MakeFile("SETS/" + name, "[SETUP]\n" + body);
    return "C:\\SETS\\" + name;
  }

  // Runs ProcessSet until the script runs out while a popup waits, and gives the screen shown
  // then: the popup's text is on it.
  std::string ScreenWhenScriptRunsOut(const std::string& fn) {
    EXPECT_THROW(menu.ProcessSet(fn), crt::ScriptExhausted);
    std::string rows;
    for (int row = 1; row <= 25; ++row) rows += console.ShownRow(row) + "\n";
    return rows;
  }

  SetMenuerType menu;
};

TEST_F(ProcessSetTest, MissingSetFileChangesNothing) {
  menu.lrOptionsOn(lrExitAfterRun);
  EXPECT_FALSE(menu.ProcessSet("C:\\SETS\\NONE.SET"));
  EXPECT_FALSE(menu.lrOptionsAreOn(lrAbortProcess));
  EXPECT_EQ(console.Bells(), 0);
  EXPECT_EQ(console.ScriptLeft(), 0u);
}

// A set file that exists but cannot be read to its end runs nothing: not the command
// interpreter its empty PROGRAM would give, and without asking its password.
TEST_F(ProcessSetTest, UnreadableOrOversizedSetFileRunsNothing) {
  const std::string big =
      WriteSet("BIG.SET", "PROGPASS=X\n" + std::string(config::TIni::kMaxStoredText + 1, '\n'));
  menu.lrOptions = lrSuppressTit | lrQuickMode;
  EXPECT_FALSE(menu.ProcessSet(big));
  EXPECT_TRUE(launches.empty());

  const std::string locked = WriteSet("LOCKED.SET", "PROGPASS=X\n");
  fs::permissions(drives.C().Path() / "SETS" / "LOCKED.SET", fs::perms::none);
  const testsupport::UnprivilegedRun run = testsupport::RunUnprivileged(drives.C(), [&] {
    const bool processed = menu.ProcessSet(locked);
    return std::vector<std::string>{processed ? "processed" : "refused",
                                    std::to_string(launches.size())};
  });
  ASSERT_TRUE(run.ran) << run.failure;
  EXPECT_EQ(run.values, (std::vector<std::string>{"refused", "0"}));
  EXPECT_EQ(console.ScriptLeft(), 0u);
}

TEST_F(ProcessSetTest, ProgramPassword) {
  struct Case {
    const char* progpass;
    const char* typed;  // nullptr: no prompt expected
    bool esc;
    bool result;
  };
  const Case cases[] = {
      {"SECRET", "secret", false, true},   // compared without case
      {"SECRET", "SECRE", false, false},   // whole strings
      {"SECRET", "SECRETS", false, true},  // the prompt takes no more than PROGPASS has
      {"SECRET", "", true, false},         // Esc
      {"", nullptr, false, true},          // no password: no prompt
  };
  for (const Case& c : cases) {
    const std::string fn =
        WriteSet("PASS.SET", std::string("PROGPASS=") + c.progpass + "\nPROGRAM=C:\\LANROVER\n");
    menu.lrOptions = lrSuppressTit | lrQuickMode | lrExitAfterConn;
    if (c.typed != nullptr) {
      console.PushKeys(c.typed);
      console.PushKey(c.esc ? crt::kKeyEsc : crt::kKeyEnter);
    }
    bool result = false;
    try {
      result = menu.ProcessSet(fn);
    } catch (const Halt& halt) {
      EXPECT_EQ(halt.code, 10);
      result = true;
    }
    EXPECT_EQ(result, c.result) << c.progpass << " / " << (c.typed ? c.typed : "-");
    EXPECT_EQ(console.ScriptLeft(), 0u) << c.progpass;
  }
}

TEST_F(ProcessSetTest, PromptShowsPasswordLabel) {
  const std::string fn = WriteSet("PASS.SET", "PROGPASS=ABC\n");
  menu.lrOptions = lrSuppressTit;
  console.PushKeys("AB");
  const std::string shown = ScreenWhenScriptRunsOut(fn);
  EXPECT_NE(shown.find("PASSWORD:"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("AB"), std::string::npos) << "typed characters are masked\n" << shown;
}

TEST_F(ProcessSetTest, ExitAfterRunEndsTheLoopWhateverTheOutcome) {
  const std::string fn = WriteSet("PASS.SET", "PROGPASS=ABC\n");
  menu.lrOptions = lrExitAfterRun | lrSuppressTit;
  console.PushKey(crt::kKeyEsc);
  EXPECT_FALSE(menu.ProcessSet(fn));
  EXPECT_TRUE(menu.lrOptionsAreOn(lrAbortProcess));
}

// Without a network layer no file server is found: the set fails to connect.
TEST_F(ProcessSetTest, ServerSetWithoutNetworkFails) {
  const std::string fn = WriteSet("NET.SET", "SERVER=FS1\nUSER=GUEST\nROOT=SYS:APPS\n");
  menu.lrOptions = lrSuppressTit | lrQuickMode;
  const std::string shown = ScreenWhenScriptRunsOut(fn);
  EXPECT_NE(shown.find("Could Not Attach to File Server"), std::string::npos) << shown;

  console.PushKey(crt::kKeyEnter);
  drives.Dos().SelectDrive('D');
  EXPECT_FALSE(menu.ProcessSet(fn));
  EXPECT_EQ(drives.Dos().DefaultDrive(), 'D');
}

TEST_F(ProcessSetTest, ExitAfterConnectionClearsTheScreenAndHalts) {
  const std::string fn = WriteSet("RUN.SET", "PROGRAM=D:\\BIN\\SH\n");
  menu.lrOptions = lrSuppressTit | lrExitAfterConn;
  crt.TextAttr = 0x1E;
  crt.FastWrite("OLD", {5, 5}, 0x1E);
  try {
    menu.ProcessSet(fn);
    FAIL() << "no halt";
  } catch (const Halt& halt) {
    EXPECT_EQ(halt.code, 10);
  }
  EXPECT_EQ(crt.TextAttr, 0x07);
  EXPECT_EQ(crt.CellAt(5, 5), (crt::Cell{' ', 0x07}));
  EXPECT_EQ(crt.Cursor().shape, crt::CursorShape::Normal);
  EXPECT_EQ(console.Bells(), 1) << "the Running Program... notice";
  // The drive of PROGRAM was made current and stays so.
  EXPECT_EQ(drives.Dos().DefaultDrive(), 'D');
}

TEST_F(ProcessSetTest, QuickModeShowsNoRunningNotice) {
  const std::string fn = WriteSet("RUN.SET", "PROGRAM=C:\\LANROVER\n");
  menu.lrOptions = lrSuppressTit | lrQuickMode | lrExitAfterConn;
  EXPECT_THROW(menu.ProcessSet(fn), Halt);
  EXPECT_EQ(console.Bells(), 0);
}

TEST_F(ProcessSetTest, WaitWithDriveShowsTheMessage) {
  const std::string fn = WriteSet("RUN.SET", "PROGRAM=C:\\LANROVER\n");
  menu.lrOptions = lrSuppressTit | lrQuickMode | lrWaitWithDrive | lrExitAfterConn;
  const std::string shown = ScreenWhenScriptRunsOut(fn);
  EXPECT_NE(shown.find("Message"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Mapped Drive: "), std::string::npos) << shown;

  console.PushKey(crt::kKeyEnter);
  EXPECT_THROW(menu.ProcessSet(fn), Halt);
  EXPECT_EQ(console.ScriptLeft(), 0u);
}

TEST_F(ProcessSetTest, TitleScreenUnlessSuppressed) {
  const std::string fn = WriteSet("RUN.SET", "NAME=Word Processor\nPROGRAM=C:\\LANROVER\n");
  menu.lrOptions = lrExitAfterConn;
  EXPECT_THROW(menu.ProcessSet(fn), Halt);
  EXPECT_NE(console.ShownRow(7).find("WORD PROCESSOR"), std::string::npos) << console.ShownRow(7);
  EXPECT_EQ(console.Bells(), 2) << "the title screen and the Running Program... notice";

  menu.lrOptions = lrExitAfterConn | lrSuppressTit;
  crt.ClrScr();
  crt.Flush();
  EXPECT_THROW(menu.ProcessSet(fn), Halt);
  EXPECT_EQ(console.ShownRow(7).find("WORD PROCESSOR"), std::string::npos) << console.ShownRow(7);
}

TEST_F(ProcessSetTest, LocalSetRunsItsProgramAndPutsBackTheDrive) {
  const std::string fn = WriteSet("RUN.SET", "PROGRAM=C:\\APPS\\PROG.EXE\nCMDLINE=/X Y\n");
  menu.lrOptions = lrSuppressTit | lrQuickMode;
  drives.Dos().SelectDrive('D');
  EXPECT_TRUE(menu.ProcessSet(fn));
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].command, "PROG.EXE /X Y");
  EXPECT_EQ(launches[0].directory, "C:\\APPS");
  EXPECT_EQ(drives.Dos().DefaultDrive(), 'D');
  EXPECT_EQ(drives.Dos().CurrentDirectory(), "D:\\WORK");
  EXPECT_EQ(menu.SetFileData.ExecProg, "C:\\APPS\\PROG.EXE");
}

// PROGRAM written with "/" runs as written with "\\": in its directory, as its bare name.
TEST_F(ProcessSetTest, ProgramPathWithSlashesRuns) {
  const std::string fn = WriteSet("RUN.SET", "PROGRAM=C:/APPS/PROG.EXE\nCMDLINE=/X Y\n");
  menu.lrOptions = lrSuppressTit | lrQuickMode;
  drives.Dos().SelectDrive('D');
  EXPECT_TRUE(menu.ProcessSet(fn));
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].command, "PROG.EXE /X Y");
  EXPECT_EQ(launches[0].directory, "C:\\APPS");
  EXPECT_EQ(drives.Dos().DefaultDrive(), 'D');
}

// Without PROGRAM the command interpreter runs, with the set's command line; a local set's ROOT
// is made current first.
TEST_F(ProcessSetTest, SetWithoutProgramRunsTheInterpreter) {
  struct Case {
    const char* root;
    const char* onC;  // drive C's directory when the program runs
  };
  const Case cases[] = {{"C:\\DATA", "C:\\DATA"}, {"C:\\NODIR", "C:\\"}, {"", "C:\\"}};
  for (const Case& c : cases) {
    ASSERT_EQ(drives.Dos().ChangeDriveAndDirectory("C:\\"), dos::kNoError);
    launches.clear();
    const std::string fn = WriteSet("SHELL.SET", std::string("ROOT=") + c.root + "\nCMDLINE=-i\n");
    menu.lrOptions = lrSuppressTit | lrQuickMode;
    EXPECT_TRUE(menu.ProcessSet(fn)) << c.root;
    ASSERT_EQ(launches.size(), 1u) << c.root;
    EXPECT_EQ(launches[0].command, "SH -I") << c.root;
    EXPECT_EQ(launches[0].directory, "D:\\BIN") << c.root;
    EXPECT_EQ(launches[0].onC, c.onC) << c.root;
    EXPECT_EQ(menu.SetFileData.ExecProg, "D:\\BIN\\SH") << c.root;
    EXPECT_EQ(drives.Dos().DefaultDrive(), 'C') << c.root;
    EXPECT_EQ(console.ScriptLeft(), 0u);
  }
}

// A launch that fails is reported by the launch itself; the set still counts as processed.
TEST_F(ProcessSetTest, FailedLaunchStillGivesTrue) {
  const std::string missing = WriteSet("GONE.SET", "PROGRAM=C:\\APPS\\GONE.EXE\n");
  menu.lrOptions = lrSuppressTit | lrQuickMode;
  console.PushKey(crt::kKeyEnter);
  EXPECT_TRUE(menu.ProcessSet(missing));
  EXPECT_TRUE(launches.empty());
  EXPECT_EQ(console.ScriptLeft(), 0u);

  launchCode = -5;
  const std::string fn = WriteSet("RUN.SET", "PROGRAM=C:\\APPS\\PROG.EXE\n");
  console.PushKey(crt::kKeyEnter);
  EXPECT_TRUE(menu.ProcessSet(fn));
  EXPECT_EQ(launches.size(), 1u);
  EXPECT_EQ(console.ScriptLeft(), 0u);
}

}  // namespace
}  // namespace lanrover::setmenu
