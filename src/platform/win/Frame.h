#pragma once

#include <array>
#include <cstdint>

namespace lanrover::win {

// Frame characters in the order top-left, bottom-left, top-right, bottom-right, top edge,
// bottom edge, left edge, right edge; FramePos indexes it.
using FrameArray = std::array<std::uint8_t, 8>;

enum FramePos : std::uint8_t { frTL, frBL, frTR, frBR, frTT, frBB, frLL, frRR };

// Double lines across, single lines down.
inline constexpr FrameArray DefaultFrame = {0xD5, 0xD4, 0xB8, 0xBE, 0xCD, 0xCD, 0xB3, 0xB3};

// Where a header sits: centred in the top edge.
enum HeaderPos : std::uint8_t { heTC };

// A shadow at the bottom right: one row below the frame, two columns to its right.
enum ShadowPos : std::uint8_t { shBR };
// See-through: the cells keep their characters and take the Shadow attribute.
enum ShadowDraw : std::uint8_t { shSeeThru };

}  // namespace lanrover::win
