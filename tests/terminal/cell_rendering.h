// Cells of the terminal screen drawn back into pixels, each cell chafa's 8 x 8 with its symbol's
// pixels in the foreground colour and the others in the background: to compare cells made in two
// ways with each other and with the picture they stand for.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "display/screen.h"
#include "screens/terminal/cell_picture.h"

namespace velmora {

constexpr int kCellPixels = 8;
using Rgb8 = std::array<int, 3>;

// The picture cells of `frame` (out of all of the terminal's, 24-bit colours) as pixels, row by
// row, frame.width * 8 a row.
inline std::vector<Rgb8> drawnCells(const std::vector<Cell>& cells, const CellFrame& frame) {
  const int width = frame.width * kCellPixels;
  std::vector<Rgb8> pixels(static_cast<std::size_t>(width) * frame.height * kCellPixels);
  const auto unpack = [](std::int32_t rgb) {
    return Rgb8{(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF};
  };
  for (int row = 0; row < frame.height; ++row) {
    for (int column = 0; column < frame.width; ++column) {
      const Cell& cell =
          cells[static_cast<std::size_t>(frame.top + row) * frame.columns + frame.left + column];
      const std::uint64_t covered = symbolCoverage(cell.symbol).value_or(0);
      for (int y = 0; y < kCellPixels; ++y) {
        for (int x = 0; x < kCellPixels; ++x) {
          const bool foreground = ((covered >> (y * kCellPixels + x)) & 1) != 0;
          pixels[static_cast<std::size_t>(row * kCellPixels + y) * width + column * kCellPixels +
                 x] = unpack(foreground ? cell.foreground : cell.background);
        }
      }
    }
  }
  return pixels;
}

// The screen scaled nearest-neighbour to the pixels of `frame`'s picture cells, as cells see it.
inline std::vector<Rgb8> scaledScreen(const Screen& screen, const CellFrame& frame) {
  const int width = frame.width * kCellPixels;
  const int height = frame.height * kCellPixels;
  std::vector<Rgb8> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const ShownColour colour = shownColour(
          screen.palette[screen.at(x * kScreenWidth / width, y * kScreenHeight / height)]);
      pixels[static_cast<std::size_t>(y) * width + x] = {colour.r, colour.g, colour.b};
    }
  }
  return pixels;
}

// The mean over pixels and channels of the absolute difference of two pictures.
inline double meanDifference(const std::vector<Rgb8>& a, const std::vector<Rgb8>& b) {
  long long sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (int channel = 0; channel < 3; ++channel) sum += std::abs(a[i][channel] - b[i][channel]);
  }
  return static_cast<double>(sum) / (3.0 * static_cast<double>(a.size()));
}

}  // namespace velmora
