#include "screens/sdl/wayland_hang_up.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace velmora {
namespace {

std::atomic<bool> ending{false};

// Ends the program if the compositor has hung up, waiting for that up to `timeout` milliseconds
// (-1: for ever) or until `stop` can be read.
void endOnHangUp(int connection, int stop, int timeout) {
  pollfd watched[2] = {{connection, 0, 0}, {stop, POLLIN, 0}};
  while (poll(watched, stop < 0 ? 1 : 2, timeout) < 0) {
  }
  if ((watched[0].revents & (POLLHUP | POLLERR)) == 0 || ending.exchange(true)) return;
  constexpr const char* kLine = "velmora: the connection to the Wayland compositor was lost\n";
  if (::write(STDERR_FILENO, kLine, std::strlen(kLine)) < 0) {
    // Nowhere left to say it.
  }
  _exit(0);
}

}  // namespace

WaylandHangUp::WaylandHangUp(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND ||
      pipe(stop_) != 0) {
    return;
  }
  connection_ = wl_display_get_fd(info.info.wl.display);
  watcher_ = std::thread(
      [connection = connection_, stop = stop_[0]] { endOnHangUp(connection, stop, -1); });
}

WaylandHangUp::~WaylandHangUp() {
  if (connection_ < 0) return;
  endOnHangUp(connection_, -1, 0);
  while (::write(stop_[1], "", 1) < 0 && errno == EINTR) {
  }
  watcher_.join();
  close(stop_[0]);
  close(stop_[1]);
}

}  // namespace velmora
