/*
 * Runs the animation from settings to exit, with one handler turning a Failure from the settings,
 * the drawing or the keyboard into a report. The settings object is shared state: frame steps and
 * rotations advance it, and the keyboard poll keeps the pause flag there.
 */
#include "animation/program.h"

#include <string_view>

#include "animation/figure.h"
#include "common/failure.h"
#include "settings/settings_reader.h"

namespace velmora {
namespace {

constexpr std::string_view kNoVga = "You need 256 color VGA for this program.";
constexpr std::string_view kHitAnyKey = "Hit any key to return to system";
constexpr std::string_view kTab = "\t";
constexpr std::string_view kSpace = " ";

}  // namespace

int Program::run() {
  try {
    setDefaults(settings_);
    readSettings(settings_, platform_.commandTail);
    // Has to come before buildColourTable, which leaves out the shifted copy at 256 and otherwise
    // raises the limit to 576.
    if (settings_.ROTATECOLORS == FALSE) settings_.COLORLIMIT = 256;
    if (enterDisplayMode()) {
      if (settings_.DEFAULTCOLORS == 0) buildColourTable(settings_, PALTABLE_, platform_.display);
      drawBackground(settings_, platform_.display);
      mainLoop();
    }
  } catch (const Failure& failure) {
    report(failure);
  }
  platform_.display.leaveMode();
  return 0;
}

// Handles the Failure itself, so run() skips the drawing and prints no failure report.
bool Program::enterDisplayMode() {
  try {
    platform_.display.enterMode();
    return true;
  } catch (const Failure&) {
    platform_.display.printLine(kNoVga);
    return false;
  }
}

void Program::mainLoop() {
  for (;;) {
    frameStep(settings_, platform_.display);
    if (settings_.ROTATECOLORS != FALSE) rotationStep(settings_, PALTABLE_, platform_.display);
    if (!pollKeyboard()) return;
  }
}

// Takes one keystroke, and goes on taking them for as long as the animation is paused. False when
// the program is to end.
bool Program::pollKeyboard() {
  for (;;) {
    const std::string keystroke = platform_.keyboard.poll();
    if (keystroke == kTab) {
      settings_.PAUSED = settings_.PAUSED == FALSE ? TRUE : FALSE;
    } else if (keystroke == kSpace) {
      return false;
    }
    // While paused, the loop polls again instead of returning, so no frame or rotation happens;
    // Space still ends the program.
    if (settings_.PAUSED == FALSE) return true;
  }
}

void Program::report(const Failure& failure) {
  Display& display = platform_.display;
  display.print(failureReport(failure));
  if (!platform_.interactive) return;
  display.print("\r\n");
  display.print(kHitAnyKey);
  platform_.keyboard.awaitAnyKey();
  display.print("\r\n");
}

}  // namespace velmora
