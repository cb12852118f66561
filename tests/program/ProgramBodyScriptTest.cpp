#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/SetupDef.h"
#include "dialogs/KvDialog.h"
#include "dialogs/SwapUnit.h"
#include "platform/crt/HeadlessConsole.h"
#include "platform/crt/Keys.h"
#include "platform/netware/NoNetwork.h"
#include "program/ProgramBody.h"
#include "support/TestWorld.h"

namespace lanrover::program {
namespace {

// The launcher on the headless screen with one set; nothing is run.
struct ScriptWorld {
  ScriptWorld()
      : dialog(world.platform),
        setup(world.platform, dialog, world.clock),
        swap(world.platform, dialog, setup.SwapFile, setup.DefDir,
             [this] { setup.SystemInitMouse(); }),
        units{world.platform, setup, dialog, swap, network} {
    world.drives.MakeFile("ALPHA.SET", "[SETUP]\nNAME=Alpha\n");
    swap.ExecDosSwap = [](const std::string&, bool, const exec::ExecCallback&, const std::string&) {
      return exec::kExecDone;
    };
  }

  testsupport::TestWorld world;
  dialogs::KvDialog dialog;
  config::SetupDef setup;
  dialogs::SwapUnit swap;
  netware::NoNetwork network;
  ProgramUnits units;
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
      Lanrover(script.units, {});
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
