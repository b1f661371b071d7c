// One line of the settings file, and what it does to the record.
//
//   Settings s;  setDefaults(s);
//   applySettingsLine(s, "mr=40");   // MAXRAD and MINRAD are 40: "MR" names both
//   applySettingsLine(s, "CON=NO");  // CON is FALSE
//   applySettingsLine(s, "CON=1");   // nothing: flags take only YES, TRUE, NO and FALSE
//
// The line is upper-cased (a-z only) and split at its first "=" into key and value
// (`splitSettingsLine`); a line without "=", or with "=" first, does nothing. Nothing is trimmed,
// so "DX =2" has the key "DX ", which names nothing. The value is read as a number
// (number_text.h) whatever the key, so a bad number ends the program even on a line that sets
// nothing, and the number is assigned to every field that the key names in `kNumberKeys`. Then,
// if the value is exactly YES or TRUE (TRUE, -1) or NO or FALSE (FALSE, 0) (`truthWord`), that
// truth value goes to every field the key names in `kFlagKeys`. A key may name fields in several
// rows; they are set in table order. The steps are here for velmora-settings as well, which tells
// what a line did in their terms.
//
// Failures: those of the number (Site::kSettingsNumber); "Out of string space" when memory runs
// out (Site::kSettingsLine).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace velmora {

struct SettingKey {
  std::string_view field;                 // the field's name, e.g. "MAXRAD"
  float Settings::*member;                // the field itself
  std::array<std::string_view, 3> names;  // the keys that set it; unused places are empty

  // Whether the upper-cased `key` is one of `names`; an empty key never is.
  bool isNamedBy(std::string_view key) const;
};

extern const std::array<SettingKey, 10> kNumberKeys;  // in the order they are tested
extern const std::array<SettingKey, 7> kFlagKeys;

struct KeyAndValue {
  std::string key;    // upper-cased, everything before the first "="
  std::string value;  // upper-cased, everything after it
};

// Nothing when the line has no "=", or "=" first.
std::optional<KeyAndValue> splitSettingsLine(std::string_view line);

// TRUE or FALSE when the upper-cased value is a truth word; nothing otherwise.
std::optional<float> truthWord(std::string_view value);

void applySettingsLine(Settings& settings, std::string_view line);

}  // namespace velmora
