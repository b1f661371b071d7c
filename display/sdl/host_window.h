// The X window of another program that the screensaver mode draws into (XSCREENSAVER_WINDOW).
//
// SDL adopts such a window (SDL_CreateWindowFrom) but asks the X server for none of its events.
// `HostWindow` asks for the two that matter -- changes of size and exposures, which SDL then
// reports as window events just as for a window of its own -- and notes when the host destroys
// the window, so that drawing into it stops and the program can end. Everything else about the
// window stays its owner's: no keyboard or mouse events are asked for, and the window itself is
// never changed or destroyed here.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace velmora {

class HostWindow {
 public:
  // Adopts the X window `id` on SDL's X11 video driver; nothing when there is no such window.
  // Only one host window at a time.
  static std::unique_ptr<HostWindow> adopt(std::uint32_t id);
  // Lets SDL forget the window, which stays as its owner left it.
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  SDL_Window* window() const { return window_; }
  // True once the host destroyed the window.
  bool gone() const;

 private:
  explicit HostWindow(SDL_Window* window) : window_(window) {}

  SDL_Window* window_;
};

}  // namespace velmora
