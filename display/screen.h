// The screen model of the 320 x 200, 256-colour mode: one attribute byte per pixel and 256 palette
// registers of 6-bit red, green and blue. The display services draw into it; a backend only shows
// it and never decides what a pixel is.
#pragma once

#include <array>
#include <cstdint>

namespace velmora {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kPaletteSize = 256;

// One palette register: 6-bit levels, 0...63 each.
struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A 6-bit level as an 8-bit one, as pictures and windows show it: round(v * 255 / 63).
constexpr std::uint8_t expandLevel(std::uint8_t level) {
  return static_cast<std::uint8_t>((level * 255 + 31) / 63);
}

// A palette register as pictures and windows show it: 8-bit channels.
struct ShownColour {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
};

constexpr ShownColour shownColour(const Rgb& levels) {
  return {expandLevel(levels.r), expandLevel(levels.g), expandLevel(levels.b)};
}

struct Screen {
  // Attributes, rows top to bottom, each left to right.
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};
  std::array<Rgb, kPaletteSize> palette{};
  // Counts the operations that may have changed the pixels or the palette, so that a backend can
  // tell when there is nothing new to show.
  std::uint64_t revision = 0;

  std::uint8_t& at(int x, int y) { return pixels[y * kScreenWidth + x]; }
  std::uint8_t at(int x, int y) const { return pixels[y * kScreenWidth + x]; }
};

}  // namespace velmora
