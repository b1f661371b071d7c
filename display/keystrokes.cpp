#include "display/keystrokes.h"

#include <array>
#include <utility>

namespace velmora {
namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr std::array<std::pair<std::string_view, std::uint8_t>, 10> kNamedExtended{{
    {"up", scan::kUp},
    {"down", scan::kDown},
    {"left", scan::kLeft},
    {"right", scan::kRight},
    {"home", scan::kHome},
    {"end", scan::kEnd},
    {"pgup", scan::kPageUp},
    {"pgdn", scan::kPageDown},
    {"ins", scan::kInsert},
    {"del", scan::kDelete},
}};

constexpr std::array<std::pair<std::string_view, char>, 5> kNamedCharacters{{
    {"tab", '\t'},
    {"space", ' '},
    {"enter", '\r'},
    {"esc", '\x1b'},
    {"backspace", '\b'},
}};

std::optional<std::string> functionKey(std::string_view digits) {
  if (digits.empty() || digits.size() > 2 || digits[0] == '0') return std::nullopt;
  int n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > 12) return std::nullopt;
  if (n == 11) return extendedKeystroke(scan::kF11);
  if (n == 12) return extendedKeystroke(scan::kF12);
  return extendedKeystroke(static_cast<std::uint8_t>(scan::kF1 + n - 1));
}

}  // namespace

std::string extendedKeystroke(std::uint8_t scanCode) {
  return std::string(1, '\0') + static_cast<char>(scanCode);
}

std::uint8_t letterScanCode(char letter) {
  // The letter keys' scan codes follow the rows of the keyboard, a to z.
  static constexpr std::array<std::uint8_t, 26> kLetters{30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                         36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                         31, 20, 22, 47, 17, 45, 21, 44};
  if (!isLetter(letter)) return 0;
  return kLetters[static_cast<std::size_t>(lower(letter) - 'a')];
}

std::optional<std::string> keystrokeByName(std::string_view name) {
  if (name.size() == 1 && name[0] >= ' ' && name[0] <= '~') return std::string(name);
  for (const auto& [key, c] : kNamedCharacters) {
    if (name == key) return std::string(1, c);
  }
  for (const auto& [key, code] : kNamedExtended) {
    if (name == key) return extendedKeystroke(code);
  }
  if (name == "ctrl-break") return std::string();
  if (name.size() == 6 && name.starts_with("ctrl-") && isLetter(name[5])) {
    return std::string(1, static_cast<char>(lower(name[5]) - 'a' + 1));
  }
  if (name.size() == 5 && name.starts_with("alt-") && isLetter(name[4])) {
    return extendedKeystroke(letterScanCode(name[4]));
  }
  if (name.size() >= 2 && name[0] == 'f') return functionKey(name.substr(1));
  return std::nullopt;
}

}  // namespace velmora
