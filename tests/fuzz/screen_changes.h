// The pixels that an operation changed, for the fuzz targets' checks. Rows are compared whole
// first and only a changed row is looked at pixel by pixel, which keeps a check of an unchanged
// screen cheap even with every comparison of the fuzz target traced by the fuzzer.
#pragma once

#include <cstring>
#include <vector>

#include "display/screen.h"

namespace velmora::fuzz {

struct Pixel {
  int x, y;
};

inline std::vector<Pixel> changedPixels(const Screen& before, const Screen& after) {
  std::vector<Pixel> changed;
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * kScreenWidth;
    if (std::memcmp(&before.pixels[row], &after.pixels[row], kScreenWidth) == 0) continue;
    for (int x = 0; x < kScreenWidth; ++x) {
      if (before.at(x, y) != after.at(x, y)) changed.push_back({x, y});
    }
  }
  return changed;
}

}  // namespace velmora::fuzz
