// The program: its start-up, its main loop and its end, over whatever display and keyboard the
// platform hands it. This is the entry point that `velmora` and `velmora-render` run.
//
//   Platform platform{display, keyboard, commandTail, interactive};
//   Program program(platform);
//   return program.run();   // always 0
//
// Start-up: defaults, the settings file named by the command tail, the colour limit, the
// 256-colour mode (without it: "You need 256 color VGA for this program." and the end), the colour
// table unless DEFAULTCOLORS, the background lines. Then, for ever: one frame step, one palette
// rotation when ROTATECOLORS is set, one keystroke. Tab pauses and resumes; Space ends the program.
// Any failure ends it with the failure report.
#pragma once

#include <string>

#include "animation/colour_table.h"
#include "common/failure.h"
#include "display/display.h"
#include "display/keyboard.h"
#include "settings/settings.h"

namespace velmora {

// Everything outside the program that it runs on.
struct Platform {
  Display& display;
  Keyboard& keyboard;
  std::string commandTail;  // the words after the program's name, joined with single blanks
  bool interactive;  // standard input and output are both terminals: a report waits for a key
};

class Program {
 public:
  explicit Program(Platform& platform) : platform_(platform) {}

  // Runs until Space or a failure; gives the exit code, which is always 0.
  int run();

  const Settings& settings() const { return settings_; }
  const PalTable& colourTable() const { return PALTABLE_; }

 private:
  void startUp();
  bool enterDisplayMode();
  void mainLoop();
  bool pollKeyboard();
  void report(const Failure& failure);

  Platform& platform_;
  Settings settings_;
  PalTable PALTABLE_{};
};

}  // namespace velmora
