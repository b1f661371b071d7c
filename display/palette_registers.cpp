#include "display/palette_registers.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace velmora {
namespace {

// The bits a palette value may have set; any other bit, as in -1, rules the fast load out.
constexpr std::uint32_t kPaletteValueBits = 0x3F3F3F;

static_assert(sizeof(Rgb) == 3, "a register is its three channel bytes");

#if defined(__x86_64__)
// The processor's AVX2 instructions are chosen at run time, so the program still runs without.
#define VELMORA_AVX2 [[gnu::target("avx2")]]

VELMORA_AVX2 __m256i loadEight(const std::int32_t* values) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values));
}

// ORs every value into four independent registers, so that the ORs need not wait for one another.
VELMORA_AVX2 bool allPaletteValues(std::span<const std::int32_t, kPaletteSize> values) {
  __m256i bits0 = _mm256_setzero_si256();
  __m256i bits1 = bits0;
  __m256i bits2 = bits0;
  __m256i bits3 = bits0;
  for (std::size_t i = 0; i < kPaletteSize; i += 32) {
    bits0 = _mm256_or_si256(bits0, loadEight(&values[i]));
    bits1 = _mm256_or_si256(bits1, loadEight(&values[i + 8]));
    bits2 = _mm256_or_si256(bits2, loadEight(&values[i + 16]));
    bits3 = _mm256_or_si256(bits3, loadEight(&values[i + 24]));
  }
  const __m256i all = _mm256_or_si256(_mm256_or_si256(bits0, bits1), _mm256_or_si256(bits2, bits3));
  return _mm256_testz_si256(all, _mm256_set1_epi32(~kPaletteValueBits)) != 0;
}

// Eight registers, 24 bytes, from eight values: a palette value holds red, green and blue in its
// three low bytes. A shuffle within each 16-byte half takes those bytes of its four values into
// its first 12 bytes, and a permutation of 4-byte words closes the gap between the halves.
VELMORA_AVX2 __m256i eightRegisters(const std::int32_t* values) {
  const __m256i lowThreeBytes =
      _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                       0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i closeGap = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  return _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(loadEight(values), lowThreeBytes),
                                     closeGap);
}

// Each 32-byte store of 24 register bytes runs 8 bytes into the next eight registers, which the
// next store rewrites; the last eight registers are copied without that overrun.
VELMORA_AVX2 bool loadWithAvx2(std::span<const std::int32_t, kPaletteSize> values,
                               std::array<Rgb, kPaletteSize>& palette) {
  if (!allPaletteValues(values)) return false;
  auto* const out = reinterpret_cast<std::uint8_t*>(palette.data());
  constexpr std::size_t kLastEight = kPaletteSize - 8;
  for (std::size_t i = 0; i < kLastEight; i += 8) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 3 * i), eightRegisters(&values[i]));
  }
  const __m256i last = eightRegisters(&values[kLastEight]);
  std::memcpy(out + 3 * kLastEight, &last, 8 * sizeof(Rgb));
  return true;
}

#undef VELMORA_AVX2
#endif

}  // namespace

bool loadAllRegistersOneByOne(std::span<const std::int32_t, kPaletteSize> values,
                              std::array<Rgb, kPaletteSize>& palette) {
  std::uint32_t bits = 0;
  for (const std::int32_t value : values) bits |= static_cast<std::uint32_t>(value);
  if ((bits & ~kPaletteValueBits) != 0) return false;
  for (std::size_t i = 0; i < kPaletteSize; ++i) {
    const auto value = static_cast<std::uint32_t>(values[i]);
    palette[i] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                  static_cast<std::uint8_t>(value >> 16)};
  }
  return true;
}

bool loadAllRegisters(std::span<const std::int32_t, kPaletteSize> values,
                      std::array<Rgb, kPaletteSize>& palette) {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) return loadWithAvx2(values, palette);
#endif
  return loadAllRegistersOneByOne(values, palette);
}

}  // namespace velmora
