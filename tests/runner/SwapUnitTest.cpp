#include "platform/win/Backdrop.h"
#include "runner/SwapUnit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/KvDialog.h"
#include "platform/crt/Keys.h"
#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "platform/exec/ExecSwap.h"
#include "platform/text/Strings.h"
#include "support/TestWorld.h"

namespace lanrover::runner {

using dialogs::KvDialog;
namespace {

namespace fs = std::filesystem;

// What the exec hook saw when it was called.
struct HookCall {
  std::string command;
  bool useShell = false;
  std::string swapFile;
  std::string directory;
  // Both start as true because the tests expect false during a run.
  bool isrs = true;
  bool events = true;
  crt::CursorState cursor{};
  std::string waitRow;
};

// A launcher on a headless screen: drives C: and D:, the start directory C:\WORK, the programs
// C:\APPS\PROG.EXE and D:\BIN\TOOL.
class SwapUnitTest : public ::testing::Test, public testsupport::TestWorld {
 protected:
  SwapUnitTest()
      : testsupport::TestWorld(
            {.drives = {.withD = true, .environment = {{"COMSPEC", "C:\\BIN\\SH"}}}}),
        dialog(platform),
        swap(
            platform, dialog, swapFile, defDir, [this] { ++mouseInits; }, false) {
    drives.MakeFile("APPS/PROG.EXE", "");
    drives.MakeDir("WORK");
    drives.D().MakeFile("BIN/TOOL", "");
    EXPECT_EQ(dos().ChangeDriveAndDirectory(defDir), dos::DosError::None);
    crt.FastWrite("LAUNCHER SCREEN", {1, 1}, 0x1E);
    crt.Flush();
  }

  dos::DosFiles& dos() { return drives.Dos(); }

  // A child that records what it saw and gives `code`; with `pause` it tells the callback that
  // the run is over, as the exec service does.
  void FakeHook(int code, bool pause = false) {
    // The hook outlives this call, so code and pause are captured by value.
    exec.onRun = [this, code, pause](const exec::ExecCallback& callback, std::string&) {
      // The launch is already recorded when the hook is called, so the last entry is the current
      // one.
      const testsupport::ExecCall& launch = exec.calls.back();
      HookCall call{launch.command,        launch.useShell,
                    launch.swapFile,       dos().CurrentDirectory(),
                    mouse.ISRsInstalled(), mouse.EventHandlingEnabled(),
                    crt.Cursor(),          console.ShownRow(12)};
      calls.push_back(call);
      // Spoils the screen as a real program would, so an unrestored screen can be noticed.
      crt.FastWrite("CHILD OUTPUT", {1, 5}, 0x07);
      if (pause) callback(exec::ActionCodeType::ExecPauseAfterRun, 0);
      return code;
    };
  }

  // The line breaks keep a searched text from matching across the end of one row and the start of
  // the next.
  std::string Shown() {
    std::string rows;
    for (int row = 1; row <= 25; ++row) rows += console.ShownRow(row) + "\n";
    return rows;
  }

  // Members are initialized in the order of declaration, so swapFile and defDir must stay above
  // swap, whose constructor receives them.
  std::string swapFile = "C:A8C03AB1.SWP";
  std::string defDir = "C:\\WORK";
  int mouseInits = 0;
  std::vector<HookCall> calls;

