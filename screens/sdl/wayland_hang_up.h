// The end of the program when its Wayland compositor goes away (killed, or ended) while the window
// is up: one line on standard error and exit code 0, as when the X server is lost (x_errors.h).
// SDL cannot be left to notice: waiting to show a frame on a connection that has failed, it spins
// for ever at the whole of a core. So a thread of its own watches the connection for its hang-up
// and ends the program from there; and the program ending for another reason first (SDL's quit on
// the failed connection) still ends it so, when the connection is gone by then.
//
// Made once the window is open; gone before SDL's video quits, which closes the connection.
#pragma once

#include <SDL.h>

#include <thread>

namespace velmora {

class WaylandHangUp {
 public:
  // Watches nothing unless the window is one of SDL's Wayland driver.
  explicit WaylandHangUp(SDL_Window* window);
  ~WaylandHangUp();
  WaylandHangUp(const WaylandHangUp&) = delete;
  WaylandHangUp& operator=(const WaylandHangUp&) = delete;

 private:
  int connection_ = -1;  // the compositor's socket, SDL's
  int stop_[2] = {-1, -1};
  std::thread watcher_;
};

}  // namespace velmora
