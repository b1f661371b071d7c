// Key presses as a PC keyboard turns them into keystrokes (see display/keystrokes.h):
//
// - a character key gives its character, as the US layout prints it with Shift and Caps Lock;
//   Enter 13, Esc 27, Backspace 8, Tab 9, Space " "; the keypad its digits with Num Lock on and
//   the cursor keys with it off;
// - Ctrl+letter gives 1...26, Alt+letter a zero byte and the letter key's scan code, Ctrl+Break
//   the empty text, Shift+Tab a zero byte and 15;
// - the function, cursor and editing keys give a zero byte and their scan code (F1...F10 59...68,
//   F11 133, F12 134, ...), with or without Shift; PrintScreen a zero byte and 114.
//
// Other combinations with Ctrl or Alt, modifier keys on their own and keys a PC does not have
// give no keystroke.
#pragma once

#include <SDL_keyboard.h>

#include <optional>
#include <string>

namespace velmora {

std::optional<std::string> pcKeystroke(SDL_Keycode key, Uint16 modifiers);

}  // namespace velmora
