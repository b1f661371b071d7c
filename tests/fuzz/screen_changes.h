// What an operation changed on the screen, for the fuzz targets' checks.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "display/screen.h"
#include "tests/fuzz/fuzz_input.h"

namespace velmora::fuzz {

struct Pixel {
  int x, y;
};

// The pixels that differ; rows are compared whole first, so an unchanged screen costs little.
VELMORA_UNGUIDED inline std::vector<Pixel> changedPixels(const Screen& before,
                                                         const Screen& after) {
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

// Whether every attribute on the screen after is one it showed before or one of `added`.
VELMORA_UNGUIDED inline bool onlyColoursOf(const Screen& before, const Screen& after,
                                           std::initializer_list<std::uint8_t> added) {
  std::array<bool, 256> shown{};
  for (const std::uint8_t attribute : added) shown[attribute] = true;
  for (const std::uint8_t attribute : before.pixels) shown[attribute] = true;
  for (const std::uint8_t attribute : after.pixels) {
    if (!shown[attribute]) return false;
  }
  return true;
}

}  // namespace velmora::fuzz
