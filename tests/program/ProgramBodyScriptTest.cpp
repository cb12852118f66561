#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/SetupDef.h"
#include "dialogs/KvDialog.h"
#include "runner/SwapUnit.h"
#include "platform/headless/HeadlessConsole.h"
#include "platform/crt/Keys.h"
#include "program/ProgramBody.h"
#include "support/LauncherWorld.h"

namespace lanrover::program {
namespace {

// The launcher on the headless screen with one set; nothing is run.
struct ScriptWorld : testsupport::LauncherWorld {
  ScriptWorld() { drives.MakeFile("ALPHA.SET", "[SETUP]\nNAME=Alpha\n"); }
  testsupport::LauncherWorld& world = *this;
};

// A test whose script runs out fails with the script's own message: the program body lets it
// through instead of showing the fatal popup, which would only wait for input again.
TEST(ProgramBodyScript, AScriptThatRunsOutPassesThroughWithoutTheFatalPopup) {
  const std::vector<std::vector<crt::KeyWord>> scripts = {{}, {crt::kKeyDown, crt::kKeyUp}};
  for (const auto& keys : scripts) {
    ScriptWorld script;
    for (const crt::KeyWord key : keys) script.world.console.PushKey(key);
    std::string message;
    try {
      Lanrover(script.units);
      ADD_FAILURE() << "the program ended though its script ran out";
    } catch (const crt::ScriptExhausted& error) {
      message = error.what();
    }
    EXPECT_EQ(message, "the program waits for input, but the scripted input is used up")
        << keys.size() << " keys";
    EXPECT_EQ(script.world.Screen().find("HALTED"), std::string::npos) << script.world.Screen();
    EXPECT_NE(script.world.Screen().find("L A N R O V E R"), std::string::npos);
  }
}

}  // namespace
}  // namespace lanrover::program
