#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/failure.h"
#include "display/screen_text.h"
#include "display/text_font.h"
#include "screens/offscreen/offscreen_display.h"

namespace velmora {
namespace {

// The 8 x 8 cell at text position (column, row) as the glyph bits it shows: a pixel of attribute
// 15 is a set bit, one of attribute 0 a clear bit; any other attribute makes it no glyph (-1).
Glyph cellAt(const Screen& screen, int column, int row, bool* clean = nullptr) {
  Glyph bits{};
  if (clean != nullptr) *clean = true;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const std::uint8_t attribute = screen.at(column * 8 + x, row * 8 + y);
      if (attribute == 15) bits[y] |= static_cast<std::uint8_t>(0x80 >> x);
      if (attribute != 15 && attribute != 0 && clean != nullptr) *clean = false;
    }
  }
  return bits;
}

// The text the screen shows in a row, read back through the font; '?' for a cell that is no glyph.
std::string rowText(const Screen& screen, int row) {
  std::string text;
  for (int column = 0; column < ScreenText::kColumns; ++column) {
    bool clean = false;
    const Glyph bits = cellAt(screen, column, row, &clean);
    char shown = '?';
    for (int code = ' '; code <= '~' && clean; ++code) {
      if (textFont()[static_cast<std::size_t>(code)] == bits) {
        shown = static_cast<char>(code);
        break;
      }
    }
    text += shown;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(TextFont, PrintableCharactersHaveDistinctGlyphs) {
  std::set<Glyph> seen;
  for (int code = ' '; code <= '~'; ++code) {
    const Glyph& glyph = textFont()[static_cast<std::size_t>(code)];
    EXPECT_TRUE(seen.insert(glyph).second) << "glyph of '" << static_cast<char>(code) << "'";
    EXPECT_EQ(glyph == Glyph{}, code == ' ') << "glyph of '" << static_cast<char>(code) << "'";
  }
  // The font's cell: a capital letter stands on the baseline and leaves the bottom row free.
  EXPECT_NE(textFont()['I'][6], 0);
  EXPECT_EQ(textFont()['I'][7], 0);
}

TEST(ScreenText, CharactersFillWholeCellsInAttributes15And0) {
  Screen screen;
  screen.pixels.fill(77);
  ScreenText text;
  text.write(screen, "A");
  bool clean = false;
  EXPECT_EQ(cellAt(screen, 0, 0, &clean), textFont()['A']);
  EXPECT_TRUE(clean);
  EXPECT_EQ(screen.at(8, 0), 77);  // the next cell is untouched
  EXPECT_EQ(screen.at(0, 8), 77);
  EXPECT_EQ(text.column(), 1);
  EXPECT_EQ(text.row(), 0);
}

TEST(ScreenText, LineBreaksWrappingAndCarriageReturns) {
  Screen screen;
  ScreenText text;
  text.write(screen, "\r\nfirst\r\n" + std::string(40, 'x') + "y\rz");
  EXPECT_EQ(rowText(screen, 0), "");
  EXPECT_EQ(rowText(screen, 1), "first");
  EXPECT_EQ(rowText(screen, 2), std::string(40, 'x'));  // the 41st character wraps
  EXPECT_EQ(rowText(screen, 3), "z");                   // "\r" went back over the "y"
  EXPECT_EQ(text.column(), 1);
  EXPECT_EQ(text.row(), 3);

  text.write(screen, "\n");  // a line feed alone keeps the column
  text.write(screen, "w");
  EXPECT_EQ(rowText(screen, 4), " w");
}

TEST(ScreenText, MovingDownFromTheLastRowScrollsTheScreenUp) {
  Screen screen;
  ScreenText text;
  for (int row = 0; row < ScreenText::kRows; ++row) {
    text.write(screen, "line " + std::to_string(row) + (row + 1 < ScreenText::kRows ? "\r\n" : ""));
  }
  EXPECT_EQ(rowText(screen, 24), "line 24");
  screen.at(319, 199) = 9;  // a pixel of the picture beside the text
  text.write(screen, "\r\nlast");
  EXPECT_EQ(rowText(screen, 0), "line 1");
  EXPECT_EQ(rowText(screen, 23).substr(0, 7), "line 24");
  EXPECT_EQ(screen.at(319, 191), 9);  // it moved up with its row
  EXPECT_EQ(rowText(screen, 24), "last");
  EXPECT_EQ(screen.at(319, 199), 0);  // and the new bottom row was cleared
  EXPECT_EQ(text.row(), 24);

  // A full last row wraps into a scroll as well.
  text.write(screen, "\r" + std::string(41, 'q'));
  EXPECT_EQ(rowText(screen, 23), std::string(40, 'q'));
  EXPECT_EQ(rowText(screen, 24), "q");
}

class DisplayPrint : public ::testing::Test, protected OffscreenDisplay {};

TEST_F(DisplayPrint, TheReportGoesToTheTextOutputAndOntoTheScreen) {
  display.enterMode();
  const std::string report = failureReport(Failure(ErrorCode::kOverflow, Site::kCircle));
  const auto before = screen.revision;
  display.print(report);
  EXPECT_EQ(text.str(), report);
  EXPECT_GT(screen.revision, before);
  EXPECT_EQ(rowText(screen, 0), "");
  // "Overflow in line 0 of module VELMORA  at address 0003:0006" wraps after 40 characters.
  EXPECT_EQ(rowText(screen, 1) + rowText(screen, 2), report.substr(2, report.size() - 4));
  EXPECT_EQ(rowText(screen, 3), "");

  display.print("\r\nHit any key to return to system");
  EXPECT_EQ(rowText(screen, 4), "Hit any key to return to system");
}

TEST_F(DisplayPrint, TextStaysOffTheScreenOutsideTheMode) {
  display.print("before");
  EXPECT_TRUE(std::all_of(screen.pixels.begin(), screen.pixels.end(),
                          [](std::uint8_t p) { return p == 0; }));
  display.enterMode();
  display.print("abc");
  display.leaveMode();
  const Screen shown = screen;
  display.print("after");
  EXPECT_EQ(screen.pixels, shown.pixels);
  EXPECT_EQ(text.str(), "beforeabcafter");
}

TEST_F(DisplayPrint, EnteringTheModePutsTheCursorTopLeft) {
  display.enterMode();
  display.print("\r\n\r\nxyz");
  display.enterMode();
  display.print("k");
  EXPECT_EQ(rowText(screen, 0), "k");
  EXPECT_EQ(rowText(screen, 2), "");
}

TEST_F(DisplayPrint, MessageLinesInTheModeBreakAtFortyColumns) {
  display.enterMode();
  display.print(std::string(30, '.'));
  display.printLine("longer than ten");
  EXPECT_EQ(text.str(), std::string(30, '.') + "\r\nlonger than ten\r\n");
  EXPECT_EQ(rowText(screen, 1), "longer than ten");
}

}  // namespace
}  // namespace velmora
