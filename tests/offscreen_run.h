// The program on an off-screen display with a scripted keyboard, for tests.
#pragma once

#include <string>

#include "animation/program.h"
#include "screens/offscreen/offscreen_display.h"
#include "screens/offscreen/scripted_keyboard.h"

namespace velmora {

struct OffscreenRun : OffscreenDisplay {
  // Runs until Space arrives at poll `frames`, after the keystrokes already added to `keyboard`.
  int run(std::uint64_t frames, std::string commandTail = "", bool interactive = false) {
    keyboard.add(" ", frames);
    Platform platform{display, keyboard, std::move(commandTail), interactive};
    Program program(platform);
    const int exitCode = program.run();
    settings = program.settings();
    return exitCode;
  }

  ScriptedKeyboard keyboard;
  Settings settings;  // the record as the run left it
};

}  // namespace velmora
