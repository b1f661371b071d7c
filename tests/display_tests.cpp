/*
 * Calls the display's drawing, palette and text operations and checks what reaches the screen's
 * pixels, its palette registers and the text stream. Most tests use a fixture that has already
 * entered the graphics mode on an offscreen screen; they compare the set of non-zero pixels with
 * an expected set, or catch a Failure and compare its code. Two tests construct a display over a
 * small device of their own, to refuse the mode or to report a text cursor.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "common/failure.h"
#include "display/display.h"
#include "display/vga_palette.h"
#include "screens/offscreen/offscreen_display.h"

namespace velmora {
namespace {

using Pixels = std::set<std::pair<int, int>>;

class DisplayTest : public ::testing::Test, protected OffscreenDisplay {
 protected:
  void SetUp() override { display.enterMode(); }

  // The pixels that differ from attribute 0, relative to (ox, oy).
  Pixels drawn(int ox = 0, int oy = 0) const {
    Pixels set;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (screen.at(x, y) != 0) set.insert({x - ox, y - oy});
      }
    }
    return set;
  }

  // An operation that doesn't fail is reported here, so the value returned afterwards only
  // satisfies the compiler. Exceptions other than Failure pass through and end the test.
  ErrorCode failureOf(auto&& operation) {
    try {
      operation();
    } catch (const Failure& failure) {
      return failure.code();
    }
    ADD_FAILURE() << "no failure";
    return ErrorCode{};
  }
};

TEST_F(DisplayTest, EnteringTheModeClearsTheScreenAndLoadsTheDefaultPalette) {
  // A non-zero fill is needed for the clearing to be visible.
  screen.pixels.fill(9);
  display.enterMode();
  EXPECT_EQ(drawn(), Pixels{});
  EXPECT_EQ(screen.palette, defaultVgaPalette());
  EXPECT_EQ(screen.palette[1], (Rgb{0, 0, 42}));
  EXPECT_EQ(screen.palette[15], (Rgb{63, 63, 63}));
  EXPECT_EQ(screen.palette[31], (Rgb{63, 63, 63}));
  EXPECT_EQ(screen.palette[40], (Rgb{63, 0, 0}));
  EXPECT_EQ(screen.palette[104], (Rgb{0, 0, 28}));
  EXPECT_EQ(screen.palette[247], (Rgb{11, 12, 16}));
  EXPECT_EQ(screen.palette[255], (Rgb{0, 0, 0}));
}

TEST(DisplayMode, WithoutTheModeEnteringFailsAndLeavesTheScreenAlone) {
  class NoVga : public VideoDevice {
    bool enterMode() override { return false; }
    void leaveMode() override { ADD_FAILURE() << "left a mode never entered"; }
  } device;
  Screen screen;
  screen.pixels.fill(7);
  std::ostringstream text;
  Display display(screen, device, text);
  try {
    display.enterMode();
    FAIL() << "entered";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), ErrorCode::kIllegalFunctionCall);
  }
  EXPECT_EQ(screen.pixels[0], 7);
  // The display must remember that entering failed: passing this call on to the device would
  // trigger the failure in its leaveMode.
  display.leaveMode();
}

TEST_F(DisplayTest, CoordinatesRoundHalfToEvenAndKeepTheirLow16Bits) {
  const struct {
    float x, y;
    std::pair<int, int> pixel;
  } cases[] = {
      {2.5f, 3.5f, {2, 4}},         {1.5f, 0.5f, {2, 0}},     {-0.5f, 0.4f, {0, 0}},
      {65546.f, 7.f, {10, 7}},      {-65526.f, 8.f, {10, 8}}, {131077.f, 65539.f, {5, 3}},
      {319.4f, 199.4f, {319, 199}},
  };
  for (const auto& c : cases) {
    screen.pixels.fill(0);
    display.point(c.x, c.y, 1);
    EXPECT_EQ(drawn(), Pixels{c.pixel}) << c.x << "," << c.y;
  }
  // 3e9 is beyond a 32-bit integer, so the conversion fails before any bits can be dropped.
  EXPECT_THROW(display.point(3e9f, 0, 1), Failure);
  EXPECT_THROW(display.line(0, 0, 0, -3e9f, 1), Failure);
}

TEST_F(DisplayTest, ColoursGiveTheirLowEightBitsAndMinusOneHasItsOwnMeaning) {
  const struct {
    std::int16_t colour;
    int point, line, circle;
  } cases[] = {
      {-1, 255, 15, 15}, {256, 0, 0, 0}, {576, 64, 64, 64}, {300, 44, 44, 44}, {7, 7, 7, 7},
  };
  for (const auto& c : cases) {
    display.point(10, 10, c.colour);
    display.line(20, 10, 22, 10, c.colour);
    // A circle of radius 0 is its centre pixel alone, so the colour can be read there.
    display.circle(50, 50, 0, c.colour);
    EXPECT_EQ(screen.at(10, 10), c.point) << c.colour;
    EXPECT_EQ(screen.at(21, 10), c.line) << c.colour;
    EXPECT_EQ(screen.at(50, 50), c.circle) << c.colour;
  }
  display.point(10, 10, -2);
  display.line(20, 10, 22, 10, -2);
  EXPECT_EQ(screen.at(10, 10), 254);
  EXPECT_EQ(screen.at(21, 10), 254);
}

TEST_F(DisplayTest, LinesAreInclusiveAndClippedAtEveryEdge) {
  display.line(-10, 0, 400, 0, 1);  // the top row, from beyond both sides
  display.line(319, -50, 319, 250, 2);
  display.line(5, 199, -3, 199, 3);   // drawn from right to left
  display.line(0, 200, 319, 200, 4);  // one row below the screen
  display.line(-1, 0, -1, 199, 4);    // one column left of it
  display.line(100, 50, 100, 50, 5);  // a single pixel
  Pixels expected;
  for (int x = 0; x < 320; ++x) expected.insert({x, 0});
  for (int y = 0; y < 200; ++y) expected.insert({319, y});
  for (int x = 0; x <= 5; ++x) expected.insert({x, 199});
  expected.insert({100, 50});
  EXPECT_EQ(drawn(), expected);
  // Both the row and the column cover this corner, and the later one wins. The value 2 also shows
  // that the lines in attribute 4, drawn afterwards beyond the edges, didn't spill into it.
  EXPECT_EQ(screen.at(319, 0), 2);
  EXPECT_EQ(screen.at(0, 199), 3);
}

TEST_F(DisplayTest, SlantedLinesJoinTheirEnds) {
  display.line(0, 0, 3, 3, 1);
  EXPECT_EQ(drawn(), (Pixels{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
  screen.pixels.fill(0);
  display.line(4, 1, 0, 0, 1);
  // One pixel for each of the five columns, both ends included. The column at which the line
  // changes rows is left open.
  EXPECT_EQ(drawn().size(), 5u);
  EXPECT_TRUE(drawn().contains({0, 0}));
  EXPECT_TRUE(drawn().contains({4, 1}));
}

TEST_F(DisplayTest, CirclesOfSmallRadiiPlotTheirHandWorkedPixels) {
  const Pixels radiusTwo = {{0, 2},  {0, -2},  {2, 0}, {-2, 0}, {1, 2},  {-1, 2},
                            {1, -2}, {-1, -2}, {2, 1}, {-2, 1}, {2, -1}, {-2, -1}};
  // The vertical radius is (213 * radius + 128) / 256 in whole numbers: 554 / 256 = 2 for radius
  // 2, but 767 / 256 = 2 for radius 3 as well, so that circle is 3 wide and 2 high on each side of
  // its centre.
  const std::pair<float, Pixels> cases[] = {
      {0.f, {{0, 0}}},
      {1.f, {{0, 1}, {0, -1}, {1, 0}, {-1, 0}}},
      {2.f, radiusTwo},
      {3.f,
       {{0, 2},
        {0, -2},
        {3, 0},
        {-3, 0},
        {1, 2},
        {-1, 2},
        {1, -2},
        {-1, -2},
        {3, 1},
        {-3, 1},
        {3, -1},
        {-3, -1},
        {2, 2},
        {-2, 2},
        {2, -2},
        {-2, -2}}},
      {2.5f, radiusTwo},  // 2.5 rounds to 2
  };
  for (const auto& [radius, pixels] : cases) {
    screen.pixels.fill(0);
    display.circle(100, 100, radius, 3);
    EXPECT_EQ(drawn(100, 100), pixels) << "radius " << radius;
  }
}

TEST_F(DisplayTest, CirclesSquashTheirVerticalRadiusAndClip) {
  display.circle(160, 100, 75, 1);
  int top = kScreenHeight;
  int bottom = -1;
  int left = kScreenWidth;
  for (const auto& [x, y] : drawn()) {
    top = std::min(top, y);
    bottom = std::max(bottom, y);
    left = std::min(left, x);
  }
  EXPECT_EQ(left, 160 - 75);
  // 213 * 75 + 128 = 16103, and divided by 256 that is 62, so the circle spans rows 38 to 162.
  EXPECT_EQ(100 - top, (213 * 75 + 128) / 256);
  EXPECT_EQ(bottom - 100, (213 * 75 + 128) / 256);

  screen.pixels.fill(0);
  display.circle(0, 0, 10, 1);  // three quarters lie off the screen
  for (const auto& [x, y] : drawn()) EXPECT_TRUE(x >= 0 && y >= 0);
  EXPECT_TRUE(drawn().contains({10, 0}));
  // Radius 10 has a vertical radius of 2258 / 256 = 8.
  EXPECT_TRUE(drawn().contains({0, 8}));
  screen.pixels.fill(0);
  display.circle(160, 100, 32767, 1);  // wholly beyond the screen
  EXPECT_EQ(drawn(), Pixels{});
}

TEST_F(DisplayTest, CircleErrorsDrawNothing) {
  const struct {
    float radius;
    std::int16_t colour;
    ErrorCode error;
  } cases[] = {
      {-0.3f, 1, ErrorCode::kIllegalFunctionCall},
      {-5.f, 1, ErrorCode::kIllegalFunctionCall},
      {10.f, -2, ErrorCode::kIllegalFunctionCall},
      {32767.5f, 1, ErrorCode::kOverflow},
      {1e12f, 1, ErrorCode::kOverflow},
      {-1e12f, 1, ErrorCode::kIllegalFunctionCall},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failureOf([&] { display.circle(100, 100, c.radius, c.colour); }), c.error)
        << c.radius << " " << c.colour;
  }
  EXPECT_EQ(drawn(), Pixels{});
  display.circle(100, 100, -0.0f, 1);  // minus zero is not negative
  EXPECT_EQ(drawn(), (Pixels{{100, 100}}));
}

TEST_F(DisplayTest, PaletteLoadsCheckTheWindowAndEveryValueFirst) {
  std::vector<std::int32_t> table(300, 0x010203);
  const auto before = screen.palette;
  const struct {
    std::int32_t start;
    std::size_t size;
    ErrorCode error;
  } cases[] = {
      {-1, 300, ErrorCode::kSubscriptOutOfRange}, {301, 300, ErrorCode::kSubscriptOutOfRange},
      {45, 300, ErrorCode::kIllegalFunctionCall}, {300, 300, ErrorCode::kIllegalFunctionCall},
      {0, 255, ErrorCode::kIllegalFunctionCall},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failureOf([&] { display.loadPalette(std::span(table).first(c.size), c.start); }),
              c.error)
        << c.start;
  }
  // Each channel may hold 0 to 63. The first three values put 64 into red, green and blue in turn,
  // and the last sets a bit above the blue byte. Element 299 is the last of the window at 44, so a
  // load that wrote registers while checking would already have changed 255 of them.
  for (const std::int32_t bad : {0x40, 0x4000, 0x400000, -2, 0x01000000}) {
    table[299] = bad;
    EXPECT_EQ(failureOf([&] { display.loadPalette(table, 44); }), ErrorCode::kIllegalFunctionCall);
  }
  EXPECT_EQ(screen.palette, before);

  table[299] = 0x3F3F3F;
  // Element 50 goes to register 50 - 44 = 6.
  table[50] = -1;
  display.loadPalette(table, 44);
  EXPECT_EQ(screen.palette[0], (Rgb{3, 2, 1}));
  EXPECT_EQ(screen.palette[6], before[6]);  // -1 leaves the register unchanged
  EXPECT_EQ(screen.palette[255], (Rgb{63, 63, 63}));
}

// Channels that differ from register to register and from one another.
Rgb channelsOf(int i) {
  // The factors 1, 5 and 11 are odd, so over 64 successive registers each channel takes every
  // level from 0 to 63 once. Register 20, for example, gets 20, 43 and 31.
  return {static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>((5 * i + 7) % 64),
          static_cast<std::uint8_t>((11 * i + 3) % 64)};
}

std::int32_t valueOf(const Rgb& rgb) { return rgb.r + 256 * rgb.g + 65536 * rgb.b; }

TEST_F(DisplayTest, PaletteLoadsGiveEveryRegisterTheChannelsOfItsValue) {
  std::vector<std::int32_t> table(kPaletteSize);
  for (int i = 0; i < kPaletteSize; ++i)
    table[static_cast<std::size_t>(i)] = valueOf(channelsOf(i));
  screen.pixels.fill(0xAA);
  display.loadPalette(table, 0);
  for (int i = 0; i < kPaletteSize; ++i) EXPECT_EQ(screen.palette[i], channelsOf(i)) << i;
  EXPECT_EQ(screen.pixels.back(), 0xAA);  // nothing runs past the last register
}

// Anything but a palette value anywhere in the window fails before a register changes; -1 leaves
// only its own register alone.
TEST_F(DisplayTest, PaletteLoadsLeaveEveryRegisterAloneUnlessAllArePaletteValues) {
  const Rgb untouched{1, 2, 3};
  // Both ends, the middle, and the elements on either side of 8 and 248, where a load working in
  // groups of eight would pass from one group to the next.
  for (const int position : {0, 7, 8, 100, 247, 248, 255}) {
    // 0x01000000 and INT_MIN have zeros in all three channel bytes, so checking the channels alone
    // would let them through.
    for (const std::int32_t odd : {-1, -2, 0x40, 0x4000, 0x400000, 0x01000000, INT_MIN}) {
      std::vector<std::int32_t> table(kPaletteSize, 0x3F3F3F);
      table[static_cast<std::size_t>(position)] = odd;
      screen.palette.fill(untouched);
      if (odd != -1) {
        EXPECT_EQ(failureOf([&] { display.loadPalette(table, 0); }),
                  ErrorCode::kIllegalFunctionCall)
            << position << " " << odd;
        for (const Rgb& rgb : screen.palette) ASSERT_EQ(rgb, untouched) << position << " " << odd;
        continue;
      }
      display.loadPalette(table, 0);
      for (int i = 0; i < kPaletteSize; ++i) {
        ASSERT_EQ(screen.palette[i], i == position ? untouched : (Rgb{63, 63, 63})) << position;
      }
    }
  }
}

TEST_F(DisplayTest, MessageLinesStartOnAFreshLineWhenTheyDoNotFit) {
  display.leaveMode();  // the text screen of 80 columns
  display.print(std::string(70, '.'));
  // Ten columns are left after the 70 dots and the message has 25 characters, so the line break
  // comes first. "fits" follows "ab" directly because there is room for it.
  display.printLine("a message longer than ten");
  display.print("ab");
  display.printLine("fits");
  EXPECT_EQ(text.str(), std::string(70, '.') + "\r\na message longer than ten\r\nabfits\r\n");
}

// Where the device can tell, the cursor is where it says (a terminal's, after the command line).
TEST(DisplayText, MessageLinesFitIntoTheLineWhereTheDeviceSaysTheCursorIs) {
  class Told : public VideoDevice {
   public:
    explicit Told(TextCursor cursor) : cursor_(cursor) {}
    bool enterMode() override { return false; }
    void leaveMode() override {}
    std::optional<TextCursor> textCursor() override { return cursor_; }

   private:
    TextCursor cursor_;
  };
  const std::string message(40, 'm');
  // A fresh line comes first when the message's 40 characters exceed the columns left, unless the
  // cursor is in the first column, where a break would only add an empty line. At 90 of 80 the
  // columns left are below zero, which must count as no room.
  const std::pair<TextCursor, std::string> cases[] = {
      {{60, 80}, "\r\n" + message + "\r\n"},  // 20 columns left
      {{40, 80}, message + "\r\n"},           // just fits
      {{60, 120}, message + "\r\n"},          // a wider terminal
      {{0, 30}, message + "\r\n"},            // the first column: the terminal wraps it
      {{90, 80}, "\r\n" + message + "\r\n"},  // beyond what it said its width is
  };
  for (const auto& [cursor, expected] : cases) {
    Told device(cursor);
    Screen screen;
    std::ostringstream text;
    Display display(screen, device, text);
    display.printLine(message);
    EXPECT_EQ(text.str(), expected) << cursor.column << " of " << cursor.columns;
  }
}

}  // namespace
}  // namespace velmora
