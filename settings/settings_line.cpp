#include "settings/settings_line.h"

#include <map>
#include <new>

#include "common/failure.h"
#include "common/upper_case.h"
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

struct NamedKey {
  std::string_view name;
  KeyFields fields;
};

// Every key that names a field, with the fields it names.
std::vector<NamedKey> namedKeys() {
  std::map<std::string_view, KeyFields> byName;
  const auto add = [&byName](const SettingKey& row, NamedFields KeyFields::*group) {
    for (std::string_view name : row.names) {
      if (name.empty()) continue;
      NamedFields& fields = byName[name].*group;
      fields.names.push_back(row.field);
      fields.members.push_back(row.member);
    }
  };
  for (const SettingKey& row : kNumberKeys) add(row, &KeyFields::numbers);
  for (const SettingKey& row : kFlagKeys) add(row, &KeyFields::flags);
  std::vector<NamedKey> keys;
  for (auto& [name, fields] : byName) keys.push_back({name, std::move(fields)});
  return keys;
}

std::optional<float> truthWord(std::string_view upperValue) {
  if (upperValue == "YES" || upperValue == "TRUE") return TRUE;
  if (upperValue == "NO" || upperValue == "FALSE") return FALSE;
  return std::nullopt;
}

std::span<const std::string_view> assign(Settings& settings, const NamedFields& fields,
                                         float value) {
  for (float Settings::*member : fields.members) settings.*member = value;
  return fields.names;
}

void apply(Settings& settings, std::string_view line, LineEffect* effect) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos || equals == 0) return;
  std::string key = upperCased(line.substr(0, equals));
  std::string value = upperCased(line.substr(equals + 1));
  const NumberText number = readNumberText(value);
  const std::optional<float> word = truthWord(value);
  const KeyFields* fields = fieldsNamedBy(key);
  std::span<const std::string_view> numberFields, flagFields;
  if (fields) {
    numberFields = assign(settings, fields->numbers, number.value);
    if (word) flagFields = assign(settings, fields->flags, *word);
  }
  if (!effect) return;
  *effect = {.hasKey = true,
             .key = std::move(key),
             .value = std::move(value),
             .number = number.value,
             .numberEnd = number.end,
             .word = word,
             .numberFields = numberFields,
             .flagFields = flagFields};
}

}  // namespace

const KeyFields* fieldsNamedBy(std::string_view key) {
  static const std::vector<NamedKey> keys = namedKeys();
  for (const NamedKey& entry : keys) {
    if (entry.name == key) return &entry.fields;
  }
  return nullptr;
}

void applySettingsLine(Settings& settings, std::string_view line, LineEffect* effect) {
  try {
    apply(settings, line, effect);
  } catch (const std::bad_alloc&) {
    throw Failure(ErrorCode::kOutOfStringSpace, Site::kSettingsLine);
  }
}

LineEffect applySettingsLine(Settings& settings, std::string_view line) {
  LineEffect effect;
  applySettingsLine(settings, line, &effect);
  return effect;
}

}  // namespace velmora
