// What the real screen needs of the desktop's window system besides SDL. On Linux
// (window_system_linux.cpp): choosing between Wayland and X, asking whether the display answers
// (x_display_probe.h, wayland_display_probe.h), the X errors of the end (x_errors.h), the loss of
// the Wayland compositor (wayland_hang_up.h), whether a window manager makes windows full screen
// (x_window_manager.h), and Wayland's shared memory as a way to present. On Windows
// (window_system_windows.cpp) the system's own window manager does all of it, and the window
// surface comes before SDL's Direct3D renderer.
//
//   WindowSystem system;
//   if (!system.beforeVideo(hostWindow)) return false;   // before SDL's video starts
//   ... SDL_InitSubSystem(SDL_INIT_VIDEO), the window ...
//   system.follow(window);                               // our own window, once it is open
//   ... system.windowGone() ...
//   system.stopWatching(); ...; system.beforeWindowDestroyed(); SDL_DestroyWindow(window);
//   SDL_QuitSubSystem(SDL_INIT_VIDEO);
//   system.afterVideo();
#pragma once

#include <SDL.h>

#include <memory>
#include <string_view>

#include "screens/sdl/presenter.h"

namespace velmora {

// True when `list` (SDL_VIDEODRIVER: names separated by commas) names `driver`.
bool namesDriver(std::string_view list, std::string_view driver);

class WindowSystem {
 public:
  WindowSystem();
  ~WindowSystem();
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;

  // Chooses SDL's video driver (for a host window, the one that reaches it) and asks whether the
  // display answers: false when there is none to start on.
  bool beforeVideo(bool hostWindow);
  // False where full screen has to be a window that covers the screen by itself.
  bool windowManagerMakesFullScreen() const;
  // Follows our own window for its loss and the display's.
  void follow(SDL_Window* window);
  // Whether SDL's renderer on the graphics hardware is tried before the window surface.
  bool hardwareRendererFirst() const;
  // A way of presenting of the window system's own, after SDL's; null where there is none.
  std::unique_ptr<Presenter> ownPresenter(SDL_Window* window) const;
  // True once another program destroyed the window followed.
  bool windowGone() const;
  // The end, in this order: first of all (before the presenter goes: on a connection that is gone,
  // SDL may wait for ever), just before the window is destroyed, after SDL's video has quit.
  void stopWatching();
  void beforeWindowDestroyed();
  void afterVideo();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace velmora
