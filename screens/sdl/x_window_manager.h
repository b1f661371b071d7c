// Whether full screen can be left to the window manager. On X, SDL makes a window full screen by
// asking the window manager (_NET_WM_STATE_FULLSCREEN); where none runs that understands it -- a
// bare X server, a kiosk started with xinit -- nothing carries the request out, and the window
// keeps the size it was made with while SDL draws for the whole screen. There the window has to
// cover the screen by itself, as a plain borderless window at the screen's place and size.
#pragma once

namespace velmora {

// False only on SDL's X11 video driver, when the X server's root window names no running window
// manager that supports full-screen windows.
bool windowManagerMakesFullScreen();

}  // namespace velmora
