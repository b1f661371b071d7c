// The keyboard of the terminal, and the place where the program meets the clock when it runs in a
// terminal: each poll reads what was typed, keeps the pace and shows the picture when it is due.
//
//   TerminalKeyboard keyboard(screen, device, options.framesPerSecond);
//   keyboard.poll();   // "" or one keystroke (terminal_keys.h)
//
// A poll after a frame was drawn waits for the next frame slot; a poll after nothing was drawn
// (the program is paused) waits for input instead, up to a short timeout, and so costs next to
// nothing. Keystrokes wait in the PC's buffer of 15. Once the terminal is gone or a quit signal
// (SIGINT, SIGTERM, SIGHUP) arrived, every poll gives " ", which ends the program as Space does,
// and `awaitAnyKey` returns at once.
#pragma once

#include <cstdint>
#include <string>

#include "display/keyboard.h"
#include "display/keystroke_buffer.h"
#include "display/pacing.h"
#include "display/screen.h"
#include "screens/terminal/terminal_keys.h"
#include "screens/terminal/terminal_screen.h"

namespace velmora {

class TerminalKeyboard : public Keyboard {
 public:
  // Also catches the quit signals.
  TerminalKeyboard(const Screen& screen, TerminalScreen& device, int framesPerSecond);

  std::string poll() override;
  // Shows the picture with the report a moment, gives the screen back to the shell with the
  // report and the question on it, then takes one key from the terminal.
  void awaitAnyKey() override;

 private:
  // Reads what is typed and writes what the terminal takes of a picture until `deadline`, or
  // until a keystroke arrives when `untilKey`.
  void waitUntil(Clock::time_point deadline, bool untilKey);
  void readInput(Clock::time_point now);
  bool quitRequested() const;

  const Screen& screen_;
  TerminalScreen& device_;
  FramePacer pacer_;
  TerminalKeys keys_;
  KeystrokeBuffer buffer_;
  std::uint64_t polledRevision_ = 0;  // the screen's revision at the previous poll
};

}  // namespace velmora
