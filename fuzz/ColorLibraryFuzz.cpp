// The colour library reader over any bytes: never a crash or a read outside the bytes, at most
// one popup per set, and a set that got a popup keeps its value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "config/ColorLibrary.h"
#include "config/ColorSets.h"
#include "config/LoadDiag.h"
#include "platform/lib/LoadableColorSet.h"
#include "platform/lib/MemIdStream.h"
#include "platform/lib/OpLibrary.h"

namespace {

using lanrover::config::ColorSets;

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

// The closing bracket is part of the prefix, so one name cannot match a longer one. The text must
// stay in step with the popup that LoadSet builds: if the wording differs, this returns false and
// the checks below no longer compare the sets.
bool Reported(const std::vector<std::string>& popups, const std::string& name) {
  for (const std::string& popup : popups) {
    if (popup.starts_with("Failed to read [" + name + "]")) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace lib = lanrover::lib;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  lib::OpLibrary library;
  if (library.Init(std::make_unique<lib::MemIdStream>(bytes), "")) {
    Check(library.Directory().size() * lib::kDirEntrySize + lib::kLibHeaderSize <= size);
    ColorSets sets;
    std::vector<std::string> popups;
    lanrover::config::LoadColorSets(library, sets,
                                    [&](const std::string& text) { popups.push_back(text); });
    Check(popups.size() <= 6);
    const ColorSets builtIn;
    Check(!Reported(popups, "CSMenu") || sets.CSMenu == builtIn.CSMenu);
    Check(!Reported(popups, "CSStat") || sets.CSStat == builtIn.CSStat);
    Check(!Reported(popups, "CSView") || sets.CSView == builtIn.CSView);
    Check(!Reported(popups, "CSWind") || sets.CSWind == builtIn.CSWind);
    Check(!Reported(popups, "CSDial") || sets.CSDial == builtIn.CSDial);
    Check(!Reported(popups, "CSDBUT") || sets.CSDBut == builtIn.CSDBut);
    // Every stored name, loaded as whatever type its record holds.
    for (const lib::DirEntry& entry : library.Directory()) {
      std::unique_ptr<lib::Root> object;
      library.GetEntry(entry.Name(), object);
      Check((library.GetStatus() == lib::StreamStatus::Ok) || object == nullptr);
    }
  } else {
    Check(library.InitStatus() != lib::StreamStatus::Ok);
  }

  lib::OpLibrary withSignature;
  withSignature.Init(std::make_unique<lib::MemIdStream>(bytes), "LANROVER");
  return 0;
}
