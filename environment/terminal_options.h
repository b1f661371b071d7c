// Whether and how the animation is shown in the terminal, from the environment:
//
//   VELMORA_TERMINAL=1                          in the terminal the program runs in (0: not)
//   VELMORA_TERMINAL_MODE=symbols|sixel|kitty   how, for a terminal that answers wrongly when
//                                               asked; otherwise the terminal is asked
//
// The pace is the real screen's (VELMORA_FPS, screen_options.h). A value that is not
// one of these is reported on the error output and the default kept.
#pragma once

#include <optional>
#include <ostream>

#include "environment/screen_options.h"

namespace velmora {

// How pictures reach the terminal: character cells, or pixels through one of two protocols.
enum class TerminalMode { kSymbols, kSixel, kKitty };

struct TerminalOptions {
  bool wanted = false;
  std::optional<TerminalMode> mode;  // nothing: ask the terminal
};

TerminalOptions terminalOptionsFrom(const Environment& environment, std::ostream& warnings);

}  // namespace velmora
