/*
 * Translates an SDL key press in two steps: the keycode is turned into a key name, then that name
 * and the modifier bits, unpacked into five flags, go to the keystroke table, which supplies the
 * text. A key without a name stops at the first step.
 */
#include "screens/sdl/key_mapping.h"

#include <array>
#include <string_view>
#include <utility>

#include "display/keystrokes.h"

namespace velmora {
namespace {

// The keys without a character of their own, by the names of the PC's table.
constexpr std::array<std::pair<SDL_Keycode, std::string_view>, 45> kNamedKeys{{
    {SDLK_SPACE, "space"},
    {SDLK_TAB, "tab"},
    {SDLK_RETURN, "enter"},
    {SDLK_ESCAPE, "esc"},
    {SDLK_BACKSPACE, "backspace"},
    {SDLK_F1, "f1"},
    {SDLK_F2, "f2"},
    {SDLK_F3, "f3"},
    {SDLK_F4, "f4"},
    {SDLK_F5, "f5"},
    {SDLK_F6, "f6"},
    {SDLK_F7, "f7"},
    {SDLK_F8, "f8"},
    {SDLK_F9, "f9"},
    {SDLK_F10, "f10"},
    {SDLK_F11, "f11"},
    {SDLK_F12, "f12"},
    {SDLK_UP, "up"},
    {SDLK_DOWN, "down"},
    {SDLK_LEFT, "left"},
    {SDLK_RIGHT, "right"},
    {SDLK_HOME, "home"},
    {SDLK_END, "end"},
    {SDLK_PAGEUP, "pgup"},
    {SDLK_PAGEDOWN, "pgdn"},
    {SDLK_INSERT, "ins"},
    {SDLK_DELETE, "del"},
    {SDLK_PRINTSCREEN, "prtsc"},
    {SDLK_PAUSE, "pause"},
    {SDLK_KP_0, "kp0"},
    {SDLK_KP_1, "kp1"},
    {SDLK_KP_2, "kp2"},
    {SDLK_KP_3, "kp3"},
    {SDLK_KP_4, "kp4"},
    {SDLK_KP_5, "kp5"},
    {SDLK_KP_6, "kp6"},
    {SDLK_KP_7, "kp7"},
    {SDLK_KP_8, "kp8"},
    {SDLK_KP_9, "kp9"},
    {SDLK_KP_PERIOD, "kp."},
    {SDLK_KP_DIVIDE, "kp/"},
    {SDLK_KP_MULTIPLY, "kp*"},
    {SDLK_KP_MINUS, "kp-"},
    {SDLK_KP_PLUS, "kp+"},
    {SDLK_KP_ENTER, "kpenter"},
}};

// The PC key's name: a character key by its unshifted US character, the others from the list.
std::optional<std::string_view> pcKeyName(SDL_Keycode key) {
  // Space is left out here because the list below names it, and Delete (127) lies just past '~'
  // (126). Function and arrow keys have keycodes far above this range, so they reach the list too.
  if (key > ' ' && key <= '~') {
    const auto us = usKeyTyping(static_cast<char>(key));
    // A keycode that is a shifted character on the US layout names no key here and gives nothing,
    // even if the layout in use types it unshifted.
    if (us && !us->shifted) return us->name;
    return std::nullopt;
  }
  for (const auto& [k, name] : kNamedKeys) {
    if (k == key) return name;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> pcKeystroke(SDL_Keycode key, Uint16 modifiers) {
  const auto name = pcKeyName(key);
  if (!name) return std::nullopt;
  // Each KMOD mask but Caps and Num covers the left and the right key, so either one held sets the
  // flag.
  return pcKeystroke(*name, {.shift = (modifiers & KMOD_SHIFT) != 0,
                             .ctrl = (modifiers & KMOD_CTRL) != 0,
                             .alt = (modifiers & KMOD_ALT) != 0,
                             .capsLock = (modifiers & KMOD_CAPS) != 0,
                             .numLock = (modifiers & KMOD_NUM) != 0});
}

}  // namespace velmora
