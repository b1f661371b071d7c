#include "display/sdl/frame_geometry.h"

#include <algorithm>

namespace velmora {

Rect frameIn(int windowWidth, int windowHeight) {
  if (windowWidth <= 0 || windowHeight <= 0) return {};
  Rect frame;
  // Whichever side is the tighter fit decides; the other is rounded to the nearest pixel.
  if (static_cast<long long>(windowWidth) * 3 <= static_cast<long long>(windowHeight) * 4) {
    frame.width = windowWidth;
    frame.height = std::max(1, (windowWidth * 3 + 2) / 4);
  } else {
    frame.height = windowHeight;
    frame.width = std::max(1, (windowHeight * 4 + 1) / 3);
  }
  frame.x = (windowWidth - frame.width) / 2;
  frame.y = (windowHeight - frame.height) / 2;
  return frame;
}

int integerFactor(int source, int target) { return std::max(1, (target + source - 1) / source); }

}  // namespace velmora
