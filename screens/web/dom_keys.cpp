#include "screens/web/dom_keys.h"

#include <array>
#include <utility>

#include "display/keystrokes.h"

namespace velmora {
namespace {

// The page's names of keys without a character, and the names of the PC's table.
constexpr std::array<std::pair<std::string_view, std::string_view>, 31> kNamedKeys{{
    {"Tab", "tab"},
    {"Enter", "enter"},
    {"Escape", "esc"},
    {"Esc", "esc"},  // an older name of Escape
    {"Backspace", "backspace"},
    {"Spacebar", "space"},  // an older name of the space bar
    {"ArrowUp", "up"},
    {"ArrowDown", "down"},
    {"ArrowLeft", "left"},
    {"ArrowRight", "right"},
    {"Home", "home"},
    {"End", "end"},
    {"PageUp", "pgup"},
    {"PageDown", "pgdn"},
    {"Insert", "ins"},
    {"Delete", "del"},
    {"F1", "f1"},
    {"F2", "f2"},
    {"F3", "f3"},
    {"F4", "f4"},
    {"F5", "f5"},
    {"F6", "f6"},
    {"F7", "f7"},
    {"F8", "f8"},
    {"F9", "f9"},
    {"F10", "f10"},
    {"F11", "f11"},
    {"F12", "f12"},
    {"PrintScreen", "prtsc"},
    {"Pause", "pause"},
    {"Cancel", "pause"},  // what some systems call Ctrl+Pause
}};

bool isCharacter(std::string_view key) { return key.size() == 1 && key[0] >= ' ' && key[0] <= '~'; }

}  // namespace

std::optional<std::string> keystrokeForDomKey(const DomKeyPress& press) {
  const std::string_view key = press.key;
  const KeyModifiers modifiers{.shift = (press.modifiers & kShift) != 0,
                               .ctrl = (press.modifiers & kCtrl) != 0,
                               .alt = (press.modifiers & kAlt) != 0};
  if (isCharacter(key)) {
    // The page typed it already, in the user's layout.
    if (!modifiers.ctrl && !modifiers.alt) return std::string(key);
    // With Ctrl or Alt, the key of the PC that types the character.
    return pcKeystrokeTyping(key[0], modifiers);
  }
  for (const auto& [domName, name] : kNamedKeys) {
    if (key == domName) return pcKeystroke(name, modifiers);
  }
  return std::nullopt;
}

}  // namespace velmora
