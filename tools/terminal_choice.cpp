/*
 * Answers questions about the terminal through standard input and output, and runs the whole
 * program there when the environment options want it. An empty result means that nothing was run,
 * so the caller can go on to another screen.
 */
#include "tools/terminal_choice.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "animation/program.h"
#include "display/display.h"
#include "display/paced_keyboard.h"
#include "screens/terminal/terminal_pace.h"
#include "screens/terminal/terminal_query.h"
#include "screens/terminal/terminal_screen.h"

namespace velmora {

const char* const kNoScreenAdvice = "; VELMORA_TERMINAL=1 shows it in this terminal";

bool interactive() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

std::optional<TextCursor> standardOutputCursor() { return terminalCursor(STDOUT_FILENO); }

std::optional<int> runInTerminalIfAsked(const ScreenOptions& screenOptions,
                                        const std::string& commandTail) {
  const TerminalOptions options = terminalOptionsFrom(std::getenv, std::cerr);
  if (!options.wanted) return std::nullopt;
  // Each object is built on earlier ones, and locals are destroyed in reverse, so the screen and
  // device outlast the pace, keyboard and display using them.
  Screen screen;
  TerminalScreen device(screen, options);
  TerminalPace pace(device, screenOptions.framesPerSecond);
  PacedKeyboard keyboard(screen, pace);
  Display display(screen, device, device.text());
  Platform platform{display, keyboard, commandTail, interactive()};
  return Program(platform).run();
}

}  // namespace velmora
