// SIGINT, SIGTERM and SIGHUP ask the program to end as Space does -- leaving the display mode and
// giving the desktop or the terminal back -- instead of killing it with the window still up or
// the terminal in raw mode. A signal that was ignored when the program started stays ignored.
//
// The program looks at the request where it waits for input. Where it waits on something else --
// a display that does not answer, a settings file that is still being read -- it ends anyway, a
// moment later, with exit code 0: a quit signal always ends the program. A terminal that the
// program holds then gets its modes back first, and the bytes that give its screen back as far as
// it takes them without waiting.
//
// On Windows (quit_signals_windows.cpp) the console's Ctrl+C, Ctrl+Break and closing are the quit
// signals, and there is no terminal to give back.
#pragma once

#include <cstddef>
#include <string_view>

struct termios;

namespace velmora {

// Installs the handlers; each signal then only sets a flag, and starts the moment after which the
// program ends whatever it is doing.
void catchQuitSignals();

// True once one of the signals has arrived.
bool quitSignalled();

// What an end that does not wait for the program gives back: the modes of the terminal `input`
// as they were, and `bytes` (at most kMostGivenBack of them) written to `output` if it is not
// -1. Holds until the next call or `nothingToGiveBack`.
inline constexpr std::size_t kMostGivenBack = 64;
void giveBackOnForcedEnd(int input, const termios& modes, int output, std::string_view bytes);
void nothingToGiveBack();

}  // namespace velmora
