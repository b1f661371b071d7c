/*
 * Shows the screen as coloured text cells and sends a terminal the bytes for the cells that
 * changed. letterbox places a 4:3 area in the terminal, CellPicture::paint lets chafa choose a
 * symbol and two colours for each cell of that area, with black around it, and CellWriter::write
 * compares the result with the cells it last wrote. The writer tracks the terminal's contents,
 * cursor and colours by itself, so cleared must come before the first write and again after each
 * change of size.
 */
#include "display/terminal/cell_picture.h"

#include <algorithm>
#include <array>

namespace velmora {
namespace {

// Index 16 is black in the 256-colour cube, whatever the terminal's theme makes of 0...15.
constexpr std::int32_t kIndexedBlack = 16;

// Rounds to the nearest whole number, halves up, for a numerator of at least 0 and a positive
// denominator: 7 / 2 becomes 16 / 4 = 4.
int rounded(long long numerator, long long denominator) {
  return static_cast<int>((2 * numerator + denominator) / (2 * denominator));
}

void appendUtf8(char32_t c, std::string& bytes) {
  if (c < 0x80) {
    bytes += static_cast<char>(c);
  } else if (c < 0x800) {
    bytes += static_cast<char>(0xC0 | (c >> 6));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: the full block U+2588 becomes E2 96 88.
    bytes += static_cast<char>(0xE0 | (c >> 12));
    bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    bytes += static_cast<char>(0xF0 | (c >> 18));
    bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Appends what one of chafa's emit functions writes; each writes at most CHAFA_TERM_SEQ_LENGTH_MAX.
template <typename Emit>
void appendSequence(std::string& bytes, Emit emit) {
  std::array<gchar, CHAFA_TERM_SEQ_LENGTH_MAX + 1> sequence{};
  const gchar* end = emit(sequence.data());
  // The length comes from the end pointer that emit returns, not from a terminating zero.
  bytes.append(sequence.data(), static_cast<std::size_t>(end - sequence.data()));
}

}  // namespace

// Tries the full height first. With 80 x 24 cells of 8 x 16 pixels the width is 1536 / 24 = 64,
// which leaves 8 columns on either side. A terminal without columns or rows gets an area of size
// 0, which paint skips. The cell sizes must be positive, as they are divided by.
CellFrame letterbox(int columns, int rows, int cellWidth, int cellHeight) {
  CellFrame frame{columns, rows, 0, 0, 0, 0};
  if (columns <= 0 || rows <= 0) return frame;
  frame.height = rows;
  frame.width = rounded(4LL * rows * cellHeight, 3LL * cellWidth);
  // Too wide, so the width sets the height instead: with 40 columns of the same cells, 960 / 64 =
  // 15 rows, with 4 rows above and 5 below.
  if (frame.width > columns) {
    frame.width = columns;
    frame.height = std::clamp(rounded(3LL * columns * cellWidth, 4LL * cellHeight), 1, rows);
  }
  frame.width = std::max(frame.width, 1);
  frame.left = (columns - frame.width) / 2;
  frame.top = (rows - frame.height) / 2;
  return frame;
}

// Expands each palette entry once and then only copies three bytes per pixel. The caller's buffer
// is reused, so frames of the same size need no new allocation.
void rgbPixels(const Screen& screen, std::vector<std::uint8_t>& rgb) {
  std::array<std::array<std::uint8_t, 3>, kPaletteSize> colours;
  for (int i = 0; i < kPaletteSize; ++i) {
    const Rgb& level = screen.palette[i];
    colours[i] = {expandLevel(level.r), expandLevel(level.g), expandLevel(level.b)};
  }
  rgb.resize(screen.pixels.size() * 3);
  std::uint8_t* out = rgb.data();
  for (const std::uint8_t attribute : screen.pixels) {
    out = std::copy(colours[attribute].begin(), colours[attribute].end(), out);
  }
}

CellPicture::CellPicture(CellColours colours)
    : colours_(colours), symbols_(chafa_symbol_map_new()) {
  chafa_symbol_map_add_by_tags(
      symbols_.get(),
      static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
}

// Black has to be given in the form the mode uses: packed RGB 0 in direct colour, a palette index
// otherwise.
Cell CellPicture::blackCell() const {
  const std::int32_t black = colours_ == CellColours::kDirect ? 0 : kIndexedBlack;
  return {U' ', black, black};
}

void CellPicture::paint(const Screen& screen, const CellFrame& frame, std::vector<Cell>& cells) {
  // Blackens the whole grid, so the border around the area needs no step of its own.
  cells.assign(static_cast<std::size_t>(frame.columns) * frame.rows, blackCell());
  if (frame.width <= 0 || frame.height <= 0) return;
  // The canvas depends on the size of the area alone, as the colour mode is set at construction,
  // so it is kept from frame to frame until that size changes.
  if (!canvas_ || canvasWidth_ != frame.width || canvasHeight_ != frame.height) {
    ChafaPointer<ChafaCanvasConfig, chafa_canvas_config_unref> config(chafa_canvas_config_new());
    chafa_canvas_config_set_geometry(config.get(), frame.width, frame.height);
    // The 240-colour mode leaves out indices 0 to 15, which a terminal's theme may redefine.
    chafa_canvas_config_set_canvas_mode(config.get(), colours_ == CellColours::kDirect
                                                          ? CHAFA_CANVAS_MODE_TRUECOLOR
                                                          : CHAFA_CANVAS_MODE_INDEXED_240);
    chafa_canvas_config_set_symbol_map(config.get(), symbols_.get());
    chafa_canvas_config_set_dither_mode(config.get(), CHAFA_DITHER_MODE_NONE);
    canvas_.reset(chafa_canvas_new(config.get()));
    canvasWidth_ = frame.width;
    canvasHeight_ = frame.height;
  }
  rgbPixels(screen, rgb_);
  chafa_canvas_draw_all_pixels(canvas_.get(), CHAFA_PIXEL_RGB8, rgb_.data(), kScreenWidth,
                               kScreenHeight, kScreenWidth * 3);
  for (int y = 0; y < frame.height; ++y) {
    // Rows of the grid are frame.columns apart, not frame.width: with 80 columns, left 8 and top
    // 0, row 2 of the area starts at cell 168.
    Cell* row = &cells[static_cast<std::size_t>(frame.top + y) * frame.columns + frame.left];
    for (int x = 0; x < frame.width; ++x) {
      gint foreground = 0;
      gint background = 0;
      chafa_canvas_get_raw_colors_at(canvas_.get(), x, y, &foreground, &background);
      row[x] = {static_cast<char32_t>(chafa_canvas_get_char_at(canvas_.get(), x, y)), foreground,
                background};
    }
  }
}

// To be called when the terminal really shows `blank` in every cell, since write leaves out cells
// that equal it. The cursor and colours count as unknown, so the next cell written sets both.
void CellWriter::cleared(int columns, int rows, const Cell& blank) {
  shown_.assign(static_cast<std::size_t>(columns) * rows, blank);
  columns_ = columns;
  cursorColumn_ = cursorRow_ = -1;
  penKnown_ = false;
}

void CellWriter::write(const std::vector<Cell>& wanted, ChafaTermInfo* terminal,
                       CellColours colours, std::string& bytes) {
  // A grid of another size cannot be compared cell by cell, so nothing is written until cleared
  // has been told the new size.
  if (wanted.size() != shown_.size()) return;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (wanted[i] == shown_[i]) continue;
    moveTo(static_cast<int>(i % columns_), static_cast<int>(i / columns_), terminal, bytes);
    setColours(wanted[i], terminal, colours, bytes);
    appendUtf8(wanted[i].symbol, bytes);
    // Counts as shown from here on, so the caller must deliver `bytes`: a lost cell is not sent
    // again until it changes or cleared is called.
    shown_[i] = wanted[i];
    // In the last column the cursor stays where it is (the picture runs with line wrap off).
    cursorColumn_ = cursorColumn_ + 1 < columns_ ? cursorColumn_ + 1 : -1;
  }
}

// Writing a symbol moves the cursor on by itself, so a run of changed cells in one row needs a
// single move.
void CellWriter::moveTo(int column, int row, ChafaTermInfo* terminal, std::string& bytes) {
  if (column == cursorColumn_ && row == cursorRow_) return;
  appendSequence(bytes, [&](gchar* to) {
    return chafa_term_info_emit_cursor_to_pos(terminal, to, static_cast<guint>(column),
                                              static_cast<guint>(row));
  });
  cursorColumn_ = column;
  cursorRow_ = row;
}

void CellWriter::setColours(const Cell& cell, ChafaTermInfo* terminal, CellColours colours,
                            std::string& bytes) {
  // Only the colours are compared; the symbol that pen_ also holds plays no part.
  if (penKnown_ && pen_.foreground == cell.foreground && pen_.background == cell.background) {
    return;
  }
  // Takes one byte out of a packed colour: 0xFF8000 gives 255, 128 and 0 for shifts of 16, 8 and
  // 0.
  const auto channel = [](std::int32_t rgb, int shift) {
    return static_cast<guint8>((rgb >> shift) & 0xFF);
  };
  appendSequence(bytes, [&](gchar* to) {
    if (colours == CellColours::kIndexed) {
      return chafa_term_info_emit_set_color_fgbg_256(
          terminal, to, static_cast<guint8>(cell.foreground), static_cast<guint8>(cell.background));
    }
    return chafa_term_info_emit_set_color_fgbg_direct(
        terminal, to, channel(cell.foreground, 16), channel(cell.foreground, 8),
        channel(cell.foreground, 0), channel(cell.background, 16), channel(cell.background, 8),
        channel(cell.background, 0));
  });
  pen_ = cell;
  penKnown_ = true;
}

}  // namespace velmora
