#include <filesystem>
#include <optional>
#include <string>

#include "screens/sdl/shared_memory_presenter.h"
#include "screens/sdl/wayland_display_probe.h"
#include "screens/sdl/wayland_hang_up.h"
#include "screens/sdl/window_system.h"
#include "screens/sdl/x_display_probe.h"
#include "screens/sdl/x_errors.h"
#include "screens/sdl/x_window_manager.h"

namespace velmora {
namespace {

// True when libwayland may find a compositor: WAYLAND_DISPLAY is a socket's full path, or there
// is a runtime folder to look for its socket in. Without either it would only complain on the
// error output ("XDG_RUNTIME_DIR is invalid or not set") before the program says what it found.
bool waylandReachable() {
  const char* display = SDL_getenv("WAYLAND_DISPLAY");
  const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
  return (display != nullptr && display[0] == '/') || (runtime != nullptr && runtime[0] == '/');
}

// SDL's video drivers, in the order it tries them, without `left_out`, as a SDL_VIDEODRIVER list.
std::string driversWithout(std::string_view left_out) {
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string_view driver = SDL_GetVideoDriver(i);
    if (driver == left_out) continue;
    if (!list.empty()) list += ',';
    list += driver;
  }
  return list;
}

// The driver SDL_VIDEODRIVER (or the hint that stands for it) names first; empty when none.
std::string_view firstDriver() {
  const char* list = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (list == nullptr) return {};
  const std::string_view drivers(list);
  return drivers.substr(0, drivers.find(','));
}

// True when SDL's video will speak to an X server first: DISPLAY names one, and no other driver
// comes before it (a host window is always reached through X).
bool speaksX() {
  const char* display = SDL_getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return false;
  const std::string_view first = firstDriver();
  return first.empty() || namesDriver(first, "x11");
}

// SDL's own order of drivers tries X11 first, which a Wayland session offers too (XWayland): there
// a compositor that answers is spoken to natively, and none that answers is passed over.
std::string defaultDrivers() {
  if (waylandReachable() && waylandDisplayAnswers(kDisplayPatience)) {
    return "wayland," + driversWithout("wayland");
  }
  return driversWithout("wayland");
}

}  // namespace

struct WindowSystem::Parts {
  // Keeps X errors from ending the program with exit code 1; outlives SDL's video.
  std::optional<XErrors> xErrors;
  std::optional<WaylandHangUp> hangUp;  // ends the program once a Wayland compositor is gone
};

WindowSystem::WindowSystem() : parts_(std::make_unique<Parts>()) {}

WindowSystem::~WindowSystem() = default;

bool WindowSystem::beforeVideo(bool hostWindow) {
  // The desktop entry's name, whatever the program's file is called: the compositor finds the
  // launcher's icon by it.
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", "velmora", 0);
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (hostWindow) {
    // A host window is named by its X window id, which only the X11 driver understands.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
  } else if (asked == nullptr || *asked == '\0') {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, defaultDrivers().c_str());
  } else if (namesDriver(firstDriver(), "wayland") && !waylandDisplayAnswers(kDisplayPatience)) {
    return false;  // SDL's Wayland driver would wait for ever, as its X11 driver would on X
  }
  if (speaksX() && !xDisplayAnswers(kDisplayPatience)) return false;
  parts_->xErrors.emplace();  // before SDL's video: see x_errors.h
  return true;
}

bool WindowSystem::windowManagerMakesFullScreen() const {
  return velmora::windowManagerMakesFullScreen();
}

void WindowSystem::follow(SDL_Window* window) {
  parts_->xErrors->follow(window);
  parts_->hangUp.emplace(window);
}

// Not on a machine without a graphics device at all: trying there would only load a software
// OpenGL, whose threads and memory stay for the whole run.
bool WindowSystem::hardwareRendererFirst() const {
  std::error_code error;
  const std::filesystem::path dri("/dev/dri");
  if (std::filesystem::is_directory(dri, error) && !std::filesystem::is_empty(dri, error)) {
    return true;
  }
  return std::filesystem::exists("/dev/nvidiactl", error);
}

std::unique_ptr<Presenter> WindowSystem::ownPresenter(SDL_Window* window) const {
  return SharedMemoryPresenter::create(window);
}

bool WindowSystem::windowGone() const { return parts_->xErrors && parts_->xErrors->windowGone(); }

void WindowSystem::stopWatching() { parts_->hangUp.reset(); }

void WindowSystem::beforeWindowDestroyed() {
  if (parts_->xErrors) parts_->xErrors->settleGoneWindow();
}

void WindowSystem::afterVideo() { parts_->xErrors.reset(); }  // only now: see x_errors.h

}  // namespace velmora
