// The standard VGA default palette that entering the 256-colour mode loads: 16 standard colours,
// 16 greys, nine groups of 24 hues (three intensities by three saturations) and 8 black.
#pragma once

#include <array>

#include "display/screen.h"

namespace velmora {

const std::array<Rgb, kPaletteSize>& defaultVgaPalette();

}  // namespace velmora
