// Where the picture goes in a window: the 320 x 200 pixels fill a 4:3 frame (each pixel 1.2 times
// taller than wide, as on the screens of the era), as large as the window allows, centred, with
// black bars on the two sides or above and below.
#pragma once

#include <array>

namespace velmora {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The 4:3 frame in a window of this size; empty for an empty window.
Rect frameIn(int windowWidth, int windowHeight);

// The black bars around the frame in a window of this size: above, below, left and right of it;
// a bar that the frame leaves no room for is empty.
std::array<Rect, 4> barsAround(const Rect& frame, int windowWidth, int windowHeight);

// The integer factor of the crisp first scaling step: the smallest multiple of `source` pixels
// that covers `target`, so that the smooth second step only ever blends neighbouring pixels at a
// pixel's edge and every row keeps the same height.
int integerFactor(int source, int target);

}  // namespace velmora
