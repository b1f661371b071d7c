// A way of putting the screen model into a window: the frame of `frameIn`, black bars around it,
// the palette applied now. `SurfacePresenter` scales in our own code into the window surface,
// `SharedMemoryPresenter` likewise into a Wayland compositor's shared memory; `RendererPresenter`
// leaves the scaling to SDL's renderer (the graphics hardware).
#pragma once

#include "display/screen.h"

namespace velmora {

class Presenter {
 public:
  virtual ~Presenter() = default;

  // Shows the picture; `whole`: the window system lost what the window showed (it was uncovered,
  // say), so everything is drawn again. False when the window could not be drawn this time.
  virtual bool present(const Screen& screen, bool whole) = 0;
  // True when each present waits for the display's next refresh (vsync).
  virtual bool waitsForRefresh() const { return false; }
};

}  // namespace velmora
