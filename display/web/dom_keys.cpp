/*
 * Turns a browser key press into keystroke text by trying cases in a fixed order: the break key,
 * Ctrl or Alt combinations, plain characters, then keys known by name. The first case that fits
 * decides, so a later one sees only what the earlier ones let through. A key that fits nowhere
 * gives no keystroke.
 */
#include "display/web/dom_keys.h"

#include <array>
#include <utility>

#include "display/keystrokes.h"

namespace velmora {
namespace {

// The page's names of keys without a character, and the names keystrokeByName knows them by.
constexpr std::array<std::pair<std::string_view, std::string_view>, 28> kNamedKeys{{
    {"Tab", "tab"},
    {"Enter", "enter"},
    {"Escape", "esc"},
    {"Backspace", "backspace"},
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
    {"Spacebar", "space"},  // an older name of the space
                            // bar
    {"Esc", "esc"},         // an older name of Escape
}};

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A UTF-8 character outside ASCII takes several bytes, so the size test drops it just as it drops
// names like "F1".
bool isCharacter(std::string_view key) { return key.size() == 1 && key[0] >= ' ' && key[0] <= '~'; }

// Ctrl or Alt held: only letters give a keystroke.
std::optional<std::string> withCtrlOrAlt(std::string_view key, unsigned modifiers) {
  if (!isCharacter(key) || !isLetter(key[0])) return std::nullopt;
  // Alt wins when both are held: "x" with kCtrl | kAlt becomes "alt-x".
  return keystrokeByName(((modifiers & kAlt) != 0 ? "alt-" : "ctrl-") + std::string(key));
}

}  // namespace

std::optional<std::string> keystrokeForDomKey(const DomKeyPress& press) {
  const std::string_view key = press.key;
  const bool ctrl = (press.modifiers & kCtrl) != 0;
  // Tested before the modifiers, because withCtrlOrAlt would drop Ctrl+Pause as no letter.
  if (key == "Pause" || key == "Cancel") {
    return ctrl ? keystrokeByName("ctrl-break") : std::nullopt;
  }
  if (ctrl || (press.modifiers & kAlt) != 0) return withCtrlOrAlt(key, press.modifiers);
  if (isCharacter(key)) return std::string(key);
  // Must come before the table, which maps Tab without regard to Shift.
  if (key == "Tab" && (press.modifiers & kShift) != 0) return extendedKeystroke(scan::kBackTab);
  if (key == "PrintScreen") return extendedKeystroke(scan::kPrintScreen);
  for (const auto& [domName, name] : kNamedKeys) {
    if (key == domName) return keystrokeByName(name);
  }
  return std::nullopt;
}

}  // namespace velmora
