// Keystroke texts as a PC keyboard gives them, for the keyboard backends.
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
inline constexpr std::uint8_t kPrintScreen = 114;  // the PrtSc key's code in the keyboard buffer
}  // namespace scan

// The text of a key without a character code: a zero byte, then the scan code.
std::string extendedKeystroke(std::uint8_t scanCode);

// The scan code of a letter key, a...z (either case), as Alt+letter reports it; 0 for others.
std::uint8_t letterScanCode(char letter);

// The keystroke for a key name: tab, space, enter, esc, backspace, one printable ASCII character,
// f1...f12, up, down, left, right, home, end, pgup, pgdn, ins, del, ctrl-a...ctrl-z, ctrl-break,
// alt-a...alt-z. Nothing for an unknown name.
std::optional<std::string> keystrokeByName(std::string_view name);

}  // namespace velmora
