#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/exec/ExecService.h"
#include "platform/headless/ScreenDump.h"
#include "runner/SwapUnit.h"
#include "setmenu/SetMenu.h"
#include "support/LauncherWorld.h"
#include "support/RecordingNetwork.h"
#include "support/SnapshotConsole.h"

namespace lanrover::testsupport {

// Made before the drives, which take it as their source of network drives.
struct RecordingNetworkSlot {
  RecordingNetwork net;
};

// The set menu on a headless 80 x 25 world with drives C: and D: (COMSPEC D:\BIN\SH, start
// directory D:\WORK), the recording network as the platform's network, and the recording exec,
// which notes what each launch saw. Set files go to C:\SETS.
struct SetMenuWorld : RecordingNetworkSlot, BasicLauncherWorld<SnapshotConsole> {
  SetMenuWorld()
      : BasicLauncherWorld({.drives = {.withD = true,
                                       .environment = {{"COMSPEC", "D:\\BIN\\SH"}},
                                       .network = &net},
                            .network = &net},
                           {}, "D:\\WORK") {
    Options(0);
    drives.D().MakeFile("BIN/sh", "");
    drives.D().MakeDir("WORK");
    exec.onRun = [this](const exec::ExecCallback&, std::string&) {
      launches.push_back({exec.calls.back().command, drives.Dos().CurrentDirectory(),
                          drives.Dos().CurrentDirectory('C'), crt::RowText(crt, 1),
                          crt::RowAttrs(crt, 1)});
      return launchCode;
    };
  }

  // What the exec hook saw: the command, the current directory, drive C's, and the screen's
  // first row.
  struct Launch {
    std::string command;
    std::string directory;
    std::string onC;
    std::string row1;
    std::vector<crt::Attr> row1Attrs;
  };

  std::string WriteSet(const std::string& name, const std::string& body) {
    drives.MakeFile("SETS/" + name, "[SETUP]\n" + body);
    return "C:\\SETS\\" + name;
  }

  // Those of `texts` that some image shown while the program waited for input held, in the
  // order they first appeared.
  std::vector<std::string> Shown(const std::vector<std::string>& texts) const {
    std::vector<std::string> seen;
    for (const auto& image : console.images) {
      for (int row = 1; row <= image.size.rows; ++row) {
        const std::string line = image.Text(row, 1, image.size.cols);
        for (const std::string& text : texts) {
          if (line.find(text) != std::string::npos &&
              std::find(seen.begin(), seen.end(), text) == seen.end()) {
            seen.push_back(text);
          }
        }
      }
    }
    return seen;
  }

  // The set menu, made anew with these option bits of the command line.
  setmenu::SetMenuerType& Options(std::uint32_t options) {
    menuSlot.reset();
    return menuSlot.emplace(platform, setup, dialog, swap, options);
  }
  setmenu::SetMenuerType& menu() { return *menuSlot; }

  std::vector<Launch> launches;
  int launchCode = 0;
  std::optional<setmenu::SetMenuerType> menuSlot;
};

}  // namespace lanrover::testsupport
