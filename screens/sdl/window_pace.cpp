#include "screens/sdl/window_pace.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <thread>

#include "screens/sdl/key_mapping.h"
#include "screens/sdl/screenshots.h"
#include "system/quit_signals.h"
#include "system/terminal_key_wait.h"

namespace velmora {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kEventInterval(1);

}  // namespace

WindowPace::WindowPace(const Screen& screen, SdlScreen& device) : screen_(screen), device_(device) {
  catchQuitSignals();
}

void WindowPace::keepPace(bool drew, Clock::time_point deadline, KeystrokeBuffer& keys) {
  if (!pacer_) pacer_.emplace(device_.framesPerSecond());
  if (!drew) {
    pacer_->restart();
    takeEvents(deadline, true, keys);
    return;
  }
  Clock::time_point now = Clock::now();
  const Clock::time_point slot = pacer_->takeSlot(now);
  if (slot > now) {
    std::this_thread::sleep_until(slot);
    now = Clock::now();
  }
  // Unpaced, a poll comes every microsecond or two: the window system is asked less often.
  if (now >= nextEvents_) takeWaitingEvents(now, keys);
}

// One wait, which an event or a change of the picture that may be shown ends early.
bool WindowPace::takeEvents(Clock::time_point deadline, bool /*untilKey*/, KeystrokeBuffer& keys) {
  waitForInput(deadline);
  takeWaitingEvents(Clock::now(), keys);
  return !keys.empty();
}

bool WindowPace::awaitKeyBeforeOpen() {
  // Without a window (the failure came before it) there are no window events to wait for.
  if (device_.windowOpen()) return false;
  awaitTerminalKey(STDIN_FILENO, kKeyDiscardPause, quitSignalled);
  return true;
}

// Waits until an event arrives, the deadline passes or a waiting change of the picture may be
// shown, whichever comes first.
void WindowPace::waitForInput(Clock::time_point deadline) {
  if (const auto refresh = device_.pendingRefresh()) deadline = std::min(deadline, *refresh);
  const auto wait = std::chrono::ceil<milliseconds>(deadline - Clock::now());
  if (wait.count() <= 0) return;
  SDL_WaitEventTimeout(nullptr, static_cast<int>(wait.count()));
}

void WindowPace::takeWaitingEvents(Clock::time_point now, KeystrokeBuffer& keys) {
  nextEvents_ = now + kEventInterval;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
        device_.windowEvent(event.window);
        break;
      case SDL_KEYDOWN:
        keyDown(event.key, keys);
        break;
      default:
        break;
    }
  }
}

void WindowPace::keyDown(const SDL_KeyboardEvent& event, KeystrokeBuffer& keys) {
  const SDL_Keycode key = event.keysym.sym;
  const Uint16 modifiers = event.keysym.mod;
  if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0) {
    if (event.repeat == 0) device_.toggleFullScreen();
    return;
  }
  if (key == SDLK_PRINTSCREEN && event.repeat == 0) saveScreenshot(screen_, std::cerr);
  if (auto keystroke = pcKeystroke(key, modifiers)) keys.push(std::move(*keystroke));
}

bool WindowPace::quitRequested() const { return closed_ || device_.lost() || quitSignalled(); }

}  // namespace velmora
