#include "pictures/gif_recorder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace velmora {
namespace {

// The longest delay a frame can carry, in hundredths of a second.
constexpr std::uint64_t kLongestDelay = 65535;

int writeToFile(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* file = static_cast<std::FILE*>(gif->UserData);
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(length), file));
}

// A 256-entry colour table of the palette; it points into `colours`, which must outlive it.
ColorMapObject colourTable(const std::array<Rgb, kPaletteSize>& palette,
                           std::array<GifColorType, kPaletteSize>& colours) {
  for (int i = 0; i < kPaletteSize; ++i) {
    const ShownColour shown = shownColour(palette[i]);
    colours[i] = {shown.r, shown.g, shown.b};
  }
  return {kPaletteSize, 8, false, colours.data()};
}

}  // namespace

GifRecorder::GifRecorder(const std::string& path, std::uint32_t ticksPerSecond,
                         const PictureScale& scale)
    : file_(path), ticksPerSecond_(ticksPerSecond), scale_(scale) {
  if (ticksPerSecond == 0) throw std::invalid_argument("a GIF needs ticks per second above 0");
  pending_.pixels.reserve(kScreenWidth * kScreenHeight);
  unchanged_.reserve(kScreenWidth * kScreenHeight);
  line_.resize(static_cast<std::size_t>(scale_.width()));
}

GifRecorder::~GifRecorder() {
  // An unfinished GIF: giflib frees its state, and the temporary file goes with `file_`.
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

void GifRecorder::add(const Screen& screen, std::uint64_t tick) {
  if (gif_ == nullptr) {
    start(screen);
    encode(screen, {0, 0, kScreenWidth, kScreenHeight}, true, tick);
  } else {
    const Rectangle area = changedArea(screen);
    if (!area.empty()) {
      writePending(tick);
      encode(screen, area, false, tick);
    }
  }
  shown_.pixels = screen.pixels;
  shown_.palette = screen.palette;
}

void GifRecorder::finish(std::uint64_t endTick) {
  if (gif_ == nullptr) throw std::logic_error("a GIF needs at least one screen");
  writePending(endTick);
  int error = E_GIF_SUCCEEDED;
  const int closed = EGifCloseFile(gif_, &error);
  gif_ = nullptr;
  if (closed == GIF_ERROR) file_.fail("cannot write", GifErrorString(error));
  file_.commit();
}

void GifRecorder::start(const Screen& screen) {
  int error = E_GIF_SUCCEEDED;
  gif_ = EGifOpen(file_.get(), writeToFile, &error);
  if (gif_ == nullptr) file_.fail("cannot write", GifErrorString(error));
  EGifSetGifVersion(gif_, true);
  global_ = screen.palette;
  std::array<GifColorType, kPaletteSize> colours;
  const ColorMapObject table = colourTable(global_, colours);
  check(EGifPutScreenDesc(gif_, scale_.width(), scale_.height(), 8, 0, &table));
  putLoop();
}

// The smallest rectangle holding every pixel whose colour differs from what the GIF shows.
GifRecorder::Rectangle GifRecorder::changedArea(const Screen& screen) const {
  const bool samePalette = screen.palette == shown_.palette;
  Rectangle area{kScreenWidth, kScreenHeight, 0, 0};
  for (int y = 0; y < kScreenHeight; ++y) {
    const int row = y * kScreenWidth;
    if (samePalette && std::memcmp(&screen.pixels[row], &shown_.pixels[row], kScreenWidth) == 0) {
      continue;
    }
    int left = 0;
    while (left < kScreenWidth && !looksChanged(screen, samePalette, row + left)) ++left;
    if (left == kScreenWidth) continue;
    int right = kScreenWidth;
    while (!looksChanged(screen, samePalette, row + right - 1)) --right;
    area = {std::min(area.left, left), std::min(area.top, y), std::max(area.right, right), y + 1};
  }
  return area;
}

// Whether a pixel shows another colour than the GIF does. With the same palette, the same
// attribute is the same colour; different attributes may still be.
bool GifRecorder::looksChanged(const Screen& screen, bool samePalette, int index) const {
  const std::uint8_t now = screen.pixels[index];
  const std::uint8_t before = shown_.pixels[index];
  if (samePalette && now == before) return false;
  return screen.palette[now] != shown_.palette[before];
}

// Makes the pending frame: the area of the screen, its unchanged pixels transparent when an index
// is free for it. In a whole frame every pixel counts as changed.
void GifRecorder::encode(const Screen& screen, const Rectangle& area, bool whole,
                         std::uint64_t tick) {
  const bool samePalette = screen.palette == shown_.palette;
  std::array<bool, kPaletteSize> used{};
  pending_.pixels.clear();
  unchanged_.clear();
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const int index = y * kScreenWidth + x;
      const std::uint8_t attribute = screen.pixels[index];
      if (!whole && !looksChanged(screen, samePalette, index)) {
        unchanged_.push_back(static_cast<std::uint32_t>(pending_.pixels.size()));
      } else {
        used[attribute] = true;
      }
      pending_.pixels.push_back(attribute);
    }
  }
  const auto free = std::find(used.begin(), used.end(), false);
  pending_.transparent = -1;
  if (!unchanged_.empty() && free != used.end()) {
    pending_.transparent = static_cast<int>(free - used.begin());
    for (const std::uint32_t i : unchanged_) {
      pending_.pixels[i] = static_cast<std::uint8_t>(pending_.transparent);
    }
  }
  pending_.area = area;
  pending_.colours = screen.palette;
  pending_.localColours = screen.palette != global_;
  pending_.tick = tick;
  hasPending_ = true;
}

