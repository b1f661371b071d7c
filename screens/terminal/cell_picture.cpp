/*
 * Turns the palette-indexed screen into terminal cells, each a symbol with two colours, and those
 * into escape sequences. `CellPicture::paint` compares the screen with its copy of the last one,
 * marks the cells that show changed pixels, has chafa make just those again and lays the picture
 * into the frame with black around it. When only colours changed, in direct colours, the other
 * cells keep their symbols and are recoloured here. `CellWriter` keeps a second copy, of what the
 * terminal shows, with its cursor and colours, and sends only what differs; `cleared` has to set
 * that copy up before `write` can do anything.
 */
#include "screens/terminal/cell_picture.h"

#include <chafa.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <type_traits>

#include "screens/terminal/chafa_sequence.h"

namespace velmora {
namespace {

// Cells are compared a row at a time as bytes.
static_assert(std::has_unique_object_representations_v<Cell>);
// The pixels of a changed screen row compared at once: few of them change.
constexpr int kComparedPixels = 8;
// `markChanges` steps through a row in groups of this size; with a remainder the last group would
// run past the row's end.
static_assert(kScreenWidth % kComparedPixels == 0);

// Index 16 is black in the 256-colour cube, whatever the terminal's theme makes of 0...15.
constexpr std::int32_t kIndexedBlack = 16;
// chafa's cell, in pixels, in either direction.
constexpr int kCellPixels = 8;

// Rounds to the nearest whole number, halves up, by adding half the denominator before dividing:
// 5/2 becomes (10 + 2) / 4 = 3. This holds for a numerator of zero or more and a positive
// denominator.
int rounded(long long numerator, long long denominator) {
  return static_cast<int>((2 * numerator + denominator) / (2 * denominator));
}

// Encodes one code point as UTF-8 in one to four bytes; the full block U+2588 becomes E2 96 88.
void appendUtf8(char32_t c, std::string& bytes) {
  if (c < 0x80) {
    bytes += static_cast<char>(c);
  } else if (c < 0x800) {
    bytes += static_cast<char>(0xC0 | (c >> 6));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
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

// The screen pixel nearest to each of the pixels of `cellCount` cells that span `screenSize`
// screen pixels; and for each screen pixel, the first and last cell that shows it.
std::vector<int> nearestPixels(int screenSize, int cellCount,
                               std::vector<std::pair<int, int>>& cellsOf) {
  const int pixels = cellCount * kCellPixels;
  std::vector<int> nearest(static_cast<std::size_t>(pixels));
  // The range starts out empty, first after last. A screen pixel that no cell samples, as happens
  // when the picture is shrunk, keeps it, and `markPixel` then marks nothing.
  cellsOf.assign(static_cast<std::size_t>(screenSize), {cellCount, -1});
  for (int pixel = 0; pixel < pixels; ++pixel) {
    // Rounds down, so the result stays below `screenSize`. With 320 screen pixels on 60 cells (480
    // pixels), pixels 15 and 16 both read screen pixel 10, which therefore belongs to cells 1 and
    // 2. With no cells the loop doesn't run and nothing is divided by zero.
    nearest[pixel] = pixel * screenSize / pixels;
    auto& [first, last] = cellsOf[nearest[pixel]];
    first = std::min(first, pixel / kCellPixels);
    last = std::max(last, pixel / kCellPixels);
  }
  return nearest;
}

ChafaCanvasMode canvasMode(CellColours colours) {
  switch (colours) {
    case CellColours::kDirect:
      return CHAFA_CANVAS_MODE_TRUECOLOR;
    case CellColours::k256:
      // The 240 colours leave out the first 16, which terminal themes redefine; `kIndexedBlack`
      // follows the same rule.
      return CHAFA_CANVAS_MODE_INDEXED_240;
    case CellColours::k16:
      return CHAFA_CANVAS_MODE_INDEXED_16;
    case CellColours::k8:
      break;
  }
  return CHAFA_CANVAS_MODE_INDEXED_8;
}

// A blank shows only its background and a full block only its foreground: the other colour, which
// chafa leaves to chance, is made the same, so that equal-looking cells are equal.
Cell shownColours(Cell cell) {
  if (cell.symbol == U' ') cell.foreground = cell.background;
  if (cell.symbol == U'\u2588') cell.background = cell.foreground;
  return cell;
}

}  // namespace

// The pixels of an 8 x 8 cell that the symbol draws in the foreground colour: bit y * 8 + x stands
// for column x of row y, with row 0 at the top. A blank gives 0, which is a known shape; nullopt
// means that the shape isn't known here and the caller has to go back to chafa.
std::optional<std::uint64_t> symbolCoverage(char32_t symbol) {
  constexpr std::uint64_t kRow = 0xFF;
  constexpr std::uint64_t kColumn = 0x0101010101010101;
  const auto rows = [](int first, int end) {  // rows first...end - 1
    // All eight rows are a case of their own, because shifting a 64-bit value by 64 is undefined.
    return end - first == 8 ? ~std::uint64_t{0}
                            : ((std::uint64_t{1} << (8 * (end - first))) - 1) << (8 * first);
  };
  const auto columns = [](int first, int end) {
    std::uint64_t mask = 0;
    for (int column = first; column < end; ++column) mask |= kColumn << column;
    return mask;
  };
  // Quadrants: upper left, upper right, lower left, lower right.
  const std::uint64_t quadrant[4] = {rows(0, 4) & columns(0, 4), rows(0, 4) & columns(4, 8),
                                     rows(4, 8) & columns(0, 4), rows(4, 8) & columns(4, 8)};
  if (symbol == U' ') return 0;
  if (symbol == U'\u2580') return rows(0, 4);
  // Blocks that grow from the bottom by eighths: U+2581 gives rows(7, 8), the lowest row, and
  // U+2588 gives rows(0, 8), the whole cell.
  if (symbol >= U'\u2581' && symbol <= U'\u2588') {
    return rows(8 - static_cast<int>(symbol - U'\u2580'), 8);
  }
  // Blocks that shrink towards the left edge: U+2589 covers seven columns, U+258F only one.
  if (symbol >= U'\u2589' && symbol <= U'\u258F') {
    return columns(0, static_cast<int>(U'\u2590' - symbol));
  }
  switch (symbol) {
    case U'\u2590':
      return columns(4, 8);
    case U'\u2594':
      // The lowest byte is the top row, so this is the upper eighth.
      return kRow;
    case U'\u2595':
      return columns(7, 8);
    case U'\u2596':
      return quadrant[2];
    case U'\u2597':
      return quadrant[3];
    case U'\u2598':
      return quadrant[0];
    case U'\u2599':
      return quadrant[0] | quadrant[2] | quadrant[3];
    case U'\u259A':
      return quadrant[0] | quadrant[3];
    case U'\u259B':
      return quadrant[0] | quadrant[1] | quadrant[2];
    case U'\u259C':
      return quadrant[0] | quadrant[1] | quadrant[3];
    case U'\u259D':
      return quadrant[1];
    case U'\u259E':
      return quadrant[1] | quadrant[2];
    case U'\u259F':
      return quadrant[1] | quadrant[2] | quadrant[3];
    default:
      return std::nullopt;
  }
}

void ChafaRelease::operator()(ChafaCanvas* canvas) const { chafa_canvas_unref(canvas); }
void ChafaRelease::operator()(ChafaCanvasConfig* config) const {
  chafa_canvas_config_unref(config);
}
void ChafaRelease::operator()(ChafaSymbolMap* symbols) const { chafa_symbol_map_unref(symbols); }
void ChafaRelease::operator()(ChafaTermInfo* terminal) const { chafa_term_info_unref(terminal); }

ChafaPointer<ChafaTermInfo> detectTerminal(char** environment) {
  return ChafaPointer<ChafaTermInfo>(
      chafa_term_db_detect(chafa_term_db_get_default(), environment));
}

// Fills in only the sequences the terminal's entry lacks; those it already has stay as they are.
void addMissingSequences(ChafaTermInfo* terminal) {
  const ChafaPointer<ChafaTermInfo> fallback(
      chafa_term_db_get_fallback_info(chafa_term_db_get_default()));
  chafa_term_info_supplement(terminal, fallback.get());
}

void appendCursorMove(ChafaTermInfo* terminal, int column, int row, std::string& bytes) {
  appendSequence(bytes, [&](gchar* to) {
    return chafa_term_info_emit_cursor_to_pos(terminal, to, static_cast<guint>(column),
                                              static_cast<guint>(row));
  });
}

// Fits a 4:3 picture into the terminal, measured in cells whose pixel size must be positive. It
// tries the full height first: 80 x 25 cells of 8 x 16 pixels give 4 * 25 * 16 / (3 * 8), rounded
// to 67 columns, with 6 free on the left and 7 on the right. With 40 columns, 67 is too wide, so
// the width becomes 40 and the height 15, with 5 rows free above and below. A terminal without
// cells gets an empty picture.
CellFrame letterbox(int columns, int rows, long long cellWidth, long long cellHeight) {
  CellFrame frame{columns, rows, 0, 0, 0, 0};
  if (columns <= 0 || rows <= 0) return frame;
  frame.height = rows;
  frame.width = rounded(4LL * rows * cellHeight, 3LL * cellWidth);
  if (frame.width > columns) {
    frame.width = columns;
    // Rounding could give no row at all on a very narrow terminal, so at least one is kept.
    frame.height = std::clamp(rounded(3LL * columns * cellWidth, 4LL * cellHeight), 1, rows);
  }
  frame.width = std::max(frame.width, 1);
  frame.left = (columns - frame.width) / 2;
  frame.top = (rows - frame.height) / 2;
  return frame;
}

CellPicture::CellPicture(CellColours colours)
    : colours_(colours), symbols_(chafa_symbol_map_new()), config_(chafa_canvas_config_new()) {
  // This is a setting of the whole process, not of this object's canvases alone.
  chafa_set_n_threads(1);
  chafa_symbol_map_add_by_tags(
      symbols_.get(),
      static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
  ChafaCanvasConfig* config = config_.get();
  chafa_canvas_config_set_canvas_mode(config, canvasMode(colours));
  chafa_canvas_config_set_symbol_map(config, symbols_.get());
  // Each cell from its own pixels alone, so that a cell made on its own is the one a whole
  // picture would have.
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
}

// Black in the form the colour mode uses: packed RGB 0 in direct colours, otherwise a palette
// index. Both colours are the same, as `shownColours` leaves them for a blank, so a border cell
// equals a black blank of the picture.
Cell CellPicture::blackCell() const {
  const std::int32_t black = colours_ == CellColours::kDirect ? 0
                             : colours_ == CellColours::k256  ? kIndexedBlack
                                                              : 0;
  return {U' ', black, black};
}

void CellPicture::paint(const Screen& screen, const CellFrame& frame, std::vector<Cell>& cells) {
  if (frame != frame_ || !shown_) start(frame);
  if (frame.width > 0 && frame.height > 0) {
    // Recolouring may mark further cells, those whose symbol it doesn't know, so it has to come
    // before the conversion.
    if (markChanges(screen)) recolourUnchanged(screen);
    // In strips of up to a picture row of cells, each strip one call of chafa's.
    const auto strip = static_cast<std::size_t>(frame_.width);
    // On a picture 80 cells wide, 200 changed cells are converted as strips of 80, 80 and 40.
    for (std::size_t first = 0; first < changedCells_.size(); first += strip) {
      convert(first, std::min(first + strip, changedCells_.size()), screen);
    }
    // Only the flags of listed cells are set, so clearing those leaves all flags zero and the list
    // empty for the next paint.
    for (const int cell : changedCells_) changed_[static_cast<std::size_t>(cell)] = 0;
    changedCells_.clear();
  } else {
    // Nothing is converted for an empty picture, but the screen is still taken as shown; otherwise
    // `start` would run again at each paint.
    shown_ = screen;
  }
  // Each cell is written below, whatever the vector held before.
  cells.resize(static_cast<std::size_t>(frame.columns) * frame.rows);
  const Cell black = blackCell();
  auto to = cells.begin();
  for (int row = 0; row < frame.rows; ++row) {
    const int picture = row - frame.top;
    if (picture < 0 || picture >= frame.height) {
      to = std::fill_n(to, frame.columns, black);
      continue;
    }
    const auto from = pictureCells_.begin() + static_cast<std::ptrdiff_t>(picture) * frame.width;
    to = std::fill_n(to, frame.left, black);
    to = std::copy(from, from + frame.width, to);
    // When the free columns are odd in number, the extra one ends up on this side, because
    // `letterbox` rounds the left margin down.
    to = std::fill_n(to, frame.columns - frame.left - frame.width, black);
  }
}

// A new frame: every cell is made again.
void CellPicture::start(const CellFrame& frame) {
  frame_ = frame;
  shown_.reset();
  const int width = std::max(frame.width, 0);
  // Sizes below zero count as zero, so that the products below can't turn into huge unsigned ones.
  const int height = std::max(frame.height, 0);
  const std::size_t picture = static_cast<std::size_t>(width) * height;
  strip_.assign(static_cast<std::size_t>(width) * kCellPixels * kCellPixels, {});
  changed_.assign(picture, 0);
  changedCells_.clear();
  pictureCells_.assign(picture, blackCell());
  canvases_.clear();
  // Indexed by strip width, hence one slot more than the widest strip; slot 0 stays empty.
  canvases_.resize(static_cast<std::size_t>(width) + 1);
  screenColumnOf_ = nearestPixels(kScreenWidth, width, cellsOfColumn_);
  screenRowOf_ = nearestPixels(kScreenHeight, height, cellsOfRow_);
}

// Marks the cells that show pixels that changed, and takes the screen as shown. When the palette
// changed too: true if the other cells are to be coloured anew in their shapes, else (in indexed
// colours, which chafa picks by its own measure) every cell is marked.
bool CellPicture::markChanges(const Screen& screen) {
  const bool paletteChanged = !shown_ || shown_->palette != screen.palette;
  if (paletteChanged) {
    // The colours have to be current before any cell is made, as both `scaleCell` and
    // `recolourUnchanged` read them from here. The alpha is full, so the premultiplied format
    // `convert` names needs no scaling of the channels.
    for (int i = 0; i < kPaletteSize; ++i) {
      const ShownColour colour = shownColour(screen.palette[i]);
      colourOf_[i] = {colour.r, colour.g, colour.b, 0xFF};
    }
  }
  if (!shown_ || (paletteChanged && colours_ != CellColours::kDirect)) {
    for (std::size_t cell = 0; cell < changed_.size(); ++cell) markCell(cell);
    shown_ = screen;
    return false;
  }
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::uint8_t* now = &screen.pixels[static_cast<std::size_t>(y) * kScreenWidth];
    std::uint8_t* before = &shown_->pixels[static_cast<std::size_t>(y) * kScreenWidth];
    if (std::equal(now, now + kScreenWidth, before)) continue;
    for (int x = 0; x < kScreenWidth; x += kComparedPixels) {
      if (std::memcmp(now + x, before + x, kComparedPixels) == 0) continue;
      for (int i = x; i < x + kComparedPixels; ++i) {
        if (now[i] != before[i]) markPixel(i, y);
      }
    }
    // The old row is needed until its last pixel was compared, so it is overwritten only now.
    std::copy(now, now + kScreenWidth, before);
  }
  shown_->palette = screen.palette;
  return paletteChanged;
}

// The cells not marked keep their symbols and take the mean of their pixels' new colours on
// either side of it, as chafa works out a symbol's colours; a cell of any other symbol is marked.
void CellPicture::recolourUnchanged(const Screen& screen) {
  // Runs in direct colours only, as the means are packed RGB and not palette indices. Marked cells
  // are skipped because chafa makes them again from the new colours anyway.
  for (std::size_t cell = 0; cell < changed_.size(); ++cell) {
    if (changed_[cell] != 0) continue;
    Cell& shown = pictureCells_[cell];
    const std::optional<std::uint64_t> covered = symbolCoverage(shown.symbol);
    if (!covered) {
      markCell(cell);
      continue;
    }
    std::array<std::array<int, 3>, 2> sums{};  // background, foreground
    std::array<int, 2> counts{};
    const int column = static_cast<int>(cell) % frame_.width;
    const int row = static_cast<int>(cell) / frame_.width;
    for (int y = 0; y < kCellPixels; ++y) {
      const std::uint8_t* from =
          &screen.pixels[static_cast<std::size_t>(screenRowOf_[row * kCellPixels + y]) *
                         kScreenWidth];
      const int* screenColumn = &screenColumnOf_[static_cast<std::size_t>(column) * kCellPixels];
      for (int x = 0; x < kCellPixels; ++x) {
        // The same bit order as in `symbolCoverage`: 1 is foreground, 0 background, which also
        // index the sums and counts.
        const int side = static_cast<int>((*covered >> (y * kCellPixels + x)) & 1);
        const Rgba& colour = colourOf_[from[screenColumn[x]]];
        for (int channel = 0; channel < 3; ++channel) sums[side][channel] += colour[channel];
        ++counts[side];
      }
    }
    const auto mean = [&](int side) {
      // A blank has no foreground pixels and a full block no background ones; `shownColours` then
      // replaces this 0 with the other side's colour.
      if (counts[side] == 0) return 0;
      std::int32_t rgb = 0;
      for (int channel = 0; channel < 3; ++channel) {
        // Each mean is at most 255 and so fits its byte, red ending up highest. If 16 of 32 pixels
        // have red 255 and the rest 0, the red is 4080 / 32 = 127, the fraction dropped.
        rgb = rgb << 8 | sums[side][channel] / counts[side];
      }
      return rgb;
    };
    shown = shownColours({shown.symbol, mean(1), mean(0)});
  }
}

// Marks the whole block of cells that show this screen pixel: several where an enlarged pixel
// crosses a cell's edge, none where either range is empty.
void CellPicture::markPixel(int x, int y) {
  const auto [firstRow, lastRow] = cellsOfRow_[y];
  const auto [firstColumn, lastColumn] = cellsOfColumn_[x];
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = firstColumn; column <= lastColumn; ++column) {
      markCell(static_cast<std::size_t>(row) * frame_.width + column);
    }
  }
}

// The flag keeps a cell from being listed twice, however many of its pixels changed.
void CellPicture::markCell(std::size_t cell) {
  if (changed_[cell] != 0) return;
  changed_[cell] = 1;
  changedCells_.push_back(static_cast<int>(cell));
}

// The picture cell's 8 x 8 pixels, each the screen pixel nearest to it, as cell `at` of the strip.
void CellPicture::scaleCell(const Screen& screen, int cell, int at) {
  const int column = cell % frame_.width;
  const int row = cell / frame_.width;
  // The length of a strip row in pixels, which is always that of a full picture row, even when
  // fewer cells are in use. With 67 cells it is 536, and cell 2 of the strip starts at pixel 16.
  const std::size_t stride = strip_.size() / kCellPixels;
  for (int y = 0; y < kCellPixels; ++y) {
    const std::uint8_t* from =
        &screen
             .pixels[static_cast<std::size_t>(screenRowOf_[row * kCellPixels + y]) * kScreenWidth];
    const int* screenColumn = &screenColumnOf_[static_cast<std::size_t>(column) * kCellPixels];
    Rgba* to = &strip_[y * stride + static_cast<std::size_t>(at) * kCellPixels];
    for (int x = 0; x < kCellPixels; ++x) to[x] = colourOf_[from[screenColumn[x]]];
  }
}

// The changed cells first...end - 1, side by side in the strip, from their pixels.
void CellPicture::convert(std::size_t first, std::size_t end, const Screen& screen) {
  // The range must be neither empty nor longer than the picture is wide, or the strip and the
  // canvases wouldn't reach; `paint` cuts it that way.
  const int count = static_cast<int>(end - first);
  for (int at = 0; at < count; ++at) scaleCell(screen, changedCells_[first + at], at);
  ChafaCanvas* canvas = canvasOfWidth(count);
  // The canvas has exactly `count` cells of 8 x 8 pixels, so chafa has nothing to scale. The row
  // length is the full strip's, in bytes, so that a short strip's rows are still found.
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_PREMULTIPLIED, strip_.front().data(),
                               count * kCellPixels, kCellPixels,
                               static_cast<gint>(strip_.size() / kCellPixels * sizeof(Rgba)));
  for (int at = 0; at < count; ++at) {
    gint foreground = 0;
    gint background = 0;
    // Raw colours are packed RGB in direct colours and palette indices otherwise, the form
    // `CellWriter::setColours` expects.
    chafa_canvas_get_raw_colors_at(canvas, at, 0, &foreground, &background);
    pictureCells_[static_cast<std::size_t>(changedCells_[first + at])] = shownColours(
        {static_cast<char32_t>(chafa_canvas_get_char_at(canvas, at, 0)), foreground, background});
  }
}

