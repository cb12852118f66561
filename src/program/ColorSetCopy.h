#pragma once

#include "config/ColorSets.h"

namespace lanrover::dialogs {
class KvDialog;
}  // namespace lanrover::dialogs

namespace lanrover::program {

// Gives the popups their colours from the (possibly library-loaded) colour sets:
// InformationColors from CSWind, DialogButtonColors from CSDBut, DialogColors from CSDial.
void CopyPopupColors(const config::ColorSets& sets, dialogs::KvDialog& dialog);

}  // namespace lanrover::program
