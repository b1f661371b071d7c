// Text on the 256-colour screen, where the text output of a program in that mode appears: 40 x 25
// cells of the 8 x 8 font, written at a cursor that starts at the top left.
//
//   ScreenText text;               // the cursor at the top left
//   text.write(screen, "\r\nOverflow");
//
// Each character fills its whole cell: the glyph's pixels in attribute 15, the rest in 0. The
// cursor then moves one cell right; past the 40th column it wraps to the start of the next row.
// "\r" moves it to the first column, "\n" one row down. Moving down from the last row scrolls the
// whole screen up one row of cells and clears the new bottom row, as the teletype output of the era
// did, so the latest line of text is always the one in view. Every other byte is drawn with its
// glyph.
#pragma once

#include <string_view>

#include "display/screen.h"

namespace velmora {

class ScreenText {
 public:
  static constexpr int kColumns = kScreenWidth / 8;
  static constexpr int kRows = kScreenHeight / 8;

  void write(Screen& screen, std::string_view text);

  int column() const { return column_; }
  int row() const { return row_; }

 private:
  void draw(Screen& screen, unsigned char code) const;
  void lineFeed(Screen& screen);

  int column_ = 0;
  int row_ = 0;
};

}  // namespace velmora
