#include "common/numbers.h"

#include <cmath>
#include <limits>

namespace velmora {
namespace {

// Rounds to the nearest integer, ties to even (the default rounding mode), and checks the range.
template <typename Int>
Int roundInto(Real value, Site site) {
  const Real rounded = std::nearbyint(value);
  if (!(rounded >= std::numeric_limits<Int>::min() && rounded <= std::numeric_limits<Int>::max())) {
    throw Failure(ErrorCode::kOverflow, site);
  }
  return static_cast<Int>(rounded);
}

}  // namespace

float store(Real value, Site site) {
  const float rounded = static_cast<float>(value);
  if (!std::isfinite(rounded)) throw Failure(ErrorCode::kOverflow, site);
  return rounded;
}

std::int16_t toInt16(Real value, Site site) { return roundInto<std::int16_t>(value, site); }

std::int32_t toInt32(Real value, Site site) { return roundInto<std::int32_t>(value, site); }

}  // namespace velmora
