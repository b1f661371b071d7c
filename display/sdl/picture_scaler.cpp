#include "display/sdl/picture_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "display/sdl/frame_geometry.h"

namespace velmora {

ColourMap argbColours(const Screen& screen) {
  ColourMap colours{};
  std::transform(screen.palette.begin(), screen.palette.end(), colours.begin(), [](const Rgb& c) {
    return 0xFF000000u | std::uint32_t{expandLevel(c.r)} << 16 |
           std::uint32_t{expandLevel(c.g)} << 8 | expandLevel(c.b);
  });
  return colours;
}

namespace {

constexpr std::size_t kAttributeCount = kScreenWidth * kScreenHeight;

// The restrict-qualified pointers promise the compiler that a store into `pixels` never changes
// the table or the attributes. Without that promise it must look every pixel up after the
// previous pixel's store; with it, it looks four pixels up at once and stores them as one 16-byte
// word, which takes this loop's time to less than half.
void lookUp(const std::uint8_t* __restrict attributes, const std::uint32_t* __restrict colours,
            std::uint32_t* __restrict pixels) {
  for (std::size_t i = 0; i < kAttributeCount; ++i) pixels[i] = colours[attributes[i]];
}

#if defined(__x86_64__)
// The processor's AVX2 instructions are chosen at run time, so the program still runs without.
#define VELMORA_AVX2 [[gnu::target("avx2")]]

static_assert(kAttributeCount % 8 == 0, "the attributes go eight at a time");

// Eight attributes at a time, read as one 64-bit word (least significant byte first, the first
// attribute) and taken apart with shifts instead of eight byte loads; their eight colours are
// stored as one 32-byte word. About a tenth faster than the four at a time of `lookUp`.
VELMORA_AVX2 void lookUpWithAvx2(const std::uint8_t* __restrict attributes,
                                 const std::uint32_t* __restrict colours,
                                 std::uint32_t* __restrict pixels) {
  for (std::size_t i = 0; i < kAttributeCount; i += 8) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, attributes + i, sizeof eight);
    const auto colour = [&](int k) { return static_cast<int>(colours[(eight >> 8 * k) & 0xFF]); };
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + i),
                        _mm256_setr_epi32(colour(0), colour(1), colour(2), colour(3), colour(4),
                                          colour(5), colour(6), colour(7)));
  }
}

#undef VELMORA_AVX2
#endif

}  // namespace

void toPixels(const Screen& screen, const ColourMap& colours, std::span<std::uint32_t> pixels) {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) {
    lookUpWithAvx2(screen.pixels.data(), colours.data(), pixels.first(kAttributeCount).data());
    return;
  }
#endif
  toPixelsPortably(screen, colours, pixels);
}

void toPixelsPortably(const Screen& screen, const ColourMap& colours,
                      std::span<std::uint32_t> pixels) {
  lookUp(screen.pixels.data(), colours.data(), pixels.first(kAttributeCount).data());
}

std::vector<PictureScaler::Tap> PictureScaler::axisTaps(int source, int target) {
  const int factor = integerFactor(source, target);
  const int multiple = source * factor;
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(target, 0)));
  for (int i = 0; i < target; ++i) {
    // The centre of target pixel i, in pixels of the crisp multiple, as linear filtering samples.
    const double position =
        std::clamp((i + 0.5) * multiple / target - 0.5, 0.0, static_cast<double>(multiple - 1));
    const int left = static_cast<int>(position);
    const int right = std::min(left + 1, multiple - 1);
    Tap& tap = taps[static_cast<std::size_t>(i)];
    tap.first = static_cast<std::uint16_t>(left / factor);
    tap.second = static_cast<std::uint16_t>(right / factor);
    // Inside one source pixel the filter blends it with itself: a pure colour, weight 0.
    if (tap.second != tap.first) {
      tap.weight = static_cast<std::uint16_t>(std::lround((position - left) * 256));
    }
  }
  return taps;
}

void PictureScaler::resize(int width, int height) {
  if (width == this->width() && height == this->height()) return;
  columns_ = axisTaps(kScreenWidth, width);
  rows_ = axisTaps(kScreenHeight, height);
  scaledRows_.assign(static_cast<std::size_t>(kScreenHeight) * columns_.size(), 0);
  scaled_ = false;
}

PictureScaler::RowSpan PictureScaler::scale(const Screen& screen, const ColourMap& colours,
                                            std::uint32_t* frame, int pitch, bool frameKept) {
  const SourceRows changed = changedRows(screen, colours);
  colours_ = colours;
  for (int y = 0; y < kScreenHeight; ++y) {
    if (changed[static_cast<std::size_t>(y)]) scaleRow(screen, y);
  }
  scaled_ = true;

  const std::size_t width = columns_.size();
  RowSpan written{height(), 0};
  for (int j = 0; j < height(); ++j, frame += pitch) {
    const Tap& row = rows_[static_cast<std::size_t>(j)];
    if (frameKept && !changed[row.first] && !changed[row.second]) continue;
    written.first = std::min(written.first, j);
    written.end = j + 1;
    const std::uint32_t* first = scaledRows_.data() + row.first * width;
    if (row.weight == 0) {
      std::memcpy(frame, first, width * sizeof(std::uint32_t));
      continue;
    }
    const std::uint32_t* second = scaledRows_.data() + row.second * width;
    for (std::size_t x = 0; x < width; ++x) frame[x] = blend(first[x], second[x], row.weight);
  }
  if (written.end == 0) written.first = 0;
  return written;
}

// The screen rows that look different from the last scaled picture: all of them after a resize
// or a palette change.
PictureScaler::SourceRows PictureScaler::changedRows(const Screen& screen,
                                                     const ColourMap& colours) const {
  SourceRows changed;
  if (!scaled_ || colours != colours_) return changed.set();
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * kScreenWidth;
    changed[static_cast<std::size_t>(y)] =
        std::memcmp(&screen.pixels[start], &shown_[start], kScreenWidth) != 0;
  }
  return changed;
}

void PictureScaler::scaleRow(const Screen& screen, int y) {
  const std::size_t start = static_cast<std::size_t>(y) * kScreenWidth;
  const std::uint8_t* attributes = &screen.pixels[start];
  std::memcpy(&shown_[start], attributes, kScreenWidth);
  std::uint32_t* out = scaledRows_.data() + static_cast<std::size_t>(y) * columns_.size();
  for (const Tap& column : columns_) {
    const std::uint32_t first = colours_[attributes[column.first]];
    *out++ = column.weight == 0 ? first
                                : blend(first, colours_[attributes[column.second]], column.weight);
  }
}

}  // namespace velmora
