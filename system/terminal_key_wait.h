// "Hit any key" before the screen is open: a failure in the settings file comes before the window
// or the terminal's picture, so the key comes from the terminal the program was started in, as
// it is.
//
//   awaitTerminalKey(STDIN_FILENO, std::chrono::milliseconds(300), quitSignalled);
//
// The terminal is put in non-canonical mode without echo, so that one key counts without Enter and
// shows nothing; after a short pause every keystroke typed so far is discarded, and then the wait
// for one key sleeps in the kernel, woken only by the key or a signal. The terminal's own modes
// come back at the end, and with them whatever else of the key (the rest of an escape sequence)
// is discarded. A descriptor that is not a terminal is waited on for nothing.
#pragma once

#include <chrono>

namespace velmora {

// Returns when a key was typed, the terminal went away, or `stop` answers true, which it is asked
// after every signal that the process handles.
void awaitTerminalKey(int fd, std::chrono::milliseconds pause, bool (*stop)());

}  // namespace velmora
