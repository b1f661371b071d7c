// The 8 x 8 font that text on the 256-colour screen is drawn with: one glyph per byte code, built
// from a console font of the system's font packages when the program is built.
#pragma once

#include <array>
#include <cstdint>

namespace velmora {

// Eight rows, top to bottom; in each, the leftmost pixel is the high bit.
using Glyph = std::array<std::uint8_t, 8>;

const std::array<Glyph, 256>& textFont();

}  // namespace velmora
