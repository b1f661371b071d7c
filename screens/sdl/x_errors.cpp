/*
 * Two process-wide Xlib handlers and the file-level state they share, since Xlib passes a handler
 * nothing of its owner's. The constructor installs both and remembers the earlier ones; `follow`
 * names the window whose loss the error handler then notes for `windowGone` and
 * `settleGoneWindow`. The destructor puts the earlier handlers back and clears the state for the
 * next instance.
 */
#include "screens/sdl/x_errors.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <cstring>

namespace velmora {
namespace {

XErrorHandler previousHandler = nullptr;
XIOErrorHandler previousIoHandler = nullptr;
::Display* followedDisplay = nullptr;
Window followed = 0;
volatile bool followedGone = false;

void say(const char* line) {
  const std::size_t length = std::strlen(line);
  if (::write(STDERR_FILENO, line, length) != static_cast<ssize_t>(length)) return;  // lost
}

extern "C" int passOverExpectedErrors(::Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  const bool lost = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (lost && followed != 0 && error->resourceid == followed) {
    if (!followedGone) say("velmora: another program destroyed the window\n");
    followedGone = true;
    return 0;
  }
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

extern "C" int endOnLostConnection(::Display*) {
  say("velmora: the connection to the X server was lost\n");
  // Xlib would end the program itself if this handler returned; _exit also skips exit handlers and
  // static destructors, which might still use the dead connection.
  _exit(0);
}

}  // namespace

XErrors::XErrors() {
  previousHandler = XSetErrorHandler(passOverExpectedErrors);
  previousIoHandler = XSetIOErrorHandler(endOnLostConnection);
}

XErrors::~XErrors() {
  // Handlers set by someone else since stay theirs.
  const XErrorHandler current = XSetErrorHandler(previousHandler);
  // Xlib tells the current handler only by replacing it, so the earlier one goes in first and a
  // stranger's is put back afterwards.
  if (current != passOverExpectedErrors) XSetErrorHandler(current);
  const XIOErrorHandler currentIo = XSetIOErrorHandler(previousIoHandler);
  if (currentIo != endOnLostConnection) XSetIOErrorHandler(currentIo);
  previousHandler = nullptr;
  previousIoHandler = nullptr;
  followedDisplay = nullptr;
  followed = 0;
  followedGone = false;
}

void XErrors::follow(SDL_Window* window) {
  followedDisplay = nullptr;
  followed = 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
      info.subsystem == SDL_SYSWM_X11) {
    followedDisplay = info.info.x11.display;
    followed = info.info.x11.window;
  }
}

void XErrors::settleGoneWindow() {
  if (!followedGone || followedDisplay == nullptr) return;
  XEvent event{};
  event.type = UnmapNotify;
  event.xunmap.display = followedDisplay;
  event.xunmap.event = followed;
  event.xunmap.window = followed;
  // The event goes to the head of Xlib's own queue, so a wait for the unmapping finds it without
  // the server.
  XPutBackEvent(followedDisplay, &event);
}

bool XErrors::windowGone() const { return followedGone; }

}  // namespace velmora
