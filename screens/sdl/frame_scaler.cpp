/*
 * Turns palette attributes into 32-bit pixels and scales them to the frame, one axis at a time.
 * resize() works out the taps of both axes; scale() then widens each changed screen row into
 * scaledRows_ and blends pairs of those rows into frame rows. The copies in shown_ and colours_
 * record what scaledRows_ was made from, and changedRows() compares against them to decide what to
 * redo.
 */
#include "screens/sdl/frame_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "screens/sdl/frame_geometry.h"

namespace velmora {

ColourMap argbColours(const Screen& screen) {
  ColourMap colours;
  std::transform(screen.palette.begin(), screen.palette.end(), colours.begin(), [](const Rgb& c) {
    const ShownColour shown = shownColour(c);
    return 0xFF000000u | std::uint32_t{shown.r} << 16 | std::uint32_t{shown.g} << 8 | shown.b;
  });
  return colours;
}

void toPixels(const Screen& screen, const ColourMap& colours, std::span<std::uint32_t> pixels) {
  std::transform(screen.pixels.begin(), screen.pixels.end(), pixels.begin(),
                 [&colours](std::uint8_t attribute) { return colours[attribute]; });
}

// For 200 to 300 the factor is 2 and the multiple 400. Target pixel 0 samples at 0.17, between
// multiples 0 and 1, both source pixel 0: weight 0. Pixel 1 samples at 1.5, between source pixels
// 0 and 1: weight 128.
std::vector<FrameScaler::Tap> FrameScaler::axisTaps(int source, int target) {
  const int factor = integerFactor(source, target);
  const int multiple = source * factor;
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(target, 0)));
  for (int i = 0; i < target; ++i) {
    // The centre of target pixel i, in pixels of the crisp multiple, as linear filtering samples.
    const double position =
        std::clamp((i + 0.5) * multiple / target - 0.5, 0.0, static_cast<double>(multiple - 1));
    const int left = static_cast<int>(position);
    const int right = std::min(left + 1, multiple - 1);
    Tap& tap = taps[static_cast<std::size_t>(i)];
    tap.first = static_cast<std::uint16_t>(left / factor);
    tap.second = static_cast<std::uint16_t>(right / factor);
    // Inside one source pixel the filter blends it with itself: a pure colour, weight 0.
    if (tap.second != tap.first) {
      tap.weight = static_cast<std::uint16_t>(std::lround((position - left) * 256));
    }
  }
  return taps;
}

void FrameScaler::resize(int width, int height) {
  if (width == this->width() && height == this->height()) return;
  columns_ = axisTaps(kScreenWidth, width);
  rows_ = axisTaps(kScreenHeight, height);
  scaledRows_.assign(static_cast<std::size_t>(kScreenHeight) * columns_.size(), 0);
  // The widened rows were just cleared, so the next scale() must redo them all, even for an
  // unchanged picture.
  scaled_ = false;
}

FrameScaler::RowSpan FrameScaler::scale(const Screen& screen, const ColourMap& colours,
                                        std::uint32_t* frame, int pitch, bool frameKept) {
  // Must come before colours_ and shown_ are updated, or changes would go unseen. scaleRow() reads
  // colours_, so that is set before the loop.
  const SourceRows changed = changedRows(screen, colours);
  colours_ = colours;
  for (int y = 0; y < kScreenHeight; ++y) {
    if (changed[static_cast<std::size_t>(y)]) scaleRow(screen, y);
  }
  scaled_ = true;

  const std::size_t width = columns_.size();
  // Starts at height() so that the first row written lowers it. The span may enclose rows that
  // were skipped: writing rows 3 and 9 gives 3 to 10.
  RowSpan written{height(), 0};
  for (int j = 0; j < height(); ++j, frame += pitch) {
    const Tap& row = rows_[static_cast<std::size_t>(j)];
    // A frame row depends on up to two screen rows, so it may stay only if neither changed.
    // `frame` still advances, in the loop header.
    if (frameKept && !changed[row.first] && !changed[row.second]) continue;
    written.first = std::min(written.first, j);
    written.end = j + 1;
    const std::uint32_t* first = scaledRows_.data() + row.first * width;
    if (row.weight == 0) {
      std::memcpy(frame, first, width * sizeof(std::uint32_t));
      continue;
    }
    const std::uint32_t* second = scaledRows_.data() + row.second * width;
    for (std::size_t x = 0; x < width; ++x) frame[x] = blend(first[x], second[x], row.weight);
  }
  // Nothing was written: make the span empty at 0 rather than starting at height().
  if (written.end == 0) written.first = 0;
  return written;
}

// The screen rows that look different from the last scaled picture: all of them after a resize
// or a palette change.
FrameScaler::SourceRows FrameScaler::changedRows(const Screen& screen,
                                                 const ColourMap& colours) const {
  SourceRows changed;
  if (!scaled_ || colours != colours_) return changed.set();
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * kScreenWidth;
    changed[static_cast<std::size_t>(y)] =
        std::memcmp(&screen.pixels[start], &shown_[start], kScreenWidth) != 0;
  }
  return changed;
}

void FrameScaler::scaleRow(const Screen& screen, int y) {
  const std::size_t start = static_cast<std::size_t>(y) * kScreenWidth;
  const std::uint8_t* attributes = &screen.pixels[start];
  // Remembers the attributes this widened row is made from, for the next comparison in
  // changedRows().
  std::memcpy(&shown_[start], attributes, kScreenWidth);
  std::uint32_t* out = scaledRows_.data() + static_cast<std::size_t>(y) * columns_.size();
  for (const Tap& column : columns_) {
    const std::uint32_t first = colours_[attributes[column.first]];
    *out++ = column.weight == 0 ? first
                                : blend(first, colours_[attributes[column.second]], column.weight);
  }
}

}  // namespace velmora
