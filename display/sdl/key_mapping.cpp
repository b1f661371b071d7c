/*
 * Turns one SDL key press and its modifiers into the PC keystroke text, or into no value where
 * there is none. pcKeystroke settles Pause first, then Alt, then Ctrl, and each of these ends the
 * search; other presses are tried as a character by typed and, failing that, by control. Nothing
 * is remembered between presses.
 */
#include "display/sdl/key_mapping.h"

#include <array>
#include <string_view>
#include <utility>

#include "display/keystrokes.h"

namespace velmora {
namespace {

// The US layout's Shift row: each character key's unshifted and shifted character.
constexpr std::string_view kUnshifted = "`1234567890-=[]\\;',./";
// Index for index the partner of kUnshifted: typed finds the key there and reads this string at
// the same place, so '2' and '@' both stand at 2.
constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";

constexpr std::array<std::pair<SDL_Keycode, std::uint8_t>, 12> kEditingKeys{{
    {SDLK_UP, scan::kUp},
    {SDLK_DOWN, scan::kDown},
    {SDLK_LEFT, scan::kLeft},
    {SDLK_RIGHT, scan::kRight},
    {SDLK_HOME, scan::kHome},
    {SDLK_END, scan::kEnd},
    {SDLK_PAGEUP, scan::kPageUp},
    {SDLK_PAGEDOWN, scan::kPageDown},
    {SDLK_INSERT, scan::kInsert},
    {SDLK_DELETE, scan::kDelete},
    {SDLK_F11, scan::kF11},
    {SDLK_F12, scan::kF12},
}};

// The keypad with Num Lock off: the keys printed under the digits.
constexpr std::array<std::pair<SDL_Keycode, std::uint8_t>, 10> kKeypadEditing{{
    {SDLK_KP_8, scan::kUp},
    {SDLK_KP_2, scan::kDown},
    {SDLK_KP_4, scan::kLeft},
    {SDLK_KP_6, scan::kRight},
    {SDLK_KP_7, scan::kHome},
    {SDLK_KP_1, scan::kEnd},
    {SDLK_KP_9, scan::kPageUp},
    {SDLK_KP_3, scan::kPageDown},
    {SDLK_KP_0, scan::kInsert},
    {SDLK_KP_PERIOD, scan::kDelete},
}};

constexpr std::array<std::pair<SDL_Keycode, char>, 16> kKeypadCharacters{{
    {SDLK_KP_0, '0'},
    {SDLK_KP_1, '1'},
    {SDLK_KP_2, '2'},
    {SDLK_KP_3, '3'},
    {SDLK_KP_4, '4'},
    {SDLK_KP_5, '5'},
    {SDLK_KP_6, '6'},
    {SDLK_KP_7, '7'},
    {SDLK_KP_8, '8'},
    {SDLK_KP_9, '9'},
    {SDLK_KP_PERIOD, '.'},
    {SDLK_KP_DIVIDE, '/'},
    {SDLK_KP_MULTIPLY, '*'},
    {SDLK_KP_MINUS, '-'},
    {SDLK_KP_PLUS, '+'},
    {SDLK_KP_ENTER, '\r'},
}};

template <typename Value, std::size_t n>
std::optional<Value> lookUp(const std::array<std::pair<SDL_Keycode, Value>, n>& table,
                            SDL_Keycode key) {
  for (const auto& [k, value] : table) {
    if (k == key) return value;
  }
  return std::nullopt;
}

bool isLetter(SDL_Keycode key) { return key >= SDLK_a && key <= SDLK_z; }

std::string character(char c) { return std::string(1, c); }

// A key that types a character, with Shift and Caps Lock applied.
std::optional<std::string> typed(SDL_Keycode key, bool shift, bool capsLock) {
  if (isLetter(key)) {
    const char letter = static_cast<char>(key);
    // Shift and Caps Lock cancel out: either alone turns 'a' into 'A', both together leave 'a'.
    return character(shift != capsLock ? static_cast<char>(letter - 'a' + 'A') : letter);
  }
  if (key == SDLK_SPACE) return character(' ');
  // The range is tested before the cast to char, which would cut the large code of a key without a
  // character down to its low byte and make F2 a ';'.
  if (key > ' ' && key <= '~') {
    const auto at = kUnshifted.find(static_cast<char>(key));
    if (at == std::string_view::npos) return std::nullopt;
    return character(shift ? kShifted[at] : kUnshifted[at]);
  }
  return std::nullopt;
}

// A key with a control character or no character at all.
std::optional<std::string> control(SDL_Keycode key, bool shift, bool numLock) {
  switch (key) {
    case SDLK_RETURN:
      return character('\r');
    case SDLK_ESCAPE:
      return character('\x1b');
    case SDLK_BACKSPACE:
      return character('\b');
    case SDLK_TAB:
      return shift ? extendedKeystroke(scan::kBackTab) : character('\t');
    case SDLK_PRINTSCREEN:
      return extendedKeystroke(scan::kPrintScreen);
    default:
      break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F10) {
    return extendedKeystroke(static_cast<std::uint8_t>(scan::kF1 + (key - SDLK_F1)));
  }
  if (const auto code = lookUp(kEditingKeys, key)) return extendedKeystroke(*code);
  // With Num Lock off the cursor meanings must be tried before the digits; the keypad's operators
  // and Enter are not in that table and still reach the last lookup.
  if (!numLock) {
    if (const auto code = lookUp(kKeypadEditing, key)) return extendedKeystroke(*code);
    // Without this return the 5 would go on to type its digit.
    if (key == SDLK_KP_5) return std::nullopt;
  }
  if (const auto c = lookUp(kKeypadCharacters, key)) return character(*c);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> pcKeystroke(SDL_Keycode key, Uint16 modifiers) {
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  // An empty text is a keystroke and no value is none, so a caller must test the optional, not the
  // length. Ctrl+Pause is caught here because the Ctrl branch below turns away every key but the
  // letters.
  if (key == SDLK_PAUSE) return ctrl ? std::optional<std::string>(std::string()) : std::nullopt;
  // Tested before Ctrl, so a letter with both held gives its Alt keystroke.
  if (alt) {
    if (!isLetter(key)) return std::nullopt;
    return extendedKeystroke(letterScanCode(static_cast<char>(key)));
  }
  if (ctrl) {
    if (!isLetter(key)) return std::nullopt;
    // 'c' is 99 and 'a' is 97, so Ctrl+C gives 3.
    return character(static_cast<char>(key - SDLK_a + 1));
  }
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  if (auto text = typed(key, shift, (modifiers & KMOD_CAPS) != 0)) return text;
  return control(key, shift, (modifiers & KMOD_NUM) != 0);
}

}  // namespace velmora
