#include "advice/failure_forecast.h"

#include <sstream>

#include "animation/program.h"
#include "display/display.h"
#include "display/screen.h"
#include "screens/offscreen/offscreen_device.h"
#include "screens/offscreen/scripted_keyboard.h"

namespace velmora {

std::optional<LaterFailure> laterFailure(std::string_view commandTail, bool startsPaused,
                                         std::uint64_t polls) {
  Screen screen;
  OffscreenDevice device;
  std::ostringstream text;
  Display display(screen, device, text);
  ScriptedKeyboard keyboard;
  if (startsPaused) keyboard.add("\t", 1);
  keyboard.add(" ", polls);
  // Nobody at the keyboard: the report waits for no key.
  Platform platform{display, keyboard, std::string(commandTail), false};
  Program(platform).run();
  // Off-screen the mode is always there, so the program writes nothing but a report.
  if (text.str().empty()) return std::nullopt;
  return LaterFailure{keyboard.polls() + 1, text.str()};
}

}  // namespace velmora