// Made at the first use of a width and kept until `start` drops them all. The caller gets a
// borrowed pointer.
ChafaCanvas* CellPicture::canvasOfWidth(int width) {
  auto& canvas = canvases_[static_cast<std::size_t>(width)];
  if (!canvas) {
    // The geometry is set on a copy, leaving `config_` fit for other widths. The canvas keeps its
    // own configuration, so this one may go at the end of the block.
    ChafaPointer<ChafaCanvasConfig> config(chafa_canvas_config_copy(config_.get()));
    chafa_canvas_config_set_geometry(config.get(), width, 1);
    canvas.reset(chafa_canvas_new(config.get()));
  }
  return canvas.get();
}

// Sends nothing itself: the terminal must really show `blank` in the whole frame, or cells that
// equal it would never be drawn. Cursor and colours count as unknown, so the first cell written
// sets both.
void CellWriter::cleared(const CellFrame& frame, const Cell& blank) {
  shown_.assign(static_cast<std::size_t>(frame.columns) * frame.rows, blank);
  columns_ = frame.columns;
  originColumn_ = frame.originColumn;
  originRow_ = frame.originRow;
  cursorColumn_ = cursorRow_ = -1;
  penKnown_ = false;
}

void CellWriter::write(const std::vector<Cell>& wanted, ChafaTermInfo* terminal,
                       CellColours colours, std::string& bytes) {
  // A picture of another size than the last `cleared` announced is not written at all, since its
  // cells couldn't be compared with those shown.
  if (wanted.size() != shown_.size()) return;
  const auto columns = static_cast<std::size_t>(columns_);
  for (std::size_t row = 0; row < wanted.size(); row += columns) {
    // Most rows are as shown: compared whole first.
    if (std::memcmp(&wanted[row], &shown_[row], columns * sizeof(Cell)) == 0) continue;
    for (std::size_t i = row; i < row + columns; ++i) {
      if (wanted[i] == shown_[i]) continue;
      moveTo(static_cast<int>(i % columns), static_cast<int>(i / columns), terminal, bytes);
      setColours(wanted[i], terminal, colours, bytes);
      appendUtf8(wanted[i].symbol, bytes);
      // Taken as shown as soon as its bytes are appended, so the caller has to deliver them all
      // and in order.
      shown_[i] = wanted[i];
      // In the last column the cursor stays where it is (the picture runs with line wrap off).
      cursorColumn_ = cursorColumn_ + 1 < columns_ ? cursorColumn_ + 1 : -1;
    }
  }
}

