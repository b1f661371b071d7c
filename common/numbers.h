// The program's arithmetic.
//
// Every numeric variable holds an IEEE single-precision value (`float`). Within one expression the
// intermediate results carry a 64-bit significand (`Real`, the x87 extended type) and are rounded
// to single precision only when stored. Every conversion to an integer rounds to nearest with ties
// to even (0.5 -> 0, 1.5 -> 2, -2.5 -> -2). A result outside the target's range is "Overflow",
// raised at the given site.
#pragma once

#include <cstdint>

#include "common/failure.h"

namespace velmora {

using Real = long double;
static_assert(sizeof(Real) > sizeof(double), "intermediates need a 64-bit significand");

// Rounds an intermediate result to single precision, as every store does; "Overflow" when the
// rounded value lies beyond the single-precision range.
float store(Real value, Site site);

// Rounds half to even into -32768..32767; "Overflow" outside.
std::int16_t toInt16(Real value, Site site);

// Rounds half to even into the signed 32-bit range; "Overflow" outside.
std::int32_t toInt32(Real value, Site site);

}  // namespace velmora
