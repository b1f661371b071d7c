/*
 * Draws points, lines, circles and text into the shared screen model and sends the text to an
 * output stream as well. Each drawing call converts its coordinates first, so an overflow throws
 * before a pixel changes, then hands them to helpers that clip at the border. Operations that
 * change the picture or the palette raise the screen's revision. Entering and leaving the mode
 * switches the text cursor between the one kept by the screen text and a plain column count.
 */
#include "display/display.h"

#include <algorithm>
#include <cstdlib>

#include "common/failure.h"
#include "common/numbers.h"
#include "display/circle_outline.h"
#include "display/vga_palette.h"

namespace velmora {
namespace {

constexpr int kForeground = 15;
constexpr int kTextColumnsText = 80;  // the text screen the program started from
constexpr std::int32_t kPaletteValueBits = 0x3F3F3F;

// Rounds a coordinate and keeps its low 16 bits as a signed value.
int coordinate(float value, Site site) {
  // Going through unsigned types keeps the low 16 bits: 40000 becomes -25536, and 65536 becomes 0.
  const auto wide = static_cast<std::uint32_t>(toInt32(value, site));
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(wide));
}

// Only -1 selects the foreground; other colours keep their low 8 bits, so 300 gives 44.
std::uint8_t lineAttribute(std::int16_t colour) {
  return static_cast<std::uint8_t>(colour == -1 ? kForeground : colour);
}

}  // namespace

Display::Display(Screen& screen, VideoDevice& device, std::ostream& text)
    : screen_(screen), device_(device), text_(text) {}

void Display::enterMode() {
  if (!device_.enterMode()) throw Failure(ErrorCode::kIllegalFunctionCall, Site::kEnterMode);
  screen_.pixels.fill(0);
  screen_.palette = defaultVgaPalette();
  ++screen_.revision;
  modeActive_ = true;
  screenText_ = ScreenText();
}

void Display::leaveMode() {
  if (!modeActive_) return;
  device_.leaveMode();
  modeActive_ = false;
  cursorColumn_ = 0;
}

void Display::loadPalette(std::span<const std::int32_t> table, std::int32_t k) {
  const auto n = static_cast<std::int64_t>(table.size());
  if (k < 0 || k > n) throw Failure(ErrorCode::kSubscriptOutOfRange, Site::kLoadPalette);
  // k equal to the table size passes the test above and fails here. With 256 elements only k = 0
  // is accepted: 1 to 256 fail here, 257 above.
  if (n - k < kPaletteSize) throw Failure(ErrorCode::kIllegalFunctionCall, Site::kLoadPalette);
  const auto window = table.subspan(static_cast<std::size_t>(k)).first<kPaletteSize>();
  for (const std::int32_t value : window) {
    // -1 is let through first because its set bits would fail the mask, which rejects every other
    // negative value and any channel above 63.
    if (value != -1 && (value & ~kPaletteValueBits) != 0) {
      throw Failure(ErrorCode::kIllegalFunctionCall, Site::kLoadPalette);
    }
  }
  for (int i = kPaletteSize - 1; i >= 0; --i) {
    const std::int32_t value = window[static_cast<std::size_t>(i)];
    if (value == -1) continue;
    // Red is in the lowest byte: 0x3F0000 gives red 0, green 0, blue 63.
    screen_.palette[i] = {static_cast<std::uint8_t>(value & 0x3F),
                          static_cast<std::uint8_t>((value >> 8) & 0x3F),
                          static_cast<std::uint8_t>((value >> 16) & 0x3F)};
  }
  ++screen_.revision;
}

void Display::point(float x, float y, std::int16_t colour) {
  const int px = coordinate(x, Site::kPoint);
  const int py = coordinate(y, Site::kPoint);
  // The cast keeps the low 8 bits, so -1 becomes 255 here, not the foreground as in line and
  // circle.
  plot(px, py, static_cast<std::uint8_t>(colour));
  ++screen_.revision;
}

