/*
 * Lets the program's polling loop share a thread with the browser. A poll compares the model's
 * revision with the one at the last poll: a change means a frame to pace, none means a pause to
 * wait out until a key comes. The picture is shown before each wait, and key presses then move
 * from the page into the buffer, which gives one keystroke a poll.
 */
#include "screens/web/page_keyboard.h"

#include <emscripten.h>

#include <array>
#include <cmath>

#include "screens/web/dom_keys.h"
#include "screens/web/page_bridge.h"

namespace velmora {
namespace {

// The pause before "Hit any key" takes its key, as on the real screen, so that a key pressed just
// before the report does not answer for the user.
constexpr double kReportPauseMs = 300;
const std::string kSpace = " ";

bool stopRequested() { return velmora_page_stop_requested() != 0; }

}  // namespace

PageKeyboard::PageKeyboard(const Screen& screen, CanvasDevice& device, PaceSetting pace)
    : screen_(screen),
      device_(device),
      pacer_(pace.framesPerSecond),
      framePerRefresh_(pace.perRefresh),
      polledRevision_(screen.revision) {}

std::string PageKeyboard::poll() {
  const bool drew = screen_.revision != polledRevision_;
  polledRevision_ = screen_.revision;
  // Equal flags mean the page's last news is out of date: both false, say, when the animation has
  // just stopped.
  if (paused_ == drew) {
    paused_ = !drew;
    velmora_page_paused(paused_ ? 1 : 0);
  }
  if (drew) {
    keepPace();
  } else if (buffer_.empty()) {  // paused; keystrokes already waiting are answered at once
    awaitKeyPress();
    pacer_.paused(emscripten_get_now());
  }
  // Asked before the buffer, so waiting keystrokes cannot delay the end.
  if (stopRequested()) return kSpace;
  takeKeyPresses();
  return buffer_.take().value_or(std::string());
}

void PageKeyboard::awaitAnyKey() {
  yieldToPage(kReportPauseMs);
  takeKeyPresses();
  buffer_.clear();
  while (buffer_.empty() && !stopRequested()) awaitKeyPress();
  buffer_.take();
}

void PageKeyboard::awaitKeyPress() {
  takeKeyPresses();
  if (!buffer_.empty() || stopRequested()) return;
  device_.show();
  velmora_page_await_key();
  takeKeyPresses();
}

void PageKeyboard::keepPace() {
  if (framePerRefresh_) {
    device_.show();
    velmora_page_await_refresh();
  } else if (const auto ms = pacer_.pause(emscripten_get_now())) {
    yieldToPage(*ms);
  }
}

void PageKeyboard::yieldToPage(double ms) {
  device_.show();
  velmora_page_sleep(static_cast<int>(std::lround(ms)));
}

void PageKeyboard::takeKeyPresses() {
  std::array<char, 64> key{};
  // 0 is a key without modifiers, so just a negative result ends the loop.
  for (int modifiers; (modifiers = velmora_page_next_key(key.data(), key.size())) >= 0;) {
    const auto keystroke = keystrokeForDomKey({key.data(), static_cast<unsigned>(modifiers)});
    if (keystroke) buffer_.push(*keystroke);
  }
}

}  // namespace velmora
