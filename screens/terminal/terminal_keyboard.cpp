#include "screens/terminal/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "system/quit_signals.h"
#include "system/terminal_key_wait.h"

namespace velmora {
namespace {

using std::chrono::milliseconds;

// How long a paused poll waits for input at most: short enough that a quit signal, which does not
// always wake the wait, still ends the program at once for a person.
constexpr milliseconds kIdleWait(50);
// How long the picture with the report stays before the screen goes back to the shell; keys
// typed meanwhile are discarded.
constexpr milliseconds kReportPause(700);

}  // namespace

TerminalKeyboard::TerminalKeyboard(const Screen& screen, TerminalScreen& device,
                                   int framesPerSecond)
    : screen_(screen), device_(device), pacer_(framesPerSecond) {
  catchQuitSignals();
}

std::string TerminalKeyboard::poll() {
  const bool drew = screen_.revision != polledRevision_;
  polledRevision_ = screen_.revision;
  const Clock::time_point now = Clock::now();
  if (const std::string typed = device_.takeTypedAhead(); !typed.empty()) {
    keys_.take(typed, now, buffer_);
  }
  if (drew) {
    waitUntil(pacer_.takeSlot(now), false);
  } else {
    pacer_.restart();
    // Keystrokes already waiting are answered at once.
    waitUntil(buffer_.empty() && !quitRequested() ? now + kIdleWait : now, true);
  }
  device_.refresh();
  if (quitRequested()) return " ";
  return buffer_.take().value_or(std::string());
}

void TerminalKeyboard::awaitAnyKey() {
  // Before the mode (a failure in the settings file) the terminal is still as the shell left it.
  if (!device_.ownsTerminal()) {
    awaitTerminalKey(STDIN_FILENO, kReportPause, quitSignalled);
    return;
  }
  const Clock::time_point pauseEnd = Clock::now() + kReportPause;
  while (!quitRequested() && Clock::now() < pauseEnd) {
    device_.refresh();
    waitUntil(std::min(pauseEnd, Clock::now() + kIdleWait), false);
  }
  device_.leavePicture();
  tcflush(STDIN_FILENO, TCIFLUSH);
  keys_.clear();
  buffer_.clear();
  // Any bytes will do, even a sequence that the keystroke texts do not know.
  while (!quitRequested()) {
    device_.refresh();  // only a stop (SIGTSTP) to answer now
    pollfd typed{STDIN_FILENO, POLLIN, 0};
    if (::poll(&typed, 1, static_cast<int>(kIdleWait.count())) <= 0) continue;
    readInput(Clock::now());
    return;
  }
}

void TerminalKeyboard::waitUntil(Clock::time_point deadline, bool untilKey) {
  for (;;) {
    Clock::time_point now = Clock::now();
    Clock::time_point until = deadline;
    if (const auto escape = keys_.deadline()) until = std::min(until, std::max(*escape, now));
    const auto wait = std::chrono::ceil<milliseconds>(until - now);
    std::array<pollfd, 2> ready{
        {{STDIN_FILENO, POLLIN, 0},
         {device_.output(), static_cast<short>(device_.writing() ? POLLOUT : 0), 0}}};
    const int count = ::poll(ready.data(), device_.output() < 0 ? 1 : 2,
                             static_cast<int>(std::max<milliseconds::rep>(wait.count(), 0)));
    now = Clock::now();
    if (count > 0 && (ready[1].revents & (POLLHUP | POLLERR)) != 0) device_.noteClosed();
    if (count > 0 && (ready[1].revents & POLLOUT) != 0) device_.writeMore();
    if (count > 0 && ready[0].revents != 0) {
      readInput(now);
      if (untilKey && !buffer_.empty()) deadline = now;
    }
    keys_.expire(now, buffer_);
    if (now >= deadline || quitRequested()) return;
  }
}

void TerminalKeyboard::readInput(Clock::time_point now) {
  std::array<char, 256> bytes;
  const ssize_t count = ::read(STDIN_FILENO, bytes.data(), bytes.size());
  if (count > 0) {
    keys_.take(std::string_view(bytes.data(), static_cast<std::size_t>(count)), now, buffer_);
  } else if (count == 0 || errno != EINTR) {
    device_.noteClosed();
  }
}

bool TerminalKeyboard::quitRequested() const { return device_.closed() || quitSignalled(); }

}  // namespace velmora
