/*
 * Feeds the program key presses from the page and, in the same calls, gives the browser time to
 * run. Before each sleep the device shows the screen; afterwards the page's queued presses move
 * into a small buffer that `poll` empties one keystroke at a time.
 */
#include "display/web/page_keyboard.h"

#include <emscripten.h>

#include <array>
#include <cmath>

#include "display/web/dom_keys.h"
#include "display/web/page_bridge.h"

namespace velmora {
namespace {

constexpr std::size_t kBufferSize = 16;
constexpr unsigned kShortPauseMs = 250;  // before "Hit any key" throws pending keys away
const std::string kSpace = " ";

bool stopRequested() { return velmora_page_stop_requested() != 0; }

}  // namespace

PageKeyboard::PageKeyboard(const Screen& screen, CanvasDevice& device, PagePacer pacer)
    : screen_(screen), device_(device), pacer_(pacer), polledRevision_(screen.revision) {}

std::string PageKeyboard::poll() {
  const bool drew = screen_.revision != polledRevision_;
  polledRevision_ = screen_.revision;
  if (const auto ms = pacer_.pause(emscripten_get_now(), drew)) yieldToPage(*ms);
  // Once a stop is requested, every poll answers with a space, ahead of any buffered keystroke.
  if (stopRequested()) return kSpace;
  takeKeyPresses();
  if (buffer_.empty()) return {};
  std::string keystroke = std::move(buffer_.front());
  buffer_.pop_front();
  return keystroke;
}

void PageKeyboard::awaitAnyKey() {
  yieldToPage(kShortPauseMs);
  takeKeyPresses();
  buffer_.clear();
  while (buffer_.empty() && !stopRequested()) {
    yieldToPage(PagePacer::kIdleMs);
    takeKeyPresses();
  }
  // Drops the key that ended the wait, so the next poll does not return it.
  buffer_.clear();
}

void PageKeyboard::yieldToPage(double ms) {
  device_.show();
  emscripten_sleep(static_cast<unsigned>(std::lround(ms)));
}

void PageKeyboard::takeKeyPresses() {
  std::array<char, 64> key{};
  for (int modifiers; (modifiers = velmora_page_next_key(key.data(), key.size())) >= 0;) {
    const auto keystroke = keystrokeForDomKey({key.data(), static_cast<unsigned>(modifiers)});
    // With 16 keystrokes waiting, further presses are still taken from the page but lost.
    if (keystroke && buffer_.size() < kBufferSize) buffer_.push_back(*keystroke);
  }
}

}  // namespace velmora
