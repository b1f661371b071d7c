/*
 * Answers the terminal questions from the Windows console API. A request for the terminal screen
 * gets only a message, and the empty result sends the caller on to the window.
 */
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "environment/terminal_options.h"
#include "tools/terminal_choice.h"

namespace velmora {
namespace {

// A console, which NUL, a character device too, is not.
bool console(int fd) {
  DWORD mode = 0;
  // The call fails for a handle that is no console, and that alone is the answer; the mode is
  // discarded.
  return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &mode) != 0;
}

}  // namespace

const char* const kNoScreenAdvice = "";

bool interactive() { return console(_fileno(stdin)) && console(_fileno(stdout)); }

std::optional<TextCursor> standardOutputCursor() {
  CONSOLE_SCREEN_BUFFER_INFO information{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &information)) {
    return std::nullopt;
  }
  // Columns count from 0, and the width is that of the screen buffer, which can exceed the visible
  // window.
  return TextCursor{information.dwCursorPosition.X, information.dwSize.X};
}

std::optional<int> runInTerminalIfAsked(const ScreenOptions&, const std::string&) {
  if (terminalOptionsFrom(std::getenv, std::cerr).wanted) {
    std::cerr << "velmora: VELMORA_TERMINAL: no terminal screen on Windows; the window instead\n";
  }
  return std::nullopt;
}

}  // namespace velmora
