// The cells the terminal screen shows for a picture, for the terminal tests to compare with what a
// terminal holds:
//
//   terminal_cells RAW-SCREEN COLUMNS ROWS direct|indexed
//
// RAW-SCREEN is velmora-render's --raw file. Prints a line a cell row, each cell as
// SYMBOL:FOREGROUND:BACKGROUND -- the symbol's code point in hex, the colours as 6 hex digits of
// red, green and blue (direct) or as colour indices (indexed) -- separated by blanks. The cells
// are twice as high as wide.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "screens/terminal/cell_picture.h"

namespace {

using namespace velmora;

bool readRawScreen(const char* path, Screen& screen) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
  if (bytes.size() != screen.pixels.size() + 3 * kPaletteSize) return false;
  std::copy(bytes.begin(), bytes.begin() + screen.pixels.size(), screen.pixels.begin());
  for (int i = 0; i < kPaletteSize; ++i) {
    const char* level = &bytes[screen.pixels.size() + 3 * i];
    screen.palette[i] = {static_cast<std::uint8_t>(level[0]), static_cast<std::uint8_t>(level[1]),
                         static_cast<std::uint8_t>(level[2])};
  }
  return true;
}

std::string colour(std::int32_t value, CellColours colours) {
  char text[16];
  std::snprintf(text, sizeof text, colours == CellColours::kDirect ? "%06x" : "%d", value);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  Screen screen;
  if (argc != 5 || !readRawScreen(argv[1], screen)) {
    std::cerr << "usage: terminal_cells RAW-SCREEN COLUMNS ROWS direct|indexed\n";
    return 2;
  }
  const int columns = std::stoi(argv[2]);
  const int rows = std::stoi(argv[3]);
  const CellColours colours =
      std::string(argv[4]) == "direct" ? CellColours::kDirect : CellColours::k256;
  CellPicture picture(colours);
  std::vector<Cell> cells;
  picture.paint(screen, letterbox(columns, rows, 1, 2), cells);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const Cell& cell = cells[static_cast<std::size_t>(row) * columns + column];
      char symbol[16];
      std::snprintf(symbol, sizeof symbol, "%x", static_cast<unsigned>(cell.symbol));
      std::cout << (column == 0 ? "" : " ") << symbol << ':' << colour(cell.foreground, colours)
                << ':' << colour(cell.background, colours);
    }
    std::cout << '\n';
  }
  return 0;
}
