// The colour table: the program's own palette, a cycle of 256 colours (a red ramp rising, yellow
// falling, green rising, blue falling) from which the whole palette is loaded, and, when the
// palette rotates, a second copy shifted by 256 elements, so that every window of 256 elements
// starting at 0...256 is the same cycle turned.
#pragma once

#include <array>
#include <cstdint>

#include "display/display.h"
#include "settings/settings.h"

namespace velmora {

inline constexpr int kPalTableSize = 577;

// PALTABLE: palette values red + 256 green + 65536 blue, elements 0...576; all 0 at start.
using PalTable = std::array<std::int32_t, kPalTableSize>;

// Fills the first cycle (elements 1...256); unless COLORLIMIT is 256, also the shifted copy
// (257...576), raising COLORLIMIT to 576. Then loads the palette from element 0.
void buildColourTable(Settings& settings, PalTable& table, Display& display);

// One turn of the palette: loads it from element PALSTART (rounded), then advances PALSTART by
// DELTAP, starting again from 0 when it would pass 256.
void rotationStep(Settings& settings, const PalTable& table, Display& display);

}  // namespace velmora
