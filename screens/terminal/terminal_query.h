// What a terminal is asked, and what it answers within kAnswerWait.
//
// Which pictures it takes: a kitty graphics query, then the primary device attributes, which every
// terminal answers. A "kitty OK" before the attributes means kitty graphics; attribute 4 among
// them means sixel graphics; else character cells. A terminal that does not answer is taken at its
// TERM (xterm-kitty: kitty). Inside tmux or screen (TMUX or STY set, or a TERM of theirs) only the
// attributes are asked: they take a kitty query for the title of the window. Keys typed while the
// answer is awaited, before it or in the same read, are kept for the keyboard.
//
// Where its cursor is: the device status report, ESC [ 6 n, answered with ESC [ row ; column R.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "display/video_device.h"
#include "environment/terminal_options.h"

namespace velmora {

inline constexpr std::chrono::milliseconds kAnswerWait{200};

// Asks through `output` and reads the answer from `input` (a terminal in raw mode); what else
// was read is appended to `typed`.
TerminalMode askTerminal(int input, int output, char** environment, std::string& typed);

// The mode that the bytes a terminal answered say, once they hold the device attributes.
std::optional<TerminalMode> modeFromAnswer(std::string_view answer);
// The bytes read while the answer was awaited, without the answer: keys.
std::string keysBesideAnswer(std::string_view read);

// The value of `name` in `environment` (NAME=VALUE texts, ending in a null); "" if it has none.
std::string_view environmentValue(char** environment, std::string_view name);

// The cursor of the terminal on `fd`, asked through the terminal itself (its input put out of
// canonical mode and echo meanwhile); nothing, and nothing asked, where `fd` is no terminal or the
// process is in the background of it, and nothing where it does not answer.
std::optional<TextCursor> terminalCursor(int fd);

}  // namespace velmora
