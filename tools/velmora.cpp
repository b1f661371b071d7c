// velmora: the animation on the real screen, full screen unless VELMORA_WINDOWED=1 (see
// environment/screen_options.h). The words after the program's name name the settings file.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "animation/program.h"
#include "common/broken_pipes.h"
#include "display/display.h"
#include "display/sdl/sdl_keyboard.h"
#include "display/sdl/sdl_screen.h"
#include "tools/command_tail.h"

int main(int argc, char** argv) {
  using namespace velmora;
  ignoreBrokenPipes();
  const ScreenOptions options = screenOptionsFrom(std::getenv, std::cerr);
  Screen screen;
  SdlScreen device(screen, options);
  SdlKeyboard keyboard(screen, device, options.framesPerSecond);
  Display display(screen, device, std::cout);
  Platform platform{display, keyboard, joinCommandTail({argv + 1, argv + argc}),
                    isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1};
  return Program(platform).run();
}
