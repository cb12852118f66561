/*
 * Flattens a saved window to two bytes a cell and rebuilds it, taking the expected length from the
 * corners already in the target.
 */
#include "platform/crt/SavedCellBytes.h"

#include <cstdint>

namespace lanrover::crt {

std::string SavedCellBytes(const SavedCells& saved) {
  std::string bytes;
  bytes.reserve(saved.cells.size() * 2);
  for (const Cell& cell : saved.cells) {
    bytes.push_back(static_cast<char>(cell.ch));
    bytes.push_back(static_cast<char>(cell.attr));
  }
  return bytes;
}

bool SavedCellsFromBytes(std::string_view bytes, SavedCells& saved) {
  const int width = saved.x2 - saved.x1 + 1;
  const int height = saved.y2 - saved.y1 + 1;
  // Cleared before the check, so a refusal leaves no old cells behind.
  saved.cells.clear();
  // Corners are inclusive: columns 1 to 80 and rows 1 to 25 need 80 * 25 * 2 = 4000 bytes.
  if (width <= 0 || height <= 0 ||
      bytes.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 2) {
    return false;
  }
  saved.cells.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    saved.cells.push_back({static_cast<std::uint8_t>(bytes[i]), static_cast<Attr>(bytes[i + 1])});
  }
  return true;
}

}  // namespace lanrover::crt