  KvDialog dialog;
  SwapUnit swap;
};

TEST_F(SwapUnitTest, ProgramWithDriveAndDirectoryRunsThereAndComesBack) {
  FakeHook(0);
  // A copy, since the console's own cells change during the run.
  const std::vector<crt::Cell> before(console.Shown());
  EXPECT_TRUE(swap.ExecDosProgram("D:\\BIN\\TOOL", ""));
  ASSERT_EQ(calls.size(), 1u);
  // Drive and directory are gone from the command, and the blank stays even when the parameters
  // are empty.
  EXPECT_EQ(calls[0].command, "TOOL ");
  EXPECT_TRUE(calls[0].useShell);
  EXPECT_EQ(calls[0].swapFile, "C:A8C03AB1.SWP");
  EXPECT_EQ(calls[0].directory, "D:\\BIN");
  EXPECT_FALSE(calls[0].isrs);
  EXPECT_FALSE(calls[0].events);
  EXPECT_EQ(calls[0].cursor.col, 1);
  EXPECT_EQ(calls[0].cursor.row, 1);
  EXPECT_EQ(calls[0].cursor.shape, crt::CursorShape::Normal);
  EXPECT_NE(calls[0].waitRow.find(" Please Wait... "), std::string::npos) << calls[0].waitRow;

  EXPECT_EQ(dos().DefaultDrive(), 'C');
  EXPECT_EQ(dos().CurrentDirectory(), "C:\\WORK");
  EXPECT_TRUE(mouse.ISRsInstalled());
  EXPECT_TRUE(mouse.EventHandlingEnabled());
  EXPECT_EQ(mouseInits, 1);
  EXPECT_EQ(crt.Cursor().shape, crt::CursorShape::Hidden);
  crt.Flush();
  EXPECT_EQ(console.Shown(), before) << "the launcher's screen, without the wait window";
  EXPECT_EQ(console.Bells(), 0);
}

// A program path written with "/" splits as one written with "\\": the directory is changed to
// and the command is the bare name.
TEST_F(SwapUnitTest, ProgramPathWithSlashesRunsThere) {
  FakeHook(0);
  for (const char* name : {"D:/BIN/TOOL", "D:/BIN\\TOOL", "d:\\bin/tool"}) {
    calls.clear();
    swap.ExecDosProgram(name, "/A");
    ASSERT_EQ(calls.size(), 1u) << name;
    // One of the names is in lower case, so the comparison ignores case.
    EXPECT_EQ(text::StUpcase(calls[0].command), "TOOL /A") << name;
    EXPECT_EQ(calls[0].directory, "D:\\BIN") << name;
    EXPECT_EQ(dos().CurrentDirectory(), "C:\\WORK") << name;
  }
}

// A missing program's path written in UTF-8 is named with the code page's letters.
TEST_F(SwapUnitTest, AMissingProgramWrittenInUtf8IsNamedInTheCodePage) {
  FakeHook(0);
  // The UTF-8 bytes C3 A9 stand for one letter, which is the single byte 82 in the code page.
  EXPECT_THROW(swap.ExecDosProgram("C:\\CAF\xC3\xA9\\NONE.EXE", "X"), crt::ScriptExhausted);
  const std::string shown = Shown();
  EXPECT_NE(shown.find("C:\\CAF\x82\\NONE.EXE - NOT FOUND!"), std::string::npos) << shown;
}

TEST_F(SwapUnitTest, BareNameRunsInTheCurrentDirectory) {
  FakeHook(0);
  ASSERT_EQ(dos().ChangeDriveAndDirectory("C:\\APPS"), dos::DosError::None);
  swap.ExecDosProgram("PROG.EXE", "/A B");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].command, "PROG.EXE /A B");
  EXPECT_EQ(calls[0].directory, "C:\\APPS");
  EXPECT_EQ(dos().CurrentDirectory(), "C:\\WORK");
}

