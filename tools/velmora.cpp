// velmora: the animation on the real screen, full screen unless VELMORA_WINDOWED=1 (see
// environment/screen_options.h). The words after the program's name name the settings file; only
// a lone --help or --version, when no settings file has that name, prints the usage or the
// version instead.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "animation/program.h"
#include "common/broken_pipes.h"
#include "desktop/window_icon.h"
#include "display/display.h"
#include "display/sdl/sdl_keyboard.h"
#include "display/sdl/sdl_screen.h"
#include "settings/settings_file.h"
#include "tools/command_tail.h"
#include "tools/settings_hint.h"

namespace {

constexpr const char* kUsage =
    "usage: velmora [SETTINGS-FILE]\n"
    "Runs the VELMORA animation, full screen. Tab pauses and resumes it, Space ends it,\n"
    "Alt+Enter switches between full screen and a window, PrintScreen saves velmora-NNNN.png.\n"
    "The words after velmora name a settings file of KEY=VALUE lines that end in CR LF;\n"
    "velmora-settings FILE shows how VELMORA reads it.\n"
    "Environment: VELMORA_WINDOWED=1 (a window), VELMORA_SCALE=N (its size, N x 320 x 240),\n"
    "VELMORA_FPS=N (frames a second, 0 as fast as it can). More in velmora(6).\n";

// The usage or the version, when the tail asks for one and names no settings file.
const char* answerFor(const std::string& tail) {
  if (tail != "--help" && tail != "--version") return nullptr;
  if (velmora::SettingsFile::open(tail)) return nullptr;
  return tail == "--help" ? kUsage : "velmora " VELMORA_VERSION "\n";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velmora;
  ignoreBrokenPipes();
  const std::string tail = joinCommandTail({argv + 1, argv + argc});
  if (const char* answer = answerFor(tail)) {
    std::cout << answer;
    return 0;
  }
  if (isatty(STDERR_FILENO) == 1) std::cerr << settingsFileHint(tail);
  const ScreenOptions options = screenOptionsFrom(std::getenv, std::cerr);
  Screen screen;
  SdlScreen device(screen, options);
  device.useIcon(kWindowIcon, kWindowIconSize);
  SdlKeyboard keyboard(screen, device, options.framesPerSecond);
  Display display(screen, device, std::cout);
  Platform platform{display, keyboard, tail,
                    isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1};
  return Program(platform).run();
}
