/*
 * Runs the whole program once on a scripted keyboard and keeps the settings it ends with, so that
 * further frame steps can carry on from them on the same display.
 */
#include "started_program.h"

#include <stdexcept>

#include "animation/figure.h"
#include "animation/program.h"
#include "screens/offscreen/scripted_keyboard.h"

namespace velmora::bench {

StartedProgram::StartedProgram(std::uint64_t frames) {
  ScriptedKeyboard keyboard;
  keyboard.add(" ", frames);
  Platform platform{display, keyboard, "", false};
  Program program(platform);
  program.run();
  settings = program.settings();
  // Any text written during the run counts as a failure report.
  if (!text.str().empty()) throw std::runtime_error("the program failed: " + text.str());
}

void StartedProgram::advanceToRadiusCycle() {
  while (settings.RADIUS != settings.MINRAD) {
    frameStep(settings, display);
  }
}

}  // namespace velmora::bench
