/*
 * Turns a run of bytes into cursor moves and glyph pixels; the cursor persists between calls, and
 * a full row and "\n" share one step down, which scrolls from the last row.
 */
#include "display/screen_text.h"

#include <algorithm>

#include "display/text_font.h"

namespace velmora {
namespace {

constexpr int kCell = 8;
constexpr std::uint8_t kTextAttribute = 15;
constexpr std::uint8_t kBackground = 0;

}  // namespace

void ScreenText::write(Screen& screen, std::string_view text) {
  for (const char c : text) {
    if (c == '\r') {
      column_ = 0;
    } else if (c == '\n') {
      lineFeed(screen);
    } else {
      draw(screen, static_cast<unsigned char>(c));
      // Wraps at once rather than before the next character, so `draw` stays within the 40
      // columns; 40 characters and then "\n" leave an empty row.
      if (++column_ == kColumns) {
        column_ = 0;
        lineFeed(screen);
      }
    }
  }
}

void ScreenText::draw(Screen& screen, unsigned char code) const {
  const Glyph& glyph = textFont()[code];
  for (int y = 0; y < kCell; ++y) {
    for (int x = 0; x < kCell; ++x) {
      const bool set = (glyph[y] & (0x80 >> x)) != 0;
      screen.at(column_ * kCell + x, row_ * kCell + y) = set ? kTextAttribute : kBackground;
    }
  }
}

void ScreenText::lineFeed(Screen& screen) {
  if (row_ + 1 < kRows) {
    ++row_;
    return;
  }
  const auto rowBytes = static_cast<std::ptrdiff_t>(kCell * kScreenWidth);
  // The ranges overlap; a forward copy is right because the destination starts first.
  std::copy(screen.pixels.begin() + rowBytes, screen.pixels.end(), screen.pixels.begin());
  std::fill(screen.pixels.end() - rowBytes, screen.pixels.end(), kBackground);
}

}  // namespace velmora