// Writes the pending frame, shown until `untilTick`. A delay too long for one frame goes on in
// frames that draw nothing.
void GifRecorder::writePending(std::uint64_t untilTick) {
  if (!hasPending_) return;
  if (untilTick < pending_.tick) throw std::logic_error("GIF ticks went back");
  std::uint64_t delay = hundredths(untilTick) - hundredths(pending_.tick);
  std::uint64_t part = std::min(delay, kLongestDelay);
  putFrame(pending_, static_cast<int>(part));
  for (delay -= part; delay > 0; delay -= part) {
    part = std::min(delay, kLongestDelay);
    putHold(static_cast<int>(part));
  }
  hasPending_ = false;
}

// The frame's area of the screen as the rectangle of the picture that shows it.
void GifRecorder::putFrame(const Frame& frame, int delay) {
  putControl(delay, frame.transparent);
  std::array<GifColorType, kPaletteSize> colours;
  const ColorMapObject table = colourTable(frame.colours, colours);
  const Rectangle& area = frame.area;
  const Rectangle shown{scale_.firstColumn(area.left), scale_.firstRow(area.top),
                        scale_.firstColumn(area.right), scale_.firstRow(area.bottom)};
  putImage(shown, frame.localColours ? &table : nullptr);
  for (int row = shown.top; row < shown.bottom; ++row) {
    const auto y = static_cast<std::size_t>(scale_.screenRow(row) - area.top);
    scale_.widen(&frame.pixels[y * static_cast<std::size_t>(area.width())], area.width(),
                 line_.data());
    putLine(line_.data(), shown.width());
  }
}

// One transparent pixel: a frame that only waits.
void GifRecorder::putHold(int delay) {
  putControl(delay, 0);
  const std::uint8_t pixel = 0;
  putImage({0, 0, 1, 1}, nullptr);
  putLine(&pixel, 1);
}

void GifRecorder::putImage(const Rectangle& area, const ColorMapObject* table) {
  // giflib keeps a copy of the last local colour table and replaces it with the next one, but
  // forgets it without freeing it when an image comes without one.
  if (table == nullptr && gif_->Image.ColorMap != nullptr) {
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  check(EGifPutImageDesc(gif_, area.left, area.top, area.width(), area.height(), false, table));
}

void GifRecorder::putLine(const std::uint8_t* pixels, int width) {
  // giflib takes the row as a writable buffer but only reads it.
  check(EGifPutLine(gif_, const_cast<GifPixelType*>(pixels), width));
}

void GifRecorder::putControl(int delay, int transparent) {
  const GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay, transparent};
  GifByteType extension[4];
  const auto length = EGifGCBToExtension(&control, extension);
  check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension));
}

// The application extension that makes viewers loop for ever.
void GifRecorder::putLoop() {
  static constexpr char kApplication[] = "NETSCAPE2.0";
  static constexpr GifByteType kForEver[] = {1, 0, 0};  // sub-block 1: loop count 0
  check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
  check(EGifPutExtensionBlock(gif_, sizeof kApplication - 1, kApplication));
  check(EGifPutExtensionBlock(gif_, sizeof kForEver, kForEver));
  check(EGifPutExtensionTrailer(gif_));
}

// The moment `tick` in hundredths of a second, to the nearest.
std::uint64_t GifRecorder::hundredths(std::uint64_t tick) const {
  const std::uint64_t seconds = tick / ticksPerSecond_;
  const std::uint64_t rest = tick % ticksPerSecond_;
  return seconds * 100 + (200 * rest + ticksPerSecond_) / (2 * ticksPerSecond_);
}

void GifRecorder::check(int result) {
  if (result == GIF_ERROR) file_.fail("cannot write", GifErrorString(gif_->Error));
}

}  // namespace velmora
