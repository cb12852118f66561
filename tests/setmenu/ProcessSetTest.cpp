#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/IniTools.h"
#include "platform/Halt.h"
#include "platform/crt/Keys.h"
#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "platform/exec/ExecSwap.h"
#include "platform/headless/HeadlessConsole.h"
#include "platform/netware/MiscFuncOBJ.h"
#include "setmenu/SetMenu.h"
#include "setmenu/SetOptions.h"
#include "setmenu/SetOutcome.h"
#include "support/SetMenuWorld.h"
#include "support/Unprivileged.h"

namespace lanrover::setmenu {
namespace {

namespace fs = std::filesystem;
using testsupport::SetMenuWorld;

// The set menu of the shared world, with a program C:\APPS\PROG.EXE and a directory C:\DATA.
class ProcessSetTest : public ::testing::Test, public testsupport::SetMenuWorld {
 protected:
  ProcessSetTest() {
    drives.MakeFile("APPS/PROG.EXE", "");
    drives.MakeDir("DATA");
  }

  // Runs ProcessSet until the script runs out while a popup waits, and gives the screen shown
  // then: the popup's text is on it.
  std::string ScreenWhenScriptRunsOut(const std::string& fn) {
    EXPECT_THROW(menu().ProcessSet(fn), crt::ScriptExhausted);
    std::string rows;
    for (int row = 1; row <= 25; ++row) rows += console.ShownRow(row) + "\n";
    return rows;
  }
};

TEST_F(ProcessSetTest, MissingSetFileChangesNothing) {
  Options(lrExitAfterRun);
  const SetOutcome outcome = menu().ProcessSet("C:\\SETS\\NONE.SET");
  EXPECT_FALSE(outcome.processed);
  EXPECT_FALSE(outcome.ran);
  EXPECT_EQ(outcome.reason, "set file not found");
  EXPECT_EQ(console.Bells(), 0);
  EXPECT_EQ(console.ScriptLeft(), 0u);
}

// A set file that exists but cannot be read to its end runs nothing: not the command
// interpreter its empty PROGRAM would give, and without asking its password.
TEST_F(ProcessSetTest, UnreadableOrOversizedSetFileRunsNothing) {
  const std::string big =
      WriteSet("BIG.SET", "PROGPASS=X\n" + std::string(config::TIni::kMaxStoredText + 1, '\n'));
  Options(lrSuppressTit | lrQuickMode);
  EXPECT_FALSE(menu().ProcessSet(big).processed);
  EXPECT_TRUE(launches.empty());

  const std::string locked = WriteSet("LOCKED.SET", "PROGPASS=X\n");
  fs::permissions(drives.C().Path() / "SETS" / "LOCKED.SET", fs::perms::none);
  const testsupport::UnprivilegedRun run = testsupport::RunUnprivileged(drives.C(), [&] {
    const bool processed = menu().ProcessSet(locked).processed;
    return std::vector<std::string>{processed ? "processed" : "refused",
                                    std::to_string(launches.size())};
  });
  ASSERT_TRUE(run.ran) << run.failure;
  EXPECT_EQ(run.values, (std::vector<std::string>{"refused", "0"}));
  EXPECT_EQ(console.ScriptLeft(), 0u);
}

// A file that is no set (a misspelt section, none at all, random bytes) runs nothing: not the
// command interpreter its missing PROGRAM would give.
TEST_F(ProcessSetTest, AFileWithoutASetupSectionRunsNothing) {
  for (const std::string& content :
       {std::string("[SETPU]\nNAME=Typo\n"), std::string("NAME=No Section\n"),
        std::string("\x01\xfe\0\x7f\x1a", 5)}) {
    drives.MakeFile("SETS/NOSET.SET", content);
    Options(lrQuickMode);
    EXPECT_FALSE(menu().ProcessSet("C:\\SETS\\NOSET.SET").processed) << content;
    EXPECT_TRUE(launches.empty()) << content;
    EXPECT_EQ(console.Bells(), 0) << content;
    EXPECT_EQ(console.ScriptLeft(), 0u);
  }
}

TEST_F(ProcessSetTest, ProgramPassword) {
  struct Case {
    const char* progpass;
    const char* typed;  // nullptr: no prompt expected
    bool esc;
    bool result;
  };
  const Case cases[] = {
      {"SECRET", "secret", false, true},    // compared without case
      {"SECRET", "SECRE", false, false},    // whole strings
      {"SECRET", "SECRETS", false, false},  // a longer text is refused, not cut to the length
      {"DEMO", "demoXYZ123", false, false},
      {"DEMO", "demo", false, true},
      {"SECRET", "", true, false},  // Esc
      {"", nullptr, false, true},   // no password: no prompt
      // A value written in UTF-8 and the keys typed for it (code page 437) are the same
      // letters, without case; so is a value written in the code page.
      {"caf\xC3\xA9", "caf\x82", false, true},
      {"CAF\xC3\x89", "caf\x82", false, true},
      {"caf\xC3\xA9", "CAF\x90", false, true},
      {"caf\x82", "CAF\x90", false, true},
      {"caf\xC3\xA9", "cafe", false, false},
  };
  for (const Case& c : cases) {
    const std::string fn =
        WriteSet("PASS.SET", std::string("PROGPASS=") + c.progpass + "\nPROGRAM=C:\\LANROVER\n");
    Options(lrSuppressTit | lrQuickMode | lrExitAfterConn);
    if (c.typed != nullptr) {
      console.PushKeys(c.typed);
      console.PushKey(c.esc ? crt::kKeyEsc : crt::kKeyEnter);
    }
    bool result = false;
    try {
      result = menu().ProcessSet(fn).processed;
    } catch (const Halt& halt) {
      EXPECT_EQ(halt.Code(), 10);
      result = true;
    }
    EXPECT_EQ(result, c.result) << c.progpass << " / " << (c.typed ? c.typed : "-");
    EXPECT_EQ(console.ScriptLeft(), 0u) << c.progpass;
  }
}

TEST_F(ProcessSetTest, PromptShowsPasswordLabel) {
  const std::string fn = WriteSet("PASS.SET", "PROGPASS=ABC\n");
  Options(lrSuppressTit);
  console.PushKeys("AB");
  const std::string shown = ScreenWhenScriptRunsOut(fn);
  EXPECT_NE(shown.find("PASSWORD:"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("AB"), std::string::npos) << "typed characters are masked\n" << shown;
}

// The prompt does not give away the password's length: its field is as wide for a password of
// one letter as for one of forty.
TEST_F(ProcessSetTest, PromptIsTheSameForEveryPasswordLength) {
  std::vector<std::string> screens;
  for (const std::string& pass : {std::string("A"), std::string(40, 'B')}) {
    const std::string fn = WriteSet("PASS.SET", "PROGPASS=" + pass + "\n");
    Options(lrSuppressTit);
    console.PushKeys("xyz");
    screens.push_back(ScreenWhenScriptRunsOut(fn));
  }
  EXPECT_EQ(screens[0], screens[1]);
}

TEST_F(ProcessSetTest, ExitAfterRunEndsTheLoopWhateverTheOutcome) {
  const std::string fn = WriteSet("PASS.SET", "PROGPASS=ABC\n");
  Options(lrExitAfterRun | lrSuppressTit);
  console.PushKey(crt::kKeyEsc);
  const SetOutcome outcome = menu().ProcessSet(fn);
  EXPECT_FALSE(outcome.processed);
  EXPECT_EQ(outcome.reason, "program password not given");
  EXPECT_TRUE(outcome.endLoop);
  EXPECT_EQ(outcome.exitCode, kSetNotRunCode);
}

// A server set: connected, its program run from the mapped drive, everything undone after it.
TEST_F(ProcessSetTest, ServerSetRunsFromTheMappedDriveAndIsUndoneAfterwards) {
  const std::string fn = WriteSet("NET.SET",
                                  "SERVER=fs1\nUSER=guest\nPASSWORD=pw\nROOT=SYS:APPS\n"
                                  "PROGRAM=DEMO\nCMDLINE=one two\n");
  fs::create_directories(net.VolumeDir("SYS:APPS"));
  std::ofstream(net.VolumeDir("SYS:APPS") / "DEMO") << "";
  Options(lrSuppressTit);
  drives.Dos().SelectDrive('D');

  EXPECT_TRUE(menu().ProcessSet(fn).processed);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].command, "DEMO one two");
  EXPECT_EQ(launches[0].directory, "Y:\\");
  EXPECT_EQ(net.calls, (std::vector<std::string>{
                           "Init(1)", "UseVLMCalls(0)", "FileServerExists(FS1)",
                           "GetConnectionNumberOnServer(FS1)", "AutoLogin(GUEST,1,PW,FS1,0)",
                           "MapDrive(Y,SYS:APPS,FS1,0,1,1)", "DeleteDriveMapping(0,Y)",
                           "LogoutAndDetachFromFileServer(FS1,0)", "Done", "destroyed"}));
  EXPECT_EQ(Shown({"Attaching for Server FS1", "Mapping Drive Y: ", "Running Program..."}),
            (std::vector<std::string>{"Attaching for Server FS1",
                                      "Mapping Drive Y: ", "Running Program..."}));
  EXPECT_EQ(net.clientsAlive, 0);
  EXPECT_TRUE(net.mapped.empty());
  EXPECT_EQ(drives.Dos().DefaultDrive(), 'D');
  EXPECT_FALSE(drives.Dos().ValidDrive('Y'));
  EXPECT_EQ(console.ScriptLeft(), 0u);
}

// A workstation already attached to the server: no login, and no logout after the program.
TEST_F(ProcessSetTest, AlreadyAttachedServerIsNeitherLoggedInNorOut) {
  const std::string fn = WriteSet("NET.SET", "SERVER=FS1\nUSER=GUEST\nROOT=SYS:APPS\n");
  net.script.connection = 3;
  Options(lrSuppressTit);
  EXPECT_TRUE(menu().ProcessSet(fn).processed);
  EXPECT_FALSE(net.Called("AutoLogin"));
  EXPECT_FALSE(net.Called("LogoutAndDetachFromFileServer"));
  EXPECT_EQ(net.CallsOf("DeleteDriveMapping"),
            (std::vector<std::string>{"DeleteDriveMapping(0,Y)"}));
  EXPECT_TRUE(net.Called("Done"));
  EXPECT_EQ(
      Shown({"Attaching for Server FS1", "Already Attached to Server: FS1", "Mapping Drive Y: "}),
      (std::vector<std::string>{"Attaching for Server FS1", "Already Attached to Server: FS1",
                                "Mapping Drive Y: "}));
}

// Each set decides afresh whether the launcher attached: after a set that attached, a set
// whose server the workstation was attached to before is not logged out.
TEST_F(ProcessSetTest, OnlyTheSetThatAttachedLogsOut) {
  const std::string fn = WriteSet("NET.SET", "SERVER=FS1\nUSER=GUEST\nROOT=SYS:APPS\n");
  Options(lrSuppressTit | lrQuickMode);
  EXPECT_TRUE(menu().ProcessSet(fn).processed);
  EXPECT_EQ(net.CallsOf("LogoutAndDetachFromFileServer").size(), 1u);

  net.calls.clear();
  net.script.connection = 2;
  EXPECT_TRUE(menu().ProcessSet(fn).processed);
  EXPECT_FALSE(net.Called("AutoLogin"));
  EXPECT_FALSE(net.Called("LogoutAndDetachFromFileServer"));
  EXPECT_TRUE(net.Called("DeleteDriveMapping(0,Y)"));
}

// Every way a server set fails to connect ends with the same message; what the set attached
// is logged out of again, and nothing else is undone.
TEST_F(ProcessSetTest, FailedConnectionSaysSoAndUndoesWhatItAttached) {
  struct Case {
    const char* what;
    bool listed;
    netware::CompletionCode login;
    netware::CompletionCode map;
    std::vector<std::string> shown;
    const char* reason;
  };
  const std::vector<std::string> messages = {
      "Attaching for Server FS1", "Login Error:00FF",
      "Mapping Drive Y: ", "Could Not Attach to File Server"};
  const Case cases[] = {
      {"server not listed",
       false,
       netware::kDone,
       netware::kDone,
       {"Could Not Attach to File Server"},
       "file server FS1 not listed, completion code 00FC (no such server or user)"},
      {"mapping refused",
       true,
       netware::kDone,
       netware::kInvalidPath,
       {"Attaching for Server FS1", "Mapping Drive Y: ", "Could Not Attach to File Server"},
       "mapping of drive Y: to FS1/SYS:APPS failed, completion code 009C (not an existing "
       "directory that this connection may reach)"},
      {"wrong password", true, netware::kBadPassword, netware::kInvalidPath, messages,
       "login of GUEST on file server FS1 failed, completion code 00FF (wrong password)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetMenuWorld world;
    const std::string fn = world.WriteSet("NET.SET", "SERVER=FS1\nUSER=GUEST\nROOT=SYS:APPS\n");
    if (!c.listed) world.net.script.servers.clear();
    world.net.script.login = c.login;
    world.net.script.map = c.map;
    world.Options(lrSuppressTit | lrExitAfterRun);
    world.drives.Dos().SelectDrive('D');
    // Each key comes after the timed notice before its popup is over.
    for (int popup = c.login != netware::kDone ? 2 : 1; popup > 0; --popup) {
      world.console.PushPause(std::chrono::seconds(5));
      world.console.PushKey(crt::kKeyEnter);
    }

    const SetOutcome outcome = world.menu().ProcessSet(fn);
    EXPECT_FALSE(outcome.processed) << c.what;
    EXPECT_EQ(outcome.reason, c.reason) << c.what;
    EXPECT_EQ(world.Shown(messages), c.shown) << c.what;
    EXPECT_EQ(world.net.clientsAlive, 0) << c.what;
    EXPECT_EQ(world.net.calls.back(), "destroyed") << c.what;
    EXPECT_EQ(world.net.CallsOf("Done").size(), 1u) << c.what;
    EXPECT_FALSE(world.net.Called("DeleteDriveMapping")) << c.what;
    // What this set attached goes again, before the client is done.
    const std::vector<std::string> undone =
        c.listed ? std::vector<std::string>{"LogoutAndDetachFromFileServer(FS1,0)", "Done"}
                 : std::vector<std::string>{"Done"};
    EXPECT_EQ(world.net.CallsOf(c.listed ? "LogoutAndDetachFromFileServer" : "Done").size(), 1u);
    EXPECT_EQ(std::vector<std::string>(world.net.calls.end() - 1 - static_cast<long>(undone.size()),
                                       world.net.calls.end() - 1),
              undone);
    EXPECT_TRUE(world.launches.empty()) << c.what;
    EXPECT_EQ(world.net.Called("MapDrive"), c.listed) << c.what;
    EXPECT_EQ(world.net.Called("MapDrive(Y,"), c.listed) << c.what;
    EXPECT_TRUE(outcome.endLoop) << c.what;
    EXPECT_EQ(world.drives.Dos().DefaultDrive(), 'D') << c.what;
    EXPECT_EQ(world.console.ScriptLeft(), 0u) << c.what;
  }
}

// Exit after run ends the loop after every set, whatever became of it, with the code that says
// its program did not run.
TEST_F(ProcessSetTest, ExitAfterRunEndsTheLoopAfterEverySet) {
  struct Case {
    const char* what;
    const char* body;  // nullptr: no set file
    std::vector<crt::KeyWord> keys;
  };
  const Case cases[] = {
      {"missing set file", nullptr, {}},
      {"wrong program password", "PROGPASS=ABC\n", {'X', crt::kKeyEnter}},
      {"connection failed", "SERVER=FS2\n", {crt::kKeyEnter}},
  };
  for (const Case& c : cases) {
    SetMenuWorld world;
    const std::string fn =
        c.body == nullptr ? "C:\\SETS\\NONE.SET" : world.WriteSet("X.SET", c.body);
    for (const crt::KeyWord key : c.keys) world.console.PushKey(key);
    world.Options(lrSuppressTit | lrQuickMode | lrExitAfterRun);
    const SetOutcome outcome = world.menu().ProcessSet(fn);
    EXPECT_FALSE(outcome.processed) << c.what;
    EXPECT_TRUE(outcome.endLoop) << c.what;
    EXPECT_EQ(outcome.exitCode, kSetNotRunCode) << c.what;
    EXPECT_EQ(world.console.ScriptLeft(), 0u) << c.what;
  }
}

// A connection that was there before the set is never logged out, also when the mapping fails.
TEST_F(ProcessSetTest, FailedMappingLeavesAConnectionThatWasThere) {
  const std::string fn = WriteSet("NET.SET", "SERVER=FS1\nUSER=GUEST\nROOT=SYS:NOPE\n");
  net.script.connection = 3;
  net.script.map = netware::kInvalidPath;
  Options(lrSuppressTit | lrQuickMode);
  console.PushKey(crt::kKeyEnter);
  EXPECT_FALSE(menu().ProcessSet(fn).processed);
  EXPECT_FALSE(net.Called("LogoutAndDetachFromFileServer"));
  EXPECT_EQ(net.calls.back(), "destroyed");
}

// An exception between the mapping and the clean-up (here from the launch) still removes the
// drive, logs out what the set attached and ends the client, in the set's order.
TEST_F(ProcessSetTest, AnExceptionAfterTheMappingStillUndoesTheSet) {
  const std::string fn =
      WriteSet("NET.SET", "SERVER=FS1\nUSER=GUEST\nROOT=SYS:APPS\nPROGRAM=DEMO\n");
  Options(lrSuppressTit | lrQuickMode);
  exec.onRun = [](const exec::ExecCallback&, std::string&) -> int {
    throw std::runtime_error("the start directory went");
  };
  EXPECT_THROW(menu().ProcessSet(fn), std::runtime_error);
  EXPECT_EQ(
      std::vector<std::string>(net.calls.end() - 4, net.calls.end()),
      (std::vector<std::string>{"DeleteDriveMapping(0,Y)", "LogoutAndDetachFromFileServer(FS1,0)",
                                "Done", "destroyed"}));
  EXPECT_EQ(net.clientsAlive, 0);
}

// A server set without PROGRAM runs the interpreter; the line naming the drive goes to the
// interpreter's screen, not into the launcher's, which the interpreter never sees.
TEST_F(ProcessSetTest, ServerSetWithoutProgramNamesTheDriveOnTheChildsScreen) {
  const std::string fn = WriteSet("NET.SET", "SERVER=FS1\nUSER=GUEST\nROOT=SYS:APPS\n");
  net.PreMap('Y');
  Options(lrSuppressTit | lrQuickMode);
  crt.FastWrite("OLD TEXT", {1, 1}, 0x1E);
  EXPECT_TRUE(menu().ProcessSet(fn).processed);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].command, "SH ");
  EXPECT_EQ(exec.calls.back().lineBefore, "Server Drive: X");
  EXPECT_EQ(launches[0].row1.substr(0, 8), "OLD TEXT");
  EXPECT_TRUE(net.Called("MapDrive(X,"));
  // The line was for that run only.
  const std::string local = WriteSet("LOCAL.SET", "");
  EXPECT_TRUE(menu().ProcessSet(local).processed);
  EXPECT_EQ(exec.calls.back().lineBefore, "");
}

