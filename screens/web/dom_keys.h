// Key presses of a web page as the keystroke texts a PC keyboard gives.
//
// A page reports a key press as a KeyboardEvent: its `key` is the character the key types (Shift
// and Caps Lock already applied) or the name of a key without one ("Tab", "F1", "ArrowUp"), plus
// the state of the modifier keys.
//
//   keystrokeForDomKey({"a", kCtrl})      -> "\x01"
//   keystrokeForDomKey({"F11", 0})        -> "\0" "\x85"
//   keystrokeForDomKey({"Shift", 0})      -> nothing: the key types no keystroke
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

inline constexpr unsigned kCtrl = 1;
inline constexpr unsigned kAlt = 2;
inline constexpr unsigned kShift = 4;

struct DomKeyPress {
  std::string_view key;    // KeyboardEvent.key
  unsigned modifiers = 0;  // kCtrl, kAlt, kShift; AltGr counts as neither Ctrl nor Alt
};

// The keystroke text of a key press, as the real screen gives it: the PC's table of
// display/keystrokes.h for the key with the modifiers held. A character without Ctrl or Alt is
// itself, as the layout in use typed it; with Ctrl or Alt it counts as the US key that types it
// (so Ctrl and Alt with a letter follow the letter the layout types). Nothing for modifier keys
// alone, characters outside ASCII and keys a PC keyboard does not have. The page tells the keypad
// from the grey keys by neither name nor character, so its keys count as the grey ones.
std::optional<std::string> keystrokeForDomKey(const DomKeyPress& press);

}  // namespace velmora
