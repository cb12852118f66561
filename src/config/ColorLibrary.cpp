/*
 * Fills the program's colour sets from named entries of a library file. LoadColorLibrary opens the
 * file and hands it to LoadColorSets, which registers the stored types and then reads the entries
 * one by one through LoadSet. Each entry is loaded into a temporary object first, and its colours
 * are copied out only after a good read. A failed entry is reported through the popup callback and
 * does not stop the ones after it. Status is shared by the reads and overwritten by each, so an
 * earlier failure shows only in its popup.
 */
#include "config/ColorLibrary.h"

#include <memory>
#include <string_view>

#include "config/LoadDiag.h"
#include "platform/lib/FileIdStream.h"
#include "platform/lib/LoadableColorSet.h"
#include "platform/lib/OpLibrary.h"

namespace lanrover::config {

namespace {

constexpr std::uint16_t kLibBufferSize = 1024;

// Reads one set from the open library; the set keeps its value unless the read succeeds. An
// entry holding the empty object record loads nothing, so the set stays as it was.
template <typename Loadable, typename Set>
void LoadSet(lib::OpLibrary& TmpLib, std::string_view CSLib, Set& CSname, Set Loadable::*colors,
             std::uint16_t& Status, const PopupErrorFn& PopupErrorMessage) {
  std::unique_ptr<Loadable> CSTmp;
  TmpLib.GetEntry(CSLib, CSTmp);
  Status = TmpLib.GetStatus();
  if (Status != 0) {
    // For status 5 the text is "Failed to read [CSMenu] Status = 5"; the colour library fuzz
    // target matches its beginning.
    PopupErrorMessage("Failed to read [" + std::string(CSLib) +
                      "] Status = " + std::to_string(Status));
  } else if (CSTmp != nullptr) {
    // The member pointer picks the colour field of the loaded type, which lets one template serve
    // both types. The assignment has to happen here because CSTmp is destroyed on return.
    CSname = CSTmp.get()->*colors;
  }
}

void LoadCS(lib::OpLibrary& TmpLib, std::string_view CSLib, crt::ColorSet& CSname,
            std::uint16_t& Status, const PopupErrorFn& PopupErrorMessage) {
  LoadSet<lib::LoadableColorSet>(TmpLib, CSLib, CSname, &lib::LoadableColorSet::lcsColors, Status,
                                 PopupErrorMessage);
}

void LoadBCS(lib::OpLibrary& TmpLib, std::string_view CSLib, crt::DialogColorSet& CSname,
             std::uint16_t& Status, const PopupErrorFn& PopupErrorMessage) {
  LoadSet<LoadabledButtonColorSet>(TmpLib, CSLib, CSname, &LoadabledButtonColorSet::LDColors,
                                   Status, PopupErrorMessage);
}

}  // namespace

void LoadColorLibrary(dos::DosFiles& dos, const std::string& LibName, ColorSets& Sets,
                      std::uint16_t& Status, const PopupErrorFn& PopupErrorMessage) {
  lib::OpLibrary TmpLib;
  if (!TmpLib.Init(dos, LibName, lib::kOpenReadOnly, kLibBufferSize, "")) {
    PopupErrorMessage("Failed to initialize " + LibName +
                      ", Status = " + std::to_string(TmpLib.InitStatus()));
    return;
  }
  LoadColorSets(TmpLib, Sets, Status, PopupErrorMessage);
  TmpLib.Done();
}

void LoadColorSets(lib::OpLibrary& TmpLib, ColorSets& Sets, std::uint16_t& Status,
                   const PopupErrorFn& PopupErrorMessage) {
  // Both types must be registered before the first GetEntry, which needs them to build objects
  // from the stored records.
  TmpLib.RegisterHier(lib::LoadableColorSetStream);
  TmpLib.RegisterHier(LoadabledButtonColorSetStream);
  LoadCS(TmpLib, "CSMenu", Sets.CSMenu, Status, PopupErrorMessage);
  LoadCS(TmpLib, "CSStat", Sets.CSStat, Status, PopupErrorMessage);
  LoadCS(TmpLib, "CSView", Sets.CSView, Status, PopupErrorMessage);
  LoadCS(TmpLib, "CSWind", Sets.CSWind, Status, PopupErrorMessage);
  LoadCS(TmpLib, "CSDial", Sets.CSDial, Status, PopupErrorMessage);
  LoadBCS(TmpLib, "CSDBUT", Sets.CSDBut, Status, PopupErrorMessage);
}

}  // namespace lanrover::config