// The wait-with-drive message names the drive the set mapped.
TEST_F(ProcessSetTest, WaitWithDriveNamesTheMappedDrive) {
  const std::string fn = WriteSet("NET.SET", "SERVER=FS1\nUSER=GUEST\nROOT=SYS:APPS\n");
  net.PreMap('Y');
  Options(lrSuppressTit | lrQuickMode | lrWaitWithDrive);
  console.PushKey(crt::kKeyEnter);
  EXPECT_TRUE(menu().ProcessSet(fn).processed);
  EXPECT_EQ(Shown({"Mapped Drive: X"}), (std::vector<std::string>{"Mapped Drive: X"}));
  EXPECT_EQ(console.ScriptLeft(), 0u);
}

// A program that is not found is reported by the launch; the server set is still undone.
TEST_F(ProcessSetTest, MissingProgramOnTheServerStillCleansUp) {
  const std::string fn =
      WriteSet("NET.SET", "SERVER=FS1\nUSER=GUEST\nROOT=SYS:APPS\nPROGRAM=Y:\\GONE\n");
  Options(lrSuppressTit | lrQuickMode);
  console.PushKey(crt::kKeyEnter);
  EXPECT_TRUE(menu().ProcessSet(fn).processed);
  EXPECT_TRUE(launches.empty());
  EXPECT_EQ(Shown({"Y:\\GONE - NOT FOUND!"}), (std::vector<std::string>{"Y:\\GONE - NOT FOUND!"}));
  EXPECT_TRUE(net.Called("DeleteDriveMapping(0,Y)"));
  EXPECT_TRUE(net.Called("LogoutAndDetachFromFileServer(FS1,0)"));
  EXPECT_EQ(net.calls.back(), "destroyed");
  EXPECT_EQ(drives.Dos().DefaultDrive(), 'C');
}

