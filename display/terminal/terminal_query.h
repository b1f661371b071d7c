// Which pictures a terminal takes, asked of the terminal itself: a kitty graphics query, then the
// primary device attributes, which every terminal answers. A "kitty OK" before the attributes
// means kitty graphics; attribute 4 among them means sixel graphics; else character cells. A
// terminal that does not answer within kAnswerWait is taken at its TERM (xterm-kitty: kitty).
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "environment/terminal_options.h"

namespace velmora {

inline constexpr std::chrono::milliseconds kAnswerWait{200};

// Asks through `output` and reads the answer from `input` (a terminal in raw mode).
TerminalMode askTerminal(int input, int output, char** environment);

// The mode that the bytes a terminal answered say, once they hold the device attributes.
std::optional<TerminalMode> modeFromAnswer(std::string_view answer);

}  // namespace velmora
