// What velmora knows of the terminal it was started in: whether it is one a person types in,
// where its cursor stands, and the animation shown in it when VELMORA_TERMINAL=1 asks for that
// (environment/terminal_options.h). On Windows (terminal_choice_windows.cpp) the terminal is the
// console, and the animation is shown in the window only.
//
//   if (const auto exitCode = runInTerminalIfAsked(screenOptions, tail)) return *exitCode;
#pragma once

#include <optional>
#include <string>

#include "display/video_device.h"
#include "environment/screen_options.h"

namespace velmora {

// Standard input and output are both a terminal (the console): a report waits for a key there.
bool interactive();

// Where the terminal of standard output has its cursor; nothing when it cannot be told.
std::optional<TextCursor> standardOutputCursor();

// Runs the program in the terminal when the environment asks for it, giving its exit code;
// nothing when it does not (or cannot: then it says so on the error output).
std::optional<int> runInTerminalIfAsked(const ScreenOptions& screenOptions,
                                        const std::string& commandTail);

// What "no screen here" goes on to advise, if anything.
extern const char* const kNoScreenAdvice;

}  // namespace velmora
