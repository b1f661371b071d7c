/*
 * Paces the program through its keyboard: each poll waits, shows the picture and hands over at
 * most one keystroke.
 */
#include "display/paced_keyboard.h"

#include <algorithm>

namespace velmora {

std::string PacedKeyboard::poll() {
  const bool drew = screen_.revision != polledRevision_;
  polledRevision_ = screen_.revision;
  const Clock::time_point now = Clock::now();
  // A waiting keystroke or quit request makes the deadline now, so neither sits out kIdleWait.
  const bool idle = !drew && keys_.empty() && !paced_.quitRequested();
  paced_.keepPace(drew, idle ? now + kIdleWait : now, keys_);
  paced_.showFrame();
  if (paced_.quitRequested()) return " ";
  return keys_.take().value_or(std::string());
}

void PacedKeyboard::awaitAnyKey() {
  if (paced_.awaitKeyBeforeOpen()) return;
  const Clock::time_point pauseEnd = Clock::now() + paced_.keyDiscardPause();
  while (!paced_.quitRequested() && Clock::now() < pauseEnd) {
    paced_.showFrame();
    paced_.takeEvents(std::min(pauseEnd, Clock::now() + kIdleWait), false, keys_);
  }
  paced_.endReportPause();
  // Drops what the pause collected; otherwise an early key would be the one taken below.
  keys_.clear();
  for (bool typed = false; !typed && !paced_.quitRequested();) {
    paced_.showFrame();
    typed = paced_.takeEvents(Clock::now() + kIdleWait, true, keys_);
  }
  keys_.take();
}

}  // namespace velmora
