#include "screens/sdl/sdl_keyboard.h"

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

// How long a paused poll waits for input at most: short enough that a quit signal, which does not
// wake the wait, still ends the program at once for a person.
constexpr milliseconds kIdleWait(50);
// The pause before "Hit any key" takes its key, so that a key pressed just before it (one that
// raced the failure) does not answer for the user.
constexpr milliseconds kReportPause(300);
constexpr milliseconds kEventInterval(1);

}  // namespace

SdlKeyboard::SdlKeyboard(const Screen& screen, SdlScreen& device)
    : screen_(screen), device_(device) {
  catchQuitSignals();
}

std::string SdlKeyboard::poll() {
  const bool drew = screen_.revision != polledRevision_;
  polledRevision_ = screen_.revision;
  Clock::time_point now = Clock::now();
  if (!pacer_) pacer_.emplace(device_.framesPerSecond());
  if (drew) {
    const Clock::time_point slot = pacer_->takeSlot(now);
    if (slot > now) {
      std::this_thread::sleep_until(slot);
      now = Clock::now();
    }
    // Unpaced, a poll comes every microsecond or two: the window system is asked less often.
    if (now >= nextEvents_) takeEvents(now);
  } else {
    pacer_->restart();
    // Keystrokes already waiting are answered at once.
    if (buffer_.empty() && !quitRequested()) waitForInput(now + kIdleWait);
    now = Clock::now();
    takeEvents(now);
  }
  device_.refresh(now);
  if (quitRequested()) return " ";
  return buffer_.take().value_or(std::string());
}

void SdlKeyboard::awaitAnyKey() {
  // Without a window (the failure came before it) there are no window events to wait for.
  if (!device_.windowOpen()) {
    awaitTerminalKey(STDIN_FILENO, kReportPause, quitSignalled);
    return;
  }
  const Clock::time_point pauseEnd = Clock::now() + kReportPause;
  while (!quitRequested() && Clock::now() < pauseEnd) {
    waitForInput(pauseEnd);
    takeEvents(Clock::now());
    device_.refresh(Clock::now());
  }
  buffer_.clear();
  while (!quitRequested() && buffer_.empty()) {
    waitForInput(Clock::now() + kIdleWait);
    takeEvents(Clock::now());
    device_.refresh(Clock::now());
  }
  buffer_.take();
}

// Waits until an event arrives, the deadline passes or a waiting change of the picture may be
// shown, whichever comes first.
void SdlKeyboard::waitForInput(Clock::time_point deadline) {
  if (const auto refresh = device_.pendingRefresh()) deadline = std::min(deadline, *refresh);
  const auto wait = std::chrono::ceil<milliseconds>(deadline - Clock::now());
  if (wait.count() <= 0) return;
  SDL_WaitEventTimeout(nullptr, static_cast<int>(wait.count()));
}

void SdlKeyboard::takeEvents(Clock::time_point now) {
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
        keyDown(event.key);
        break;
      default:
        break;
    }
  }
}

void SdlKeyboard::keyDown(const SDL_KeyboardEvent& event) {
  const SDL_Keycode key = event.keysym.sym;
  const Uint16 modifiers = event.keysym.mod;
  if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0) {
    if (event.repeat == 0) device_.toggleFullScreen();
    return;
  }
  if (key == SDLK_PRINTSCREEN && event.repeat == 0) saveScreenshot(screen_, std::cerr);
  if (auto keystroke = pcKeystroke(key, modifiers)) buffer_.push(std::move(*keystroke));
}

bool SdlKeyboard::quitRequested() const { return closed_ || device_.lost() || quitSignalled(); }

}  // namespace velmora