void Display::line(float x1, float y1, float x2, float y2, std::int16_t colour) {
  const int ax = coordinate(x1, Site::kLine);
  const int ay = coordinate(y1, Site::kLine);
  const int bx = coordinate(x2, Site::kLine);
  const int by = coordinate(y2, Site::kLine);
  const std::uint8_t attribute = lineAttribute(colour);
  if (ay == by) {
    // The run helpers need their ends in ascending order; the slanted line keeps the caller's
    // order and walks from the first end.
    horizontalRun(std::min(ax, bx), std::max(ax, bx), ay, attribute);
  } else if (ax == bx) {
    verticalRun(ax, std::min(ay, by), std::max(ay, by), attribute);
  } else {
    slantedLine(ax, ay, bx, by, attribute);
  }
  ++screen_.revision;
}

void Display::circle(float x, float y, float r, std::int16_t colour) {
  const int cx = coordinate(x, Site::kCircle);
  const int cy = coordinate(y, Site::kCircle);
  // Tested before rounding, since -0.3 would round to 0 and pass as a single pixel.
  if (r < 0) throw Failure(ErrorCode::kIllegalFunctionCall, Site::kCircle);
  const std::int32_t radius = toInt32(r, Site::kCircle);
  if (radius > 32767) throw Failure(ErrorCode::kOverflow, Site::kCircle);
  if (colour < -1) throw Failure(ErrorCode::kIllegalFunctionCall, Site::kCircle);
  const std::uint8_t attribute = lineAttribute(colour);

  drawCircleOutline(screen_, cx, cy, radius, attribute);
  ++screen_.revision;
}

void Display::print(std::string_view text) {
  text_ << text;
  text_.flush();
  if (modeActive_) {
    screenText_.write(screen_, text);
    ++screen_.revision;
    return;
  }
  for (const char c : text) {
    if (c == '\r') {
      cursorColumn_ = 0;
    } else if (c != '\n') {
      // The column wraps at the row's end: 80 characters from column 0 lead back to 0. A line feed
      // leaves the column alone.
      cursorColumn_ = (cursorColumn_ + 1) % textColumns();
    }
  }
}

void Display::printLine(std::string_view message) {
  const TextCursor cursor = textCursor();
  // A message that exactly fills the room stays on the row: at column 70 of 80, 10 bytes fit and
  // 11 start a new line. The lower bound of 0 keeps a column beyond the width from becoming a huge
  // unsigned number.
  const auto room = static_cast<std::size_t>(std::max(cursor.columns - cursor.column, 0));
  if (cursor.column != 0 && message.size() > room) print("\r\n");
  print(message);
  print("\r\n");
}

void Display::plot(int x, int y, std::uint8_t attribute) {
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
  screen_.at(x, y) = attribute;
}

void Display::horizontalRun(int x1, int x2, int y, std::uint8_t attribute) {
  if (y < 0 || y >= kScreenHeight) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, kScreenWidth - 1);
  // A run wholly off one side is left with its ends crossed, as -20 to -5 becomes 0 to -5, and
  // must stop before a pixel is addressed.
  if (x1 > x2) return;
  std::fill(&screen_.at(x1, y), &screen_.at(x2, y) + 1, attribute);
}

void Display::verticalRun(int x, int y1, int y2, std::uint8_t attribute) {
  if (x < 0 || x >= kScreenWidth) return;
  y1 = std::max(y1, 0);
  y2 = std::min(y2, kScreenHeight - 1);
  for (int y = y1; y <= y2; ++y) screen_.at(x, y) = attribute;
}

// A line that is neither horizontal nor vertical: Bresenham's walk from the first end to the
// second, plotting every pixel that lies on the screen.
void Display::slantedLine(int x1, int y1, int x2, int y2, std::uint8_t attribute) {
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    plot(x1, y1, attribute);
    if (x1 == x2 && y1 == y2) return;
    // Both tests use the error from before either step, so one pass may move diagonally. From (0,
    // 0) to (2, 1) the error starts at 2 - 1 = 1; twice is 2, so x and y both step to (1, 1) and
    // the error becomes 2; twice is then 4, and only x steps, to (2, 1).
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x1 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y1 += sy;
    }
  }
}

int Display::textColumns() const { return modeActive_ ? ScreenText::kColumns : kTextColumnsText; }

TextCursor Display::textCursor() {
  if (!modeActive_) {
    // The device's answer comes first, since the counted column knows only what was printed here.
    if (const auto told = device_.textCursor()) return *told;
  }
  return {textColumn(), textColumns()};
}

int Display::textColumn() const { return modeActive_ ? screenText_.column() : cursorColumn_; }

}  // namespace velmora
