// The window's side of the paced keyboard (display/paced_keyboard.h): it takes the window's
// events, keeps the pace and presents the picture when it is due.
//
//   WindowPace pace(screen, device);
//   PacedKeyboard keyboard(screen, pace);
//
// After a frame was drawn it waits for the next frame slot, at the device's pace; paused, it waits
// for input. Keys become keystrokes as key_mapping.h says. Alt+Enter switches between full screen
// and window; PrintScreen also saves the screen (screenshots.h). Before the window is open, "Hit
// any key" takes its key from the terminal (system/terminal_key_wait.h). The program is to quit
// once the window was closed (or, in screensaver mode, destroyed by its host) or a quit signal
// arrived.
#pragma once

#include <SDL.h>

#include <optional>

#include "display/keystroke_buffer.h"
#include "display/paced_keyboard.h"
#include "display/pacing.h"
#include "display/screen.h"
#include "screens/sdl/sdl_screen.h"

namespace velmora {

class WindowPace : public PacedScreen {
 public:
  // Also catches the quit signals (quit_signals.h).
  WindowPace(const Screen& screen, SdlScreen& device);

  void keepPace(bool drew, Clock::time_point deadline, KeystrokeBuffer& keys) override;
  bool takeEvents(Clock::time_point deadline, bool untilKey, KeystrokeBuffer& keys) override;
  void showFrame() override { device_.refresh(Clock::now()); }
  bool quitRequested() const override;
  bool awaitKeyBeforeOpen() override;

 private:
  void waitForInput(Clock::time_point deadline);
  void takeWaitingEvents(Clock::time_point now, KeystrokeBuffer& keys);
  void keyDown(const SDL_KeyboardEvent& event, KeystrokeBuffer& keys);

  const Screen& screen_;
  SdlScreen& device_;
  std::optional<FramePacer> pacer_;  // made at the first poll, once the device knows its pace
  Clock::time_point nextEvents_{};   // unpaced, events are taken at most once a millisecond
  bool closed_ = false;              // the window's close button was pressed
};

}  // namespace velmora
