#include "screens/sdl/sdl_screen.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "screens/sdl/host_window.h"
#include "screens/sdl/renderer_presenter.h"
#include "screens/sdl/surface_presenter.h"

namespace velmora {
namespace {

constexpr const char* kTitle = "VELMORA";
constexpr int kFrameWidth = 320;  // the 4:3 frame of one scale step
constexpr int kFrameHeight = 240;
constexpr int kLargestFittedScale = 3;

// True when SDL's video driver shows a picture a person can see. Finding no display, SDL falls
// back on its own to "offscreen" or "dummy", which show nothing: those count only when asked for.
bool visibleDriver() {
  const char* current = SDL_GetCurrentVideoDriver();
  if (current == nullptr) return false;
  const std::string_view driver(current);
  if (driver != "offscreen" && driver != "dummy") return true;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return asked != nullptr && namesDriver(asked, driver);
}

}  // namespace

bool namesDriver(std::string_view list, std::string_view driver) {
  for (;;) {
    const auto comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    if (name.size() == driver.size() &&
        SDL_strncasecmp(name.data(), driver.data(), name.size()) == 0) {
      return true;
    }
    if (comma == std::string_view::npos) return false;
    list.remove_prefix(comma + 1);
  }
}

SdlScreen::SdlScreen(const Screen& screen, const ScreenOptions& options)
    : screen_(screen), options_(options) {}

SdlScreen::~SdlScreen() {
  leaveMode();
  SDL_Quit();
}

bool SdlScreen::enterMode() {
  if (startVideo() && (options_.hostWindow ? openHostWindow() : openWindow())) return true;
  leaveMode();
  return false;
}

void SdlScreen::leaveMode() {
  windowSystem_.stopWatching();  // first: see window_system.h
  presenter_.reset();
  windowSystem_.beforeWindowDestroyed();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  windowSystem_.afterVideo();
  host_.reset();  // only after SDL's video: see host_window.h
}

bool SdlScreen::startVideo() {
  // The program catches the quit signals itself (see quit_signals.h).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A window surface (ours, or that of SDL's software renderer) is the window's own pixels: SDL
  // must not put an OpenGL texture of its own behind it. Under a software OpenGL that would cost
  // more than all the rest, and SDL makes it anew, at the window's size, at every resize it sees.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (options_.hostWindow) {
    // The screensaver that runs us must not be told to hold itself back.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    host_ = std::make_unique<HostWindow>(*options_.hostWindow);  // before SDL: see host_window.h
  }
  if (!windowSystem_.beforeVideo(options_.hostWindow.has_value())) return false;
  SDL_SetMainReady();  // the program's main is its own, not SDL's (SDL_MAIN_HANDLED on Windows)
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && visibleDriver();
}

bool SdlScreen::openWindow() {
  const int scale = windowScale();
  windowedWidth_ = kFrameWidth * scale;
  windowedHeight_ = kFrameHeight * scale;
  coversScreenItself_ = !windowSystem_.windowManagerMakesFullScreen();
  // Hidden until the presenter is chosen, since trying a renderer may recreate the window.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
  SDL_Rect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowedWidth_, windowedHeight_};
  if (!options_.windowed && coversScreenItself_) {
    flags |= SDL_WINDOW_BORDERLESS;
    place = screenBounds();
    covering_ = true;
  }
  window_ = SDL_CreateWindow(kTitle, place.x, place.y, place.w, place.h, flags);
  if (window_ == nullptr) return false;
  presenter_ = choosePresenter();
  if (presenter_ == nullptr) return false;
  // The limits of the size only now, and before full screen: a window made anew for an OpenGL
  // renderer has lost those of the first, and SDL tells none to a full-screen window, nor
  // later, when it leaves full screen.
  SDL_SetWindowMinimumSize(window_, kFrameWidth, kFrameHeight);
  keepWithinDesktop();
  if (!options_.windowed && !coversScreenItself_) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  setIcon();
  windowSystem_.follow(window_);
  SDL_StopTextInput();  // keystrokes come from the key events; no input method is wanted
  SDL_ShowCursor(fullScreen() ? SDL_DISABLE : SDL_ENABLE);
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  startPresenting();
  return true;
}

bool SdlScreen::openHostWindow() {
  window_ = host_->adopt();
  if (window_ == nullptr) return false;
  presenter_ = choosePresenter();
  if (presenter_ == nullptr) return false;
  startPresenting();
  return true;
}

std::unique_ptr<Presenter> SdlScreen::choosePresenter() {
  // The renderer's presents wait for the display's refresh, so that the picture does not tear,
  // except when the program is to run as fast as the machine draws: then waiting would hold the
  // drawing up. A Wayland compositor never shows half a frame: there, waiting would only drop
  // the frames that come a little late for one of its refreshes.
  const bool vsync =
      options_.framesPerSecond != 0 && !namesDriver(SDL_GetCurrentVideoDriver(), "wayland");
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr) {
    return RendererPresenter::create(window_, RendererPresenter::Kind::kAny, vsync);
  }
  // A host's window keeps the visual its owner chose, which an OpenGL context need not accept:
  // there the window surface comes first. SDL makes no window surface for some visuals (30 bits
  // a pixel), where its renderer is the way left.
  if (!options_.hostWindow && windowSystem_.hardwareRendererFirst()) {
    if (auto hardware =
            RendererPresenter::create(window_, RendererPresenter::Kind::kHardware, vsync)) {
      return hardware;
    }
  }
  if (auto surface = SurfacePresenter::create(window_)) return surface;
  if (auto own = windowSystem_.ownPresenter(window_)) return own;
  return RendererPresenter::create(window_, RendererPresenter::Kind::kAny, vsync);
}

