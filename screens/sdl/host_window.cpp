#include "screens/sdl/host_window.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <iostream>
#include <optional>

#include "screens/sdl/x_errors_ignored.h"

namespace velmora {
namespace {

// What is known about the followed window, for the X error handler and the event watch, which
// take no context of their own.
struct WatchedHost {
  Window window;  // the host's
  XErrorHandler previousHandler;
  bool gone = false;
  ::Display* own = nullptr;  // our connection, which made `drawn`
  Window drawn = 0;          // ours, inside the host's: where the picture goes
};

std::optional<WatchedHost> followed;

// A failure because the window or its drawable no longer exists tells that the host destroyed
// it, and ends nothing. Every other X error goes to the handler that was there before.
extern "C" int noteHostErrors(::Display* display, XErrorEvent* error) {
  const bool lost = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (followed && lost &&
      (error->resourceid == followed->window || error->resourceid == followed->drawn)) {
    followed->gone = true;
    return 0;
  }
  return followed && followed->previousHandler != nullptr
             ? followed->previousHandler(display, error)
             : 0;
}

// The part of the host's window, WIDTH x HEIGHT, that lies on the screen, in the window's own
// coordinates; at least one pixel.
SDL_Rect onScreen(int width, int height) {
  ::Display* own = followed->own;
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(own, followed->window, DefaultRootWindow(own), 0, 0, &x, &y, &child);
  const int left = std::max(0, -x);
  const int top = std::max(0, -y);
  const int right = std::min(width, DisplayWidth(own, DefaultScreen(own)) - x);
  const int bottom = std::min(height, DisplayHeight(own, DefaultScreen(own)) - y);
  return {left, top, std::max(1, right - left), std::max(1, bottom - top)};
}

// Fits our window to the part of the host's that can be seen: what drawing costs follows that,
// however large the host's window is.
void placeDrawn(int hostWidth, int hostHeight) {
  const SDL_Rect part = onScreen(hostWidth, hostHeight);
  XMoveResizeWindow(followed->own, followed->drawn, part.x, part.y, static_cast<unsigned>(part.w),
                    static_cast<unsigned>(part.h));
  XFlush(followed->own);
}

extern "C" int watchHostEvents(void*, SDL_Event* event) {
  if (event->type != SDL_SYSWMEVENT || !followed) return 0;
  const SDL_SysWMmsg* message = event->syswm.msg;
  if (message->subsystem != SDL_SYSWM_X11) return 0;
  const XEvent& x = message->msg.x11.event;
  if (x.type == DestroyNotify &&
      (x.xdestroywindow.window == followed->window || x.xdestroywindow.window == followed->drawn)) {
    followed->gone = true;
  } else if (x.type == ConfigureNotify && x.xconfigure.window == followed->window) {
    placeDrawn(x.xconfigure.width, x.xconfigure.height);
  }
  return 0;
}

// Whether the window exists and takes drawing (InputOutput, not InputOnly), asked on a connection
// of our own: SDL would take the attributes of a window that does not exist from garbage, and fail
// with BadMatch on one that takes no drawing.
bool drawableWindow(Window window) {
  ::Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  bool exists = false;
  XWindowAttributes attributes;
  {
    const XErrorsIgnored ignored;
    exists = XGetWindowAttributes(display, window, &attributes) != 0;
  }
  XCloseDisplay(display);
  if (exists && attributes.c_class == InputOnly) {
    std::cerr << "velmora: the host window 0x" << std::hex << window << std::dec
              << " is InputOnly: nothing can be drawn in it\n";
    return false;
  }
  return exists;
}

::Display* x11Display(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  return info.info.x11.display;
}

}  // namespace

HostWindow::HostWindow(std::uint32_t id) {
  followed.emplace(WatchedHost{id, XSetErrorHandler(noteHostErrors)});
}

HostWindow::~HostWindow() {
  SDL_DelEventWatch(watchHostEvents, nullptr);
  if (followed->own != nullptr) {
    if (followed->drawn != 0 && !followed->gone) XDestroyWindow(followed->own, followed->drawn);
    XCloseDisplay(followed->own);
  }
  const XErrorHandler current = XSetErrorHandler(followed->previousHandler);
  if (current != noteHostErrors) XSetErrorHandler(current);  // someone else's since: theirs stays
  followed.reset();
}

SDL_Window* HostWindow::adopt() {
  const Window id = followed->window;
  if (!drawableWindow(id)) return nullptr;
  followed->own = XOpenDisplay(nullptr);
  if (followed->own == nullptr) return nullptr;
  XWindowAttributes host;
  if (XGetWindowAttributes(followed->own, id, &host) == 0) return nullptr;
  const SDL_Rect part = onScreen(host.width, host.height);
  const unsigned long black = BlackPixel(followed->own, DefaultScreen(followed->own));
  followed->drawn =
      XCreateSimpleWindow(followed->own, id, part.x, part.y, static_cast<unsigned>(part.w),
                          static_cast<unsigned>(part.h), 0, black, black);
  XMapWindow(followed->own, followed->drawn);
  XSync(followed->own, False);
  SDL_Window* window =
      SDL_CreateWindowFrom(reinterpret_cast<const void*>(std::uintptr_t{followed->drawn}));
  if (window == nullptr) return nullptr;
  ::Display* display = x11Display(window);
  if (display == nullptr) {
    SDL_DestroyWindow(window);
    return nullptr;
  }
  // Our own selections on SDL's connection: the host's, and any other program's, stay as they
  // are. Our window's changes of size and exposures reach SDL as window events; the host's
  // changes of size and its end reach the watch.
  XSelectInput(display, followed->drawn, StructureNotifyMask | ExposureMask);
  XSelectInput(display, id, StructureNotifyMask);
  XFlush(display);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_AddEventWatch(watchHostEvents, nullptr);
  return window;
}

bool HostWindow::gone() const { return followed->gone; }

}  // namespace velmora
