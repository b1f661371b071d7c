#include "pictures/gif_recorder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace velmora {
namespace {

// The longest delay a frame can carry, in hundredths of a second.
constexpr std::uint64_t kLongestDelay = 65535;
// The most bytes of codes a block of image data holds.
constexpr std::size_t kBlockSize = 255;

int keyOf(const Rgb& colour) { return colour.r << 16 | colour.g << 8 | colour.b; }

// The bits an index of a table of `count` colours takes, at least 1.
int bitsFor(int count) {
  int bits = 1;
  while ((1 << bits) < count) ++bits;
  return bits;
}

// A colour table of the first `count` palette entries (a power of 2 from 2 to 256); it points into
// `colours`, which must outlive it.
ColorMapObject colourTable(const std::array<Rgb, kPaletteSize>& palette, int count,
                           std::array<GifColorType, kPaletteSize>& colours) {
  for (int i = 0; i < count; ++i) {
    const ShownColour shown = shownColour(palette[i]);
    colours[i] = {shown.r, shown.g, shown.b};
  }
  return {count, bitsFor(count), false, colours.data()};
}

}  // namespace

void ColourIndex::sort() {
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  entries_.erase(std::unique(entries_.begin(), entries_.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 entries_.end());
}

int ColourIndex::rank(int key) const {
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), std::pair{key, INT_MIN});
  return at != entries_.end() && at->first == key ? static_cast<int>(at - entries_.begin()) : -1;
}

int ColourIndex::find(int key) const {
  const int at = rank(key);
  return at < 0 ? -1 : entries_[at].second;
}

GifRecorder::GifRecorder(const std::string& path, std::uint32_t ticksPerSecond,
                         const PictureScale& scale)
    : file_(path), ticksPerSecond_(ticksPerSecond), scale_(scale) {
  if (ticksPerSecond == 0) throw std::invalid_argument("a GIF needs ticks per second above 0");
  pending_.pixels.reserve(kScreenWidth * kScreenHeight);
  unchanged_.reserve(kScreenWidth * kScreenHeight);
}

int GifRecorder::writeBytes(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* recorder = static_cast<GifRecorder*>(gif->UserData);
  const std::size_t written =
      std::fwrite(bytes, 1, static_cast<std::size_t>(length), recorder->file_.get());
  if (written != static_cast<std::size_t>(length)) recorder->writeError_ = errno;
  return static_cast<int>(written);
}

