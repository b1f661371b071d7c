/*
 * Reads the screen settings through the caller's lookup function. A variable that is unset or
 * empty leaves its default in place without a word; a bad value does the same but writes a
 * warning, and reading goes on with the next setting. The pace has a function of its own that
 * takes plain text, so it also serves callers whose setting is not an environment variable.
 */
#include "environment/screen_options.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "environment/whole_number.h"

namespace velmora {
namespace {

// Sets `value` from the variable `name` when it holds a whole number in low...high.
void readNumber(const Environment& environment, std::ostream& warnings, const char* name, int low,
                int high, int& value) {
  const char* text = environment(name);
  if (text == nullptr || *text == '\0') return;
  if (const auto number = wholeNumber(text, low, high)) {
    value = *number;
  } else {
    warnings << "velmora: " << name << " takes a whole number from " << low << " to " << high
             << ", not '" << text << "'\n";
  }
}

// An X window id: decimal, or hex after "0x"; X ids are 32-bit and never 0.
std::optional<std::uint32_t> windowId(std::string_view text) {
  int base = 10;
  // std::from_chars does not accept a "0x" prefix itself, so it is cut off here: "0x1F" is parsed
  // as "1F" in base 16 and gives 31.
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // Parsing stops at the first character that is no digit, so "12z" is caught by `end` falling
  // short of the text's end; a number above 32 bits sets `error`.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value == 0) {
    return std::nullopt;
  }
  return value;
}

void readWindowId(const Environment& environment, std::ostream& warnings,
                  std::optional<std::uint32_t>& window) {
  constexpr const char* kName = "XSCREENSAVER_WINDOW";
  const char* text = environment(kName);
  if (text == nullptr || *text == '\0') return;
  window = windowId(text);
  if (!window) {
    warnings << "velmora: " << kName << " takes an X window id, in decimal or as 0x and hex, not '"
             << text << "'\n";
  }
}

}  // namespace

ScreenOptions screenOptionsFrom(const Environment& environment, std::ostream& warnings) {
  ScreenOptions options;
  // Goes through an int because readNumber writes only on success, which keeps the default
  // otherwise.
  int windowed = options.windowed ? 1 : 0;
  readNumber(environment, warnings, "VELMORA_WINDOWED", 0, 1, windowed);
  options.windowed = windowed == 1;
  // The default 0 lies outside the accepted range: VELMORA_SCALE=0 is reported, and the scale
  // stays 0.
  readNumber(environment, warnings, "VELMORA_SCALE", 1, 16, options.scale);
  const PaceSetting pace = paceSetting(environment("VELMORA_FPS"), "VELMORA_FPS", warnings);
  options.framesPerSecond = pace.framesPerSecond;
  options.framePerRefresh = pace.perRefresh;
  readWindowId(environment, warnings, options.hostWindow);
  return options;
}

PaceSetting paceSetting(const char* text, std::string_view setting, std::ostream& warnings) {
  PaceSetting pace;
  if (text == nullptr || *text == '\0') return pace;
  if (std::string_view(text) == "refresh") {
    // Leaves framesPerSecond at its default, which remains as the fallback pace.
    pace.perRefresh = true;
  } else if (const auto number = wholeNumber(text, 0, kFastestFramesPerSecond)) {
    pace.framesPerSecond = *number;
  } else {
    warnings << "velmora: " << setting << " takes a whole number from 0 to "
             << kFastestFramesPerSecond << " or refresh, not '" << text << "'\n";
  }
  return pace;
}

}  // namespace velmora
