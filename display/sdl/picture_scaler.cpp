#include "display/sdl/picture_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "display/sdl/frame_geometry.h"

namespace velmora {

namespace {

// `expandLevel` of every byte, looked up: the palette changes every frame, and three divisions per
// register cost the conversion as much as a tenth of its time.
constexpr auto kExpandedLevels = [] {
  std::array<std::uint32_t, 256> levels{};
  for (std::size_t level = 0; level < levels.size(); ++level) {
    levels[level] = expandLevel(static_cast<std::uint8_t>(level));
  }
  return levels;
}();

}  // namespace

ColourMap argbColours(const Screen& screen) {
  ColourMap colours;
  std::transform(screen.palette.begin(), screen.palette.end(), colours.begin(), [](const Rgb& c) {
    return 0xFF000000u | kExpandedLevels[c.r] << 16 | kExpandedLevels[c.g] << 8 |
           kExpandedLevels[c.b];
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
            std::uint32_t* __restrict pixels, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) pixels[i] = colours[attributes[i]];
}

#if defined(__x86_64__)
// The processor's AVX2 instructions are chosen at run time, so the program still runs without.
#define VELMORA_AVX2 [[gnu::target("avx2")]]
// For the small steps of the loop, which it needs inlined.
#define VELMORA_AVX2_STEP [[gnu::target("avx2"), gnu::always_inline]] inline

// Why the AVX2 loop is shaped as it is. Each pixel is one load from the 256-entry table, and no
// vector instruction of this processor does that fast (with gathers the loop takes about twice
// as long). So every eight pixels cost eight table loads, inserted one by one into a vector
// (vmovd, vpinsrd) and written as one 32-byte store; smaller stores are slower, since each one
// holds a store-buffer entry until its line is in the cache (with 8-byte stores, twice the time;
// even one 8-byte store of two pixels per eight, looked up in integer registers, is slower).
// The rest of the work is taking the attributes apart. Read as one 64-bit word, the shortest way
// costs 11 instructions per eight: per two attributes a movzbl from the lowest byte, one from the
// second (%ah and the like) and a 16-bit shift. Left to itself the compiler shifts each
// attribute out of the word on its own, about 22 instructions, and the loop was bound by how fast
// the processor takes instructions in; `VELMORA_OPAQUE` keeps the steps as written. Now it is
// bound by the table loads into vector registers, two a cycle on this processor (integer
// registers take three, but moving their colours over costs more than it saves). Reading each
// round's attributes before the previous round's lookups, so that the table loads need not wait
// for them, and aligning the stores to 32 bytes (a store across two cache lines costs two) are
// worth a few percent each; prefetching the pixels for writing, and unrolling without reading
// ahead, made it slower. Measured on an AMD EPYC (Zen 3), each 64000 pixels against a copy
// of 256,000 bytes (6.8 us): 15.6 us with the attributes shifted out one by one, 13.0 us in
// 16-bit steps, 12.4 us shaped as here.

// Keeps `word` in a register whose second byte has a name of its own (%ah, %bh, %ch or %dh) and
// hides its value from the optimiser, so that the shifts stay the 16-bit steps written below.
#define VELMORA_OPAQUE(word) asm("" : "+Q"(word))

// The colours of the four attributes in the low 32 bits of `word`, which then moves on to the
// next four.
VELMORA_AVX2_STEP __m128i fourColours(const std::uint32_t* __restrict colours,
                                      std::uint64_t& word) {
  const auto colour = [&](std::uint64_t attribute) { return static_cast<int>(colours[attribute]); };
  __m128i four = _mm_cvtsi32_si128(colour(word & 0xFF));
  four = _mm_insert_epi32(four, colour((word >> 8) & 0xFF), 1);
  word >>= 16;
  VELMORA_OPAQUE(word);
  four = _mm_insert_epi32(four, colour(word & 0xFF), 2);
  four = _mm_insert_epi32(four, colour((word >> 8) & 0xFF), 3);
  word >>= 16;
  VELMORA_OPAQUE(word);
  return four;
}

// The eight pixels of the eight attributes in `word`, least significant byte first.
VELMORA_AVX2_STEP void eightPixels(const std::uint32_t* __restrict colours, std::uint64_t word,
                                   std::uint32_t* __restrict pixels) {
  VELMORA_OPAQUE(word);
  const __m128i low = fourColours(colours, word);
  const __m128i high = fourColours(colours, word);
  _mm256_store_si256(reinterpret_cast<__m256i*>(pixels),
                     _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1));
}

std::uint64_t eightAttributes(const std::uint8_t* attributes) {
  std::uint64_t eight = 0;
  std::memcpy(&eight, attributes, sizeof eight);
  return eight;
}

constexpr std::size_t kRound = 32;

// `count` (a multiple of kRound) pixels, `pixels` 32-byte aligned. Each half round's attributes
// are read before the lookups of the half round ahead of it.
VELMORA_AVX2 void lookUpRounds(const std::uint8_t* __restrict attributes,
                               const std::uint32_t* __restrict colours,
                               std::uint32_t* __restrict pixels, std::size_t count) {
  if (count == 0) return;
  std::uint64_t first = eightAttributes(attributes);
  std::uint64_t second = eightAttributes(attributes + 8);
  for (std::size_t i = 0; i < count; i += kRound) {
    const std::uint64_t third = eightAttributes(attributes + i + 16);
    const std::uint64_t fourth = eightAttributes(attributes + i + 24);
    eightPixels(colours, first, pixels + i);
    eightPixels(colours, second, pixels + i + 8);
    const std::size_t next = i + kRound < count ? i + kRound : i;  // never past the end
    first = eightAttributes(attributes + next);
    second = eightAttributes(attributes + next + 8);
    eightPixels(colours, third, pixels + i + 16);
    eightPixels(colours, fourth, pixels + i + 24);
  }
}

// The pixels up to the first 32-byte boundary and those after the last whole round go one by one.
VELMORA_AVX2 void lookUpWithAvx2(const std::uint8_t* attributes, const std::uint32_t* colours,
                                 std::uint32_t* pixels) {
  const auto address = reinterpret_cast<std::uintptr_t>(pixels);
  const std::size_t head = (0 - address) % 32 / sizeof *pixels;
  const std::size_t rounds = (kAttributeCount - head) / kRound * kRound;
  lookUp(attributes, colours, pixels, head);
  lookUpRounds(attributes + head, colours, pixels + head, rounds);
  lookUp(attributes + head + rounds, colours, pixels + head + rounds,
         kAttributeCount - head - rounds);
}

#undef VELMORA_OPAQUE
#undef VELMORA_AVX2_STEP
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
  lookUp(screen.pixels.data(), colours.data(), pixels.first(kAttributeCount).data(),
         kAttributeCount);
}

