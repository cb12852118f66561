/*
 * Compares a terminal's columns and rows with the launcher's minimum and turns a shortfall into an
 * exception whose message names both sizes.
 */
#include "platform/crt/MinScreen.h"

namespace lanrover::crt {

namespace {

std::string SizeText(ScreenSize size) {
  return std::to_string(size.cols) + " x " + std::to_string(size.rows);
}

}  // namespace

bool ScreenFits(ScreenSize size) {
  // One short side is enough to fail: 80 x 20 fits, 200 x 19 does not.
  return size.cols >= kMinScreenSize.cols && size.rows >= kMinScreenSize.rows;
}

std::string ScreenTooSmallText(ScreenSize found, ScreenSize needed) {
  return "the screen needs a terminal of at least " + SizeText(needed) +
         " (columns x rows), and this one is " + SizeText(found);
}

ScreenTooSmall::ScreenTooSmall(ScreenSize found, ScreenSize needed)
    : NoTerminal(ScreenTooSmallText(found, needed)), found_(found) {}

void RequireScreenSize(ScreenSize found) {
  if (!ScreenFits(found)) throw ScreenTooSmall(found);
}

}  // namespace lanrover::crt
