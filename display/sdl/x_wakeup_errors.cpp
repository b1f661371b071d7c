/*
 * Installs an Xlib error handler that drops BadWindow failures of XSendEvent and passes the rest
 * to the handler saved in a file-level variable, which the destructor restores.
 */
#include "display/sdl/x_wakeup_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace velmora {
namespace {

XErrorHandler previousHandler = nullptr;

extern "C" int passOverLateWakeups(::Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

}  // namespace

WakeupErrors::WakeupErrors() { previousHandler = XSetErrorHandler(passOverLateWakeups); }

WakeupErrors::~WakeupErrors() {
  // The swap returns the handler in force, which shows whether ours was still set.
  const XErrorHandler current = XSetErrorHandler(previousHandler);
  if (current != passOverLateWakeups) XSetErrorHandler(current);  // someone else's since: theirs
  previousHandler = nullptr;
}

}  // namespace velmora
