#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "config/ColorSets.h"
#include "platform/lib/StreamStatus.h"

namespace lanrover::dos {
class DosFiles;
}  // namespace lanrover::dos
namespace lanrover::lib {
class OpLibrary;
}  // namespace lanrover::lib

namespace lanrover::config {

// Shows an error popup with the given text.
using PopupErrorFn = std::function<void(const std::string&)>;

// Replaces the colour sets by the entries of the colour library LibName (a DOS path). A library
// that cannot be opened leaves every set as it is after one popup; each entry that cannot be read
// leaves its set as it is after a popup of its own. Gives the status of the last set read; none
// when the library could not be opened.
std::optional<lib::StreamStatus> LoadColorLibrary(dos::DosFiles& dos, const std::string& LibName,
                                                  ColorSets& Sets,
                                                  const PopupErrorFn& PopupErrorMessage);

// The reading part of LoadColorLibrary, over a library already open: makes the two colour set
// types known, then reads CSMenu, CSStat, CSView, CSWind, CSDial and CSDBUT in that order.
// Gives the status of the last set read.
lib::StreamStatus LoadColorSets(lib::OpLibrary& TmpLib, ColorSets& Sets,
                                const PopupErrorFn& PopupErrorMessage);

}  // namespace lanrover::config
