// A display that nobody sees, ready to draw on: the screen model, the off-screen device and the
// text the program prints, kept for reading. For velmora-render's kin: the tests, the benchmarks.
//
//   OffscreenDisplay offscreen;
//   offscreen.display.enterMode();
//   frameStep(settings, offscreen.display);  // offscreen.screen holds the picture
#pragma once

#include <sstream>

#include "display/display.h"
#include "screens/offscreen/offscreen_device.h"

namespace velmora {

struct OffscreenDisplay {
  Screen screen;
  OffscreenDevice device;
  std::ostringstream text;
  Display display{screen, device, text};
};

}  // namespace velmora
