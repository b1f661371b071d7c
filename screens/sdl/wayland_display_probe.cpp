/*
 * Tests a Wayland compositor with one round trip on a private connection: it sends a sync request
 * and handles events until the callback sets a flag, the deadline passes or the connection fails.
 * The connection is closed again whatever the outcome.
 */
#include "screens/sdl/wayland_display_probe.h"

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>

namespace velmora {
namespace {

void noteDone(void* done, wl_callback*, uint32_t) { *static_cast<bool*>(done) = true; }

constexpr wl_callback_listener kDoneListener{noteDone};

// Reads and handles what the compositor sends until `done` or the deadline; false on a failure.
bool awaitDone(wl_display* display, const bool& done, std::chrono::steady_clock::time_point end) {
  while (!done) {
    // A non-zero result means events are already queued; they must be dispatched before reading,
    // and may set `done` themselves.
    if (wl_display_prepare_read(display) != 0) {
      if (wl_display_dispatch_pending(display) < 0) return false;
      continue;
    }
    // Rounded up, so 0.4 ms left still polls for 1 ms instead of counting as expired.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd connection{wl_display_get_fd(display), POLLIN, 0};
    const int ready = left.count() > 0 ? poll(&connection, 1, static_cast<int>(left.count())) : 0;
    if (ready <= 0) {
      // A prepared read must end in either a read or a cancel, so this precedes both the retry and
      // the return.
      wl_display_cancel_read(display);
      if (ready < 0 && errno == EINTR) continue;
      return false;
    }
    if (wl_display_read_events(display) != 0 || wl_display_dispatch_pending(display) < 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool waylandDisplayAnswers(std::chrono::milliseconds patience) {
  const auto end = std::chrono::steady_clock::now() + patience;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return false;
  bool done = false;
  wl_callback* callback = wl_display_sync(display);
  bool answered = false;
  if (callback != nullptr) {
    wl_callback_add_listener(callback, &kDoneListener, &done);
    // The sync request sits in the client's buffer until flushed; without this the compositor
    // would have nothing to answer.
    answered = wl_display_flush(display) >= 0 && awaitDone(display, done, end);
    wl_callback_destroy(callback);
  }
  wl_display_disconnect(display);
  return answered;
}

}  // namespace velmora
