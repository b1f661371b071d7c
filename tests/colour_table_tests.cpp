/*
 * Builds the colour table from the settings, loads 256-element windows of it into an offscreen
 * display and reads the palette registers back. The tests share settings, table and display
 * through the fixture: buildColourTable fills the table and may raise COLORLIMIT, then
 * rotationStep loads from PALSTART and advances it by DELTAP. Rotation through real colours
 * therefore needs the build first.
 */
#include <gtest/gtest.h>

#include "animation/colour_table.h"
#include "common/failure.h"
#include "display/vga_palette.h"
#include "screens/offscreen/offscreen_display.h"

namespace velmora {
namespace {

class ColourTableTest : public ::testing::Test, protected OffscreenDisplay {
 protected:
  void SetUp() override {
    setDefaults(s);
    display.enterMode();
  }

  Settings s;
  PalTable table{};
};

std::int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

TEST_F(ColourTableTest, TheFirstCycleRampsRedYellowGreenBlue) {
  s.COLORLIMIT = 256;
  buildColourTable(s, table, display);
  // Element k holds red k - 1 up to 64, yellow 128 - k up to 128, green k - 129 up to 192 and blue
  // 256 - k up to 256, so 127 is yellow 1.
  const std::pair<int, std::int32_t> elements[] = {
      {0, 0},
      {1, 0},
      {2, rgb(1, 0, 0)},
      {64, rgb(63, 0, 0)},
      {65, rgb(63, 63, 0)},
      {128, 0},
      {127, rgb(1, 1, 0)},
      {129, 0},
      {192, rgb(0, 63, 0)},
      {193, rgb(0, 0, 63)},
      {256, 0},
      {255, rgb(0, 0, 1)},
      {257, 0},
      {576, 0},
  };
  for (const auto& [element, value] : elements) EXPECT_EQ(table[element], value) << element;
  EXPECT_EQ(s.COLORLIMIT, 256);  // no shifted copy
  // No load is called here: building the table also loads it from element 0, so register n shows
  // element n.
  EXPECT_EQ(screen.palette[64], (Rgb{63, 0, 0}));
  EXPECT_EQ(screen.palette[65], (Rgb{63, 63, 0}));
  EXPECT_EQ(screen.palette[255], (Rgb{0, 0, 1}));
}

TEST_F(ColourTableTest, TheShiftedCopyRepeatsTheCycleAndRaisesTheLimit) {
  s.COLORLIMIT = 0;  // the palette rotates
  buildColourTable(s, table, display);
  EXPECT_EQ(s.COLORLIMIT, 576);
  for (int k = 1; k <= 320; ++k) ASSERT_EQ(table[k + 256], table[k]) << k;
  // 576 repeats 320, which itself repeats 64, the brightest red.
  EXPECT_EQ(table[576], rgb(63, 0, 0));
}

TEST_F(ColourTableTest, RotationRunsThroughTheTableAndStartsAgainAfter256) {
  s.COLORLIMIT = 0;
  buildColourTable(s, table, display);
  std::vector<float> starts;
  for (int i = 0; i < 260; ++i) {
    starts.push_back(s.PALSTART);
    rotationStep(s, table, display);
  }
  EXPECT_EQ(starts[0], 0);
  EXPECT_EQ(starts[256], 256);
  // The windows at 256 and 0 look alike, so going on from 1 avoids showing the same colours twice.
  EXPECT_EQ(starts[257], 1);
  EXPECT_EQ(starts[259], 3);
  EXPECT_EQ(screen.palette[1], (Rgb{3, 0, 0}));  // the last load was from element 3
  // The window at 256 shows the same colours as the one at 0.
  display.loadPalette(table, 256);
  const auto at256 = screen.palette;
  display.loadPalette(table, 0);
  EXPECT_EQ(screen.palette, at256);
}

TEST_F(ColourTableTest, DefaultColoursLeaveTheTableEmpty) {
  // Both flags set: the table is never built, COLORLIMIT stays 0, and every rotation step loads
  // 256 black registers.
  s.ROTATECOLORS = TRUE;
  s.DEFAULTCOLORS = TRUE;
  rotationStep(s, table, display);
  // The default palette was loaded on entering the mode, so black registers prove that the zeroed
  // table was loaded.
  for (const Rgb& rgb : screen.palette) ASSERT_EQ(rgb, (Rgb{0, 0, 0}));
}

TEST_F(ColourTableTest, RotationWithFractionalAndNegativeSteps) {
  s.COLORLIMIT = 0;
  buildColourTable(s, table, display);
  s.DELTAP = 2.5f;
  rotationStep(s, table, display);
  rotationStep(s, table, display);
  EXPECT_EQ(s.PALSTART, 5);
  s.DELTAP = -1;
  s.PALSTART = 0;
  rotationStep(s, table, display);  // loads from 0, then steps to -1
  try {
    rotationStep(s, table, display);
    FAIL() << "loaded from element -1";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), ErrorCode::kSubscriptOutOfRange);
  }
  // The table has elements 0 to 576. A start of 322 leaves only 255 of them, 577 is just past the
  // end but still passes the subscript check, and 3e9 fits no 32-bit integer.
  const std::pair<float, ErrorCode> starts[] = {
      {322, ErrorCode::kIllegalFunctionCall},
      {577, ErrorCode::kIllegalFunctionCall},
      {578, ErrorCode::kSubscriptOutOfRange},
      {3e9f, ErrorCode::kOverflow},
  };
  for (const auto& [start, error] : starts) {
    s.PALSTART = start;
    try {
      rotationStep(s, table, display);
      ADD_FAILURE() << start;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), error) << start;
    }
  }
}

}  // namespace
}  // namespace velmora
