// The picture as a terminal shows it in character cells: chafa turns the screen model into one
// symbol with a foreground and a background colour per cell (block characters, from half blocks
// to finer ones where chafa finds they match better), and the cells that differ from what the
// terminal shows are written with cursor moves and colour changes in between.
//
//   CellPicture picture(CellColours::kDirect);
//   picture.paint(screen, frame, cells);              // every cell of the terminal
//   writer.write(cells, termInfo, bytes);            // only the changed ones
//
// The picture keeps its 4:3 shape on cells of the terminal's proportions, as large as the
// terminal allows, centred, the rest black.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "display/screen.h"

// chafa's objects, which only cell_picture.cpp looks into (glib's headers define TRUE and FALSE).
extern "C" {
typedef struct ChafaCanvas ChafaCanvas;
typedef struct ChafaCanvasConfig ChafaCanvasConfig;
typedef struct ChafaSymbolMap ChafaSymbolMap;
typedef struct ChafaTermInfo ChafaTermInfo;
}

namespace velmora {

struct ChafaRelease {
  void operator()(ChafaCanvas* canvas) const;
  void operator()(ChafaCanvasConfig* config) const;
  void operator()(ChafaSymbolMap* symbols) const;
  void operator()(ChafaTermInfo* terminal) const;
};
template <typename T>
using ChafaPointer = std::unique_ptr<T, ChafaRelease>;

// The pixels of chafa's 8 x 8 cell that a block symbol covers, a bit each, row by row from the
// top left; nothing for a symbol other than the block symbols and the blank.
std::optional<std::uint64_t> symbolCoverage(char32_t symbol);

// What chafa's database of terminals knows of the terminal that `environment` (NAME=VALUE texts,
// ending in a null) describes through TERM, COLORTERM and the like: the sequences it takes.
ChafaPointer<ChafaTermInfo> detectTerminal(char** environment);
// Adds the sequences of 256 colours and cursor moves that the database does not know for the
// terminal (the Linux console takes them, showing the nearest of its 16 colours).
void addMissingSequences(ChafaTermInfo* terminal);

// Appends the sequence that moves `terminal`'s cursor to `column` and `row`, counted from 0.
void appendCursorMove(ChafaTermInfo* terminal, int column, int row, std::string& bytes);

// How a terminal takes colours: 24-bit red, green and blue, or 256, 16 or 8 indexed colours.
enum class CellColours { kDirect, k256, k16, k8 };

struct Cell {
  char32_t symbol = U' ';
  // Packed 0xRRGGBB with direct colours, else a colour index.
  std::int32_t foreground = 0;
  std::int32_t background = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Where the picture lies in the terminal, in cells.
struct CellFrame {
  int columns = 0;  // the cells drawn: the terminal's, or as many of them as are drawn
  int rows = 0;
  int left = 0;  // the picture's, among the cells drawn
  int top = 0;
  int width = 0;
  int height = 0;
  int originColumn = 0;  // where the cells drawn start in the terminal
  int originRow = 0;
  friend bool operator==(const CellFrame&, const CellFrame&) = default;
};

// The largest 4:3 picture in a terminal of columns x rows cells, each cellWidth x cellHeight
// pixels (any unit: only their ratio counts, so that the terminal's pixels times its cells in the
// other direction will do), centred.
CellFrame letterbox(int columns, int rows, long long cellWidth, long long cellHeight);

class CellPicture {
 public:
  explicit CellPicture(CellColours colours);

  // Every cell of the terminal, rows top to bottom: the picture in `frame`, black around it. Only
  // the cells that show pixels that changed since the last call are made again: chafa's symbol
  // matching costs microseconds a cell. With 24-bit colours, a change of the palette alone
  // colours the other cells anew in the symbols they have, each side the mean of its pixels'
  // colours as chafa takes it; in indexed colours it makes every cell again.
  void paint(const Screen& screen, const CellFrame& frame, std::vector<Cell>& cells);

  CellColours colours() const { return colours_; }
  // The cell around the picture: a blank on black.
  Cell blackCell() const;

 private:
  void start(const CellFrame& frame);
  bool markChanges(const Screen& screen);
  void recolourUnchanged(const Screen& screen);
  void markPixel(int x, int y);
  void markCell(std::size_t cell);
  void scaleCell(const Screen& screen, int cell, int at);
  void convert(std::size_t first, std::size_t end, const Screen& screen);
  ChafaCanvas* canvasOfWidth(int width);

  CellColours colours_;
  ChafaPointer<ChafaSymbolMap> symbols_;
  ChafaPointer<ChafaCanvasConfig> config_;
  // Canvases one cell row high, by width: the changed cells are converted side by side.
  std::vector<ChafaPointer<ChafaCanvas>> canvases_;
  CellFrame frame_;
  std::optional<Screen> shown_;  // the model as the cells show it; nothing: no cell is made yet
  // Up to a picture row of changed cells side by side, at chafa's 8 x 8 pixels a cell, scaled
  // nearest-neighbour: converting a cell apart from its neighbours then gives what converting the
  // whole picture gives.
  using Rgba = std::array<std::uint8_t, 4>;
  std::vector<Rgba> strip_;
  std::array<Rgba, kPaletteSize> colourOf_{};
  // For each pixel column and row of the picture's cells, the screen's nearest to it; for each
  // screen column and row, the first and last cell column or row that shows it.
  std::vector<int> screenColumnOf_;
  std::vector<int> screenRowOf_;
  std::vector<std::pair<int, int>> cellsOfColumn_;
  std::vector<std::pair<int, int>> cellsOfRow_;
  std::vector<std::uint8_t> changed_;  // one flag a picture cell
  std::vector<int> changedCells_;      // the picture cells flagged, in the order they were
  std::vector<Cell> pictureCells_;
};

// What the terminal shows, and the bytes that make it show other cells: a cell that did not
// change is not written again.
class CellWriter {
 public:
  // The terminal was cleared to `blank` cells (as it is when the picture starts or the terminal
  // changes size): every cell of `frame` that is not blank is written again.
  void cleared(const CellFrame& frame, const Cell& blank);
  // Appends to `bytes` what turns the cells shown into `wanted`, and takes them as shown.
  void write(const std::vector<Cell>& wanted, ChafaTermInfo* terminal, CellColours colours,
             std::string& bytes);

 private:
  void moveTo(int column, int row, ChafaTermInfo* terminal, std::string& bytes);
  void setColours(const Cell& cell, ChafaTermInfo* terminal, CellColours colours,
                  std::string& bytes);

  std::vector<Cell> shown_;
  int columns_ = 0;
  int originColumn_ = 0;
  int originRow_ = 0;
  int cursorColumn_ = -1;  // where the next symbol goes; -1: not known
  int cursorRow_ = -1;
  Cell pen_;  // the colours set last
  bool penKnown_ = false;
};

}  // namespace velmora
