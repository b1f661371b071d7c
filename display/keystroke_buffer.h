// The keyboard buffer of a PC: keystrokes wait in arrival order, at most 15 of them (the PC's ring
// has 16 places, one of which always stays free to tell a full ring from an empty one). A
// keystroke that finds the buffer full is dropped, as the PC drops it (with a beep we leave out);
// the ones waiting stay as they are, and the next to arrive once there is room is kept.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace velmora {

class KeystrokeBuffer {
 public:
  static constexpr std::size_t kCapacity = 15;

  // False, with the keystroke dropped, when the buffer is full.
  bool push(std::string keystroke) {
    if (waiting_.size() == kCapacity) return false;
    waiting_.push_back(std::move(keystroke));
    return true;
  }

  // The oldest waiting keystroke; nothing when none waits. Ctrl-Break waits as the empty text.
  std::optional<std::string> take() {
    if (waiting_.empty()) return std::nullopt;
    std::string keystroke = std::move(waiting_.front());
    waiting_.pop_front();
    return keystroke;
  }

  void clear() { waiting_.clear(); }
  bool empty() const { return waiting_.empty(); }

 private:
  std::deque<std::string> waiting_;
};

}  // namespace velmora
