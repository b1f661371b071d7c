// The display services: the six operations through which the program draws, plus the text output
// that carries messages and the failure report.
//
//   Display display(screen, device, std::cout);
//   display.enterMode();                    // clears the screen, loads the default palette
//   display.circle(160, 100, 20, 4);        // an outline, vertical radius scaled by 213/256
//   display.leaveMode();
//
// Coordinates and radii are single-precision values rounded to the nearest integer, ties to even;
// a coordinate outside the signed 32-bit range is "Overflow", and a coordinate keeps only its low
// 16 bits as a signed value. Colours are 16-bit attributes of which a pixel receives the low 8
// bits. Drawing is clipped at the screen border. Errors are thrown as `Failure` before anything is
// drawn.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>

#include "display/screen.h"
#include "display/screen_text.h"
#include "display/video_device.h"

namespace velmora {

class Display {
 public:
  // `text` receives every byte the program writes as text (its standard output).
  Display(Screen& screen, VideoDevice& device, std::ostream& text);

  // Enters the 256-colour mode: clears the screen to 0 and loads the default VGA palette. Without
  // the mode, "Illegal function call" with the screen untouched.
  void enterMode();
  // Gives back the mode active at start, if the 256-colour mode was entered. The screen model keeps
  // its last picture.
  void leaveMode();
  bool modeActive() const { return modeActive_; }

  // Loads register i from table[k + i], i = 0...255; a value of -1 leaves the register as it is.
  // "Subscript out of range" when k < 0 or k > table.size(); "Illegal function call" when fewer
  // than 256 elements follow k or a value is neither -1 nor red + 256 green + 65536 blue with 6-bit
  // channels. Every value is checked before any register changes.
  void loadPalette(std::span<const std::int32_t> table, std::int32_t k);

  // One pixel; colour -1 writes 255.
  void point(float x, float y, std::int16_t colour);
  // A line, both ends drawn; colour -1 means the foreground colour 15.
  void line(float x1, float y1, float x2, float y2, std::int16_t colour);
  // An outline of radius r whose vertical radii are scaled by (213 t + 128) div 256, so that it is
  // round on a 4:3 screen; r = 0 draws one pixel; colour -1 means 15. A negative radius (even -0.3)
  // or a colour below -1 is "Illegal function call", a radius rounding above 32767 "Overflow".
  void circle(float x, float y, float r, std::int16_t colour);

  // Writes text at the cursor. "\r" returns to the first column, "\n" moves down a row. The bytes
  // go to the text output; while the 256-colour mode is active they are also drawn on the screen,
  // in 40 x 25 cells starting at the top left (see ScreenText).
  void print(std::string_view text);
  // Writes a message followed by a line break; a line break comes first when the message does not
  // fit into the rest of the current line and the cursor is not in the first column. Outside the
  // mode the cursor is where the device says it is, where it can tell.
  void printLine(std::string_view message);

 private:
  void plot(int x, int y, std::uint8_t attribute);
  void horizontalRun(int x1, int x2, int y, std::uint8_t attribute);
  void verticalRun(int x, int y1, int y2, std::uint8_t attribute);
  void slantedLine(int x1, int y1, int x2, int y2, std::uint8_t attribute);
  int textColumns() const;
  int textColumn() const;
  TextCursor textCursor();

  Screen& screen_;
  VideoDevice& device_;
  std::ostream& text_;
  bool modeActive_ = false;
  int cursorColumn_ = 0;   // the text screen's cursor column, which decides where a message starts
  ScreenText screenText_;  // the text cursor while the 256-colour mode is active
};

}  // namespace velmora
