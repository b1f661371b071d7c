/*
 * Checks the path from a screen of palette attributes to a frame of 32-bit pixels: placing a 4:3
 * frame in a window, turning the palette into colours, looking pixels up, and scaling with partial
 * redraw. Seeded random pictures are the input, and a slow floating-point scaler supplies the
 * reference for the fast one. A FrameScaler is sized with resize before scale is called, and it
 * carries state from one scale to the next, so the redraw tests depend on the order of their
 * calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "screens/sdl/frame_geometry.h"
#include "screens/sdl/frame_scaler.h"

namespace velmora {
namespace {

// The frame's free side is rounded to the nearest pixel and an odd spare pixel goes to the right
// or bottom: 640 x 400 gives 533.33 columns, so 533, and the 107 left over put 53 on the left. A
// target without area gives an empty rectangle.
TEST(FrameGeometry, TheLargestCentred43Frame) {
  struct Case {
    int width, height;
    Rect frame;
  };
  const Case cases[] = {
      {960, 720, {0, 0, 960, 720}},
      {1280, 1024, {0, 32, 1280, 960}},
      {1920, 1080, {240, 0, 1440, 1080}},
      {1366, 768, {171, 0, 1024, 768}},
      {640, 400, {53, 0, 533, 400}},
      {321, 1000, {0, 379, 321, 241}},
      {322, 1000, {0, 379, 322, 242}},   // 241.5 rows: the nearest, the larger at a half
      {1278, 1000, {0, 20, 1278, 959}},  // 958.5
      {2, 2, {0, 0, 2, 2}},              // 1.5
      {1000, 401, {232, 0, 535, 401}},   // 534.67 columns
      {1, 1, {0, 0, 1, 1}},
      {0, 480, {}},
      {800, 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frameIn(c.width, c.height), c.frame) << c.width << " x " << c.height;
  }
}

// The factor is the quotient rounded up and at least 1: 720 / 200 is 3.6, so 4. A multiple no
// smaller than the target means the second step only ever shrinks it.
TEST(FrameGeometry, TheIntegerFactorCoversTheTarget) {
  EXPECT_EQ(integerFactor(320, 960), 3);
  EXPECT_EQ(integerFactor(200, 720), 4);
  EXPECT_EQ(integerFactor(200, 960), 5);
  EXPECT_EQ(integerFactor(320, 321), 2);
  EXPECT_EQ(integerFactor(320, 100), 1);
}

TEST(FrameScaler, BlendsByteByByte) {
  EXPECT_EQ(blend(0x11223344, 0xAABBCCDD, 0), 0x11223344u);
  EXPECT_EQ(blend(0x11223344, 0xAABBCCDD, 256), 0xAABBCCDDu);
  // The weight runs from 0 to 256, so both ends are exact, and fractions are dropped: 255 * 128 /
  // 256 is 127.5 and gives 0x7F.
  EXPECT_EQ(blend(0x00000000, 0xFFFFFFFF, 128), 0x7F7F7F7Fu);
  EXPECT_EQ(blend(0xFF00FF00, 0x00FF00FF, 64), 0xBF3FBF3Fu);
}

TEST(FrameScaler, ThePaletteBecomesArgbPixels) {
  Screen screen;
  screen.palette[7] = {63, 21, 32};
  screen.pixels[5] = 7;
  const ColourMap colours = argbColours(screen);
  EXPECT_EQ(colours[7], 0xFFFF5582u);  // 21 and 32 of 63 show as 85 and 130 of 255
  EXPECT_EQ(colours[0], 0xFF000000u);
  std::vector<std::uint32_t> pixels(kScreenWidth * kScreenHeight);
  toPixels(screen, colours, pixels);
  EXPECT_EQ(pixels[5], 0xFFFF5582u);
  EXPECT_EQ(pixels[6], 0xFF000000u);
}

// A picture of random attributes over a random palette.
struct Picture {
  Screen screen;
  ColourMap colours{};

  // Colours are random in all 32 bits, so the top byte is tested as well. The standard fixes
  // mt19937's output, so a seed gives the same picture on every platform.
  explicit Picture(unsigned seed) {
    std::mt19937 random(seed);
    for (auto& pixel : screen.pixels) pixel = static_cast<std::uint8_t>(random());
    for (auto& colour : colours) colour = static_cast<std::uint32_t>(random());
  }
};

// Every attribute value at every position in a round of 32 (the vector loop's), in no simple
// order: the attribute at 32 q + r is 1185 q + 37 r modulo 256, and 1185 is odd.
Picture everyValueAtEveryPosition() {
  Picture picture(5);
  for (std::size_t i = 0; i < picture.screen.pixels.size(); ++i) {
    // An odd multiplier runs through all 256 values in 256 rounds, and the screen has 2000. Value
    // 1 at position 0, for example, comes in round 97, as 97 * 1185 = 114945 = 449 * 256 + 1.
    picture.screen.pixels[i] = static_cast<std::uint8_t>(i / 32 * 1185 + i % 32 * 37);
  }
  return picture;
}

// The conversion gives every pixel its attribute's colour wherever the pixels start, and leaves
// the pixels around the picture as they were.
TEST(FrameScaler, TheConversionLooksEveryPixelUp) {
  const Picture pictures[] = {Picture(1), Picture(2), everyValueAtEveryPosition()};
  constexpr std::size_t kCount = kScreenWidth * kScreenHeight;
  constexpr std::size_t kAround = 16;
  constexpr std::uint32_t kUntouched = 0xDEADBEEFu;
  for (const Picture& picture : pictures) {
    for (std::size_t offset = 0; offset < 8; ++offset) {
      std::vector<std::uint32_t> buffer(kCount + 2 * kAround, kUntouched);
      const auto address = reinterpret_cast<std::uintptr_t>(buffer.data() + kAround);
      // Steps back to a 32-byte boundary, then forward by offset pixels, so each alignment is met
      // wherever the vector was allocated. The start lies between 9 and 23.
      const std::size_t start = kAround - address % 32 / sizeof(std::uint32_t) + offset;
      // The span is 9 pixels longer than the picture, and these must stay untouched too. With the
      // largest start, 23 + kCount + 9 is exactly the buffer's size.
      toPixels(picture.screen, picture.colours, std::span(buffer).subspan(start, kCount + 9));
      std::size_t wrong = 0;
      for (std::size_t i = 0; i < kCount; ++i) {
        wrong += buffer[start + i] != picture.colours[picture.screen.pixels[i]];
      }
      EXPECT_EQ(wrong, 0u) << offset << " pixels past 32 bytes";
      const auto untouched = [](std::uint32_t pixel) { return pixel == kUntouched; };
      EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + start, untouched) &&
                  std::all_of(buffer.begin() + start + kCount, buffer.end(), untouched))
          << offset << " pixels past 32 bytes";
    }
  }
}

// The two steps done the plain way: the picture at an integer multiple with nearest-neighbour,
// then sampled at each frame pixel's centre with bilinear filtering.
std::vector<std::uint32_t> scaledTheLongWay(const Picture& picture, int width, int height) {
  const int fx = integerFactor(kScreenWidth, width);
  const int fy = integerFactor(kScreenHeight, height);
  const int mw = kScreenWidth * fx;
  const int mh = kScreenHeight * fy;
  const auto multiple = [&](int u, int v) {
    return picture.colours[picture.screen.at(u / fx, v / fy)];
  };
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(width) * height);
  for (int j = 0; j < height; ++j) {
    // The halves convert between pixel centres and indices. For 720 rows the multiple has 800, so
    // row 1 samples at 1.5 * 800 / 720 - 0.5 = 1.17: row 1 with a sixth of row 2.
    const double py = std::clamp((j + 0.5) * mh / height - 0.5, 0.0, mh - 1.0);
    const int v0 = static_cast<int>(py);
    const int v1 = std::min(v0 + 1, mh - 1);
    const double ty = py - v0;
    for (int i = 0; i < width; ++i) {
      const double px = std::clamp((i + 0.5) * mw / width - 0.5, 0.0, mw - 1.0);
      const int u0 = static_cast<int>(px);
      // With 960 columns the multiple is 960 wide as well, so the last px is 959 and its right
      // neighbour would lie outside the picture.
      const int u1 = std::min(u0 + 1, mw - 1);
      const double tx = px - u0;
      std::uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const auto channel = [&](int u, int v) { return (multiple(u, v) >> shift) & 0xFF; };
        const double top = channel(u0, v0) * (1 - tx) + channel(u1, v0) * tx;
        const double bottom = channel(u0, v1) * (1 - tx) + channel(u1, v1) * tx;
        // The weights add up to 1, so the rounded sum stays within 0 to 255 and cannot spill into
        // the next byte.
        out |= static_cast<std::uint32_t>(std::lround(top * (1 - ty) + bottom * ty)) << shift;
      }
      frame[static_cast<std::size_t>(j) * width + i] = out;
    }
  }
  return frame;
}

int largestByteDifference(std::uint32_t a, std::uint32_t b) {
  int largest = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int d =
        std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    largest = std::max(largest, d);
  }
  return largest;
}

TEST(FrameScaler, LooksLikeTheCrispMultipleSmoothedToTheFrame) {
  const Picture picture(1);
  for (const auto& [width, height] :
       {std::pair{960, 720}, std::pair{1280, 960}, std::pair{1440, 1080}, std::pair{333, 250},
        std::pair{160, 120}}) {
    FrameScaler scaler;
    scaler.resize(width, height);
    const int pitch = width + 7;  // rows of a surface may be longer than the frame
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(pitch) * height);
    scaler.scale(picture.screen, picture.colours, frame.data(), pitch, false);
    const auto expected = scaledTheLongWay(picture, width, height);
    int worst = 0;
    int exact = 0;
    for (int j = 0; j < height; ++j) {
      for (int i = 0; i < width; ++i) {
        const std::uint32_t ours = frame[static_cast<std::size_t>(j) * pitch + i];
        const std::uint32_t theirs = expected[static_cast<std::size_t>(j) * width + i];
        worst = std::max(worst, largestByteDifference(ours, theirs));
        exact += ours == theirs;
      }
    }
    // Fixed-point blending in 256ths rounds a little differently from the plain arithmetic.
    EXPECT_LE(worst, 2) << width << " x " << height;
    if (width >= 2 * kScreenWidth) {  // enlarged: most pixels lie inside one source pixel
      EXPECT_GT(exact, width * height / 2) << width << " x " << height;
    }
  }
}

TEST(FrameScaler, ThePixelCentresShowTheirSourcePixelsExactly) {
  const Picture picture(2);
  FrameScaler scaler;
  scaler.resize(960, 720);
  std::vector<std::uint32_t> frame(960 * 720);
  scaler.scale(picture.screen, picture.colours, frame.data(), 960, false);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // The middle of each source pixel's area in the frame: column 1 covers 3 to 5 and gives 4,
      // row 1 covers 3.6 to 7.2 and gives 5. There the filter blends copies of one source pixel,
      // so the colour must come out unchanged.
      const int i = static_cast<int>((x + 0.5) * 3);
      const int j = static_cast<int>((y + 0.5) * 3.6);
      ASSERT_EQ(frame[static_cast<std::size_t>(j) * 960 + i],
                picture.colours[picture.screen.at(x, y)])
          << x << ", " << y;
    }
  }
}

TEST(FrameScaler, RedrawsOnlyTheFrameRowsOfChangedScreenRows) {
  Picture picture(3);
  FrameScaler scaler;
  scaler.resize(960, 720);
  std::vector<std::uint32_t> frame(960 * 720);
  const auto whole = scaler.scale(picture.screen, picture.colours, frame.data(), 960, true);
  EXPECT_EQ(whole.first, 0);
  EXPECT_EQ(whole.end, 720);

  const auto unchanged = scaler.scale(picture.screen, picture.colours, frame.data(), 960, true);
  // An empty range has first equal to end; its position is left open.
  EXPECT_EQ(unchanged.first, unchanged.end);

  picture.screen.at(10, 50) ^= 1;
  picture.screen.at(300, 120) ^= 1;
  const auto changed = scaler.scale(picture.screen, picture.colours, frame.data(), 960, true);
  // Screen rows 50...120 cover frame rows 180...435; the filter reaches one row beyond each end.
  EXPECT_GE(changed.first, 179);
  EXPECT_LE(changed.first, 180);
  EXPECT_GE(changed.end, 436);
  EXPECT_LE(changed.end, 437);

  // A scaler with no history draws the whole picture, which shows that the partial redraw left no
  // stale row.
  FrameScaler fresh;
  fresh.resize(960, 720);
  std::vector<std::uint32_t> expected(960 * 720);
  fresh.scale(picture.screen, picture.colours, expected.data(), 960, false);
  EXPECT_EQ(frame, expected);

  picture.colours[0] ^= 0x00FF00;  // a palette change shows everywhere
  const auto recoloured = scaler.scale(picture.screen, picture.colours, frame.data(), 960, true);
  EXPECT_EQ(recoloured.first, 0);
  EXPECT_EQ(recoloured.end, 720);
}

TEST(FrameScaler, AFrameThatWasLostIsWrittenWhole) {
  const Picture picture(4);
  FrameScaler scaler;
  scaler.resize(640, 480);
  std::vector<std::uint32_t> frame(640 * 480);
  scaler.scale(picture.screen, picture.colours, frame.data(), 640, true);
  std::vector<std::uint32_t> lost(640 * 480, 0);
  // The picture is unchanged, so passing true would yield an empty range and leave the new buffer
  // black. False says that the buffer does not hold the previous frame.
  const auto rows = scaler.scale(picture.screen, picture.colours, lost.data(), 640, false);
  EXPECT_EQ(rows.first, 0);
  EXPECT_EQ(rows.end, 480);
  EXPECT_EQ(lost, frame);
}

}  // namespace
}  // namespace velmora
