// The keyboard of a screen a person watches, and the place where the program meets the clock: each
// poll keeps the pace, takes the screen's events and shows the picture when it is due. The logic is
// the same for every screen; the screen gives its side of it, a `PacedScreen`: how it waits for the
// next frame, how it takes its events and how it shows a frame.
//
//   WindowPace pace(screen, device);          // a screen's side (screens/...)
//   PacedKeyboard keyboard(screen, pace);
//   keyboard.poll();                          // "" or one keystroke (keystrokes.h)
//
// A poll after a frame was drawn waits for the next frame's turn, at the screen's pace; a poll
// after nothing was drawn (the program is paused) waits for input instead, up to kIdleWait, and so
// costs next to nothing; keystrokes already waiting are answered at once. Keystrokes wait in a PC's
// buffer of 15. "Hit any key" throws away the keys typed in the screen's pause, then awaits one.
// Once the screen asks the program to quit, every poll gives " ", which ends the program as Space
// does, and `awaitAnyKey` returns at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "display/keyboard.h"
#include "display/keystroke_buffer.h"
#include "display/pacing.h"
#include "display/screen.h"

namespace velmora {

// How long a paused poll waits for input at most: short enough that a quit signal, which does not
// always wake the wait, still ends the program at once for a person.
inline constexpr std::chrono::milliseconds kIdleWait(50);
// The pause in which "Hit any key" throws keys away before its key counts, so that a key pressed
// just before the report (one that raced the failure) does not answer for the user.
inline constexpr std::chrono::milliseconds kKeyDiscardPause(300);

// A screen's side of the paced keyboard. The keystrokes among its events go into `keys`.
class PacedScreen {
 public:
  virtual ~PacedScreen() = default;

  // At a poll: after a frame was drawn (`drew`), waits for the next frame's turn at the screen's
  // pace; after none (the animation is paused), waits for a keystroke until `deadline` (which is
  // now when one waits already), and the pace starts afresh at the next frame. Takes the events.
  virtual void keepPace(bool drew, Clock::time_point deadline, KeystrokeBuffer& keys) = 0;
  // Takes the events, waiting for them until `deadline` at most (with `untilKey`, until a key was
  // typed); gives whether a key was typed.
  virtual bool takeEvents(Clock::time_point deadline, bool untilKey, KeystrokeBuffer& keys) = 0;
  // Shows the picture if it changed and may be shown now.
  virtual void showFrame() = 0;
  // True once the program is to end: the screen was closed or lost, or a quit signal arrived.
  virtual bool quitRequested() const = 0;

  // "Hit any key": how long keys are thrown away before its key counts.
  virtual std::chrono::milliseconds keyDiscardPause() const { return kKeyDiscardPause; }
  // Before the screen is open, takes the key elsewhere (the terminal the program was started in)
  // and gives true; gives false once the screen is open.
  virtual bool awaitKeyBeforeOpen() { return false; }
  // After the pause, before the key is awaited.
  virtual void endReportPause() {}
};

class PacedKeyboard : public Keyboard {
 public:
  PacedKeyboard(const Screen& screen, PacedScreen& paced) : screen_(screen), paced_(paced) {}

  std::string poll() override;
  void awaitAnyKey() override;

 private:
  const Screen& screen_;
  PacedScreen& paced_;
  KeystrokeBuffer keys_;
  std::uint64_t polledRevision_ = 0;  // the screen's revision at the previous poll
};

}  // namespace velmora
