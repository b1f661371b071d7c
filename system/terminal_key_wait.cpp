#include "system/terminal_key_wait.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>

#include "system/quit_signals.h"

namespace velmora {
namespace {

using Clock = std::chrono::steady_clock;

// Signals wait while the program looks at `stop`, and are let in only inside ppoll, which they
// then end: a signal can never come between the look and the sleep and go unnoticed.
class SignalsOnlyWhileAsleep {
 public:
  SignalsOnlyWhileAsleep() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &awake_);
  }
  ~SignalsOnlyWhileAsleep() { sigprocmask(SIG_SETMASK, &awake_, nullptr); }
  SignalsOnlyWhileAsleep(const SignalsOnlyWhileAsleep&) = delete;
  SignalsOnlyWhileAsleep& operator=(const SignalsOnlyWhileAsleep&) = delete;

  // Sleeps for at most `time`, or until a signal comes.
  void sleepFor(Clock::duration time) const {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(time - seconds);
    const timespec limit{seconds.count(), nanoseconds.count()};
    ppoll(nullptr, 0, &limit, &awake_);
  }

  // Sleeps until `fd` can be read (or has gone), or a signal comes; true in the first case.
  bool awaitInput(int fd) const {
    pollfd watched{fd, POLLIN, 0};
    return ppoll(&watched, 1, nullptr, &awake_) > 0;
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
  giveBackOnForcedEnd(fd, saved, -1, {});
  {
    const SignalsOnlyWhileAsleep signals;
    const Clock::time_point pauseEnd = Clock::now() + pause;
    while (!stop() && Clock::now() < pauseEnd) signals.sleepFor(pauseEnd - Clock::now());
    tcflush(fd, TCIFLUSH);
    while (!stop()) {
      if (!signals.awaitInput(fd)) continue;
      std::array<char, 64> key{};
      // A key, or the end of a terminal that went away. On a descriptor that does not block,
      // another reader of the terminal may have taken the key first: then the wait goes on.
      if (read(fd, key.data(), key.size()) < 0 && errno == EAGAIN) continue;
      break;
    }
  }
  tcsetattr(fd, TCSAFLUSH, &saved);
  nothingToGiveBack();
}

}  // namespace velmora
