// The terminal's side of the paced keyboard (display/paced_keyboard.h): it reads what is typed,
// keeps the pace and writes the picture when it is due.
//
//   TerminalPace pace(device, options.framesPerSecond);
//   PacedKeyboard keyboard(screen, pace);
//
// After a frame was drawn it waits for the next frame slot; paused, it waits for input. Bytes typed
// become keystrokes as terminal_keys.h says. "Hit any key" shows the picture with the report for
// kReportPictureTime, gives the screen back to the shell with the report and the question on it,
// then takes any key typed; before the terminal is ours, the key comes from the terminal as the
// shell left it (system/terminal_key_wait.h). The program is to quit once the terminal is gone or
// a quit signal (SIGINT, SIGTERM, SIGHUP) arrived.
#pragma once

#include <chrono>

#include "display/keystroke_buffer.h"
#include "display/paced_keyboard.h"
#include "display/pacing.h"
#include "screens/terminal/terminal_keys.h"
#include "screens/terminal/terminal_screen.h"

namespace velmora {

// How long the picture with the report stays up before the terminal goes back to the shell. Keys
// typed meanwhile are thrown away: in the terminal this is the pause of "Hit any key", before the
// terminal is ours as well.
inline constexpr std::chrono::milliseconds kReportPictureTime(700);

class TerminalPace : public PacedScreen {
 public:
  // Also catches the quit signals.
  TerminalPace(TerminalScreen& device, int framesPerSecond);

  void keepPace(bool drew, Clock::time_point deadline, KeystrokeBuffer& keys) override;
  // Any bytes typed count as a key, even a sequence that the keystroke texts do not know.
  bool takeEvents(Clock::time_point deadline, bool untilKey, KeystrokeBuffer& keys) override;
  void showFrame() override { device_.refresh(); }
  bool quitRequested() const override;
  std::chrono::milliseconds keyDiscardPause() const override { return kReportPictureTime; }
  bool awaitKeyBeforeOpen() override;
  void endReportPause() override;

 private:
  // Reads what is typed and writes what the terminal takes of a picture until `deadline`, or with
  // `untilKey` until bytes are typed or a keystroke waits; gives whether one of those happened.
  bool waitUntil(Clock::time_point deadline, bool untilKey, KeystrokeBuffer& keys);
  bool readInput(Clock::time_point now, KeystrokeBuffer& keys);

  TerminalScreen& device_;
  FramePacer pacer_;
  TerminalKeys terminalKeys_;
};

}  // namespace velmora
