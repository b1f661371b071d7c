/*
 * Integer arithmetic that fits the 4:3 frame into a window, covers the rest with bars and picks
 * the crisp scaling factor.
 */
#include "screens/sdl/frame_geometry.h"

#include <algorithm>

namespace velmora {

Rect frameIn(int windowWidth, int windowHeight) {
  if (windowWidth <= 0 || windowHeight <= 0) return {};
  Rect frame;
  // Whichever side is the tighter fit decides; the other is rounded to the nearest pixel.
  if (static_cast<long long>(windowWidth) * 3 <= static_cast<long long>(windowHeight) * 4) {
    frame.width = windowWidth;
    // Adding 2 before dividing by 4 rounds to nearest: width 1001 gives 3005 / 4 = 751.
    frame.height = std::max(1, (windowWidth * 3 + 2) / 4);
  } else {
    frame.height = windowHeight;
    frame.width = std::max(1, (windowHeight * 4 + 1) / 3);
  }
  frame.x = (windowWidth - frame.width) / 2;
  frame.y = (windowHeight - frame.height) / 2;
  return frame;
}

std::array<Rect, 4> barsAround(const Rect& frame, int windowWidth, int windowHeight) {
  const int below = frame.y + frame.height;
  const int right = frame.x + frame.width;
  // The side bars span only the frame's height, so no bars overlap. An odd remainder goes right:
  // 640 x 400 leaves 53 and 54.
  return {{{0, 0, windowWidth, frame.y},
           {0, below, windowWidth, windowHeight - below},
           {0, frame.y, frame.x, frame.height},
           {right, frame.y, windowWidth - right, frame.height}}};
}

// Rounds up: 320 to 960 gives 3, to 961 gives 4.
int integerFactor(int source, int target) { return std::max(1, (target + source - 1) / source); }

}  // namespace velmora
