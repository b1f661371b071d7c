#include "display/sdl/terminal_key.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <ctime>

namespace velmora {
namespace {

using Clock = std::chrono::steady_clock;

// Signals wait while the program looks at `stop`, and are let in only inside ppoll, which they
// then end: a signal can never come between the look and the sleep and go unnoticed.
class SignalsLetInWhileAsleep {
 public:
  SignalsLetInWhileAsleep() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &awake_);
  }
  ~SignalsLetInWhileAsleep() { sigprocmask(SIG_SETMASK, &awake_, nullptr); }
  SignalsLetInWhileAsleep(const SignalsLetInWhileAsleep&) = delete;
  SignalsLetInWhileAsleep& operator=(const SignalsLetInWhileAsleep&) = delete;

  // Sleeps until `fd` (if not negative) can be read or `timeout` (if given) has passed, or a signal
  // came. True when `fd` can be read or has gone.
  bool sleep(int fd, const Clock::duration* timeout) const {
    pollfd watched{fd, POLLIN, 0};
    timespec limit{};
    if (timeout != nullptr) {
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(*timeout);
      limit.tv_sec = seconds.count();
      limit.tv_nsec =
          std::chrono::duration_cast<std::chrono::nanoseconds>(*timeout - seconds).count();
    }
    const int ready = ppoll(fd >= 0 ? &watched : nullptr, fd >= 0 ? 1 : 0,
                            timeout != nullptr ? &limit : nullptr, &awake_);
    return ready > 0;
  }

 private:
  sigset_t awake_;
};

}  // namespace

void awaitTerminalKey(int fd, std::chrono::milliseconds pause, bool (*stop)()) {
  termios saved{};
  if (tcgetattr(fd, &saved) != 0) return;
  termios keys = saved;
  keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &keys);
  {
    const SignalsLetInWhileAsleep signals;
    const Clock::time_point pauseEnd = Clock::now() + pause;
    for (Clock::time_point now; !stop() && (now = Clock::now()) < pauseEnd;) {
      const Clock::duration left = pauseEnd - now;
      signals.sleep(-1, &left);
    }
    tcflush(fd, TCIFLUSH);
    while (!stop()) {
      if (!signals.sleep(fd, nullptr)) continue;
      std::array<char, 64> key{};
      (void)read(fd, key.data(), key.size());  // a key, or the end of a terminal that went away
      break;
    }
  }
  tcsetattr(fd, TCSAFLUSH, &saved);
}

}  // namespace velmora
