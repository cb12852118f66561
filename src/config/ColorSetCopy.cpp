/*
 * Assigns three of the colour sets to the dialog; CSMenu, CSStat and CSView are not passed on.
 */
#include "config/ColorSetCopy.h"

#include "dialogs/KvDialog.h"

namespace lanrover::config {

void CopyPopupColors(const ColorSets& sets, dialogs::KvDialog& dialog) {
  dialog.InformationColors = sets.CSWind;
  dialog.DialogButtonColors = sets.CSDBut;
  dialog.DialogColors = sets.CSDial;
}

}  // namespace lanrover::config
