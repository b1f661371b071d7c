// Enlarged pictures: the rows and columns each picture pixel comes from, and PNGs and GIFs written
// at a scale showing exactly the screen, enlarged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "gif_decoding.h"
#include "pattern_screen.h"
#include "pictures/gif_recorder.h"
#include "pictures/picture_files.h"
#include "pictures/picture_scale.h"
#include "png_decoding.h"
#include "temporary_directory.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// The default scale leaves the screen at its own size with pixels that are not square; scales from
// 1 up give square pixels at 320n x 240n. Columns then repeat n times, but 200 screen rows must
// fill 240n picture rows, so the repeats of a row vary unless 1.2n is whole.
TEST(PictureScale, MakesFourToThreeWithRowsSpreadEvenly) {
  const PictureScale unscaled;
  EXPECT_EQ(unscaled.width(), kScreenWidth);
  EXPECT_EQ(unscaled.height(), kScreenHeight);
  EXPECT_FALSE(unscaled.square());
  for (int y = 0; y < kScreenHeight; ++y) EXPECT_EQ(unscaled.screenRow(y), y);

  for (int n = 1; n <= PictureScale::kLargest; ++n) {
    SCOPED_TRACE("scale " + std::to_string(n));
    const PictureScale scale(n);
    EXPECT_EQ(scale.width(), n * 320);
    EXPECT_EQ(scale.height(), n * 240);
    // Every screen row shows, top to bottom, each in 1.2 x n rows rounded down or up.
    std::map<int, int> repeats;
    for (int row = 0; row < scale.height(); ++row) {
      ++repeats[scale.screenRow(row)];
      if (row > 0) {
        EXPECT_LE(scale.screenRow(row) - scale.screenRow(row - 1), 1);
      }
    }
    // The map is ordered by screen row, so 200 entries beginning at 0, with no step above one,
    // mean that no row is skipped. The assertion also stops the test before begin() would be read
    // from an empty map.
    ASSERT_EQ(repeats.size(), std::size_t{kScreenHeight});
    EXPECT_EQ(repeats.begin()->first, 0);
    for (const auto& [y, count] : repeats) {
      // Integer forms of 1.2n rounded down and up. At n = 3 they are 18 / 5 = 3 and 22 / 5 = 4, so
      // a screen row fills 3 or 4 picture rows; at n = 5 both are 6.
      EXPECT_TRUE(count == 6 * n / 5 || count == (6 * n + 4) / 5) << y;
      EXPECT_EQ(scale.screenRow(scale.firstRow(y)), y);
      if (n == 5) {
        EXPECT_EQ(count, 6);
      }
    }
    // firstRow also takes the row one past the last, so that firstRow(y + 1) - firstRow(y) is the
    // number of picture rows of y for the bottom row too.
    EXPECT_EQ(scale.firstRow(kScreenHeight), scale.height());
    // Sized for the largest scale; smaller ones fill just the first 3n bytes. At n = 2 the three
    // pixels become 7 7 8 8 9 9.
    std::uint8_t widened[3 * PictureScale::kLargest];
    const std::uint8_t pixels[3] = {7, 8, 9};
    scale.widen(pixels, 3, widened);
    for (int x = 0; x < 3 * n; ++x) EXPECT_EQ(widened[x], pixels[x / n]);
  }
  // The nearest values outside the accepted range at either end. 0 is inside it and means
  // unscaled, as the PNG test below uses it.
  EXPECT_THROW(PictureScale(-1), std::invalid_argument);
  EXPECT_THROW(PictureScale(PictureScale::kLargest + 1), std::invalid_argument);
}

// Each picture row shows the screen row under its centre, (row + 1/2) x 200 / height screen rows
// down. In these rows the row's top lies in the screen row above.
TEST(PictureScale, EachRowShowsTheScreenRowUnderItsCentre) {
  struct Case {
    int scale, row, screenRow;
  };
  // For example, row 2 at scale 2 has its top at 2 x 200 / 480 = 0.83, in screen row 0, but its
  // centre at 2.5 x 200 / 480 = 1.04, in screen row 1. Rounding from the top would fail each of
  // these cases.
  const Case cases[] = {
      {1, 1, 1},  // 0.83 to 1.67 screen rows down: the centre at 1.25
      {1, 2, 2},  {1, 236, 197}, {2, 2, 1},      {2, 475, 198}, {3, 7, 2},      {3, 716, 199},
      {4, 14, 3}, {6, 7, 1},     {7, 1663, 198}, {8, 19, 2},    {8, 1910, 199},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PictureScale(c.scale).screenRow(c.row), c.screenRow)
        << "row " << c.row << " at scale " << c.scale;
  }
}

