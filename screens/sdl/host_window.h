// The X window of another program that the screensaver mode draws into (XSCREENSAVER_WINDOW).
//
// The picture goes into a window of ours inside the host's, which covers the part of the host's
// window that lies on the screen and follows it as the host's window changes: so what drawing
// costs follows the screen, however large the host makes its window (one of 16000 x 16000 would
// otherwise take a gigabyte). SDL adopts our window (SDL_CreateWindowFrom) but asks the X server
// for none of its events; `HostWindow` asks for the two that matter -- changes of size and
// exposures, which SDL then reports as window events just as for a window of its own -- and
// notes when the host destroys its window, so that drawing stops and the program can end.
// Everything else about the host's window stays its owner's: no keyboard or mouse events are asked
// for, and that window itself is never changed or destroyed here.
//
// Requests about a window that its owner has just destroyed fail, and SDL sees some of those
// failures only as it closes its connections to the X server. So the `HostWindow` lives longer
// than SDL's video: made before it starts, it is the X error handler that SDL finds, passes
// errors on to and puts back at the end.
//
//   HostWindow host(id);                   // before SDL_InitSubSystem(SDL_INIT_VIDEO)
//   SDL_Window* window = host.adopt();     // draw into it
//   SDL_DestroyWindow(window);             // SDL forgets the window, which lives on
//   SDL_QuitSubSystem(SDL_INIT_VIDEO);     // then the HostWindow may go, and our window with it
//
// On Windows (host_window_windows.cpp) the host is the window that Screen Saver Settings shows
// its preview in, named by its HWND: our window, a child of it of the same size that takes no
// input, goes when the host's does, and `gone` is true from then on.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace velmora {

class HostWindow {
 public:
  // Starts taking X errors about the window `id` for its loss. One host window at a time.
  explicit HostWindow(std::uint32_t id);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  // SDL's window for it, on SDL's X11 video driver; null when there is no such window, or when it
  // is InputOnly (said on standard error).
  SDL_Window* adopt();
  // True once the host destroyed the window.
  bool gone() const;
};

}  // namespace velmora
