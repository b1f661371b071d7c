// SIGINT, SIGTERM and SIGHUP ask the program to end as Space does -- leaving the display mode and
// giving the desktop or the terminal back -- instead of killing it with the window still up or
// the terminal in raw mode.
#pragma once

namespace velmora {

// Installs the handlers; each signal then only sets a flag.
void catchQuitSignals();

// True once one of the signals has arrived.
bool quitSignalled();

}  // namespace velmora