TEST_F(SwapUnitTest, MissingProgramShowsOnlyNotFound) {
  FakeHook(0);
  for (const char* name : {"C:\\APPS\\NONE.EXE", "C:\\NODIR\\PROG.EXE", "NONE.EXE", ""}) {
    ASSERT_EQ(dos().ChangeDriveAndDirectory("C:\\APPS"), dos::DosError::None);
    EXPECT_THROW(swap.ExecDosProgram(name, "X"), crt::ScriptExhausted);
    const std::string shown = Shown();
    EXPECT_NE(shown.find(std::string(name) + " - NOT FOUND!"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Please Wait"), std::string::npos) << shown;

    console.PushKey(crt::kKeyEnter);
    EXPECT_FALSE(swap.ExecDosProgram(name, "X")) << name;
    EXPECT_EQ(dos().CurrentDirectory(), "C:\\APPS") << name;
  }
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(mouseInits, 0);
}

TEST_F(SwapUnitTest, LaunchResultsAreReported) {
  struct Case {
    int code;
    const char* message;
  };
  const Case cases[] = {
      {-1, "*** ERROR - Insufficient memory to store free list."},
      {-5, "*** ERROR - Unable to allocate EMS or open swap file."},
      {2, "DOS Error :2"},
      {-7, "DOS Error :-7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "launch result " << c.code);
    FakeHook(c.code);
    EXPECT_THROW(swap.ExecDosProgram("C:\\APPS\\PROG.EXE", ""), crt::ScriptExhausted);
    EXPECT_NE(Shown().find(c.message), std::string::npos) << Shown();

    console.PushKey(crt::kKeyEnter);
    EXPECT_FALSE(swap.ExecDosProgram("C:\\APPS\\PROG.EXE", "")) << c.code;
    EXPECT_EQ(console.ScriptLeft(), 0u);
    EXPECT_EQ(dos().CurrentDirectory(), "C:\\WORK");
  }
  FakeHook(0);
  EXPECT_TRUE(swap.ExecDosProgram("C:\\APPS\\PROG.EXE", ""));
  EXPECT_EQ(console.Bells(), 0) << "no message after a run";
}

TEST_F(SwapUnitTest, ADosErrorOfTheLaunchIsShown) {
  exec.code = dos::Code(dos::DosError::InvalidFunction);
  EXPECT_THROW(swap.ExecDosProgram("C:\\APPS\\PROG.EXE", ""), crt::ScriptExhausted);
  EXPECT_NE(Shown().find("DOS Error :1"), std::string::npos) << Shown();
}

TEST_F(SwapUnitTest, PauseWaitsForOneKeyAtTheBottomLeft) {
  SwapUnit paused(
      platform, dialog, swapFile, defDir, [this] { ++mouseInits; }, true);
  FakeHook(0, true);
  EXPECT_THROW(paused.ExecDosProgram("C:\\APPS\\PROG.EXE", ""), crt::ScriptExhausted);
  EXPECT_EQ(console.ShownRow(24).substr(0, 28), "Press ANY key to Continue...") << Shown();

  crt.FastWrite("LAUNCHER SCREEN", {1, 1}, 0x1E);
  // Typed once the prompt is up: a key typed before it was the child's.
  console.PushPause(std::chrono::milliseconds(1));
  console.PushKeys("x");
  paused.ExecDosProgram("C:\\APPS\\PROG.EXE", "");
  EXPECT_EQ(console.ScriptLeft(), 0u);
  EXPECT_EQ(Row(1).substr(0, 15), "LAUNCHER SCREEN");

  // A launch that never ran still pauses once, after its message.
  FakeHook(-5);
  console.PushKey(crt::kKeyEnter);
  console.PushPause(std::chrono::milliseconds(1));
  console.PushKeys("y");
  paused.ExecDosProgram("C:\\APPS\\PROG.EXE", "");
  EXPECT_EQ(console.ScriptLeft(), 0u);

  FakeHook(0, true);
  swap.ExecDosProgram("C:\\APPS\\PROG.EXE", "");
  EXPECT_EQ(console.ScriptLeft(), 0u);
}

// A key typed while the child ran was the child's: the pause after it waits for a key typed at
// its prompt.
TEST_F(SwapUnitTest, ThePauseDoesNotTakeAKeyTypedWhileTheChildRan) {
  SwapUnit paused(
      platform, dialog, swapFile, defDir, [this] { ++mouseInits; }, true);
  exec.onRun = [this](const exec::ExecCallback& callback, std::string&) {
    console.PushKeys("z");
    console.PushPause(std::chrono::milliseconds(1));
    console.PushKeys("x");
    callback(exec::ActionCodeType::ExecPauseAfterRun, 0);
    return exec::kExecDone.Code();
  };
  EXPECT_TRUE(paused.ExecDosProgram("C:\\APPS\\PROG.EXE", ""));
  EXPECT_EQ(console.Dropped(), 1);
  EXPECT_EQ(console.ScriptLeft(), 0u);
}

// The saved screen is what the exec service swaps out: given back as it was, it restores the
// launcher's screen; anything else leaves the screen as the launch left it.
TEST_F(SwapUnitTest, SavedScreenSwapsOutAndBack) {
  for (const bool intact : {true, false}) {
    SCOPED_TRACE(intact ? "intact" : "not intact");
    exec.onRun = [this, intact](const exec::ExecCallback&, std::string& swapped) {
      EXPECT_EQ(swapped.size(), 80u * 25u * 2u);
      EXPECT_EQ(swapped.substr(0, 4),
                "L\x1E"
                "A\x1E");
      crt.FastWrite("CHILD WAS HERE", {1, 1}, 0x07);
      if (!intact) swapped.pop_back();
      return 0;
    };
    swap.ExecDosProgram("C:\\APPS\\PROG.EXE", "");
    EXPECT_TRUE(Row(1).starts_with(intact ? "LAUNCHER SCREEN" : "CHILD WAS HERE")) << Row(1);
  }
}

TEST_F(SwapUnitTest, StartDirectoryGoneIsFatal) {
  FakeHook(0);
  fs::remove_all(drives.C().Path() / "WORK");
  try {
    swap.ExecDosProgram("C:\\APPS\\PROG.EXE", "");
    FAIL() << "no run-time error";
  } catch (const dos::RunTimeError& error) {
    EXPECT_EQ(error.Code(), dos::DosError::PathNotFound);
  }
}

// The real exec service: the child runs through COMSPEC in the program's directory while the
// terminal is handed over, and the start directory is current again afterwards.
TEST_F(SwapUnitTest, RealServiceRunsTheChild) {
  // The file is made first to get its directory and host path, then gives way to a link to the
  // real shell, the one COMSPEC names.
  const fs::path shell = drives.MakeFile("BIN/sh", "");
  fs::remove(shell);
  fs::create_symlink("/bin/sh", shell);
  // The script writes to a relative name, so the place where out.txt appears proves the child's
  // current directory.
  const fs::path script = drives.MakeFile("APPS/run.sh", "echo \"$1\" > out.txt\n");
  fs::permissions(script, fs::perms::owner_all);
  exec::ExecSwap service(dos(), console);
  // The same world with only the exec service exchanged, so the console and drives can still be
  // inspected.
  Platform host{crt, mouse, win, dos(), clock, service, network, log};
  SwapUnit real(
      host, dialog, swapFile, defDir, [this] { ++mouseInits; }, false);
  // The upper-case DOS name has to find the host file run.sh.
  real.ExecDosProgram("C:\\APPS\\RUN.SH", "HELLO");
  std::ifstream out(drives.C().Path() / "APPS" / "out.txt");
  std::string line;
  std::getline(out, line);
  EXPECT_EQ(line, "HELLO");
  EXPECT_EQ(console.Suspends(), 1);
  EXPECT_EQ(console.Resumes(), 1);
  EXPECT_EQ(dos().CurrentDirectory(), "C:\\WORK");

  // Without an interpreter the launch fails with file not found.
  fs::remove(shell);
  // The script is still there; only the interpreter is missing, and that alone gives code 2.
  EXPECT_THROW(real.ExecDosProgram("C:\\APPS\\RUN.SH", "X"), crt::ScriptExhausted);
  EXPECT_NE(Shown().find("DOS Error :2"), std::string::npos) << Shown();
}

// A COMSPEC that names the launcher (by its own path or through a link) is refused with a
// message: it would read the command as its own switches and start a launcher in the launcher.
// In the current directory the program is named by its path, its directory left alone.
TEST_F(SwapUnitTest, AComspecThatIsTheLauncherIsRefused) {
  FakeHook(0);
  drives.MakeFile("lanrover", "");
  fs::create_symlink(drives.C().Path() / "lanrover", drives.C().Path() / "link");
  for (const std::string comspec : {"C:\\LANROVER", "C:\\LINK"}) {
    testsupport::TempDrivesOptions options;
    options.environment = {{"COMSPEC", comspec}};
    dos::DosFiles own(drives.Table(), drives.C().Path() / "WORK", drives.C().Path() / "lanrover",
                      options.environment);
    Platform host{crt, mouse, win, own, clock, exec, network, log};
    SwapUnit refusing(
        host, dialog, swapFile, defDir, [this] { ++mouseInits; }, false);
    console.PushKey(crt::kKeyEnter);
    EXPECT_FALSE(refusing.ExecDosProgram("C:\\APPS\\PROG.EXE", "")) << comspec;
    EXPECT_TRUE(calls.empty()) << comspec;
    EXPECT_NE(Shown().find("COMSPEC names this launcher, not a command interpreter"),
              std::string::npos)
        << Shown();
  }
  EXPECT_TRUE(swap.ExecDosProgram("C:\\APPS\\PROG.EXE", "-x", SwapUnit::StartIn::CurrentDirectory));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].command, "C:\\APPS\\PROG.EXE -x");
  EXPECT_EQ(calls[0].directory, "C:\\WORK");
}

// A terminal resized while the child had it: the screen under the wait window is the backdrop
// painted for the new size, whole, not the copy of the old size put back cut or padded.
TEST_F(SwapUnitTest, ANewSizeDuringTheChildPaintsTheScreenForIt) {
  const win::Backdrop dots(platform.win, [this] {
    for (int row = 1; row <= crt.ScreenHeight(); ++row) {
      crt.FastWrite(std::string(static_cast<std::size_t>(crt.ScreenWidth()), '.'), {1, row}, 0x07);
    }
  });
  exec.onRun = [this](const exec::ExecCallback&, std::string&) {
    console.PushResize({100, 30});
    crt.KeyPressed();  // the size reaches the screen's input while the child runs
    return 0;
  };
  EXPECT_TRUE(swap.ExecDosProgram("C:\\APPS\\PROG.EXE", ""));
  crt.Flush();
  ASSERT_EQ(console.ShownSize(), (crt::ScreenSize{100, 30}));
  for (int row = 1; row <= 30; ++row) {
    EXPECT_EQ(console.ShownRow(row), std::string(100, '.')) << row;
  }
}

}  // namespace
}  // namespace lanrover::runner