// Exit after connection leaves the connection, the login and the mapping, and the client.
TEST_F(ProcessSetTest, ExitAfterConnectionKeepsTheServerSetConnected) {
  const std::string fn =
      WriteSet("NET.SET", "SERVER=FS1\nUSER=GUEST\nROOT=SYS:APPS\nPROGRAM=DEMO\n");
  Options(lrSuppressTit | lrQuickMode | lrExitAfterConn);
  try {
    menu().ProcessSet(fn);
    FAIL() << "no halt";
  } catch (const Halt& halt) {
    EXPECT_EQ(halt.Code(), 10);
  }
  EXPECT_TRUE(net.Called("AutoLogin"));
  EXPECT_TRUE(net.Called("MapDrive"));
  EXPECT_FALSE(net.Called("DeleteDriveMapping"));
  EXPECT_FALSE(net.Called("LogoutAndDetachFromFileServer"));
  EXPECT_FALSE(net.Called("Done"));
  EXPECT_EQ(net.CallsOf("KeepForUser").size(), 1u);
  EXPECT_EQ(net.mapped.count('Y'), 1u);
  EXPECT_EQ(drives.Dos().DefaultDrive(), 'Y');
}

TEST_F(ProcessSetTest, ExitAfterConnectionClearsTheScreenAndHalts) {
  const std::string fn = WriteSet("RUN.SET", "PROGRAM=D:\\BIN\\SH\n");
  Options(lrSuppressTit | lrExitAfterConn);
  crt.TextAttr = 0x1E;
  crt.FastWrite("OLD", {5, 5}, 0x1E);
  try {
    menu().ProcessSet(fn);
    FAIL() << "no halt";
  } catch (const Halt& halt) {
    EXPECT_EQ(halt.Code(), 10);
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
  Options(lrSuppressTit | lrQuickMode | lrExitAfterConn);
  EXPECT_THROW(menu().ProcessSet(fn), Halt);
  EXPECT_EQ(console.Bells(), 0);
}

TEST_F(ProcessSetTest, WaitWithDriveShowsTheMessage) {
  const std::string fn = WriteSet("RUN.SET", "PROGRAM=C:\\LANROVER\n");
  Options(lrSuppressTit | lrQuickMode | lrWaitWithDrive | lrExitAfterConn);
  const std::string shown = ScreenWhenScriptRunsOut(fn);
  EXPECT_NE(shown.find("Message"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Mapped Drive: "), std::string::npos) << shown;

  console.PushKey(crt::kKeyEnter);
  EXPECT_THROW(menu().ProcessSet(fn), Halt);
  EXPECT_EQ(console.ScriptLeft(), 0u);
}

TEST_F(ProcessSetTest, TitleScreenUnlessSuppressed) {
  const std::string fn = WriteSet("RUN.SET", "NAME=Word Processor\nPROGRAM=C:\\LANROVER\n");
  Options(lrExitAfterConn);
  EXPECT_THROW(menu().ProcessSet(fn), Halt);
  EXPECT_NE(console.ShownRow(7).find("WORD PROCESSOR"), std::string::npos) << console.ShownRow(7);
  EXPECT_EQ(console.Bells(), 2) << "the title screen and the Running Program... notice";

  Options(lrExitAfterConn | lrSuppressTit);
  crt.ClrScr();
  crt.Flush();
  EXPECT_THROW(menu().ProcessSet(fn), Halt);
  EXPECT_EQ(console.ShownRow(7).find("WORD PROCESSOR"), std::string::npos) << console.ShownRow(7);
}

// USER, PASSWORD and ROOT without SERVER make no connection.
TEST_F(ProcessSetTest, LocalSetRunsItsProgramAndPutsBackTheDrive) {
  const std::string fn = WriteSet("RUN.SET",
                                  "USER=GUEST\nPASSWORD=PW\nROOT=SYS:APPS\n"
                                  "PROGRAM=C:\\APPS\\PROG.EXE\nCMDLINE=/X Y\n");
  Options(lrSuppressTit | lrQuickMode);
  drives.Dos().SelectDrive('D');
  EXPECT_TRUE(menu().ProcessSet(fn).processed);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].command, "PROG.EXE /X Y");
  EXPECT_EQ(launches[0].directory, "C:\\APPS");
  EXPECT_EQ(drives.Dos().DefaultDrive(), 'D');
  EXPECT_EQ(drives.Dos().CurrentDirectory(), "D:\\WORK");
  EXPECT_EQ(net.clientsMade, 0);
  EXPECT_TRUE(net.calls.empty());
}

// PROGRAM written with "/" runs as written with "\\": in its directory, as its bare name.
TEST_F(ProcessSetTest, ProgramPathWithSlashesRuns) {
  const std::string fn = WriteSet("RUN.SET", "PROGRAM=C:/APPS/PROG.EXE\nCMDLINE=/X Y\n");
  Options(lrSuppressTit | lrQuickMode);
  drives.Dos().SelectDrive('D');
  EXPECT_TRUE(menu().ProcessSet(fn).processed);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].command, "PROG.EXE /X Y");
  EXPECT_EQ(launches[0].directory, "C:\\APPS");
  EXPECT_EQ(drives.Dos().DefaultDrive(), 'D');
}

