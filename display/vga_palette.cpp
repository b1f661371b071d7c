#include "display/vga_palette.h"

#include <cstdint>

namespace velmora {
namespace {

using Levels = std::array<std::uint8_t, 5>;  // from the group's lowest level up to its highest

// One hue group: 24 colours round the colour wheel from blue through magenta, red, yellow, green
// and cyan back towards blue, with the given five levels.
constexpr void fillHueGroup(std::array<Rgb, kPaletteSize>& palette, int first, const Levels& l) {
  const auto lo = l[0];
  const auto hi = l[4];
  int i = first;
  for (int s = 0; s < 4; ++s) palette[i++] = {l[s], lo, hi};  // blue to magenta
  for (int s = 4; s > 0; --s) palette[i++] = {hi, lo, l[s]};  // magenta to red
  for (int s = 0; s < 4; ++s) palette[i++] = {hi, l[s], lo};  // red to yellow
  for (int s = 4; s > 0; --s) palette[i++] = {l[s], hi, lo};  // yellow to green
  for (int s = 0; s < 4; ++s) palette[i++] = {lo, hi, l[s]};  // green to cyan
  for (int s = 4; s > 0; --s) palette[i++] = {lo, l[s], hi};  // cyan to blue
}

constexpr std::array<Rgb, kPaletteSize> makeDefaultPalette() {
  std::array<Rgb, kPaletteSize> p{};
  constexpr std::array<Rgb, 16> standard{{{0, 0, 0},
                                          {0, 0, 42},
                                          {0, 42, 0},
                                          {0, 42, 42},
                                          {42, 0, 0},
                                          {42, 0, 42},
                                          {42, 21, 0},
                                          {42, 42, 42},
                                          {21, 21, 21},
                                          {21, 21, 63},
                                          {21, 63, 21},
                                          {21, 63, 63},
                                          {63, 21, 21},
                                          {63, 21, 63},
                                          {63, 63, 21},
                                          {63, 63, 63}}};
  for (int i = 0; i < 16; ++i) p[i] = standard[i];
  constexpr std::array<std::uint8_t, 16> greys{0,  5,  8,  11, 14, 17, 20, 24,
                                               28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) p[16 + i] = {greys[i], greys[i], greys[i]};
  constexpr std::array<Levels, 9> groups{{
      {0, 16, 31, 47, 63},  // high intensity: high, moderate and low saturation
      {31, 39, 47, 55, 63},
      {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  // medium intensity
      {14, 17, 21, 24, 28},
      {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},  // low intensity
      {8, 10, 12, 14, 16},
      {11, 12, 13, 15, 16},
  }};
  for (int g = 0; g < 9; ++g) fillHueGroup(p, 32 + 24 * g, groups[g]);
  return p;  // 248...255 stay black
}

constexpr std::array<Rgb, kPaletteSize> kDefaultPalette = makeDefaultPalette();

}  // namespace

const std::array<Rgb, kPaletteSize>& defaultVgaPalette() { return kDefaultPalette; }

}  // namespace velmora
