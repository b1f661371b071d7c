// The rotating palette's picture in block characters two ways, for the eye: its cells kept from
// frame to frame (coloured anew where only the palette changed) and the same frame converted
// whole, drawn back into pixels beside the screen they stand for, as one PPM image, with how far
// each is from the screen.
//
//   rotating_cells SETTINGS-FILE FRAMES COLUMNS ROWS OUT.ppm
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "offscreen_run.h"
#include "screens/terminal/cell_picture.h"
#include "terminal/cell_rendering.h"

using namespace velmora;

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: rotating_cells SETTINGS-FILE FRAMES COLUMNS ROWS OUT.ppm\n";
    return 2;
  }
  const std::uint64_t frames = std::stoull(argv[2]);
  const CellFrame frame = letterbox(std::stoi(argv[3]), std::stoi(argv[4]), 1, 2);
  CellPicture kept(CellColours::kDirect);
  std::vector<Cell> keptCells;
  OffscreenRun last;
  for (std::uint64_t shown = 1; shown <= frames; ++shown) {
    OffscreenRun run;
    run.run(shown, argv[1]);
    kept.paint(run.screen, frame, keptCells);
    if (shown == frames) last.screen = run.screen;
  }
  CellPicture whole(CellColours::kDirect);
  std::vector<Cell> wholeCells;
  whole.paint(last.screen, frame, wholeCells);
  const std::vector<Rgb8> pictures[] = {scaledScreen(last.screen, frame),
                                        drawnCells(keptCells, frame),
                                        drawnCells(wholeCells, frame)};
  int otherSymbols = 0;
  for (std::size_t i = 0; i < wholeCells.size(); ++i) {
    otherSymbols += keptCells[i].symbol != wholeCells[i].symbol;
  }
  std::printf(
      "%d of %d picture cells of other symbols; %.2f (kept) and %.2f (whole) levels from "
      "the screen on average\n",
      otherSymbols, frame.width * frame.height, meanDifference(pictures[1], pictures[0]),
      meanDifference(pictures[2], pictures[0]));
  const int width = frame.width * kCellPixels;
  const int height = frame.height * kCellPixels;
  std::ofstream out(argv[5], std::ios::binary);
  out << "P6\n" << 3 * width << ' ' << height << "\n255\n";
  for (int y = 0; y < height; ++y) {
    for (const auto& picture : pictures) {
      for (int x = 0; x < width; ++x) {
        for (const int level : picture[static_cast<std::size_t>(y) * width + x]) {
          out.put(static_cast<char>(level));
        }
      }
    }
  }
  return out ? 0 : 1;
}
