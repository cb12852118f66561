#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "config/ColorSets.h"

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
// leaves its set as it is after a popup of its own. Status gets the status of the last set read
// and stays as it was when the library could not be opened.
void LoadColorLibrary(dos::DosFiles& dos, const std::string& LibName, ColorSets& Sets,
                      std::uint16_t& Status, const PopupErrorFn& PopupErrorMessage);

// The reading part of LoadColorLibrary, over a library already open: makes the two colour set
// types known, then reads CSMenu, CSStat, CSView, CSWind, CSDial and CSDBUT in that order.
void LoadColorSets(lib::OpLibrary& TmpLib, ColorSets& Sets, std::uint16_t& Status,
                   const PopupErrorFn& PopupErrorMessage);

}  // namespace lanrover::config
