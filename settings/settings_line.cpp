#include "settings/settings_line.h"

#include <algorithm>
#include <new>

#include "common/failure.h"
#include "settings/number_text.h"

namespace velmora {

const std::array<SettingKey, 10> kNumberKeys = {{
    {"DELTAX", &Settings::DELTAX, {"DELTAX", "DX"}},
    {"DELTAY", &Settings::DELTAY, {"DELTAY", "DY"}},
    {"DELTAR", &Settings::DELTAR, {"DELTAR", "DR"}},
    {"DELTAC", &Settings::DELTAC, {"DELTAC", "DC"}},
    {"DELTAP", &Settings::DELTAP, {"DELTAP", "DP"}},
    {"MAXRAD", &Settings::MAXRAD, {"MAXRAD", "MAXR", "MR"}},
    {"MINRAD", &Settings::MINRAD, {"MINRAD", "MINR", "MR"}},
    {"X", &Settings::X, {"X"}},
    {"Y", &Settings::Y, {"Y"}},
    {"RADIUS", &Settings::RADIUS, {"RADIUS", "R", "RAD"}},
}};

const std::array<SettingKey, 7> kFlagKeys = {{
    {"CON", &Settings::CON, {"CON", "CD"}},
    {"PON", &Settings::PON, {"PON", "PD"}},
    {"LON", &Settings::LON, {"LON", "LD"}},
    {"BKGNDLINES", &Settings::BKGNDLINES, {"BKGNDLINES", "BACKGROUNDLINES", "BL"}},
    {"ROTATECOLORS", &Settings::ROTATECOLORS, {"ROTATECOLORS", "RC"}},
    {"DEFAULTCOLORS", &Settings::DEFAULTCOLORS, {"DEFAULTCOLORS", "DFC"}},
    {"PAUSED", &Settings::PAUSED, {"PAUSED", "PAUSE", "PZ"}},
}};

namespace {

std::string upperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool names(const SettingKey& row, std::string_view key) {
  return std::any_of(row.names.begin(), row.names.end(),
                     [&](std::string_view name) { return !name.empty() && name == key; });
}

template <std::size_t N>
void assign(Settings& settings, const std::array<SettingKey, N>& table, std::string_view key,
            float value, std::vector<std::string_view>& assigned) {
  for (const SettingKey& row : table) {
    if (!names(row, key)) continue;
    settings.*row.member = value;
    assigned.push_back(row.field);
  }
}

std::optional<float> truthWord(std::string_view value) {
  if (value == "YES" || value == "TRUE") return TRUE;
  if (value == "NO" || value == "FALSE") return FALSE;
  return std::nullopt;
}

LineEffect apply(Settings& settings, std::string_view line) {
  LineEffect effect;
  const std::string upper = upperCase(line);
  const auto equals = upper.find('=');
  if (equals == std::string::npos || equals == 0) return effect;
  effect.hasKey = true;
  effect.key = upper.substr(0, equals);
  effect.value = upper.substr(equals + 1);
  const NumberText number = readNumberText(effect.value);
  effect.number = number.value;
  effect.numberEnd = number.end;
  assign(settings, kNumberKeys, effect.key, effect.number, effect.numberFields);
  effect.word = truthWord(effect.value);
  if (effect.word) assign(settings, kFlagKeys, effect.key, *effect.word, effect.flagFields);
  return effect;
}

}  // namespace

LineEffect applySettingsLine(Settings& settings, std::string_view line) {
  try {
    return apply(settings, line);
  } catch (const std::bad_alloc&) {
    throw Failure(ErrorCode::kOutOfStringSpace, Site::kSettingsLine);
  }
}

}  // namespace velmora
