#include "screens/terminal/terminal_keys.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "display/keystrokes.h"

namespace velmora {
namespace {

constexpr char kEsc = '\x1b';

// The first keystroke of some bytes: how many bytes it took (0: the bytes end before it does) and
// its text, if a PC gives one.
struct Decoded {
  std::size_t length = 0;
  std::optional<std::string> keystroke;
};

// The keys of "ESC [ n ~", by n, by the names of the PC's table.
constexpr std::array<std::pair<int, std::string_view>, 20> kTildeKeys{{
    {1, "home"}, {2, "ins"}, {3, "del"}, {4, "end"},  {5, "pgup"}, {6, "pgdn"}, {7, "home"},
    {8, "end"},  {11, "f1"}, {12, "f2"}, {13, "f3"},  {14, "f4"},  {15, "f5"},  {17, "f6"},
    {18, "f7"},  {19, "f8"}, {20, "f9"}, {21, "f10"}, {23, "f11"}, {24, "f12"},
}};

// The keys whose sequences end in a letter, after "ESC [" or "ESC O".
constexpr std::array<std::pair<char, std::string_view>, 10> kLetterKeys{{
    {'A', "up"},
    {'B', "down"},
    {'C', "right"},
    {'D', "left"},
    {'H', "home"},
    {'F', "end"},
    {'P', "f1"},
    {'Q', "f2"},
    {'R', "f3"},
    {'S', "f4"},
}};

template <typename Key, std::size_t n>
std::optional<std::string> named(const std::array<std::pair<Key, std::string_view>, n>& table,
                                 Key key, KeyModifiers modifiers = {}) {
  for (const auto& [k, name] : table) {
    if (k == key) return pcKeystroke(name, modifiers);
  }
  return std::nullopt;
}

std::optional<std::string> character(unsigned char c) {
  if (c == 0x7F) return std::string(1, '\b');
  // The zero byte is Ctrl+Space, Ctrl+2 or Ctrl+@ alike, whose PC texts differ: it gives none.
  if (c == 0 || c >= 0x80) return std::nullopt;
  return std::string(1, static_cast<char>(c));
}

// "n;m": the key number n (1 when left out) and the modifiers m (1: none, then 1 + the sum of
// Shift 1, Alt 2, Ctrl 4, Meta 8). Nothing for parameters that are not of a key (the answers to
// queries).
std::optional<std::pair<int, KeyModifiers>> keyParameters(std::string_view parameters) {
  int numbers[2] = {0, 0};
  int field = 0;
  for (const char c : parameters) {
    if (c == ';' && field == 0) {
      field = 1;
    } else if (c >= '0' && c <= '9' && numbers[field] < 1000) {
      numbers[field] = numbers[field] * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  const int held = numbers[1] == 0 ? 0 : numbers[1] - 1;
  return std::pair{
      numbers[0] == 0 ? 1 : numbers[0],
      KeyModifiers{.shift = (held & 1) != 0, .ctrl = (held & 4) != 0, .alt = (held & 2) != 0}};
}

std::optional<std::string> csiKey(std::string_view parameters, char final) {
  const auto key = keyParameters(parameters);
  if (!key) return std::nullopt;
  if (final == '~') return named(kTildeKeys, key->first, key->second);
  if (final == 'Z') return pcKeystroke("tab", {.shift = true});
  return named(kLetterKeys, final, key->second);
}

// A string the terminal sends (device control, operating system command, application program
// command...): up to the string terminator ESC \ or BEL, and no keystroke.
Decoded terminalString(std::string_view bytes) {
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    if (bytes[i] == '\a') return {i + 1, std::nullopt};
    if (bytes[i] == kEsc && i + 1 < bytes.size() && bytes[i + 1] == '\\') return {i + 2, {}};
  }
  return {};
}

Decoded controlSequence(std::string_view bytes) {
  if (bytes.size() < 3) return {};
  if (bytes[2] == '[') {  // the Linux console's F1...F5: ESC [ [ A...E
    if (bytes.size() < 4) return {};
    const char key = bytes[3];
    if (key < 'A' || key > 'E') return {4, std::nullopt};
    return {4, pcKeystroke("f" + std::to_string(key - 'A' + 1), {})};
  }
  std::size_t end = 2;
  while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x3F) ++end;
  if (end == bytes.size()) return {};
  const char final = bytes[end];
  if (final < 0x40 || final > 0x7E) return {1, std::nullopt};  // a broken sequence: drop the Esc
  return {end + 1, csiKey(bytes.substr(2, end - 2), final)};
}

// Bytes that start with an Esc.
Decoded escapeSequence(std::string_view bytes) {
  if (bytes.size() < 2) return {};
  const char second = bytes[1];
  switch (second) {
    case '[':
      return controlSequence(bytes);
    case 'O':
      if (bytes.size() < 3) return {};
      return {3, named(kLetterKeys, bytes[2])};
    case 'P':
    case ']':
    case '_':
    case '^':
    case 'X':
      return terminalString(bytes);
    case kEsc:
      return {1, std::string(1, kEsc)};
    default:
      break;
  }
  // Alt+key, which the terminal sends as Esc and the character the key types.
  return {2, pcKeystrokeTyping(second, {.alt = true})};
}

Decoded firstKeystroke(std::string_view bytes) {
  if (bytes[0] == kEsc) return escapeSequence(bytes);
  return {1, character(static_cast<unsigned char>(bytes[0]))};
}

}  // namespace

void TerminalKeys::take(std::string_view bytes, Clock::time_point now, KeystrokeBuffer& buffer) {
  const std::size_t before = waiting_.size();
  waiting_.append(bytes);
  decode(buffer);
  // What waits now started in these bytes, unless bytes from before still wait.
  if (before == 0 || waiting_.size() <= bytes.size()) waitingSince_ = now;
}

void TerminalKeys::expire(Clock::time_point now, KeystrokeBuffer& buffer) {
  while (!waiting_.empty() && now >= waitingSince_ + kEscapeWait) {
    buffer.push(std::string(1, kEsc));
    waiting_.erase(0, 1);
    decode(buffer);
  }
}

std::optional<Clock::time_point> TerminalKeys::deadline() const {
  if (waiting_.empty()) return std::nullopt;
  return waitingSince_ + kEscapeWait;
}

void TerminalKeys::decode(KeystrokeBuffer& buffer) {
  std::size_t at = 0;
  while (at < waiting_.size()) {
    Decoded decoded = firstKeystroke(std::string_view(waiting_).substr(at));
    if (decoded.length == 0) break;
    if (decoded.keystroke) buffer.push(std::move(*decoded.keystroke));
    at += decoded.length;
  }
  waiting_.erase(0, at);
}

}  // namespace velmora
