#pragma once

#include <string>
#include <string_view>

#include "platform/crt/Crt.h"

namespace lanrover::crt {

// A saved window's cells as bytes, character then attribute for each cell, row by row: the
// form in which it can leave the launcher (to the swap file) and come back.
std::string SavedCellBytes(const SavedCells& saved);

// Puts the cells back into `saved`, whose corners stay as they are. Bytes that do not fill
// exactly its window leave it without cells, and false.
bool SavedCellsFromBytes(std::string_view bytes, SavedCells& saved);

}  // namespace lanrover::crt
