// Our own scaler: the 320 x 200 attributes, through the palette, into 32-bit pixels of any frame
// size, in two steps that look as one -- an integer multiple with nearest-neighbour (crisp pixels),
// then linear filtering to the frame (every row the same height). It works on any 32-bit pixel
// layout with 8 bits a channel, since it blends each byte on its own.
//
//   FrameScaler scaler;
//   scaler.resize(960, 720);                                            // once per frame size
//   scaler.scale(screen, colours, surfacePixels, pitchInPixels, kept);  // once per present
//
// It remembers the picture it scaled last: rows of the screen that did not change since cost
// nothing, and when the frame still holds what the last call wrote, only the frame rows that show
// changed screen rows are written again.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <vector>

#include "display/screen.h"

namespace velmora {

// The 32-bit pixel of each palette register, in the layout of the target.
using ColourMap = std::array<std::uint32_t, kPaletteSize>;

// The palette as opaque 32-bit ARGB pixels, each 6-bit level shown as `expandLevel` gives it.
ColourMap argbColours(const Screen& screen);

// The 64000 attributes as 32-bit pixels, row after row. `pixels` holds at least 64000; those
// after them stay as they were.
void toPixels(const Screen& screen, const ColourMap& colours, std::span<std::uint32_t> pixels);

// Blends two 32-bit pixels byte by byte: `weight` / 256 of `b`, the rest of `a`.
constexpr std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t evenBytes = ((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8;
  const std::uint32_t oddBytes =
      ((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight;
  return (evenBytes & 0x00FF00FFu) | (oddBytes & 0xFF00FF00u);
}

class FrameScaler {
 public:
  // One output pixel along an axis: the source pixels it blends and the second one's share.
  struct Tap {
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    std::uint16_t weight = 0;  // 0...256: the share of `second`, in 256ths
  };

  // The taps of an axis of `source` pixels scaled to `target`: the crisp multiple first, then the
  // linear filter sampling it at each target pixel's centre.
  static std::vector<Tap> axisTaps(int source, int target);

  // The frame rows a call wrote: first...end - 1; empty when first == end.
  struct RowSpan {
    int first = 0;
    int end = 0;
  };

  void resize(int width, int height);
  int width() const { return static_cast<int>(columns_.size()); }
  int height() const { return static_cast<int>(rows_.size()); }

  // Writes the frame: `height()` rows of `width()` pixels, rows `pitch` pixels apart. `frameKept`:
  // the frame still holds what the previous call wrote, so that unchanged rows may stay.
  RowSpan scale(const Screen& screen, const ColourMap& colours, std::uint32_t* frame, int pitch,
                bool frameKept);

 private:
  using SourceRows = std::bitset<kScreenHeight>;

  SourceRows changedRows(const Screen& screen, const ColourMap& colours) const;
  void scaleRow(const Screen& screen, int y);

  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  std::vector<std::uint32_t> scaledRows_;  // each source row, already scaled to the frame width
  bool scaled_ = false;                    // scaledRows_ hold `shown_` in `colours_`
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> shown_{};
  ColourMap colours_{};
};

}  // namespace velmora