// The colours of the screen enlarged at `scale`.
Colours enlarged(const Screen& screen, const PictureScale& scale) {
  const Colours colours = coloursOf(screen);
  // 1 for an unscaled picture, n otherwise: at scale 3, columns 3 to 5 all take screen column 1.
  // Rows go through screenRow, which the tests above check on its own.
  const int repeat = scale.width() / kScreenWidth;
  Colours picture;
  for (int row = 0; row < scale.height(); ++row) {
    for (int column = 0; column < scale.width(); ++column) {
      picture.push_back(colours[scale.screenRow(row) * kScreenWidth + column / repeat]);
    }
  }
  return picture;
}

// dir is initialised from temporary, so it has to be declared after it.
class ScaledPictures : public ::testing::Test {
 protected:
  const TemporaryDirectory temporary;
  const fs::path& dir = temporary.path();
};

TEST_F(ScaledPictures, PngHasSquarePixelsAndTheScreenEnlarged) {
  const Screen screen = patternScreen();
  for (const int n : {0, 1, 3, 5}) {
    SCOPED_TRACE("scale " + std::to_string(n));
    const PictureScale scale(n);
    const fs::path path = dir / ("scaled-" + std::to_string(n) + ".png");
    writePngScreen(screen, path.string(), scale);
    const Picture picture = readIndexedPng(path);
    ASSERT_EQ(picture.width, scale.width());
    ASSERT_EQ(picture.height, scale.height());
    // With all 256 entries present, any byte among the pixels is a valid index in the loop below.
    ASSERT_EQ(picture.palette.size(), std::size_t{kPaletteSize});
    Colours colours;
    for (const std::uint8_t index : picture.pixels) {
      const png_color& c = picture.palette[index];
      colours.push_back(std::uint32_t{c.red} << 16 | c.green << 8 | c.blue);
    }
    EXPECT_TRUE(colours == enlarged(screen, scale));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const auto phys = bytes.find("pHYs");
    ASSERT_NE(phys, std::string::npos);
    // After the four letters of the chunk's name come the pixels per unit across and down, four
    // bytes each with the highest first, then the unit, where 0 gives a ratio only. Unscaled, 6 to
    // 5 makes 320 x 200 show as 4:3; scaled pictures are 1 to 1. The explicit length of 9 keeps
    // the zero bytes in the strings.
    EXPECT_EQ(bytes.substr(phys + 4, 9),
              n == 0 ? std::string("\0\0\0\6\0\0\0\5\0", 9) : std::string("\0\0\0\1\0\0\0\1\0", 9));
  }
}

TEST_F(ScaledPictures, GifFramesAreTheScreensEnlargedAndOnlyWhatChanged) {
  const PictureScale scale(3);
  const std::string path = (dir / "scaled.gif").string();
  Screen screen = patternScreen();
  std::vector<Colours> expected{enlarged(screen, scale)};
  {
    GifRecorder gif(path, 100, scale);
    gif.add(screen, 0);
    screen.at(10, 20) = 0;  // one pixel, then a palette change that alters part of the screen
    gif.add(screen, 1);
    expected.push_back(enlarged(screen, scale));
    // No pixel value changes here, only the colour that value 3 stands for, so a recorder
    // comparing pixel values alone would miss this frame.
    screen.palette[3] = {1, 2, 3};
    gif.add(screen, 2);
    expected.push_back(enlarged(screen, scale));
    gif.finish(3);
  }
  const DecodedGif decoded = decodeGif(path);
  ASSERT_EQ(decoded.error, "");
  EXPECT_EQ(decoded.width, 960);
  EXPECT_EQ(decoded.height, 720);
  ASSERT_EQ(decoded.frames.size(), expected.size());
  for (std::size_t n = 0; n < expected.size(); ++n) {
    EXPECT_TRUE(decoded.frames[n].shown == expected[n]) << "frame " << n;
  }
  const GifFrame& pixel = decoded.frames[1];
  // Pixel (10, 20) at scale 3 starts at column 30 and is 3 wide. Its rows are those with centres
  // from 20 up to 21 screen rows down, 72 to 75, so the frame is 3 x 4 at (30, 72).
  EXPECT_EQ((std::array{pixel.left, pixel.top, pixel.width, pixel.height}),
            (std::array{30, scale.firstRow(20), 3, scale.firstRow(21) - scale.firstRow(20)}));
}

}  // namespace
}  // namespace velmora
