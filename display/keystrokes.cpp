#include "display/keystrokes.h"

#include <array>
#include <cstddef>

namespace velmora {
namespace {

// A keystroke as the BIOS keeps it in the keyboard buffer: the scan code in the high byte, the
// character code (0 for none) in the low one. The word 0 is Ctrl+Break.
using BufferWord = std::uint16_t;
constexpr BufferWord kNothing = 0xFFFF;  // the key gives no keystroke
constexpr BufferWord kBreak = 0;

constexpr BufferWord ch(std::uint8_t scanCode, char c) {
  return static_cast<BufferWord>(scanCode << 8 | static_cast<unsigned char>(c));
}
constexpr BufferWord ext(std::uint8_t scanCode) { return static_cast<BufferWord>(scanCode << 8); }

// Which lock key swaps a key's plain and shifted keystrokes.
enum class Lock : std::uint8_t { kNone, kCaps, kNum };

struct PcKey {
  std::string_view name;
  BufferWord plain;
  BufferWord shifted;
  BufferWord ctrl;
  BufferWord alt;
  Lock lock = Lock::kNone;
};

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
// The letter keys' scan codes follow the rows of the keyboard, a to z.
constexpr std::array<std::uint8_t, 26> kLetterScanCodes{30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                        36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                        31, 20, 22, 47, 17, 45, 21, 44};

// The keys that are not letters, as the PC's keyboard tables give them.
constexpr PcKey kOtherKeys[] = {
    // The digit row: Alt gives 120...131; Ctrl gives something only on 2, 6 and -.
    {"1", ch(2, '1'), ch(2, '!'), kNothing, ext(120)},
    {"2", ch(3, '2'), ch(3, '@'), ext(3), ext(121)},
    {"3", ch(4, '3'), ch(4, '#'), kNothing, ext(122)},
    {"4", ch(5, '4'), ch(5, '$'), kNothing, ext(123)},
    {"5", ch(6, '5'), ch(6, '%'), kNothing, ext(124)},
    {"6", ch(7, '6'), ch(7, '^'), ch(7, '\x1e'), ext(125)},
    {"7", ch(8, '7'), ch(8, '&'), kNothing, ext(126)},
    {"8", ch(9, '8'), ch(9, '*'), kNothing, ext(127)},
    {"9", ch(10, '9'), ch(10, '('), kNothing, ext(128)},
    {"0", ch(11, '0'), ch(11, ')'), kNothing, ext(129)},
    {"-", ch(12, '-'), ch(12, '_'), ch(12, '\x1f'), ext(130)},
    {"=", ch(13, '='), ch(13, '+'), kNothing, ext(131)},
    // The other character keys: Ctrl gives the control characters of [ \ ], Alt nothing.
    {"[", ch(26, '['), ch(26, '{'), ch(26, '\x1b'), kNothing},
    {"]", ch(27, ']'), ch(27, '}'), ch(27, '\x1d'), kNothing},
    {";", ch(39, ';'), ch(39, ':'), kNothing, kNothing},
    {"'", ch(40, '\''), ch(40, '"'), kNothing, kNothing},
    {"`", ch(41, '`'), ch(41, '~'), kNothing, kNothing},
    {"\\", ch(43, '\\'), ch(43, '|'), ch(43, '\x1c'), kNothing},
    {",", ch(51, ','), ch(51, '<'), kNothing, kNothing},
    {".", ch(52, '.'), ch(52, '>'), kNothing, kNothing},
    {"/", ch(53, '/'), ch(53, '?'), kNothing, kNothing},
    {"space", ch(57, ' '), ch(57, ' '), ch(57, ' '), ch(57, ' ')},
    {"tab", ch(15, '\t'), ext(scan::kBackTab), kNothing, kNothing},
    {"enter", ch(28, '\r'), ch(28, '\r'), ch(28, '\n'), kNothing},
    {"esc", ch(1, '\x1b'), ch(1, '\x1b'), ch(1, '\x1b'), kNothing},
    {"backspace", ch(14, '\b'), ch(14, '\b'), ch(14, '\x7f'), kNothing},
    // The function keys: Shift, Ctrl and Alt each have a row of codes of their own.
    {"f1", ext(59), ext(84), ext(94), ext(104)},
    {"f2", ext(60), ext(85), ext(95), ext(105)},
    {"f3", ext(61), ext(86), ext(96), ext(106)},
    {"f4", ext(62), ext(87), ext(97), ext(107)},
    {"f5", ext(63), ext(88), ext(98), ext(108)},
    {"f6", ext(64), ext(89), ext(99), ext(109)},
    {"f7", ext(65), ext(90), ext(100), ext(110)},
    {"f8", ext(66), ext(91), ext(101), ext(111)},
    {"f9", ext(67), ext(92), ext(102), ext(112)},
    {"f10", ext(68), ext(93), ext(103), ext(113)},
    {"f11", ext(scan::kF11), ext(135), ext(137), ext(139)},
    {"f12", ext(scan::kF12), ext(136), ext(138), ext(140)},
    // The grey editing keys: Shift changes nothing; Ctrl gives a code of its own on six of them.
    {"home", ext(scan::kHome), ext(scan::kHome), ext(119), kNothing},
    {"up", ext(scan::kUp), ext(scan::kUp), kNothing, kNothing},
    {"pgup", ext(scan::kPageUp), ext(scan::kPageUp), ext(132), kNothing},
    {"left", ext(scan::kLeft), ext(scan::kLeft), ext(115), kNothing},
    {"right", ext(scan::kRight), ext(scan::kRight), ext(116), kNothing},
    {"end", ext(scan::kEnd), ext(scan::kEnd), ext(117), kNothing},
    {"down", ext(scan::kDown), ext(scan::kDown), kNothing, kNothing},
    {"pgdn", ext(scan::kPageDown), ext(scan::kPageDown), ext(118), kNothing},
    {"ins", ext(scan::kInsert), ext(scan::kInsert), kNothing, kNothing},
    {"del", ext(scan::kDelete), ext(scan::kDelete), kNothing, kNothing},
    {"prtsc", kNothing, kNothing, ext(scan::kPrintScreen), kNothing},
    {"pause", kNothing, kNothing, kBreak, kNothing},
    // The keypad: the editing keys, or with Num Lock (or Shift) the digits.
    {"kp7", ext(scan::kHome), ch(71, '7'), ext(119), kNothing, Lock::kNum},
    {"kp8", ext(scan::kUp), ch(72, '8'), kNothing, kNothing, Lock::kNum},
    {"kp9", ext(scan::kPageUp), ch(73, '9'), ext(132), kNothing, Lock::kNum},
    {"kp4", ext(scan::kLeft), ch(75, '4'), ext(115), kNothing, Lock::kNum},
    {"kp5", kNothing, ch(76, '5'), kNothing, kNothing, Lock::kNum},
    {"kp6", ext(scan::kRight), ch(77, '6'), ext(116), kNothing, Lock::kNum},
    {"kp1", ext(scan::kEnd), ch(79, '1'), ext(117), kNothing, Lock::kNum},
    {"kp2", ext(scan::kDown), ch(80, '2'), kNothing, kNothing, Lock::kNum},
    {"kp3", ext(scan::kPageDown), ch(81, '3'), ext(118), kNothing, Lock::kNum},
    {"kp0", ext(scan::kInsert), ch(82, '0'), kNothing, kNothing, Lock::kNum},
    {"kp.", ext(scan::kDelete), ch(83, '.'), kNothing, kNothing, Lock::kNum},
    {"kp/", ch(53, '/'), ch(53, '/'), kNothing, kNothing},
    {"kp*", ch(55, '*'), ch(55, '*'), kNothing, kNothing},
    {"kp-", ch(74, '-'), ch(74, '-'), kNothing, kNothing},
    {"kp+", ch(78, '+'), ch(78, '+'), kNothing, kNothing},
    {"kpenter", ch(28, '\r'), ch(28, '\r'), ch(28, '\n'), kNothing},
};

// A letter key: the letter, shifted its capital, with Ctrl 1...26, with Alt its scan code.
constexpr PcKey letterKey(std::size_t i) {
  const auto letter = static_cast<char>('a' + i);
  const std::uint8_t scanCode = kLetterScanCodes[i];
  return {kLetters.substr(i, 1),
          ch(scanCode, letter),
          ch(scanCode, static_cast<char>(letter - 'a' + 'A')),
          ch(scanCode, static_cast<char>(i + 1)),
          ext(scanCode),
          Lock::kCaps};
}

std::optional<PcKey> keyNamed(std::string_view name) {
  if (name.size() == 1) {
    const auto at = kLetters.find(name[0]);
    if (at != std::string_view::npos) return letterKey(at);
  }
  for (const PcKey& key : kOtherKeys) {
    if (key.name == name) return key;
  }
  return std::nullopt;
}

std::optional<std::string> text(BufferWord word) {
  if (word == kNothing) return std::nullopt;
  if (word == kBreak) return std::string();
  const auto character = static_cast<char>(word & 0xFF);
  if (character != '\0') return std::string(1, character);
  return extendedKeystroke(static_cast<std::uint8_t>(word >> 8));
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The US layout's character keys without and with Shift.
constexpr std::string_view kUnshifted = "`1234567890-=[]\\;',./";
constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";

}  // namespace

std::optional<std::string> pcKeystroke(std::string_view name, KeyModifiers modifiers) {
  const auto key = keyNamed(name);
  if (!key) return std::nullopt;
  if (modifiers.alt) return text(key->alt);
  if (modifiers.ctrl) return text(key->ctrl);
  bool shifted = modifiers.shift;
  if ((key->lock == Lock::kCaps && modifiers.capsLock) ||
      (key->lock == Lock::kNum && modifiers.numLock)) {
    shifted = !shifted;
  }
  return text(shifted ? key->shifted : key->plain);
}

std::optional<UsKey> usKeyTyping(char c) {
  if (isLetter(c))
    return UsKey{kLetters.substr(static_cast<std::size_t>(lower(c) - 'a'), 1), c != lower(c)};
  if (c == ' ') return UsKey{"space", false};
  if (const auto at = kUnshifted.find(c); at != std::string_view::npos) {
    return UsKey{kUnshifted.substr(at, 1), false};
  }
  if (const auto at = kShifted.find(c); at != std::string_view::npos) {
    return UsKey{kUnshifted.substr(at, 1), true};
  }
  return std::nullopt;
}

std::optional<std::string> pcKeystrokeTyping(char c, KeyModifiers modifiers) {
  const auto key = usKeyTyping(c);
  if (!key) return std::nullopt;
  modifiers.shift = modifiers.shift || key->shifted;
  return pcKeystroke(key->name, modifiers);
}

std::string extendedKeystroke(std::uint8_t scanCode) {
  return std::string(1, '\0') + static_cast<char>(scanCode);
}

std::optional<std::string> keystrokeByName(std::string_view name) {
  if (name == "ctrl-break") return std::string();
  KeyModifiers modifiers;
  const auto take = [&name](std::string_view prefix) {
    if (name.size() <= prefix.size() || !name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    return true;
  };
  bool any = false;
  for (;; any = true) {
    if (take("shift-")) {
      modifiers.shift = true;
    } else if (take("ctrl-")) {
      modifiers.ctrl = true;
    } else if (take("alt-")) {
      modifiers.alt = true;
    } else {
      break;
    }
  }
  if (name.size() == 1 && name[0] >= ' ' && name[0] <= '~') {
    if (!any) return std::string(name);
    return pcKeystrokeTyping(name[0], modifiers);
  }
  return pcKeystroke(name, modifiers);
}

}  // namespace velmora
