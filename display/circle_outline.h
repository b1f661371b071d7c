// The outline that the circle operation draws: a midpoint walk over one eighth of the circle,
// mirrored into all eight, with vertical radii scaled by (213 t + 128) div 256 so that the outline
// is round on a 4:3 screen. Only the pixels on the screen are written.
#pragma once

#include <cstdint>

#include "display/screen.h"

namespace velmora {

// Draws the outline of radius `radius` (0...32767; 0 is one pixel) centred on (cx, cy).
void drawCircleOutline(Screen& screen, int cx, int cy, int radius, std::uint8_t attribute);

}  // namespace velmora
