#include "screens/sdl/x_window_manager.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <span>

#include "screens/sdl/x_errors_ignored.h"

namespace velmora {
namespace {

// The values of a property of 32-bit items (windows, atoms) on `window`; empty when it has none.
class Property {
 public:
  Property(::Display* display, Window window, const char* name, Atom type) {
    const Atom property = XInternAtom(display, name, True);
    if (property == None) return;
    Atom actualType = None;
    int format = 0;
    unsigned long after = 0;
    if (XGetWindowProperty(display, window, property, 0, kMostItems, False, type, &actualType,
                           &format, &count_, &after, &data_) != Success ||
        actualType != type || format != 32) {
      count_ = 0;
    }
  }
  ~Property() {
    if (data_ != nullptr) XFree(data_);
  }
  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;

  // Xlib hands 32-bit items over as longs.
  std::span<const unsigned long> items() const {
    if (data_ == nullptr) return {};
    return {reinterpret_cast<const unsigned long*>(data_), count_};
  }

 private:
  static constexpr long kMostItems = 1024;
  unsigned char* data_ = nullptr;
  unsigned long count_ = 0;
};

// An EWMH window manager names a window of its own on the root and on that window itself; a
// manager that has gone leaves the root's name behind, pointing at a window that no longer is.
bool managerRuns(::Display* display, Window root) {
  const Property named(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (named.items().empty()) return false;
  const Window check = named.items()[0];
  const XErrorsIgnored ignored;
  const Property own(display, check, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  return !own.items().empty() && own.items()[0] == check;
}

bool supportsFullScreen(::Display* display, Window root) {
  const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
  if (fullScreen == None) return false;
  const Property supported(display, root, "_NET_SUPPORTED", XA_ATOM);
  for (const unsigned long atom : supported.items()) {
    if (atom == fullScreen) return true;
  }
  return false;
}

}  // namespace

bool windowManagerMakesFullScreen() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return true;
  // Asked on a connection of our own, before SDL has a window to ask through.
  ::Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return true;
  const Window root = DefaultRootWindow(display);
  const bool makes = managerRuns(display, root) && supportsFullScreen(display, root);
  XCloseDisplay(display);
  return makes;
}

}  // namespace velmora
