// The size at which pictures of the screen are written, and how their pixels come from the screen.
//
// Scale 0 is the screen as it is: 320 x 200, pixels 1.2 times taller than wide, which only viewers
// that honour a picture's pixel aspect show in their 4:3 shape. Scale N (1...8) is a picture to
// share as it is: N x 320 wide and N x 240 high, true 4:3 with square pixels. Each screen column
// becomes N picture columns; each picture row shows the screen row under its centre, so that the
// repeated rows spread as evenly as they go (at N = 5 every row six times).
//
//   const PictureScale scale(2);                  // 640 x 480
//   for (int row = 0; row < scale.height(); ++row)
//     scale.widen(&screen.pixels[scale.screenRow(row) * kScreenWidth], kScreenWidth, line);
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

class PictureScale {
 public:
  static constexpr int kLargest = 8;

  // Throws std::invalid_argument for a scale outside 0...kLargest.
  explicit PictureScale(int scale = 0);

  int scale() const { return scale_; }
  int width() const;
  int height() const { return static_cast<int>(rows_.size()); }
  // Whether the pixels are square (scale 1 up) rather than the screen's own.
  bool square() const { return scale_ > 0; }

  // The screen row that picture row `row` (0...height() - 1) shows.
  int screenRow(int row) const { return rows_[static_cast<std::size_t>(row)]; }
  // The first picture row that shows screen row `y` or one below it; height() for y = 200.
  int firstRow(int y) const;
  // The first picture column that shows screen column `x`.
  int firstColumn(int x) const { return x * columnRepeat(); }

  // Writes `count` screen pixels widened to picture columns: count * columnRepeat() bytes.
  void widen(const std::uint8_t* pixels, int count, std::uint8_t* out) const;

 private:
  int columnRepeat() const { return scale_ == 0 ? 1 : scale_; }

  int scale_;
  std::vector<std::uint16_t> rows_;  // the screen row of each picture row
};

}  // namespace velmora
