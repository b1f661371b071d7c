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

// The keystroke text of a key press, as the real screen gives it: Alt+letter a zero byte and the
// letter key's scan code, Ctrl+letter 1...26, other keys with a character their character, keys
// without one (Shift+Tab among them) a zero byte and their scan code, Ctrl+Pause (Ctrl-Break) the
// empty text. Nothing for
// Ctrl or Alt with any key but a letter, modifier keys alone, characters outside ASCII and keys a
// PC keyboard does not have.
std::optional<std::string> keystrokeForDomKey(const DomKeyPress& press);

}  // namespace velmora
