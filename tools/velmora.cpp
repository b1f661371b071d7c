// velmora: the animation on the real screen, full screen unless VELMORA_WINDOWED=1 (see
// environment/screen_options.h), or in the terminal with VELMORA_TERMINAL=1 (see
// environment/terminal_options.h; not on Windows: tools/terminal_choice.h). The words after the
// program's name name the settings file; only a lone --help or --version, when no settings file has
// that name, prints the usage or the version instead.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "advice/settings_hint.h"
#include "animation/program.h"
#include "common/broken_pipes.h"
#include "desktop/window_icon.h"
#include "display/display.h"
#include "display/paced_keyboard.h"
#include "screens/sdl/sdl_screen.h"
#include "screens/sdl/window_pace.h"
#include "settings/settings_file.h"
#include "system/command_line.h"
#include "tools/command_tail.h"
#include "tools/terminal_choice.h"

namespace {

using namespace velmora;

constexpr const char* kUsage =
    "usage: velmora [SETTINGS-FILE]\n"
    "Runs the VELMORA animation, full screen. Tab pauses and resumes it, Space ends it,\n"
    "Alt+Enter switches between full screen and a window, PrintScreen saves velmora-NNNN.png.\n"
    "The words after velmora name a settings file of KEY=VALUE lines that end in CR LF;\n"
    "velmora-settings FILE shows how VELMORA reads it.\n"
    "Environment: VELMORA_WINDOWED=1 (a window), VELMORA_SCALE=N (its size, N x 320 x 240),\n"
    "VELMORA_FPS=N (frames a second, 0 as fast as it can), VELMORA_TERMINAL=1 (in this\n"
    "terminal). More in velmora(6).\n";

// The usage or the version, when the tail asks for one and names no settings file.
const char* answerFor(const std::string& tail) {
  if (tail != "--help" && tail != "--version") return nullptr;
  if (SettingsFile::open(tail)) return nullptr;
  return tail == "--help" ? kUsage : "velmora " VELMORA_VERSION "\n";
}

// A screen that remembers whether it had no 256-colour mode to give, and asks the terminal that
// standard output may be where its cursor stands, for the message that says so.
class DeviceNotingRefusal : public VideoDevice {
 public:
  explicit DeviceNotingRefusal(VideoDevice& device) : device_(device) {}
  bool enterMode() override {
    refused_ = !device_.enterMode();
    return !refused_;
  }
  void leaveMode() override { device_.leaveMode(); }
  std::optional<TextCursor> textCursor() override { return standardOutputCursor(); }
  bool refused() const { return refused_; }

 private:
  VideoDevice& device_;
  bool refused_ = false;
};

int runOnScreen(const ScreenOptions& options, const std::string& commandTail) {
  Screen screen;
  SdlScreen sdl(screen, options);
  sdl.useIcon(kWindowIcon, kWindowIconSize);
  DeviceNotingRefusal device(sdl);
  WindowPace pace(screen, sdl);
  PacedKeyboard keyboard(screen, pace);
  Display display(screen, device, std::cout);
  Platform platform{display, keyboard, commandTail, interactive()};
  const int exitCode = Program(platform).run();
  if (device.refused() && isatty(STDERR_FILENO) == 1) {
    std::cout.flush();
    std::cerr << "velmora: no screen here" << kNoScreenAdvice << "\n";
  }
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  ignoreBrokenPipes();
  const std::string tail = joinCommandTail(commandArguments(argc, argv));
  if (const char* answer = answerFor(tail)) {
    std::cout << answer;
    return 0;
  }
  if (isatty(STDERR_FILENO) == 1) std::cerr << settingsFileHint(tail);
  const ScreenOptions screenOptions = screenOptionsFrom(std::getenv, std::cerr);
  if (const auto exitCode = runInTerminalIfAsked(screenOptions, tail)) return *exitCode;
  return runOnScreen(screenOptions, tail);
}
