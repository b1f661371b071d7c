// velmora: the animation on the real screen, full screen unless VELMORA_WINDOWED=1 (see
// environment/screen_options.h), or in the terminal with VELMORA_TERMINAL=1 (see
// environment/terminal_options.h). The words after the program's name name the settings file.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "animation/program.h"
#include "display/display.h"
#include "display/sdl/sdl_keyboard.h"
#include "display/sdl/sdl_screen.h"
#include "display/terminal/terminal_keyboard.h"
#include "display/terminal/terminal_screen.h"
#include "tools/command_tail.h"

namespace {

using namespace velmora;

// A screen that remembers whether it had no 256-colour mode to give.
class RefusalNoted : public VideoDevice {
 public:
  explicit RefusalNoted(VideoDevice& device) : device_(device) {}
  bool enterMode() override {
    refused_ = !device_.enterMode();
    return !refused_;
  }
  void leaveMode() override { device_.leaveMode(); }
  bool refused() const { return refused_; }

 private:
  VideoDevice& device_;
  bool refused_ = false;
};

bool interactive() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

int runInTerminal(const ScreenOptions& screenOptions, const TerminalOptions& options,
                  std::string commandTail) {
  Screen screen;
  TerminalScreen device(screen, options);
  TerminalKeyboard keyboard(screen, device, screenOptions.framesPerSecond);
  Display display(screen, device, device.text());
  Platform platform{display, keyboard, std::move(commandTail), interactive()};
  return Program(platform).run();
}

int runOnScreen(const ScreenOptions& options, std::string commandTail) {
  Screen screen;
  SdlScreen sdl(screen, options);
  RefusalNoted device(sdl);
  SdlKeyboard keyboard(screen, sdl, options.framesPerSecond);
  Display display(screen, device, std::cout);
  Platform platform{display, keyboard, std::move(commandTail), interactive()};
  const int exitCode = Program(platform).run();
  if (device.refused() && isatty(STDERR_FILENO) == 1) {
    std::cout.flush();
    std::cerr << "velmora: no screen here; VELMORA_TERMINAL=1 shows it in this terminal\n";
  }
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  const ScreenOptions screenOptions = screenOptionsFrom(std::getenv, std::cerr);
  const TerminalOptions terminalOptions = terminalOptionsFrom(std::getenv, std::cerr);
  std::string commandTail = joinCommandTail({argv + 1, argv + argc});
  if (terminalOptions.wanted) {
    return runInTerminal(screenOptions, terminalOptions, std::move(commandTail));
  }
  return runOnScreen(screenOptions, std::move(commandTail));
}
