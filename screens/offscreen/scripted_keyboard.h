// A keyboard that types from a script, for runs without a person.
//
// Polls are counted from 1. Each scripted keystroke arrives just before its poll and joins the
// PC's keyboard buffer (see keystroke_buffer.h); keystrokes arriving at the same poll join it in
// the order they were added, and those that find it full are dropped, as typed ones are. Each poll
// takes at most one keystroke from the front of the buffer. It never waits.
//
//   ScriptedKeyboard keys;
//   keys.add("\t", 10);     // Tab at poll 10
//   keys.add(" ", 1000);    // Space at poll 1000
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/keyboard.h"
#include "display/keystroke_buffer.h"

namespace velmora {

class ScriptedKeyboard : public Keyboard {
 public:
  void add(std::string keystroke, std::uint64_t poll);

  std::string poll() override;
  // Nobody is there to hit a key: it returns at once.
  void awaitAnyKey() override {}

  std::uint64_t polls() const { return polls_; }

 private:
  struct Scripted {
    std::string keystroke;
    std::uint64_t poll;
  };
  std::vector<Scripted> script_;  // stably sorted by poll once polling starts
  std::size_t next_ = 0;          // the first scripted keystroke that has not arrived yet
  bool sorted_ = false;
  KeystrokeBuffer buffer_;
  std::uint64_t polls_ = 0;
};

}  // namespace velmora
