// What the fuzz targets share: values taken from the fuzzer's bytes, and the check that stops a
// run when something the program promises does not hold.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common/failure.h"

// Marks the fuzz targets' own checks of whole screens: left out of the coverage that guides the
// fuzzer, which they would only slow down.
#if defined(__clang__)
#define VELMORA_UNGUIDED __attribute__((no_sanitize("coverage")))
#else
#define VELMORA_UNGUIDED
#endif

namespace velmora::fuzz {

// Any finite single-precision value. Three forms, so that the interesting ones come quickly: any
// bit pattern (an infinity or a NaN, which no stored value can be, reads as 0); a multiple of 1/4
// within -8192...8191.75, around the screen, its borders and the ties of the rounding; and a
// whole number of the signed 32-bit range, where coordinates wrap to 16 bits.
inline float finiteFloat(FuzzedDataProvider& input) {
  switch (input.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: {
      const float value = std::bit_cast<float>(input.ConsumeIntegral<std::uint32_t>());
      return std::isfinite(value) ? value : 0.0f;
    }
    case 1:
      return static_cast<float>(input.ConsumeIntegral<std::int16_t>()) / 4;
    default:
      return static_cast<float>(input.ConsumeIntegral<std::int32_t>());
  }
}

// Ends the run as a finding, naming what was broken; libFuzzer keeps the input that did it.
inline void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

inline bool is(const Failure& failure, ErrorCode code, Site site) {
  return failure.code() == code && failure.site() == site;
}

}  // namespace velmora::fuzz
