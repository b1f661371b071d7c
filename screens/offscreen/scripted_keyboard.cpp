/*
 * Releases scripted keystrokes into the buffer by poll number, sorting only when a poll finds new
 * additions, so add() may be called in any order, even between polls.
 */
#include "screens/offscreen/scripted_keyboard.h"

#include <algorithm>

namespace velmora {

void ScriptedKeyboard::add(std::string keystroke, std::uint64_t poll) {
  script_.push_back({std::move(keystroke), poll});
  sorted_ = false;
}

std::string ScriptedKeyboard::poll() {
  if (!sorted_) {
    // Starts at next_: the entries before it have already been moved out.
    std::stable_sort(script_.begin() + static_cast<std::ptrdiff_t>(next_), script_.end(),
                     [](const Scripted& a, const Scripted& b) { return a.poll < b.poll; });
    sorted_ = true;
  }
  ++polls_;
  while (next_ < script_.size() && script_[next_].poll <= polls_) {
    buffer_.push(std::move(script_[next_].keystroke));
    ++next_;
  }
  return buffer_.take().value_or(std::string());
}

}  // namespace velmora
