// The program's arithmetic.
//
// Every numeric variable holds an IEEE single-precision value (`float`). Within one expression the
// intermediate results carry a 64-bit significand (`Real`, the x87 extended type) and are rounded
// to single precision only when stored. Every conversion to an integer rounds to nearest with ties
// to even (0.5 -> 0, 1.5 -> 2, -2.5 -> -2). A result outside the target's range is "Overflow",
// raised at the given site.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "common/failure.h"

namespace velmora {

using Real = long double;
static_assert(sizeof(Real) > sizeof(double), "intermediates need a 64-bit significand");

namespace detail {

// Throws "Overflow" at `site`; kept out of line so that the conversions below stay small.
[[noreturn]] void throwOverflow(Site site);

// Rounds to the nearest integer, ties to even (the default rounding mode), and checks the range.
// These conversions run several times in every frame, so they are inline and avoid two slow x87
// paths: rint gives the same value as nearbyint without saving and restoring the floating-point
// environment, and the whole number goes through double (exactly) rather than through an x87
// conversion that switches the rounding mode to truncation and back.
template <typename Int>
Int roundInto(Real value, Site site) {
  const Real rounded = std::rint(value);
  if (!(rounded >= std::numeric_limits<Int>::min() && rounded <= std::numeric_limits<Int>::max())) {
    throwOverflow(site);
  }
  return static_cast<Int>(static_cast<double>(rounded));
}

}  // namespace detail

// Rounds an intermediate result to single precision, as every store does; "Overflow" when the
// rounded value lies beyond the single-precision range.
inline float store(Real value, Site site) {
  const float rounded = static_cast<float>(value);
  if (!std::isfinite(rounded)) detail::throwOverflow(site);
  return rounded;
}

// Rounds half to even into -32768..32767; "Overflow" outside.
inline std::int16_t toInt16(Real value, Site site) {
  return detail::roundInto<std::int16_t>(value, site);
}

// Rounds half to even into the signed 32-bit range; "Overflow" outside.
inline std::int32_t toInt32(Real value, Site site) {
  return detail::roundInto<std::int32_t>(value, site);
}

}  // namespace velmora
