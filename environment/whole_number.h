// A whole number written in a setting of the environment, such as VELMORA_FPS=70.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace velmora {

// The whole number that `text` is, digits with an optional "-" and nothing else, if it lies in
// low...high.
inline std::optional<int> wholeNumber(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

}  // namespace velmora
