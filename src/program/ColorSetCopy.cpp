/*
 * Hands three of the configuration's colour sets to the popup dialog, replacing the colours it
 * held.
 */
#include "program/ColorSetCopy.h"

#include "dialogs/KvDialog.h"

namespace lanrover::program {

void CopyPopupColors(const config::ColorSets& sets, dialogs::KvDialog& dialog) {
  dialog.InformationColors = sets.CSWind;
  dialog.DialogButtonColors = sets.CSDBut;
  dialog.DialogColors = sets.CSDial;
}

}  // namespace lanrover::program
