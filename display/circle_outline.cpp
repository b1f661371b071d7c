#include "display/circle_outline.h"

#include <algorithm>
#include <cstddef>

namespace velmora {
namespace {

using Index = std::ptrdiff_t;

constexpr Index kWidth = kScreenWidth;
constexpr Index kHeight = kScreenHeight;

// A radius t >= 0 on the screen's rows: (213 t + 128) div 256.
constexpr Index verticalRadius(Index t) { return (213 * t + 128) >> 8; }

// The midpoint walk from the top of the outline (a = 0, b = radius) to its diagonal. Each step
// hands the eight mirrored points (cx +- a, cy +- v(b)) and (cx +- b, cy +- v(a)) to `plot8` as
// (a, b, v(a), v(b)); the walk ends early when `plot8` gives false.
//
// Along the walk a grows by 1 and b never grows, and b >= a - 1 at every step, so every point
// that follows step (a, b) is (cx +- p, cy +- q) with a - 1 <= p <= b + 1 and
// v(a - 1) <= q <= v(b + 1).
template <typename Plot8>
void walkOutline(Index radius, Plot8&& plot8) {
  Index a = 0;
  Index b = radius;
  Index d = 1 - radius;
  for (;;) {
    if (!plot8(a, b, verticalRadius(a), verticalRadius(b))) return;
    if (a >= b) return;
    if (d < 0) {
      d += 2 * a + 3;
    } else {
      d += 2 * (a - b) + 5;
      --b;
    }
    ++a;
  }
}

// Whether [from, to] overlaps 0...size - 1.
constexpr bool overlaps(Index from, Index to, Index size) { return from < size && to >= 0; }

// Whether any point that follows step (a, b) of the walk may lie on the screen (see walkOutline).
bool restMayShow(Index cx, Index cy, Index a, Index b) {
  const Index nearX = std::max<Index>(a - 1, 0);
  const Index farX = b + 1;
  const Index nearY = verticalRadius(nearX);
  const Index farY = verticalRadius(farX);
  const bool columns =
      overlaps(cx + nearX, cx + farX, kWidth) || overlaps(cx - farX, cx - nearX, kWidth);
  const bool rows =
      overlaps(cy + nearY, cy + farY, kHeight) || overlaps(cy - farY, cy - nearY, kHeight);
  return columns && rows;
}

// Draws the outline, checking the rows of its points against the screen when `kCheckRows` and
// the columns when `kCheckColumns`: only what may leave the screen is checked. The eight points
// of a step lie in four rows, two in each, mirrored about cx, so each row is checked once, and
// both columns of a pair at once while they lie within `reach` of cx. When anything is checked,
// the walk ends as soon as the rest of the outline lies off the screen (looking every few steps).
// Pixels are addressed from the centre's index, which lies off the screen when the centre does.
template <bool kCheckRows, bool kCheckColumns>
void drawOutline(Screen& screen, Index cx, Index cy, Index radius, std::uint8_t attribute) {
  std::uint8_t* const pixels = screen.pixels.data();
  const Index centre = cy * kWidth + cx;
  const Index reach = std::min(cx, kWidth - 1 - cx);  // negative when cx is off the screen
  // The pair (cx - t, y), (cx + t, y), where `row` is the index of (cx, y).
  const auto plotPair = [=](Index y, Index row, Index t) {
    if (kCheckRows && static_cast<std::size_t>(y) >= kHeight) return;
    if (!kCheckColumns || t <= reach) {
      std::uint8_t* const middle = pixels + row;  // (cx, y), on the screen between the two
      middle[-t] = attribute;
      middle[t] = attribute;
      return;
    }
    if (static_cast<std::size_t>(cx - t) < kWidth) pixels[row - t] = attribute;
    if (static_cast<std::size_t>(cx + t) < kWidth) pixels[row + t] = attribute;
  };
  walkOutline(radius, [=](Index a, Index b, Index va, Index vb) {
    const Index rowsA = va * kWidth;
    const Index rowsB = vb * kWidth;
    plotPair(cy + vb, centre + rowsB, a);
    plotPair(cy - vb, centre - rowsB, a);
    plotPair(cy + va, centre + rowsA, b);
    plotPair(cy - va, centre - rowsA, b);
    if (!kCheckRows && !kCheckColumns) return true;
    constexpr Index kStepsBetweenLooks = 4;
    return a % kStepsBetweenLooks != 0 || restMayShow(cx, cy, a, b);
  });
}

}  // namespace

void drawCircleOutline(Screen& screen, int cx, int cy, int radius, std::uint8_t attribute) {
  // The outline spans cx +- radius and cy +- v(radius).
  const Index left = cx - radius;
  const Index right = cx + radius;
  const Index top = cy - verticalRadius(radius);
  const Index bottom = cy + verticalRadius(radius);
  if (right < 0 || left >= kWidth || bottom < 0 || top >= kHeight) return;
  const bool fitsAcross = left >= 0 && right < kWidth;
  const bool fitsDown = top >= 0 && bottom < kHeight;
  if (fitsAcross && fitsDown) {
    drawOutline<false, false>(screen, cx, cy, radius, attribute);
  } else if (fitsAcross) {
    drawOutline<true, false>(screen, cx, cy, radius, attribute);
  } else if (fitsDown) {
    drawOutline<false, true>(screen, cx, cy, radius, attribute);
  } else {
    drawOutline<true, true>(screen, cx, cy, radius, attribute);
  }
}

}  // namespace velmora
