// The real screen: the 256-colour mode as a window on the desktop (full screen unless asked for a
// window), showing the `Screen` model in its 4:3 frame. The window is never smaller than one 4:3
// frame of 320 x 240, and its first size fits the desktop.
//
//   Screen screen;
//   SdlScreen device(screen, screenOptionsFrom(getenv, std::cerr));
//   Display display(screen, device, std::cout);   // enterMode opens the window
//   ... device.refresh(Clock::now()) from the keyboard poll ...
//
// A Wayland compositor that answers is drawn on natively, before an X server (XWayland) that the
// session offers too; SDL_VIDEODRIVER, when set, decides instead.
// Entering the mode fails when there is no display a person can see: an X server or a Wayland
// compositor that has not answered within kDisplayPatience (x_display_probe.h,
// wayland_display_probe.h), SDL's video does not start, no window can be made, or SDL fell back
// on its own to its "offscreen" or "dummy" driver (those are used only when SDL_VIDEODRIVER names
// them). The picture goes through the graphics hardware when there is a renderer on it, otherwise
// through our own scaler into the window surface, or on Wayland into buffers in shared memory
// (SDL_RENDER_DRIVER set: always through SDL's renderer, that one). Presents happen only when
// something changed, as often as pacing.h's `presentLimit` allows; the palette is applied at each.
// Full screen is SDL's, done by the window manager; where none runs that can do it, the window
// covers the screen by itself (x_window_manager.h). The frame is laid out for the size the window
// has, after every change of it. The loss of a Wayland compositor ends the program
// (wayland_hang_up.h); that of an X server likewise (x_errors.h).
//
// Screensaver mode (ScreenOptions::hostWindow): the picture goes into another program's X window
// instead of one of our own, letter-boxed to the part of that window on the screen whatever it
// becomes (see host_window.h). The host owns the window, the keyboard and the mouse: we take no
// focus, grab nothing, leave its cursor alone, ask for none of its input events and never destroy
// it; and we draw through the window surface (or the renderer that SDL_RENDER_DRIVER names),
// which works on whatever visual the host chose, and through SDL's renderer where SDL has no
// window surface for that visual (30 bits a pixel).
// An id that names no window, or a window that cannot be drawn in (InputOnly), fails entering the
// mode; a window that its host destroys is `lost`, as is our own when another program destroys it.
// What is X11's or Wayland's above is window_system.h's (on Windows, Windows' own); a host window
// there is Screen Saver Settings' preview (host_window.h).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "display/pacing.h"
#include "display/screen.h"
#include "display/video_device.h"
#include "environment/screen_options.h"
#include "screens/sdl/host_window.h"
#include "screens/sdl/presenter.h"
#include "screens/sdl/window_system.h"

namespace velmora {

class SdlScreen : public VideoDevice {
 public:
  SdlScreen(const Screen& screen, const ScreenOptions& options);
  ~SdlScreen() override;
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;

  // The window's icon, `size` x `size` RGBA bytes that outlive the screen; set before the mode is
  // entered. A host window keeps its own.
  void useIcon(const unsigned char* rgba, int size) {
    icon_ = rgba;
    iconSize_ = size;
  }

  bool enterMode() override;
  void leaveMode() override;

  // Shows the picture if the model or the window changed since it was last shown and the refresh
  // limit allows a present now.
  void refresh(Clock::time_point now);
  // When a change that waits to be shown may be presented; nothing when nothing waits.
  std::optional<Clock::time_point> pendingRefresh() const;

  // The frames a second the animation steps at (see pacing.h's `framePace`); known once the mode
  // is entered.
  int framesPerSecond() const;

  // Alt+Enter: full screen to window and back.
  void toggleFullScreen();
  // Notes what the window system did to the window: shown, resized, uncovered...
  void windowEvent(const SDL_WindowEvent& event);
  // True from entering the mode, once a window was opened or adopted, until leaving it.
  bool windowOpen() const { return window_ != nullptr; }
  // True once the window is gone (its host, or another program, destroyed it): there is nothing
  // left to draw in.
  bool lost() const;

 private:
  bool startVideo();
  bool openWindow();
  bool openHostWindow();
  std::unique_ptr<Presenter> choosePresenter();
  int windowScale() const;
  void setIcon();
  void startPresenting();
  DisplayTiming timing() const;
  bool fullScreen() const;
  SDL_Rect screenBounds() const;
  void cover(bool whole);
  void keepWithinDesktop();
  bool beyondDesktop() const;
  std::optional<SDL_Rect> desktop() const;

  const Screen& screen_;
  const ScreenOptions options_;
  std::unique_ptr<HostWindow> host_;  // in screensaver mode, the window we draw in
  WindowSystem windowSystem_;
  SDL_Window* window_ = nullptr;  // ours, or the host's
  std::unique_ptr<Presenter> presenter_;
  DisplayTiming timing_;
  RefreshLimiter limiter_{0};
  std::uint64_t shownRevision_ = 0;
  bool damaged_ = true;                  // the window needs drawing, whatever the model says
  const unsigned char* icon_ = nullptr;  // the window's icon, or none
  int iconSize_ = 0;
  // No window manager makes windows full screen (x_window_manager.h): full screen is the window
  // covering the screen by itself, which it does while `covering_`.
  bool coversScreenItself_ = false;
  bool covering_ = false;
  int windowedWidth_ = 0;  // the window's size when it is not full screen
  int windowedHeight_ = 0;
};

}  // namespace velmora