GifRecorder::~GifRecorder() {
  // An unfinished GIF: giflib frees its state, and the temporary file goes with `file_`.
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

void GifRecorder::add(const Screen& screen, std::uint64_t tick) {
  const Colours colours = coloursOf(screen);
  if (gif_ == nullptr) {
    start(screen);
    encode(screen, colours, {0, 0, kScreenWidth, kScreenHeight}, true, tick);
  } else {
    const Rectangle area = changedArea(screen, colours);
    if (!area.empty()) {
      writePending(tick);
      encode(screen, colours, area, false, tick);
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
  if (closed == GIF_ERROR) fail(error);
  file_.commit();
}

void GifRecorder::start(const Screen& screen) {
  int error = E_GIF_SUCCEEDED;
  gif_ = EGifOpen(this, writeBytes, &error);
  if (gif_ == nullptr) file_.fail("cannot write", GifErrorString(error));
  EGifSetGifVersion(gif_, true);
  globalIndex_.clear();
  for (int i = 0; i < kPaletteSize; ++i) globalIndex_.add(keyOf(screen.palette[i]), i);
  globalIndex_.sort();
  std::array<GifColorType, kPaletteSize> colours;
  const ColorMapObject table = colourTable(screen.palette, kPaletteSize, colours);
  check(EGifPutScreenDesc(gif_, scale_.width(), scale_.height(), 8, 0, &table));
  putLoop();
}

// The smallest rectangle holding every pixel whose colour differs from what the GIF shows.
GifRecorder::Rectangle GifRecorder::changedArea(const Screen& screen,
                                                const Colours& colours) const {
  const bool samePalette = screen.palette == shown_.palette;
  const auto changed = [&](int index) {
    return colours.differ(screen.pixels[index], shown_.pixels[index]);
  };
  Rectangle area{kScreenWidth, kScreenHeight, 0, 0};
  for (int y = 0; y < kScreenHeight; ++y) {
    const int row = y * kScreenWidth;
    if (samePalette && std::memcmp(&screen.pixels[row], &shown_.pixels[row], kScreenWidth) == 0) {
      continue;
    }
    int left = 0;
    while (left < kScreenWidth && !changed(row + left)) ++left;
    if (left == kScreenWidth) continue;
    int right = kScreenWidth;
    while (!changed(row + right - 1)) --right;
    area = {std::min(area.left, left), std::min(area.top, y), std::max(area.right, right), y + 1};
  }
  return area;
}

// The colours of the screen's palette and of what the GIF shows, as keys.
GifRecorder::Colours GifRecorder::coloursOf(const Screen& screen) const {
  Colours colours;
  for (int i = 0; i < kPaletteSize; ++i) {
    colours.now[i] = keyOf(screen.palette[i]);
    colours.shown[i] = keyOf(shown_.palette[i]);
  }
  return colours;
}

// Makes the pending frame: the area of the screen, its unchanged pixels transparent when an index
// is free for it. In a whole frame every pixel counts as changed.
void GifRecorder::encode(const Screen& screen, const Colours& colours, const Rectangle& area,
                         bool whole, std::uint64_t tick) {
  std::array<bool, kPaletteSize> used{};
  pending_.pixels.resize(static_cast<std::size_t>(area.width() * area.height()));
  unchanged_.clear();
  // Rows and pixels through pointers of their own, which the stores of pixels cannot move.
  std::uint8_t* const pixels = pending_.pixels.data();
  std::uint32_t at = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    const std::uint8_t* const now = &screen.pixels[y * kScreenWidth];
    const std::uint8_t* const before = &shown_.pixels[y * kScreenWidth];
    for (int x = area.left; x < area.right; ++x, ++at) {
      const std::uint8_t attribute = now[x];
      if (!whole && !colours.differ(attribute, before[x])) {
        unchanged_.push_back(at);
      } else {
        used[attribute] = true;
      }
      pixels[at] = attribute;
    }
  }
  chooseColours(screen, used, whole);
  const std::array<std::uint8_t, kPaletteSize> indexOf = indexOf_;
  for (std::uint32_t i = 0; i < at; ++i) pixels[i] = indexOf[pixels[i]];
  if (pending_.transparent >= 0) {
    for (const std::uint32_t i : unchanged_) {
      pixels[i] = static_cast<std::uint8_t>(pending_.transparent);
    }
  }
  pending_.area = area;
  pending_.tick = tick;
  hasPending_ = true;
}

// Sets the pending frame's colour table, transparent index and `indexOf_`. A local table of k bits
// costs 3 * 2^k bytes and makes each pixel's codes start at k bits instead of 8; below 8 bits that
// saves more than it costs.
void GifRecorder::chooseColours(const Screen& screen, const std::array<bool, kPaletteSize>& used,
                                bool whole) {
  localColours(screen, used);
  if ((whole || pending_.colourCount == kPaletteSize) && globalColours(screen, used)) {
    pending_.colourCount = 0;
  }
}

// The global colour table for the frame, when it holds every colour the changed pixels show.
bool GifRecorder::globalColours(const Screen& screen, const std::array<bool, kPaletteSize>& used) {
  std::array<bool, kPaletteSize> taken{};
  std::array<std::uint8_t, kPaletteSize> indexOf{};
  for (int attribute = 0; attribute < kPaletteSize; ++attribute) {
    const int index = globalIndex_.find(keyOf(screen.palette[attribute]));
    if (index < 0) {
      if (used[attribute]) return false;
      continue;
    }
    indexOf[attribute] = static_cast<std::uint8_t>(index);
    if (used[attribute]) taken[index] = true;
  }
  const auto free = std::find(taken.begin(), taken.end(), false);
  const bool transparency = !unchanged_.empty() && free != taken.end();
  // Without a transparent index the unchanged pixels show their own colours, which the table
  // must then hold too.
  if (!unchanged_.empty() && !transparency) {
    for (const std::uint32_t i : unchanged_) {
      if (globalIndex_.find(keyOf(screen.palette[pending_.pixels[i]])) < 0) return false;
    }
  }
  indexOf_ = indexOf;
  pending_.transparent = transparency ? static_cast<int>(free - taken.begin()) : -1;
  return true;
}

// A local table of the colours the changed pixels show, and a free index for the unchanged ones.
// When those colours fill all 256 entries they are the whole palette, which then also holds the
// colours of the unchanged pixels.
void GifRecorder::localColours(const Screen& screen, const std::array<bool, kPaletteSize>& used) {
  localIndex_.clear();
  for (int attribute = 0; attribute < kPaletteSize; ++attribute) {
    if (used[attribute]) localIndex_.add(keyOf(screen.palette[attribute]), attribute);
  }
  localIndex_.sort();
  int count = 0;
  for (const auto& [key, attribute] : localIndex_.entries()) {
    pending_.colours[count++] = screen.palette[attribute];
  }
  pending_.transparent = -1;
  if (!unchanged_.empty() && count < kPaletteSize) pending_.transparent = count++;
  for (int attribute = 0; attribute < kPaletteSize; ++attribute) {
    const int index = localIndex_.rank(keyOf(screen.palette[attribute]));
    indexOf_[attribute] = static_cast<std::uint8_t>(std::max(index, 0));
  }
  pending_.colourCount = 1 << bitsFor(count);
  std::fill(pending_.colours.begin() + count, pending_.colours.begin() + pending_.colourCount,
            Rgb{});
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
  const ColorMapObject table = colourTable(frame.colours, frame.colourCount, colours);
  const Rectangle& area = frame.area;
  const Rectangle shown{scale_.firstColumn(area.left), scale_.firstRow(area.top),
                        scale_.firstColumn(area.right), scale_.firstRow(area.bottom)};
  const std::uint8_t* pixels = frame.pixels.data();  // at scale 0, the picture is the screen
  if (scale_.square()) {
    picture_.resize(static_cast<std::size_t>(shown.width() * shown.height()));
    for (int row = shown.top; row < shown.bottom; ++row) {
      const auto y = static_cast<std::size_t>(scale_.screenRow(row) - area.top);
      scale_.widen(&frame.pixels[y * static_cast<std::size_t>(area.width())], area.width(),
                   &picture_[static_cast<std::size_t>((row - shown.top) * shown.width())]);
    }
    pixels = picture_.data();
  }
  putImage(shown, frame.colourCount != 0 ? &table : nullptr, pixels);
}

// One transparent pixel: a frame that only waits.
void GifRecorder::putHold(int delay) {
  putControl(delay, 0);
  const std::uint8_t pixel = 0;
  putImage({0, 0, 1, 1}, nullptr, &pixel);
}

// An image of the area's pixels, rows after rows.
void GifRecorder::putImage(const Rectangle& area, const ColorMapObject* table,
                           const std::uint8_t* pixels) {
  // giflib keeps a copy of the last local colour table and replaces it with the next one, but
  // forgets it without freeing it when an image comes without one.
  if (table == nullptr && gif_->Image.ColorMap != nullptr) {
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  check(EGifPutImageDesc(gif_, area.left, area.top, area.width(), area.height(), false, table));
  // giflib has written the code size its table implies; the codes are ours (lzw_encoder.h), put
  // in blocks of up to 255 bytes, each after its length.
  const int bits = table != nullptr ? table->BitsPerPixel : gif_->SColorMap->BitsPerPixel;
  const std::size_t codes = lzw_.compress(
      {pixels, static_cast<std::size_t>(area.width() * area.height())}, std::max(bits, 2), codes_);
  std::array<GifByteType, kBlockSize + 1> block;
  for (std::size_t start = 0; start < codes; start += kBlockSize) {
    const std::size_t length = std::min(kBlockSize, codes - start);
    block[0] = static_cast<GifByteType>(length);
    std::memcpy(&block[1], &codes_[start], length);
    check(EGifPutCodeNext(gif_, block.data()));
  }
  check(EGifPutCodeNext(gif_, nullptr));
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
  if (result == GIF_ERROR) fail(gif_->Error);
}

// The reason of a write that failed, which giflib only calls a failed write; else giflib's.
void GifRecorder::fail(int gifError) const {
  errno = writeError_;
  file_.fail("cannot write", writeError_ != 0 ? nullptr : GifErrorString(gifError));
}

}  // namespace velmora
