// A screen for tests whose every row and column differs from its neighbours, in colours whose
// channels differ: a picture that takes a pixel from the wrong place shows it.
#pragma once

#include <cstdint>

#include "display/screen.h"

namespace velmora {

inline Screen patternScreen() {
  Screen screen;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) screen.at(x, y) = static_cast<std::uint8_t>(x * 7 + y);
  }
  for (int i = 0; i < kPaletteSize; ++i) {
    screen.palette[i] = {static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>(i / 4),
                         static_cast<std::uint8_t>(63 - i % 64)};
  }
  return screen;
}

}  // namespace velmora
