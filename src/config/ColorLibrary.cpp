/*
 * Fills the six colour sets of a ColorSets from named entries of a colour library.
 * LoadColorLibrary opens the library and passes it to LoadColorSets, which registers the stored
 * types and reads the entries in turn through LoadCS and LoadBCS, both thin calls of the LoadSet
 * template. An entry that fails is reported through the caller's popup function and does not stop
 * the reads after it, so the sets can end up partly replaced.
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
lib::StreamStatus LoadSet(lib::OpLibrary& TmpLib, std::string_view CSLib, Set& CSname,
                          Set Loadable::*colors, const PopupErrorFn& PopupErrorMessage) {
  std::unique_ptr<Loadable> CSTmp;
  TmpLib.GetEntry(CSLib, CSTmp);
  const lib::StreamStatus Status = TmpLib.GetStatus();
  if (Status != lib::StreamStatus::Ok) {
    PopupErrorMessage("Failed to read [" + std::string(CSLib) +
                      "] Status = " + lib::to_string(Status));
  } else if (CSTmp != nullptr) {
    // Reached only with status Ok and an object present. The member pointer picks the colours out
    // of either loadable type, and they are assigned before CSTmp frees the object at return.
    CSname = CSTmp.get()->*colors;
  }
  return Status;
}

lib::StreamStatus LoadCS(lib::OpLibrary& TmpLib, std::string_view CSLib, crt::ColorSet& CSname,
                         const PopupErrorFn& PopupErrorMessage) {
  return LoadSet<lib::LoadableColorSet>(TmpLib, CSLib, CSname, &lib::LoadableColorSet::lcsColors,
                                        PopupErrorMessage);
}

lib::StreamStatus LoadBCS(lib::OpLibrary& TmpLib, std::string_view CSLib,
                          crt::DialogColorSet& CSname, const PopupErrorFn& PopupErrorMessage) {
  return LoadSet<LoadabledButtonColorSet>(TmpLib, CSLib, CSname, &LoadabledButtonColorSet::LDColors,
                                          PopupErrorMessage);
}

}  // namespace

std::optional<lib::StreamStatus> LoadColorLibrary(dos::DosFiles& dos, const std::string& LibName,
                                                  ColorSets& Sets,
                                                  const PopupErrorFn& PopupErrorMessage) {
  lib::OpLibrary TmpLib;
  if (!TmpLib.Init(dos, LibName, lib::kOpenReadOnly, kLibBufferSize, "")) {
    PopupErrorMessage("Failed to initialize " + LibName +
                      ", Status = " + lib::to_string(TmpLib.InitStatus()));
    return std::nullopt;
  }
  const lib::StreamStatus Status = LoadColorSets(TmpLib, Sets, PopupErrorMessage);
  TmpLib.Done();
  return Status;
}

lib::StreamStatus LoadColorSets(lib::OpLibrary& TmpLib, ColorSets& Sets,
                                const PopupErrorFn& PopupErrorMessage) {
  // Both types are registered ahead of the first GetEntry, which rebuilds objects from stored
  // records, so a caller passing an open library need not register them.
  TmpLib.RegisterHier(lib::LoadableColorSetStream);
  TmpLib.RegisterHier(LoadabledButtonColorSetStream);
  // The statuses of these five reads are dropped: if CSMenu fails and CSDBUT reads well, the
  // result is Ok and only the popup tells of the failure.
  LoadCS(TmpLib, "CSMenu", Sets.CSMenu, PopupErrorMessage);
  LoadCS(TmpLib, "CSStat", Sets.CSStat, PopupErrorMessage);
  LoadCS(TmpLib, "CSView", Sets.CSView, PopupErrorMessage);
  LoadCS(TmpLib, "CSWind", Sets.CSWind, PopupErrorMessage);
  LoadCS(TmpLib, "CSDial", Sets.CSDial, PopupErrorMessage);
  return LoadBCS(TmpLib, "CSDBUT", Sets.CSDBut, PopupErrorMessage);
}

}  // namespace lanrover::config