// Without PROGRAM the command interpreter runs, with the set's command line. A local set's ROOT,
// when it is a directory, is where it starts (named by its path from there); otherwise it starts
// in its own directory.
TEST_F(ProcessSetTest, SetWithoutProgramRunsTheInterpreter) {
  struct Case {
    const char* root;
    const char* command;
    const char* directory;  // where the interpreter runs
    const char* onC;        // drive C's directory when it runs
    char drive;             // the current drive afterwards
  };
  const Case cases[] = {{"C:\\DATA", "D:\\BIN\\SH -i", "C:\\DATA", "C:\\DATA", 'C'},
                        {"C:\\NODIR", "SH -i", "D:\\BIN", "C:\\", 'C'},
                        {"", "SH -i", "D:\\BIN", "C:\\", 'C'}};
  for (const Case& c : cases) {
    ASSERT_EQ(drives.Dos().ChangeDriveAndDirectory("C:\\"), dos::kNoError);
    launches.clear();
    const std::string fn = WriteSet("SHELL.SET", std::string("ROOT=") + c.root + "\nCMDLINE=-i\n");
    Options(lrSuppressTit | lrQuickMode);
    EXPECT_TRUE(menu().ProcessSet(fn).processed) << c.root;
    ASSERT_EQ(launches.size(), 1u) << c.root;
    EXPECT_EQ(launches[0].command, c.command) << c.root;
    EXPECT_EQ(launches[0].directory, c.directory) << c.root;
    EXPECT_EQ(launches[0].onC, c.onC) << c.root;
    EXPECT_EQ(drives.Dos().DefaultDrive(), c.drive) << c.root;
    EXPECT_EQ(console.ScriptLeft(), 0u);
  }
}

