// Key presses in the window as a PC keyboard turns them into keystrokes: each SDL key is the PC
// key of the same name in display/keystrokes.h, whose table gives the text for the modifiers
// held (Shift, Ctrl, Alt, Caps Lock, Num Lock).
//
// The character keys are those of the US layout: their keycodes are what the layout in use types
// on them unshifted, so Ctrl and Alt with a letter follow the letter the layout types, as on a PC
// set up for that layout. Modifier keys on their own, and keys a PC does not have, give nothing.
#pragma once

#include <SDL_keyboard.h>

#include <optional>
#include <string>

namespace velmora {

std::optional<std::string> pcKeystroke(SDL_Keycode key, Uint16 modifiers);

}  // namespace velmora
