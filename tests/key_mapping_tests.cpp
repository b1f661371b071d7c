#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "display/keystrokes.h"
#include "display/sdl/key_mapping.h"

namespace velmora {
namespace {

struct KeyCase {
  const char* name;
  SDL_Keycode key;
  Uint16 modifiers;
  std::optional<std::string> keystroke;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

std::string chr(char c) { return std::string(1, c); }
std::string ext(std::uint8_t code) { return extendedKeystroke(code); }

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
    {"ctrl break", SDLK_PAUSE, KMOD_LCTRL, ""},
    {"pause alone", SDLK_PAUSE, KMOD_NONE, std::nullopt},
    {"alt q", SDLK_q, KMOD_LALT, ext(16)},
    {"alt m", SDLK_m, KMOD_RALT, ext(50)},
    {"alt digit", SDLK_1, KMOD_LALT, std::nullopt},
    {"f1", SDLK_F1, KMOD_NONE, ext(59)},
    {"f10", SDLK_F10, KMOD_NONE, ext(68)},
    {"f11", SDLK_F11, KMOD_NONE, ext(133)},
    {"f12", SDLK_F12, KMOD_NONE, ext(134)},
    {"ctrl f1", SDLK_F1, KMOD_LCTRL, std::nullopt},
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
    {"print screen", SDLK_PRINTSCREEN, KMOD_NONE, ext(114)},
    {"keypad digit with num lock", SDLK_KP_7, KMOD_NUM, "7"},
    {"keypad 7 without num lock is home", SDLK_KP_7, KMOD_NONE, ext(71)},
    {"keypad 2 without num lock is down", SDLK_KP_2, KMOD_NONE, ext(80)},
    {"keypad point without num lock is delete", SDLK_KP_PERIOD, KMOD_NONE, ext(83)},
    {"keypad 5 without num lock", SDLK_KP_5, KMOD_NONE, std::nullopt},
    {"keypad enter", SDLK_KP_ENTER, KMOD_NONE, "\r"},
    {"keypad plus", SDLK_KP_PLUS, KMOD_NONE, "+"},
    {"shift alone", SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
    {"caps lock key", SDLK_CAPSLOCK, KMOD_NONE, std::nullopt},
    {"a key a PC lacks", SDLK_VOLUMEUP, KMOD_NONE, std::nullopt},
    {"a non-ASCII key", 0xE9, KMOD_NONE, std::nullopt},
};

class KeyMapping : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyMapping, GivesThePcKeystroke) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(pcKeystroke(c.key, c.modifiers), c.keystroke);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyMapping, ::testing::ValuesIn(kKeys));

TEST(KeyMapping, AgreesWithTheNamedKeystrokesOfTheScriptedKeyboard) {
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const auto key = static_cast<SDL_Keycode>(letter);
    const std::string name(1, letter);
    EXPECT_EQ(pcKeystroke(key, KMOD_LALT), keystrokeByName("alt-" + name)) << letter;
    EXPECT_EQ(pcKeystroke(key, KMOD_LCTRL), keystrokeByName("ctrl-" + name)) << letter;
  }
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(pcKeystroke(SDLK_F1 + n - 1, KMOD_NONE), keystrokeByName("f" + std::to_string(n)));
  }
}

}  // namespace
}  // namespace velmora
