#include "screens/terminal/pixel_picture.h"

#include <chafa.h>

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

#include "screens/terminal/chafa_sequence.h"

namespace velmora {
namespace {

// Terminals whose entries in chafa's database hold the sequences of each protocol.
ChafaPointer<ChafaTermInfo> protocolSequences(TerminalMode mode) {
  char term[32] = "TERM=foot";
  if (mode == TerminalMode::kKitty) std::copy_n("TERM=xterm-kitty", 17, term);
  char* environment[] = {term, nullptr};
  return detectTerminal(environment);
}

// How high a sixel band is at most, in pixels.
constexpr int kSixelBandPixels = 96;
// The most pixels a picture is drawn with, whatever the terminal says its cells are: eight of the
// screen's in each direction.
constexpr long long kMostWidth = 8LL * kScreenWidth;
constexpr long long kMostHeight = 8LL * kScreenHeight;

// The pixels of a cell as drawn: the terminal's, or fewer of the same shape when a picture in
// cells of the terminal's pixels would have more than kMostWidth x kMostHeight.
std::pair<int, int> drawnCell(const CellFrame& frame, int cellWidth, int cellHeight) {
  const long long width = static_cast<long long>(frame.width) * cellWidth;
  const long long height = static_cast<long long>(frame.height) * cellHeight;
  if (width <= kMostWidth && height <= kMostHeight) return {cellWidth, cellHeight};
  // The direction that runs over by more decides.
  if (kMostWidth * height <= kMostHeight * width) {
    const long long drawnWidth = std::max(kMostWidth / frame.width, 1LL);
    return {static_cast<int>(drawnWidth),
            static_cast<int>(std::max(drawnWidth * cellHeight / cellWidth, 1LL))};
  }
  const long long drawnHeight = std::max(kMostHeight / frame.height, 1LL);
  return {static_cast<int>(std::max(drawnHeight * cellWidth / cellHeight, 1LL)),
          static_cast<int>(drawnHeight)};
}

// kitty takes an image's pixels in base64 chunks of at most 4096 characters.
constexpr std::size_t kKittyChunkBytes = 4096 / 4 * 3;

// A kitty image at the cursor, over `columns` cells of one row, of `rgb`'s pixels as they are:
// width x height of 3 bytes, red, green and blue, without alpha.
void appendKittyImage(ChafaTermInfo* terminal, const std::vector<std::uint8_t>& rgb, int width,
                      int height, int columns, std::string& bytes) {
  appendSequence(bytes, [&](gchar* to) {
    return chafa_term_info_emit_begin_kitty_immediate_image_v1(
        terminal, to, 24, static_cast<guint>(width), static_cast<guint>(height),
        static_cast<guint>(columns), 1);
  });
  for (std::size_t at = 0; at < rgb.size(); at += kKittyChunkBytes) {
    appendSequence(bytes, [&](gchar* to) {
      return chafa_term_info_emit_begin_kitty_image_chunk(terminal, to);
    });
    gchar* text = g_base64_encode(rgb.data() + at, std::min(kKittyChunkBytes, rgb.size() - at));
    bytes += text;
    g_free(text);
    appendSequence(
        bytes, [&](gchar* to) { return chafa_term_info_emit_end_kitty_image_chunk(terminal, to); });
  }
  appendSequence(bytes,
                 [&](gchar* to) { return chafa_term_info_emit_end_kitty_image(terminal, to); });
}

}  // namespace

PixelPicture::PixelPicture(TerminalMode mode, ChafaTermInfo* terminal)
    : mode_(mode), terminal_(terminal), config_(chafa_canvas_config_new()) {
  chafa_set_n_threads(1);
  chafa_term_info_supplement(terminal_, protocolSequences(mode).get());
  chafa_canvas_config_set_pixel_mode(config_.get(), CHAFA_PIXEL_MODE_SIXELS);
  chafa_canvas_config_set_dither_mode(config_.get(), CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_preprocessing_enabled(config_.get(), FALSE);
}

void PixelPicture::paint(const Screen& screen, const CellFrame& frame, int cellWidth,
                         int cellHeight, std::string& bytes) {
  if (!shown_ || frame != frame_ || cellWidth != terminalCellWidth_ ||
      cellHeight != terminalCellHeight_) {
    start(frame, cellWidth, cellHeight);
  }
  if (frame.width <= 0 || frame.height <= 0) return;
  for (int band = 0; band * bandRows_ < frame.height; ++band) {
    if (!shown_ || bandChanged(screen, band)) sendBand(screen, band, bytes);
  }
  shown_ = screen;
}

void PixelPicture::start(const CellFrame& frame, int cellWidth, int cellHeight) {
  frame_ = frame;
  terminalCellWidth_ = cellWidth;
  terminalCellHeight_ = cellHeight;
  std::tie(cellWidth_, cellHeight_) = drawnCell(frame, cellWidth, cellHeight);
  shown_.reset();
  // Each sixel image brings a palette of its own: bands of a few cell rows cost less than one a
  // row. Sixel images are drawn in rows of six pixels: a band's image reaches down to the next
  // multiple of six, with nothing set below the band. The terminal shows a sixel image at its own
  // pixels: in cells drawn smaller than the terminal's, bands would not meet, and the picture is
  // one image. A kitty image is scaled to the cells it covers.
  const bool smaller = cellHeight_ != cellHeight;
  bandRows_ = mode_ != TerminalMode::kSixel ? 1
              : smaller                     ? frame.height
                                            : std::max(1, kSixelBandPixels / cellHeight_);
  bandHeight_ = bandRows_ * cellHeight_;
  canvas_.reset();
  lastCanvas_.reset();
}

// A canvas of one row of cells as high as the image, made once.
ChafaCanvas* PixelPicture::canvasFor(ChafaPointer<ChafaCanvas>& canvas, int imageHeight) {
  if (!canvas) {
    ChafaPointer<ChafaCanvasConfig> config(chafa_canvas_config_copy(config_.get()));
    chafa_canvas_config_set_geometry(config.get(), frame_.width, 1);
    chafa_canvas_config_set_cell_geometry(config.get(), cellWidth_, imageHeight);
    canvas.reset(chafa_canvas_new(config.get()));
  }
  return canvas.get();
}

// Whether a screen row that the band shows changed, or the palette.
bool PixelPicture::bandChanged(const Screen& screen, int band) const {
  if (screen.palette != shown_->palette) return true;
  const int height = frame_.height * cellHeight_;
  const int top = band * bandHeight_;
  const int first = top * kScreenHeight / height;
  const int last = (std::min(top + bandHeight_, height) - 1) * kScreenHeight / height;
  const auto from = static_cast<std::ptrdiff_t>(first) * kScreenWidth;
  const auto to = static_cast<std::ptrdiff_t>(last + 1) * kScreenWidth;
  return !std::equal(screen.pixels.begin() + from, screen.pixels.begin() + to,
                     shown_->pixels.begin() + from);
}

// The band's pixels, each the screen pixel nearest to it, as an image at the band's first cell. A
// sixel image leaves the pixels it does not set as they are: only those whose screen pixel
// changed are set. A kitty image is sent as it is, in red, green and blue: chafa's kitty canvas
// lowers the alpha of some pixels on some processors, and kitty blends those with its background.
void PixelPicture::sendBand(const Screen& screen, int band, std::string& bytes) {
  const int width = frame_.width * cellWidth_;
  const int height = frame_.height * cellHeight_;
  const bool kitty = mode_ == TerminalMode::kKitty;
  const bool onlyChanged = !kitty && shown_ && shown_->palette == screen.palette;
  std::array<std::array<std::uint8_t, 4>, kPaletteSize> colours;
  for (int i = 0; i < kPaletteSize; ++i) {
    const ShownColour colour = shownColour(screen.palette[i]);
    colours[i] = {colour.r, colour.g, colour.b, 0xFF};
  }
  const int channels = kitty ? 3 : 4;
  const int top = band * bandHeight_;
  const int bottom = std::min(top + bandHeight_, height);
  const int imageHeight = kitty ? bottom - top : (bottom - top + 5) / 6 * 6;
  pixels_.assign(static_cast<std::size_t>(width) * imageHeight * channels, 0);
  std::uint8_t* out = pixels_.data();
  for (int y = top; y < bottom; ++y) {
    const int screenY = y * kScreenHeight / height;
    for (int x = 0; x < width; ++x) {
      const int screenX = x * kScreenWidth / width;
      const std::uint8_t attribute = screen.at(screenX, screenY);
      out = std::copy_n(colours[attribute].begin(), channels, out);
      if (onlyChanged && shown_->at(screenX, screenY) == attribute) out[-1] = 0;
    }
  }

  const int row = frame_.originRow + frame_.top + band * bandRows_;
  appendCursorMove(terminal_, frame_.originColumn + frame_.left, row, bytes);
  if (kitty) {
    // The band's image from before goes, with its data, so that images do not pile up.
    bytes += "\x1b_Ga=d,d=Y,y=" + std::to_string(row + 1) + "\x1b\\";
    appendKittyImage(terminal_, pixels_, width, imageHeight, frame_.width, bytes);
    return;
  }
  ChafaCanvas* canvas = canvasFor(bottom - top < bandHeight_ ? lastCanvas_ : canvas_, imageHeight);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, pixels_.data(), width,
                               imageHeight, width * 4);
  GString* image = chafa_canvas_print(canvas, terminal_);
  bytes.append(image->str, image->len);
  g_string_free(image, TRUE);
}

}  // namespace velmora
