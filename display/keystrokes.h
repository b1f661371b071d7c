// Keystroke texts as a PC keyboard gives them: one table of every key a PC has, with what it
// gives alone, with Shift, with Ctrl and with Alt, which the window's keys (screens/sdl), the web
// page's (screens/web) and the scripted keyboard of velmora-render (keystrokeByName) all go
// through.
//
//   pcKeystroke("f1", {.shift = true})     -> "\0" "\x54"  (a zero byte and the scan code 84)
//   pcKeystroke("enter", {.ctrl = true})   -> "\n"
//   pcKeystroke("space", {.alt = true})    -> " "
//   pcKeystroke("up", {.ctrl = true})      -> nothing: the PC's buffer gets no keystroke
//
// Keys are named for what the US layout prints on them unshifted: the letters "a"..."z", the
// digits "0"..."9", the punctuation keys "`" "-" "=" "[" "]" "\" ";" "'" "," "." "/", and "space",
// "tab", "enter", "esc", "backspace", "f1"..."f12", the editing keys "up" "down" "left" "right"
// "home" "end" "pgup" "pgdn" "ins" "del", "prtsc", "pause", and on the keypad "kp0"..."kp9" "kp."
// "kp/" "kp*" "kp-" "kp+" "kpenter". Alt comes before Ctrl, and Ctrl before Shift, as on a PC;
// Caps Lock shifts the letters and Num Lock the keypad (Shift then undoes it).
//
// What a PC gives is the BIOS's keyboard buffer as programs of the time read it: a key with a
// character code gives that character; one without gives a zero byte and its scan code; Ctrl+Break
// (Ctrl+Pause) gives the empty text; PrintScreen alone prints the screen and gives nothing, while
// Ctrl+PrtSc gives 114. Combinations that only the enhanced keyboard's own reading reports (Ctrl
// with the grey Up, Down, Ins, Del or Tab; Alt with punctuation, editing or keypad keys) give
// nothing, as does typing a character code on the keypad with Alt held.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// PC scan codes of keys that have no character code.
namespace scan {
inline constexpr std::uint8_t kF1 = 59;  // F1...F10 are 59...68
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kBackTab = 15;       // Shift+Tab
inline constexpr std::uint8_t kPrintScreen = 114;  // Ctrl+PrtSc's code in the keyboard buffer
}  // namespace scan

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool capsLock = false;
  bool numLock = false;
};

// The keystroke a PC gives for the key `name` (above) with these modifiers; nothing when it gives
// none or has no such key.
std::optional<std::string> pcKeystroke(std::string_view name, KeyModifiers modifiers);

// The key of the US layout that types the printable ASCII character `c`, and whether Shift is
// held for it ("A": "a" shifted, "!": "1" shifted); nothing for any other character.
struct UsKey {
  std::string_view name;
  bool shifted = false;
};
std::optional<UsKey> usKeyTyping(char c);

// The keystroke a PC gives for the US key that types `c` (as usKeyTyping), with these modifiers
// and Shift where `c` needs it; nothing for a character no key types.
std::optional<std::string> pcKeystrokeTyping(char c, KeyModifiers modifiers);

// The text of a key without a character code: a zero byte, then the scan code.
std::string extendedKeystroke(std::uint8_t scanCode);

// The keystroke for a name of velmora-render's --keys: a key name above or a printable character
// (as itself), each after any of "shift-", "ctrl-" and "alt-" ("ctrl-a", "alt-f4", "shift-f1"),
// and "ctrl-break". Nothing for an unknown name or a combination that gives no keystroke.
std::optional<std::string> keystrokeByName(std::string_view name);

}  // namespace velmora
