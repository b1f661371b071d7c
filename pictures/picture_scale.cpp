/*
 * Works out once, in the constructor, which screen row each picture row shows; row lookups then
 * read that table, while columns are simply repeated.
 */
#include "pictures/picture_scale.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "display/screen.h"

namespace velmora {

PictureScale::PictureScale(int scale) : scale_(scale) {
  if (scale < 0 || scale > kLargest) {
    throw std::invalid_argument("a picture scale from 0 to " + std::to_string(kLargest) + ", not " +
                                std::to_string(scale));
  }
  const int height = scale == 0 ? kScreenHeight : scale * kScreenWidth * 3 / 4;
  rows_.resize(static_cast<std::size_t>(height));
  // The centre of picture row j lies (j + 1/2) * 200 / height screen rows down.
  for (int j = 0; j < height; ++j) {
    // Doubling both sides keeps the half in integers: at height 240, rows 2 and 3 give 1000 / 480
    // and 1400 / 480, both 2.
    rows_[static_cast<std::size_t>(j)] =
        static_cast<std::uint16_t>((2 * j + 1) * kScreenHeight / (2 * height));
  }
}

int PictureScale::width() const { return kScreenWidth * columnRepeat(); }

int PictureScale::firstRow(int y) const {
  // The table never decreases, as binary search requires; y = 200 exceeds every entry and gives
  // the height.
  return static_cast<int>(std::lower_bound(rows_.begin(), rows_.end(), y) - rows_.begin());
}

void PictureScale::widen(const std::uint8_t* pixels, int count, std::uint8_t* out) const {
  const int repeat = columnRepeat();
  for (int x = 0; x < count; ++x, out += repeat) std::fill_n(out, repeat, pixels[x]);
}

}  // namespace velmora
