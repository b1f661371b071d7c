// The X errors that would otherwise end the program through Xlib's handlers, with exit code 1 and
// the window perhaps still up. While an `XErrors` lives:
//
// - SDL's wake-ups that fail with BadWindow are passed over. SDL wakes a wait for events by
//   sending an X event to one of its windows; when that window is being destroyed as the program
//   ends, the wake-up fails.
// - A failure because the window we follow (`follow`) no longer exists -- another program
//   destroyed it -- is noted (`windowGone`) with one line on standard error; the program then
//   ends as Space does.
// - The connection to the X server lost (the server went away) ends the program at once with one
//   line on standard error and exit code 0: there is no mode left to leave.
//
// Every other X error goes on to the handler that was there before.
//
// SDL keeps the handler it finds when its video starts and puts it back when its video quits,
// when its connections are closed and late failures arrive: so make it before SDL's video starts
// and let it go only after SDL's video has quit. One at a time.
#pragma once

#include <SDL.h>

namespace velmora {

class XErrors {
 public:
  XErrors();
  ~XErrors();
  XErrors(const XErrors&) = delete;
  XErrors& operator=(const XErrors&) = delete;

  // Notes the loss of this window of SDL's X11 driver; null follows none.
  void follow(SDL_Window* window);
  // True once the followed window was destroyed by someone else.
  bool windowGone() const;
  // Call before SDL destroys a window that is gone. SDL hides a window before it destroys it, and
  // waits for the X server to say that the window was unmapped, which it never says of a window
  // that no longer exists: this says it in its place.
  void settleGoneWindow();
};

}  // namespace velmora
