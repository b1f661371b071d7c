// SIGINT, SIGTERM and SIGHUP ask the program to end as Space does -- leaving the display mode and
// giving the desktop or the terminal back -- instead of killing it with the window still up or
// the terminal in raw mode. A signal that was ignored when the program started stays ignored.
//
// The program looks at the request where it waits for input. Where it waits on something else --
// a display that does not answer, a settings file that is still being read -- it ends anyway, a
// moment later, with exit code 0: a quit signal always ends the program.
#pragma once

namespace velmora {

// Installs the handlers; each signal then only sets a flag, and starts the moment after which the
// program ends whatever it is doing.
void catchQuitSignals();

// True once one of the signals has arrived.
bool quitSignalled();

}  // namespace velmora
