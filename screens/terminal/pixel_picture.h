// The picture as pixels in a terminal that takes a graphics protocol, sixel or kitty's: sixel
// images made by chafa, kitty images of opaque red, green and blue pixels. The picture is cut into
// bands of whole cell rows; a band whose screen rows or palette changed is sent again as an image
// of its own at its place, the others are left as the terminal shows them. In a sixel band only the
// pixels that changed are set; the terminal keeps the others.
//
//   PixelPicture picture(TerminalMode::kSixel, terminal);
//   picture.paint(screen, frame, cellWidth, cellHeight, bytes);
//
// The picture is drawn with at most 8 x 320 x 200 pixels, whatever the terminal says its cells
// are; beyond that in cells of fewer pixels than the terminal's.
//
// Sixel images take at most 256 colours, which is all the screen has: chafa's palette of each
// band is exact, and nothing is dithered.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/screen.h"
#include "environment/terminal_options.h"
#include "screens/terminal/cell_picture.h"

namespace velmora {

class PixelPicture {
 public:
  // `terminal` gets chafa's sequences of the protocol when the database lacks them for it.
  PixelPicture(TerminalMode mode, ChafaTermInfo* terminal);

  // Appends to `bytes` the bands of the picture in `frame` (in cells of cellWidth x cellHeight
  // pixels) that differ from what was sent last; every band after `restart`.
  void paint(const Screen& screen, const CellFrame& frame, int cellWidth, int cellHeight,
             std::string& bytes);
  void restart() { shown_.reset(); }

 private:
  void start(const CellFrame& frame, int cellWidth, int cellHeight);
  bool bandChanged(const Screen& screen, int band) const;
  void sendBand(const Screen& screen, int band, std::string& bytes);
  ChafaCanvas* canvasFor(ChafaPointer<ChafaCanvas>& canvas, int imageHeight);

  TerminalMode mode_;
  ChafaTermInfo* terminal_;
  ChafaPointer<ChafaCanvasConfig> config_;
  ChafaPointer<ChafaCanvas> canvas_;      // a band's
  ChafaPointer<ChafaCanvas> lastCanvas_;  // the last band's, when it has fewer rows
  CellFrame frame_;
  int terminalCellWidth_ = 0;  // a cell's pixels, as the terminal says
  int terminalCellHeight_ = 0;
  int cellWidth_ = 0;  // and as drawn: no more pixels in all than kMostWidth x kMostHeight
  int cellHeight_ = 0;
  int bandRows_ = 1;    // cell rows a band
  int bandHeight_ = 0;  // pixels a band
  std::optional<Screen> shown_;
  std::vector<std::uint8_t> pixels_;  // a band's, as sent
};

}  // namespace velmora
