#include "program/ColorSetCopy.h"

#include "dialogs/KvDialog.h"

namespace lanrover::program {

void CopyPopupColors(const config::ColorSets& sets, dialogs::KvDialog& dialog) {
  dialog.UsePopupColors(sets.CSDial, sets.CSWind, sets.CSDBut);
}

}  // namespace lanrover::program