// A launch that fails is reported by the launch itself; the set still counts as processed,
// but its outcome says the program was not run.
TEST_F(ProcessSetTest, FailedLaunchStillGivesTrue) {
  const std::string missing = WriteSet("GONE.SET", "PROGRAM=C:\\APPS\\GONE.EXE\n");
  Options(lrSuppressTit | lrQuickMode);
  console.PushKey(crt::kKeyEnter);
  SetOutcome outcome = menu().ProcessSet(missing);
  EXPECT_TRUE(outcome.processed);
  EXPECT_FALSE(outcome.ran);
  EXPECT_EQ(outcome.reason, "program C:\\APPS\\GONE.EXE not found");
  EXPECT_TRUE(launches.empty());
  EXPECT_EQ(console.ScriptLeft(), 0u);

  launchCode = -5;
  const std::string fn = WriteSet("RUN.SET", "PROGRAM=C:\\APPS\\PROG.EXE\n");
  console.PushKey(crt::kKeyEnter);
  outcome = menu().ProcessSet(fn);
  EXPECT_TRUE(outcome.processed);
  EXPECT_FALSE(outcome.ran);
  EXPECT_EQ(launches.size(), 1u);
  EXPECT_EQ(console.ScriptLeft(), 0u);

  launchCode = 0;
  outcome = menu().ProcessSet(fn);
  EXPECT_TRUE(outcome.processed);
  EXPECT_TRUE(outcome.ran);
  EXPECT_EQ(outcome.reason, "");
  EXPECT_FALSE(outcome.endLoop) << "without exit after run the menu comes back";
  // A set refused before its launch is not run either.
  outcome = menu().ProcessSet("C:\\SETS\\NONE.SET");
  EXPECT_FALSE(outcome.processed);
  EXPECT_FALSE(outcome.ran);
}

}  // namespace
}  // namespace lanrover::setmenu
