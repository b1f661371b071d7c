// The real keyboard, and the place where the program meets the clock: each poll takes the
// window's events, keeps the pace and shows the picture when it is due.
//
//   SdlKeyboard keyboard(screen, device);
//   keyboard.poll();   // "" or one keystroke of display/keystrokes.h
//
// A poll after a frame was drawn waits for the next frame slot, at the device's pace; a poll after
// nothing was drawn (the program is paused) waits for input instead, up to a short timeout, and so
// costs next to nothing. Keystrokes wait in a PC's buffer of 15 (see key_mapping.h for the texts).
// Alt+Enter switches between full screen and window; PrintScreen also saves the screen
// (screenshots.h). Before the window is open, "Hit any key" takes its key from the terminal
// (system/terminal_key_wait.h). Once the window was closed (or, in screensaver mode, destroyed by
// its host) or a quit signal arrived, every poll gives " ", which ends the program as Space does,
// and `awaitAnyKey` returns at once.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

#include "display/keyboard.h"
#include "display/keystroke_buffer.h"
#include "display/pacing.h"
#include "display/screen.h"
#include "screens/sdl/sdl_screen.h"

namespace velmora {

class SdlKeyboard : public Keyboard {
 public:
  // Also catches the quit signals (quit_signals.h).
  SdlKeyboard(const Screen& screen, SdlScreen& device);

  std::string poll() override;
  void awaitAnyKey() override;

 private:
  void waitForInput(Clock::time_point deadline);
  void takeEvents(Clock::time_point now);
  void keyDown(const SDL_KeyboardEvent& event);
  bool quitRequested() const;

  const Screen& screen_;
  SdlScreen& device_;
  std::optional<FramePacer> pacer_;  // made at the first poll, once the device knows its pace
  KeystrokeBuffer buffer_;
  std::uint64_t polledRevision_ = 0;  // the screen's revision at the previous poll
  Clock::time_point nextEvents_{};    // unpaced, events are taken at most once a millisecond
  bool closed_ = false;               // the window's close button was pressed
};

}  // namespace velmora
