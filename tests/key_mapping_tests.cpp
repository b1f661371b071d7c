/*
 * Pins down which keystroke text each key press becomes. A table gives fixed answers for
 * pcKeystroke, which takes an SDL key code and a modifier mask. A second table then sends the same
 * keys through pcKeystroke, keystrokeForDomKey and keystrokeByName and requires equal results. The
 * second test takes the window's answer as its reference, so only the first table ties that answer
 * to actual values.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "display/keystrokes.h"
#include "screens/sdl/key_mapping.h"
#include "screens/web/dom_keys.h"

namespace velmora {
namespace {

// No value and the empty text are different results here: std::nullopt means that the press gives
// no keystroke, while "" is the keystroke of Ctrl+Pause. The optional keeps the two apart.
struct KeyCase {
  const char* name;
  SDL_Keycode key;
  // An OR of SDL's KMOD_ bits. Lock states are among them, so a keypad case without KMOD_NUM runs
  // with num lock off.
  Uint16 modifiers;
  std::optional<std::string> keystroke;
};

// GoogleTest finds this by argument-dependent lookup and shows the name for a failing case instead
// of a dump of the struct's bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

std::string chr(char c) { return std::string(1, c); }
// The expected value comes from the display code's own builder, so the table fixes the code
// numbers but not how an extended keystroke is laid out in bytes.
std::string ext(std::uint8_t code) { return extendedKeystroke(code); }

// Alt wins over Ctrl: Alt+Ctrl+Q gives 16, just as Alt+Q does. Ctrl with a letter gives its place
// in the alphabet, so Z is 26 even with Shift held. Shift reverses caps lock for letters and num
// lock for the keypad: KP_9 is "9" with either Shift or num lock, but 73 with both or neither. F1
// to F10 run from 59 plain, 84 with Shift, 94 with Ctrl and 104 with Alt, so Ctrl+F10 is 94 + 9 =
// 103. F11 and F12 lie outside these runs, in pairs from 133 on.
const KeyCase kKeys[] = {
    {"letter", SDLK_q, KMOD_NONE, "q"},
    {"shifted letter", SDLK_q, KMOD_LSHIFT, "Q"},
    {"caps lock letter", SDLK_q, KMOD_CAPS, "Q"},
    {"shift undoes caps lock", SDLK_q, KMOD_RSHIFT | KMOD_CAPS, "q"},
    {"caps lock leaves digits", SDLK_1, KMOD_CAPS, "1"},
    {"shifted digit", SDLK_1, KMOD_LSHIFT, "!"},
    {"shifted punctuation", SDLK_SLASH, KMOD_LSHIFT, "?"},
    {"shifted quote", SDLK_QUOTE, KMOD_LSHIFT, "\""},
    {"space", SDLK_SPACE, KMOD_NONE, " "},
    {"shifted space", SDLK_SPACE, KMOD_LSHIFT, " "},
    {"tab", SDLK_TAB, KMOD_NONE, "\t"},
    {"shift tab", SDLK_TAB, KMOD_LSHIFT, ext(15)},
    {"enter", SDLK_RETURN, KMOD_NONE, "\r"},
    {"escape", SDLK_ESCAPE, KMOD_NONE, "\x1b"},
    {"backspace", SDLK_BACKSPACE, KMOD_NONE, "\b"},
    {"ctrl a", SDLK_a, KMOD_LCTRL, chr(1)},
    {"ctrl c", SDLK_c, KMOD_RCTRL, chr(3)},
    {"ctrl i is tab's code", SDLK_i, KMOD_LCTRL, "\t"},
    {"ctrl z", SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, chr(26)},
    {"ctrl digit", SDLK_5, KMOD_LCTRL, std::nullopt},
    {"ctrl 2 is the zero character", SDLK_2, KMOD_LCTRL, ext(3)},
    {"ctrl 6", SDLK_6, KMOD_LCTRL, chr(0x1e)},
    {"ctrl minus", SDLK_MINUS, KMOD_LCTRL, chr(0x1f)},
    {"ctrl left bracket is escape's code", SDLK_LEFTBRACKET, KMOD_LCTRL, "\x1b"},
    {"ctrl backslash", SDLK_BACKSLASH, KMOD_RCTRL, chr(0x1c)},
    {"ctrl semicolon", SDLK_SEMICOLON, KMOD_LCTRL, std::nullopt},
    {"ctrl enter is line feed", SDLK_RETURN, KMOD_LCTRL, "\n"},
    {"ctrl keypad enter", SDLK_KP_ENTER, KMOD_RCTRL, "\n"},
    {"ctrl backspace is delete", SDLK_BACKSPACE, KMOD_LCTRL, chr(0x7f)},
    {"ctrl space is a space", SDLK_SPACE, KMOD_LCTRL, " "},
    {"alt space is a space", SDLK_SPACE, KMOD_LALT, " "},
    {"ctrl tab", SDLK_TAB, KMOD_LCTRL, std::nullopt},
    {"ctrl break", SDLK_PAUSE, KMOD_LCTRL, ""},
    {"pause alone", SDLK_PAUSE, KMOD_NONE, std::nullopt},
    {"alt q", SDLK_q, KMOD_LALT, ext(16)},
    {"alt m", SDLK_m, KMOD_RALT, ext(50)},
    {"alt before ctrl", SDLK_q, KMOD_LALT | KMOD_LCTRL, ext(16)},
    {"alt 1", SDLK_1, KMOD_LALT, ext(120)},
    {"alt 0", SDLK_0, KMOD_LALT, ext(129)},
    {"alt minus", SDLK_MINUS, KMOD_LALT, ext(130)},
    {"alt equals", SDLK_EQUALS, KMOD_LALT, ext(131)},
    {"alt comma", SDLK_COMMA, KMOD_LALT, std::nullopt},
    {"f1", SDLK_F1, KMOD_NONE, ext(59)},
    {"f10", SDLK_F10, KMOD_NONE, ext(68)},
    {"f11", SDLK_F11, KMOD_NONE, ext(133)},
    {"f12", SDLK_F12, KMOD_NONE, ext(134)},
    {"shift f1", SDLK_F1, KMOD_LSHIFT, ext(84)},
    {"shift f10", SDLK_F10, KMOD_RSHIFT, ext(93)},
    {"ctrl f1", SDLK_F1, KMOD_LCTRL, ext(94)},
    {"ctrl f10", SDLK_F10, KMOD_LCTRL, ext(103)},
    {"alt f1", SDLK_F1, KMOD_LALT, ext(104)},
    {"alt f10", SDLK_F10, KMOD_LALT, ext(113)},
    {"shift f11", SDLK_F11, KMOD_LSHIFT, ext(135)},
    {"shift f12", SDLK_F12, KMOD_LSHIFT, ext(136)},
    {"ctrl f11", SDLK_F11, KMOD_LCTRL, ext(137)},
    {"ctrl f12", SDLK_F12, KMOD_LCTRL, ext(138)},
    {"alt f11", SDLK_F11, KMOD_LALT, ext(139)},
    {"alt f12", SDLK_F12, KMOD_LALT, ext(140)},
    {"up", SDLK_UP, KMOD_NONE, ext(72)},
    {"shifted down", SDLK_DOWN, KMOD_LSHIFT, ext(80)},
    {"left", SDLK_LEFT, KMOD_NONE, ext(75)},
    {"right", SDLK_RIGHT, KMOD_NONE, ext(77)},
    {"home", SDLK_HOME, KMOD_NONE, ext(71)},
    {"end", SDLK_END, KMOD_NONE, ext(79)},
    {"page up", SDLK_PAGEUP, KMOD_NONE, ext(73)},
    {"page down", SDLK_PAGEDOWN, KMOD_NONE, ext(81)},
    {"insert", SDLK_INSERT, KMOD_NONE, ext(82)},
    {"delete", SDLK_DELETE, KMOD_NONE, ext(83)},
    {"ctrl left", SDLK_LEFT, KMOD_LCTRL, ext(115)},
    {"ctrl right", SDLK_RIGHT, KMOD_LCTRL, ext(116)},
    {"ctrl home", SDLK_HOME, KMOD_LCTRL, ext(119)},
    {"ctrl end", SDLK_END, KMOD_LCTRL, ext(117)},
    {"ctrl page up", SDLK_PAGEUP, KMOD_LCTRL, ext(132)},
    {"ctrl page down", SDLK_PAGEDOWN, KMOD_LCTRL, ext(118)},
    {"ctrl up", SDLK_UP, KMOD_LCTRL, std::nullopt},
    {"alt left", SDLK_LEFT, KMOD_LALT, std::nullopt},
    {"print screen alone prints", SDLK_PRINTSCREEN, KMOD_NONE, std::nullopt},
    {"ctrl print screen", SDLK_PRINTSCREEN, KMOD_LCTRL, ext(114)},
    {"keypad digit with num lock", SDLK_KP_7, KMOD_NUM, "7"},
    {"keypad 7 without num lock is home", SDLK_KP_7, KMOD_NONE, ext(71)},
    {"keypad 2 without num lock is down", SDLK_KP_2, KMOD_NONE, ext(80)},
    {"keypad point without num lock is delete", SDLK_KP_PERIOD, KMOD_NONE, ext(83)},
    {"keypad 5 without num lock", SDLK_KP_5, KMOD_NONE, std::nullopt},
    {"shift undoes num lock", SDLK_KP_9, KMOD_NUM | KMOD_LSHIFT, ext(73)},
    {"shift is num lock", SDLK_KP_9, KMOD_LSHIFT, "9"},
    {"ctrl keypad 1 is ctrl end", SDLK_KP_1, KMOD_NUM | KMOD_LCTRL, ext(117)},
    {"keypad enter", SDLK_KP_ENTER, KMOD_NONE, "\r"},
    {"keypad plus", SDLK_KP_PLUS, KMOD_NONE, "+"},
    {"shift alone", SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
    {"caps lock key", SDLK_CAPSLOCK, KMOD_NONE, std::nullopt},
    {"a key a PC lacks", SDLK_VOLUMEUP, KMOD_NONE, std::nullopt},
    {"a non-ASCII key", 0xE9, KMOD_NONE, std::nullopt},
};

// The parameterised cases register under Keys/KeyMapping, so the plain TEST further down forms a
// separate suite, and a filter of KeyMapping.* selects only that one.
class KeyMapping : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyMapping, GivesThePcKeystroke) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(pcKeystroke(c.key, c.modifiers), c.keystroke);
}

// Without a name generator the cases are numbered by their place in the table, so a row put in the
// middle renumbers those after it. The names hold spaces, which GoogleTest does not accept in test
// names.
INSTANTIATE_TEST_SUITE_P(Keys, KeyMapping, ::testing::ValuesIn(kKeys));

// One key as the window, the web page and velmora-render's --keys name it.
struct SameKey {
  SDL_Keycode window;
  const char* page;         // KeyboardEvent.key without Shift
  const char* pageShifted;  // ... and with it
  // The name without a modifier; the test puts a prefix such as "ctrl-" before it.
  const char* script;
};

// Each row is tried under four modifier states. The shifted column follows the US layout, "@"
// above 2 for example, and keys that type no character have the same name in both columns.
const SameKey kSameKeys[] = {
    {SDLK_a, "a", "A", "a"},
    {SDLK_m, "m", "M", "m"},
    {SDLK_2, "2", "@", "2"},
    {SDLK_6, "6", "^", "6"},
    {SDLK_0, "0", ")", "0"},
    {SDLK_MINUS, "-", "_", "-"},
    {SDLK_EQUALS, "=", "+", "="},
    {SDLK_BACKSLASH, "\\", "|", "\\"},
    {SDLK_SPACE, " ", " ", "space"},
    {SDLK_TAB, "Tab", "Tab", "tab"},
    {SDLK_RETURN, "Enter", "Enter", "enter"},
    {SDLK_BACKSPACE, "Backspace", "Backspace", "backspace"},
    {SDLK_ESCAPE, "Escape", "Escape", "esc"},
    {SDLK_F1, "F1", "F1", "f1"},
    {SDLK_F7, "F7", "F7", "f7"},
    {SDLK_F10, "F10", "F10", "f10"},
    {SDLK_F11, "F11", "F11", "f11"},
    {SDLK_F12, "F12", "F12", "f12"},
    {SDLK_UP, "ArrowUp", "ArrowUp", "up"},
    {SDLK_LEFT, "ArrowLeft", "ArrowLeft", "left"},
    {SDLK_HOME, "Home", "Home", "home"},
    {SDLK_PAGEDOWN, "PageDown", "PageDown", "pgdn"},
    {SDLK_DELETE, "Delete", "Delete", "del"},
    {SDLK_PRINTSCREEN, "PrintScreen", "PrintScreen", "prtsc"},
    {SDLK_PAUSE, "Pause", "Pause", "pause"},
};

// Agreement covers presses without a keystroke too: Ctrl+Tab gives std::nullopt in the window, so
// the page and the script must give it as well.
TEST(KeyMapping, TheWindowThePageAndTheScriptGiveTheSameKeystrokes) {
  struct Held {
    Uint16 window;
    unsigned page;
    const char* script;
  };
  // One modifier at a time, in the notation of each source; combinations such as Alt with Ctrl are
  // tried only in the first table.
  const Held held[] = {{KMOD_NONE, 0, ""},
                       {KMOD_LSHIFT, kShift, "shift-"},
                       {KMOD_LCTRL, kCtrl, "ctrl-"},
                       {KMOD_LALT, kAlt, "alt-"}};
  for (const SameKey& key : kSameKeys) {
    for (const Held& h : held) {
      const auto window = pcKeystroke(key.window, h.window);
      // A browser already applies Shift to KeyboardEvent.key, so Shift+2 arrives as "@" together
      // with kShift. The Ctrl and Alt rows use the unshifted name.
      const char* pageKey = h.page == kShift ? key.pageShifted : key.page;
      EXPECT_EQ(keystrokeForDomKey({pageKey, h.page}), window) << h.script << key.script;
      // The minus key makes the name "ctrl--", whose second hyphen has to be read as the key and
      // not as a separator.
      EXPECT_EQ(keystrokeByName(std::string(h.script) + key.script), window)
          << h.script << key.script;
    }
  }
}

}  // namespace
}  // namespace velmora
