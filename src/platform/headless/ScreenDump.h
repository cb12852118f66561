#pragma once

#include <string>
#include <vector>

#include "platform/crt/Cell.h"
#include "platform/crt/Crt.h"

namespace lanrover::crt {

// Rows of the virtual screen as text and attributes, for tests and diagnostics. Rows outside
// the screen are empty.
std::string RowText(const Crt& crt, int row);
std::vector<Attr> RowAttrs(const Crt& crt, int row);
// Columns col1..col2 of a row (clipped to the screen).
std::string RowText(const Crt& crt, int row, int col1, int col2);
std::vector<Attr> RowAttrs(const Crt& crt, int row, int col1, int col2);
// Every row, one line each.
std::string ScreenText(const Crt& crt);

}  // namespace lanrover::crt
