// While an `XErrorsIgnored` lives, every X error is passed over: for questions asked on a
// connection of our own about a window that may not exist, whose answer is then simply "none".
// The handler that was there before comes back at the end.
#pragma once

#include <X11/Xlib.h>

namespace velmora {

extern "C" inline int passOverXErrors(::Display*, XErrorEvent*) { return 0; }

class XErrorsIgnored {
 public:
  XErrorsIgnored() : previous_(XSetErrorHandler(passOverXErrors)) {}
  ~XErrorsIgnored() { XSetErrorHandler(previous_); }
  XErrorsIgnored(const XErrorsIgnored&) = delete;
  XErrorsIgnored& operator=(const XErrorsIgnored&) = delete;

 private:
  XErrorHandler previous_;
};

}  // namespace velmora
