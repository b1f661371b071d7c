/*
 * Turns one line of text into assignments on the record, driven by two tables that pair key names
 * with pointers to members. The line is split and upper-cased once, then the number pass runs
 * before the flag pass. The number is read before either table is searched, so a failure there
 * leaves the record as the earlier lines made it.
 */
#include "settings/settings_line.h"

#include <algorithm>
#include <new>

#include "common/failure.h"
#include "common/upper_case.h"
#include "settings/number_text.h"

namespace velmora {

// Names are compared with upper-cased keys, so one written here in lower case would never match.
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

bool SettingKey::isNamedBy(std::string_view key) const {
  // Unused places hold empty names, which an empty key would otherwise match, as in the row of X.
  return !key.empty() && std::find(names.begin(), names.end(), key) != names.end();
}

std::optional<KeyAndValue> splitSettingsLine(std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos || equals == 0) return std::nullopt;
  // For "X=" the second substr starts exactly at the line's end, which is allowed and gives an
  // empty value.
  return KeyAndValue{upperCased(line.substr(0, equals)), upperCased(line.substr(equals + 1))};
}

std::optional<float> truthWord(std::string_view value) {
  if (value == "YES" || value == "TRUE") return TRUE;
  if (value == "NO" || value == "FALSE") return FALSE;
  return std::nullopt;
}

namespace {

void apply(Settings& settings, std::string_view line) {
  const std::optional<KeyAndValue> split = splitSettingsLine(line);
  if (!split) return;
  const float number = readNumberText(split->value).value;
  for (const SettingKey& row : kNumberKeys) {
    // No break after a match: "MR" must reach both of its rows.
    if (row.isNamedBy(split->key)) settings.*row.member = number;
  }
  const std::optional<float> word = truthWord(split->value);
  if (!word) return;
  for (const SettingKey& row : kFlagKeys) {
    if (row.isNamedBy(split->key)) settings.*row.member = *word;
  }
}

}  // namespace

void applySettingsLine(Settings& settings, std::string_view line) {
  try {
    apply(settings, line);
  } catch (const std::bad_alloc&) {
    // Only exhausted memory is translated here; a failure of the number passes through with its
    // own site.
    throw Failure(ErrorCode::kOutOfStringSpace, Site::kSettingsLine);
  }
}

}  // namespace velmora
