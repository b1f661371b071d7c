/*
 * Paces a drawing loop by suspending it inside calls into the page. The picture is shown before
 * each such wait, and the page's queued keys are moved into the caller's buffer after it. The
 * pacer hears when a paused wait ends, so frame timing resumes from there.
 */
#include "screens/web/page_pace.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

#include "screens/web/dom_keys.h"
#include "screens/web/page_bridge.h"

namespace velmora {

PagePace::PagePace(CanvasDevice& device, PaceSetting pace)
    : device_(device), pacer_(pace.framesPerSecond), framePerRefresh_(pace.perRefresh) {}

void PagePace::keepPace(bool drew, Clock::time_point deadline, KeystrokeBuffer& keys) {
  tellPaused(!drew);
  if (drew) {
    awaitFrameTime();
  } else if (deadline > Clock::now()) {  // paused; keystrokes already waiting are answered at once
    awaitKeyPress(keys);
    // Restarts the grid where the wait ended. Without this, the next frame's slot would already
    // have passed and the frame would get no full period.
    pacer_.paused(emscripten_get_now());
  }
  takeKeyPresses(keys);
}

bool PagePace::takeEvents(Clock::time_point deadline, bool untilKey, KeystrokeBuffer& keys) {
  if (untilKey) {
    awaitKeyPress(keys);
  } else {
    // A deadline already past gives a negative remainder, which becomes a sleep of 0.
    const std::chrono::duration<double, std::milli> left = deadline - Clock::now();
    yieldToPage(std::max(left.count(), 0.0));
    takeKeyPresses(keys);
  }
  return !keys.empty();
}

bool PagePace::quitRequested() const { return velmora_page_stop_requested() != 0; }

void PagePace::tellPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  velmora_page_paused(paused ? 1 : 0);
}

void PagePace::awaitKeyPress(KeystrokeBuffer& keys) {
  // Keys queued earlier must be taken before waiting, or the program would sleep with input
  // pending.
  takeKeyPresses(keys);
  if (!keys.empty() || quitRequested()) return;
  device_.show();
  velmora_page_await_key();
  takeKeyPresses(keys);
}

void PagePace::awaitFrameTime() {
  if (framePerRefresh_) {
    device_.show();
    velmora_page_await_refresh();
  } else if (const auto ms = pacer_.pause(emscripten_get_now())) {
    yieldToPage(*ms);
  }
}

void PagePace::yieldToPage(double ms) {
  device_.show();
  velmora_page_sleep(static_cast<int>(std::lround(ms)));
}

void PagePace::takeKeyPresses(KeystrokeBuffer& keys) {
  std::array<char, 64> key{};
  // A negative result means the queue is empty. A key without a keystroke is dropped and the loop
  // goes on.
  for (int modifiers; (modifiers = velmora_page_next_key(key.data(), key.size())) >= 0;) {
    const auto keystroke = keystrokeForDomKey({key.data(), static_cast<unsigned>(modifiers)});
    if (keystroke) keys.push(*keystroke);
  }
}

}  // namespace velmora
