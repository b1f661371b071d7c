#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "screens/web/dom_keys.h"

namespace velmora {
namespace {

struct KeyCase {
  const char* key;
  unsigned modifiers;
  std::optional<std::string> keystroke;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.key << "/" << c.modifiers; }

class DomKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DomKeys, GiveThePcKeystroke) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(keystrokeForDomKey({c.key, c.modifiers}), c.keystroke);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Keys, DomKeys,
    ::testing::Values(
        // Characters as typed, Shift and Caps Lock already applied.
        KeyCase{"Tab", 0, "\t"}, KeyCase{" ", 0, " "}, KeyCase{"a", 0, "a"},
        KeyCase{"A", kShift, "A"}, KeyCase{"!", kShift, "!"}, KeyCase{"~", 0, "~"},
        KeyCase{"Enter", 0, "\r"}, KeyCase{"Escape", 0, "\x1b"}, KeyCase{"Backspace", 0, "\b"},
        // Ctrl and Alt: the PC's codes of the key that types the character, Alt before Ctrl.
        KeyCase{"c", kCtrl, "\x03"}, KeyCase{"Z", kCtrl | kShift, "\x1a"},
        KeyCase{"i", kCtrl, "\t"}, KeyCase{"x", kAlt, "\0\x2d"s}, KeyCase{"Q", kAlt, "\0\x10"s},
        KeyCase{"a", kCtrl | kAlt, "\0\x1e"s}, KeyCase{"Tab", kCtrl, std::nullopt},
        KeyCase{" ", kAlt, " "}, KeyCase{" ", kCtrl, " "}, KeyCase{"5", kCtrl, std::nullopt},
        KeyCase{"1", kAlt, "\0\x78"s}, KeyCase{"!", kAlt | kShift, "\0\x78"s},
        KeyCase{"=", kAlt, "\0\x83"s}, KeyCase{"@", kCtrl | kShift, "\0\x03"s},
        KeyCase{"Enter", kCtrl, "\n"}, KeyCase{"Backspace", kCtrl, "\x7f"},
        KeyCase{"F1", kShift, "\0\x54"s}, KeyCase{"F1", kCtrl, "\0\x5e"s},
        KeyCase{"F1", kAlt, "\0\x68"s}, KeyCase{"F12", kAlt, "\0\x8c"s},
        KeyCase{"ArrowRight", kCtrl, "\0\x74"s}, KeyCase{"PageUp", kCtrl, "\0\x84"s},
        // Keys without a character: a zero byte and the scan code.
        KeyCase{"F1", 0, "\0\x3b"s}, KeyCase{"F10", 0, "\0\x44"s}, KeyCase{"F11", 0, "\0\x85"s},
        KeyCase{"F12", 0, "\0\x86"s}, KeyCase{"ArrowUp", 0, "\0\x48"s},
        KeyCase{"ArrowLeft", 0, "\0\x4b"s}, KeyCase{"PageDown", 0, "\0\x51"s},
        KeyCase{"Delete", 0, "\0\x53"s}, KeyCase{"Tab", kShift, "\0\x0f"s},
        // PrintScreen alone prints the screen; Ctrl+PrtSc is the keystroke.
        KeyCase{"PrintScreen", 0, std::nullopt}, KeyCase{"PrintScreen", kCtrl, "\0\x72"s},
        // Ctrl-Break: the empty text; Pause alone gives nothing.
        KeyCase{"Cancel", kCtrl, ""}, KeyCase{"Pause", kCtrl, ""},
        KeyCase{"Pause", 0, std::nullopt},
        // No keystroke at all.
        KeyCase{"Shift", kShift, std::nullopt}, KeyCase{"Control", kCtrl, std::nullopt},
        KeyCase{"CapsLock", 0, std::nullopt}, KeyCase{"Dead", 0, std::nullopt},
        KeyCase{"Unidentified", 0, std::nullopt}, KeyCase{"\xc3\xa9", 0, std::nullopt},
        KeyCase{"F13", 0, std::nullopt}, KeyCase{"", 0, std::nullopt}));

}  // namespace
}  // namespace velmora
