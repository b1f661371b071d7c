#include <io.h>
#include <windows.h>

#include <thread>

#include "system/terminal_key_wait.h"

namespace velmora {
namespace {

using Clock = std::chrono::steady_clock;

// How often the wait looks at `stop` and the console: Ctrl+C comes in a thread of its own and
// wakes nothing.
constexpr DWORD kLookMilliseconds = 50;

bool keyPressed(HANDLE console) {
  INPUT_RECORD record;
  DWORD count = 0;
  while (PeekConsoleInputW(console, &record, 1, &count) && count == 1) {
    ReadConsoleInputW(console, &record, 1, &count);
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return true;
  }
  return false;
}

}  // namespace

// A descriptor that is no console (a file, a pipe, NUL) has no key to wait for.
void awaitTerminalKey(int fd, std::chrono::milliseconds pause, bool (*stop)()) {
  const auto console = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode = 0;
  if (console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &mode)) return;
  const Clock::time_point pauseEnd = Clock::now() + pause;
  while (!stop() && Clock::now() < pauseEnd) std::this_thread::sleep_for(pauseEnd - Clock::now());
  FlushConsoleInputBuffer(console);
  // The console is asked every time: one whose input is a terminal (Wine's) may only look at it
  // when asked, and signal nothing before.
  while (!stop() && !keyPressed(console)) WaitForSingleObject(console, kLookMilliseconds);
}

}  // namespace velmora
