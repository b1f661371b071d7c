#include "screens/sdl/x_display_probe.h"

#include <X11/Xlib.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace velmora {
namespace {

// The attempt's outcome, shared with the thread that makes it, which may outlive the asking.
struct Attempt {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  bool answered = false;
};

}  // namespace

bool xDisplayAnswers(std::chrono::milliseconds patience) {
  const auto attempt = std::make_shared<Attempt>();
  std::thread([attempt] {
    ::Display* display = XOpenDisplay(nullptr);
    if (display != nullptr) XCloseDisplay(display);
    // Finished only once the connection is closed: Xlib is then left to the caller alone.
    const std::lock_guard lock(attempt->mutex);
    attempt->answered = display != nullptr;
    attempt->finished = true;
    attempt->done.notify_one();
  }).detach();
  std::unique_lock lock(attempt->mutex);
  return attempt->done.wait_for(lock, patience, [&] { return attempt->finished; }) &&
         attempt->answered;
}

}  // namespace velmora