// The window's first size: as asked, or as large a multiple as fits the desktop, up to 3; never
// larger than fits. A desktop of unknown size takes what is asked, or 1.
int SdlScreen::windowScale() const {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return options_.scale != 0 ? options_.scale : 1;
  const int fits = std::max(1, std::min(usable.w / kFrameWidth, usable.h / kFrameHeight));
  return std::min(options_.scale != 0 ? options_.scale : kLargestFittedScale, fits);
}

void SdlScreen::setIcon() {
  if (icon_ == nullptr) return;
  // SDL only reads the pixels, and copies them for the window.
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(icon_), iconSize_, iconSize_,
                                         32, iconSize_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

void SdlScreen::startPresenting() {
  timing_ = timing();
  limiter_ = RefreshLimiter(presentLimit(framesPerSecond(), timing_));
  damaged_ = true;
}

DisplayTiming SdlScreen::timing() const {
  DisplayTiming timing{0, presenter_->waitsForRefresh()};
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    timing.refreshRate = mode.refresh_rate;
  }
  return timing;
}

int SdlScreen::framesPerSecond() const {
  return framePace(options_.framesPerSecond, options_.framePerRefresh, timing_);
}

bool SdlScreen::fullScreen() const {
  if (coversScreenItself_) return covering_;
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

// The place and size of the whole screen the window is on (the first one before it is made).
SDL_Rect SdlScreen::screenBounds() const {
  const int display = window_ != nullptr ? std::max(0, SDL_GetWindowDisplayIndex(window_)) : 0;
  SDL_Rect bounds{0, 0, windowedWidth_, windowedHeight_};
  SDL_GetDisplayBounds(display, &bounds);
  return bounds;
}

// Full screen without a window manager: the window itself covers the screen, or goes back to its
// windowed size, the last it had, in the screen's middle.
void SdlScreen::cover(bool whole) {
  if (whole && !covering_) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
  const SDL_Rect screen = screenBounds();
  const SDL_Rect place = whole ? screen
                               : SDL_Rect{screen.x + (screen.w - windowedWidth_) / 2,
                                          screen.y + (screen.h - windowedHeight_) / 2,
                                          windowedWidth_, windowedHeight_};
  SDL_SetWindowBordered(window_, whole ? SDL_FALSE : SDL_TRUE);
  SDL_SetWindowSize(window_, place.w, place.h);
  SDL_SetWindowPosition(window_, place.x, place.y);
  covering_ = whole;
}

bool SdlScreen::lost() const {
  return (host_ != nullptr && host_->gone()) || windowSystem_.windowGone();
}

void SdlScreen::refresh(Clock::time_point now) {
  if (presenter_ == nullptr || lost() || !pendingRefresh() || !limiter_.allowed(now)) return;
  if (beyondDesktop()) return;
  if (presenter_->present(screen_, damaged_)) {
    shownRevision_ = screen_.revision;
    damaged_ = false;
  }
  limiter_.presented(now);
}

std::optional<Clock::time_point> SdlScreen::pendingRefresh() const {
  if (presenter_ == nullptr || (!damaged_ && shownRevision_ == screen_.revision)) {
    return std::nullopt;
  }
  return limiter_.next();
}

void SdlScreen::toggleFullScreen() {
  if (window_ == nullptr) return;
  const bool toWindow = fullScreen();
  if (coversScreenItself_) {
    cover(!toWindow);
  } else {
    SDL_SetWindowFullscreen(window_, toWindow ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  SDL_ShowCursor(toWindow ? SDL_ENABLE : SDL_DISABLE);
  damaged_ = true;
}

void SdlScreen::windowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (!options_.hostWindow) keepWithinDesktop();
      damaged_ = true;
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      damaged_ = true;
      break;
    default:
      break;
  }
}

// What a frame costs follows the window's size: our window is held within the desktop, however
// large a size someone asks for. The window manager is asked to; without one, the size is put back.
// The largest size is only set when it changes: SDL's X11 driver also puts the window back where
// it thinks it is, which, behind a window manager's frame, moves it by the frame's border.
void SdlScreen::keepWithinDesktop() {
  const std::optional<SDL_Rect> bounds = desktop();
  if (!bounds) return;
  int largestWidth = 0;
  int largestHeight = 0;
  SDL_GetWindowMaximumSize(window_, &largestWidth, &largestHeight);
  if (largestWidth != bounds->w || largestHeight != bounds->h) {
    SDL_SetWindowMaximumSize(window_, bounds->w, bounds->h);
  }
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (width > bounds->w || height > bounds->h) {
    SDL_SetWindowSize(window_, std::min(width, bounds->w), std::min(height, bounds->h));
  }
}

// A size beyond the desktop is one that keepWithinDesktop is putting back: a frame presented at it
// would make SDL allocate pixels for the whole claimed size first, which nobody would see.
bool SdlScreen::beyondDesktop() const {
  if (options_.hostWindow) return false;
  const std::optional<SDL_Rect> bounds = desktop();
  if (!bounds) return false;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  return width > bounds->w || height > bounds->h;
}

// The place and size of the screen the window is on; nothing when SDL cannot tell.
std::optional<SDL_Rect> SdlScreen::desktop() const {
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &bounds) != 0) return std::nullopt;
  return bounds;
}

}  // namespace velmora