// Sends nothing when the cursor is already there, so a run of neighbouring changed cells needs one
// move. Positions are kept relative to the frame; its origin is added only in the sequence.
void CellWriter::moveTo(int column, int row, ChafaTermInfo* terminal, std::string& bytes) {
  if (column == cursorColumn_ && row == cursorRow_) return;
  appendCursorMove(terminal, originColumn_ + column, originRow_ + row, bytes);
  cursorColumn_ = column;
  cursorRow_ = row;
}

// Sends both colours together, and only when one differs from those last sent; the symbol kept in
// `pen_` plays no part.
void CellWriter::setColours(const Cell& cell, ChafaTermInfo* terminal, CellColours colours,
                            std::string& bytes) {
  if (penKnown_ && pen_.foreground == cell.foreground && pen_.background == cell.background) {
    return;
  }
  const auto channel = [](std::int32_t rgb, int shift) {
    return static_cast<guint8>((rgb >> shift) & 0xFF);
  };
  appendSequence(bytes, [&](gchar* to) {
    if (colours == CellColours::k256) {
      return chafa_term_info_emit_set_color_fgbg_256(
          terminal, to, static_cast<guint8>(cell.foreground), static_cast<guint8>(cell.background));
    }
    // The 16 and 8 colour modes share one sequence, as their indices all lie within 0...15.
    if (colours != CellColours::kDirect) {
      return chafa_term_info_emit_set_color_fgbg_16(
          terminal, to, static_cast<guint8>(cell.foreground), static_cast<guint8>(cell.background));
    }
    // Takes packed RGB apart again: 0x7F0040 goes out as 127, 0, 64.
    return chafa_term_info_emit_set_color_fgbg_direct(
        terminal, to, channel(cell.foreground, 16), channel(cell.foreground, 8),
        channel(cell.foreground, 0), channel(cell.background, 16), channel(cell.background, 8),
        channel(cell.background, 0));
  });
  pen_ = cell;
  penKnown_ = true;
}

}  // namespace velmora
