/*
 * Runs the terminal's input, picture output and frame timing through one poll loop, waitUntil,
 * which keepPace and takeEvents both enter. Bytes read pass through terminalKeys_, which holds an
 * unfinished escape sequence from one call to the next, into the caller's keystroke buffer. After
 * a drawn frame, typing does not shorten the wait; when paused, the first input ends it.
 */
#include "screens/terminal/terminal_pace.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

#include "system/quit_signals.h"
#include "system/terminal_key_wait.h"

namespace velmora {

using std::chrono::milliseconds;

TerminalPace::TerminalPace(TerminalScreen& device, int framesPerSecond)
    : device_(device), pacer_(framesPerSecond) {
  catchQuitSignals();
}

void TerminalPace::keepPace(bool drew, Clock::time_point deadline, KeystrokeBuffer& keys) {
  const Clock::time_point now = Clock::now();
  // Taken before waitUntil reads anything newer, so that keystrokes stay in the order they were
  // typed.
  if (const std::string typed = device_.takeTypedAhead(); !typed.empty()) {
    terminalKeys_.take(typed, now, keys);
  }
  if (drew) {
    waitUntil(pacer_.takeSlot(now), false, keys);
  } else {
    pacer_.restart();
    waitUntil(deadline, true, keys);
  }
}

bool TerminalPace::takeEvents(Clock::time_point deadline, bool untilKey, KeystrokeBuffer& keys) {
  return waitUntil(deadline, untilKey, keys);
}

bool TerminalPace::awaitKeyBeforeOpen() {
  // Before the mode (a failure in the settings file) the terminal is still as the shell left it.
  if (device_.ownsTerminal()) return false;
  awaitTerminalKey(STDIN_FILENO, kReportPictureTime, quitSignalled);
  return true;
}

void TerminalPace::endReportPause() {
  device_.leavePicture();
  tcflush(STDIN_FILENO, TCIFLUSH);
  // The flush drops only bytes not yet read; the start of a sequence already read would otherwise
  // join the next key.
  terminalKeys_.clear();
}

bool TerminalPace::waitUntil(Clock::time_point deadline, bool untilKey, KeystrokeBuffer& keys) {
  bool typed = !keys.empty();
  for (;;) {
    Clock::time_point now = Clock::now();
    // A key already waiting still gets one pass with a zero timeout, so input and pending output
    // are served before the return.
    if (untilKey && typed) deadline = now;
    Clock::time_point until = deadline;
    if (const auto escape = terminalKeys_.deadline()) {
      until = std::min(until, std::max(*escape, now));
    }
    // Rounded up: with 0.4 ms left, a timeout of 0 would make the loop spin until the deadline.
    const auto wait = std::chrono::ceil<milliseconds>(until - now);
    std::array<pollfd, 2> ready{
        {{STDIN_FILENO, POLLIN, 0},
         {device_.output(), static_cast<short>(device_.writing() ? POLLOUT : 0), 0}}};
    const int count = ::poll(ready.data(), device_.output() < 0 ? 1 : 2,
                             static_cast<int>(std::max<milliseconds::rep>(wait.count(), 0)));
    now = Clock::now();
    if (count > 0 && (ready[1].revents & (POLLHUP | POLLERR)) != 0) device_.noteClosed();
    if (count > 0 && (ready[1].revents & POLLOUT) != 0) device_.writeMore();
    if (count > 0 && ready[0].revents != 0 && readInput(now, keys)) typed = true;
    // After the read, so that bytes which have just arrived can complete a sequence before its Esc
    // counts as a key.
    terminalKeys_.expire(now, keys);
    typed = typed || !keys.empty();
    if ((untilKey && typed) || now >= deadline || quitRequested()) return typed;
  }
}

bool TerminalPace::readInput(Clock::time_point now, KeystrokeBuffer& keys) {
  std::array<char, 256> bytes;
  const ssize_t count = ::read(STDIN_FILENO, bytes.data(), bytes.size());
  if (count > 0) {
    terminalKeys_.take(std::string_view(bytes.data(), static_cast<std::size_t>(count)), now, keys);
    return true;
  }
  // A read of 0 bytes is the end of input; an interrupted read is simply tried again on a later
  // pass.
  if (count == 0 || errno != EINTR) device_.noteClosed();
  return false;
}

bool TerminalPace::quitRequested() const { return device_.closed() || quitSignalled(); }

}  // namespace velmora
