// Keys typed in a terminal, as a PC keyboard gives them (see display/keystrokes.h): the bytes a
// terminal sends -- characters, control characters and the escape sequences of the function,
// cursor and editing keys -- turned into keystroke texts like the window's.
//
//   TerminalKeys keys;
//   keys.take(bytesRead, now, buffer);   // whole keystrokes go into the buffer
//   keys.expire(now, buffer);            // an Esc that nothing followed is the Esc key
//
// Each key goes through the PC's table with the modifiers the terminal tells: Enter 13, Tab 9,
// Backspace 8 (the terminal's 127 as well), Esc 27, Ctrl+letter 1...26 (the zero byte, which
// Ctrl+Space and Ctrl+2 both send, gives none); Alt+key (Esc, then the character) as Alt with the
// US key that types it; the arrows, Home, End, PgUp, PgDn, Ins, Del and F1...F12 in the spellings
// of xterm, the VT220, rxvt and the Linux console, with xterm's Shift, Ctrl and Alt. A key that a
// PC would not turn into a keystroke gives none; so do characters beyond ASCII, the terminal's
// answers to queries and other strings it sends.
//
// An Esc byte starts every sequence too: it counts as the Esc key once kEscapeWait passed with
// nothing after it, since a terminal sends a sequence's bytes together.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "display/keystroke_buffer.h"
#include "display/pacing.h"

namespace velmora {

class TerminalKeys {
 public:
  static constexpr std::chrono::milliseconds kEscapeWait{40};

  // Decodes `bytes`, which arrived at `now`, after what came before.
  void take(std::string_view bytes, Clock::time_point now, KeystrokeBuffer& buffer);
  // Ends a waiting Esc or unfinished sequence whose time is up: its Esc is the Esc key.
  void expire(Clock::time_point now, KeystrokeBuffer& buffer);
  // When a waiting Esc will count as the key; nothing when no byte waits.
  std::optional<Clock::time_point> deadline() const;
  // Forgets bytes that wait for the rest of a sequence.
  void clear() { waiting_.clear(); }

 private:
  void decode(KeystrokeBuffer& buffer);

  std::string waiting_;  // bytes not decoded yet: the start of a sequence
  Clock::time_point waitingSince_{};
};

}  // namespace velmora
