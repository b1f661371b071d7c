#include <windows.h>

#include <atomic>
#include <cstdlib>

#include "system/quit_signals.h"

namespace velmora {
namespace {

// How long the program has to end on its own after Ctrl+C, Ctrl+Break or the console's closing.
constexpr DWORD kGraceMilliseconds = 1000;

std::atomic<bool> signalled{false};

// Windows runs this in a thread of its own, and ends the process when it returns: it gives the
// program its grace first, then ends it with exit code 0 if it is still there.
BOOL WINAPI noteQuit(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  signalled.store(true);
  Sleep(kGraceMilliseconds);
  std::_Exit(0);
}

}  // namespace

void catchQuitSignals() { SetConsoleCtrlHandler(noteQuit, TRUE); }

bool quitSignalled() { return signalled.load(); }

}  // namespace velmora
