/*
 * Reads two variables independently of each other, so a bad mode is reported even when the
 * terminal is not wanted. An unusable value leaves its field at the default.
 */
#include "environment/terminal_options.h"

#include <array>
#include <string_view>
#include <utility>

#include "environment/whole_number.h"

namespace velmora {
namespace {

constexpr std::array<std::pair<std::string_view, TerminalMode>, 3> kModes{{
    {"symbols", TerminalMode::kSymbols},
    {"sixel", TerminalMode::kSixel},
    {"kitty", TerminalMode::kKitty},
}};

// Folds an empty value into null, so that callers have a single test for "not set".
const char* setValue(const Environment& environment, const char* name) {
  const char* text = environment(name);
  return text == nullptr || *text == '\0' ? nullptr : text;
}

}  // namespace

TerminalOptions terminalOptionsFrom(const Environment& environment, std::ostream& warnings) {
  TerminalOptions options;
  if (const char* text = setValue(environment, "VELMORA_TERMINAL")) {
    if (const auto wanted = wholeNumber(text, 0, 1)) {
      options.wanted = *wanted == 1;
    } else {
      warnings << "velmora: VELMORA_TERMINAL takes 0 or 1, not '" << text << "'\n";
    }
  }
  if (const char* text = setValue(environment, "VELMORA_TERMINAL_MODE")) {
    for (const auto& [name, mode] : kModes) {
      // Comparing with a string_view compares characters, not pointers; case counts, so "Sixel"
      // matches nothing and leaves the mode empty.
      if (name == text) options.mode = mode;
    }
    if (!options.mode) {
      warnings << "velmora: VELMORA_TERMINAL_MODE takes symbols, sixel or kitty, not '" << text
               << "'\n";
    }
  }
  return options;
}

}  // namespace velmora
