#include "display/sdl/host_window.h"

#include <SDL_syswm.h>

#include <optional>

#include "display/sdl/x_errors_ignored.h"

namespace velmora {
namespace {

// What is known about the followed window, for the X error handler and the event watch, which
// take no context of their own.
struct Followed {
  Window window;
  XErrorHandler previousHandler;
  bool gone = false;
};

std::optional<Followed> followed;

// A failure because the window or its drawable no longer exists tells that the host destroyed
// it, and ends nothing. Every other X error goes to the handler that was there before.
extern "C" int noteHostErrors(::Display* display, XErrorEvent* error) {
  const bool lost = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (followed && lost && error->resourceid == followed->window) {
    followed->gone = true;
    return 0;
  }
  return followed && followed->previousHandler != nullptr
             ? followed->previousHandler(display, error)
             : 0;
}

extern "C" int watchHostEvents(void*, SDL_Event* event) {
  if (event->type != SDL_SYSWMEVENT || !followed) return 0;
  const SDL_SysWMmsg* message = event->syswm.msg;
  if (message->subsystem != SDL_SYSWM_X11) return 0;
  const XEvent& x = message->msg.x11.event;
  if (x.type == DestroyNotify && x.xdestroywindow.window == followed->window) followed->gone = true;
  return 0;
}

// Asked on a connection of our own: SDL would take the attributes of a window that does not exist
// from garbage.
bool windowExists(Window window) {
  ::Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  bool exists = false;
  {
    const XErrorsIgnored ignored;
    XWindowAttributes attributes;
    exists = XGetWindowAttributes(display, window, &attributes) != 0;
  }
  XCloseDisplay(display);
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
  followed.emplace(Followed{id, XSetErrorHandler(noteHostErrors)});
}

HostWindow::~HostWindow() {
  SDL_DelEventWatch(watchHostEvents, nullptr);
  const XErrorHandler current = XSetErrorHandler(followed->previousHandler);
  if (current != noteHostErrors) XSetErrorHandler(current);  // someone else's since: theirs stays
  followed.reset();
}

SDL_Window* HostWindow::adopt() {
  const Window id = followed->window;
  if (!windowExists(id)) return nullptr;
  SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(std::uintptr_t{id}));
  if (window == nullptr) return nullptr;
  ::Display* display = x11Display(window);
  if (display == nullptr) {
    SDL_DestroyWindow(window);
    return nullptr;
  }
  // Our own selection on our own connection: the host's, and any other program's, stay as they
  // are.
  XSelectInput(display, id, StructureNotifyMask | ExposureMask);
  XFlush(display);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_AddEventWatch(watchHostEvents, nullptr);
  return window;
}

bool HostWindow::gone() const { return followed->gone; }

}  // namespace velmora