// For 200 rows scaled to 720 the factor is 4 and the crisp multiple 800. Target row 3 samples
// position 3.39, between multiple rows 3 and 4, so it blends source rows 0 and 1 with weight 100;
// row 4 samples 4.5, wholly inside source row 1, and stays pure.
std::vector<PictureScaler::Tap> PictureScaler::axisTaps(int source, int target) {
  const int factor = integerFactor(source, target);
  const int multiple = source * factor;
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(target, 0)));
  for (int i = 0; i < target; ++i) {
    // The centre of target pixel i, in pixels of the crisp multiple, as linear filtering samples.
    const double position =
        std::clamp((i + 0.5) * multiple / target - 0.5, 0.0, static_cast<double>(multiple - 1));
    const int left = static_cast<int>(position);
    // At the far edge both neighbours are the last pixel, so no tap reads past the source.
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
  // The cached rows now have another width and hold zeros, so the next `scale` must redo them all.
  scaled_ = false;
}

PictureScaler::RowSpan PictureScaler::scale(const Screen& screen, const ColourMap& colours,
                                            std::uint32_t* frame, int pitch, bool frameKept) {
  // Must come before `colours_` is replaced, or a palette change would go unnoticed; `scaleRow` in
  // turn needs the new colours.
  const SourceRows changed = changedRows(screen, colours);
  colours_ = colours;
  for (int y = 0; y < kScreenHeight; ++y) {
    if (changed[static_cast<std::size_t>(y)]) scaleRow(screen, y);
  }
  scaled_ = true;

  const std::size_t width = columns_.size();
  // Starts at the height so that the first row written lowers it; if none is, the end of the
  // function makes the span 0...0.
  RowSpan written{height(), 0};
  for (int j = 0; j < height(); ++j, frame += pitch) {
    const Tap& row = rows_[static_cast<std::size_t>(j)];
    // A frame row may stay only if both its source rows did. At 720 rows, a change in source row 1
    // alone rewrites frame rows 3 to 7 and returns 3...8. Rows skipped between written ones still
    // lie inside the span.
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
  // Records what the cached row now shows, for the comparison in the next call.
  std::memcpy(&shown_[start], attributes, kScreenWidth);
  std::uint32_t* out = scaledRows_.data() + static_cast<std::size_t>(y) * columns_.size();
  for (const Tap& column : columns_) {
    const std::uint32_t first = colours_[attributes[column.first]];
    *out++ = column.weight == 0 ? first
                                : blend(first, colours_[attributes[column.second]], column.weight);
  }
}

}  // namespace velmora
