// One line of the settings file, and what it does to the record.
//
//   Settings s;  setDefaults(s);
//   applySettingsLine(s, "mr=40");   // MAXRAD and MINRAD are 40: "MR" names both
//   applySettingsLine(s, "CON=NO");  // CON is FALSE
//   applySettingsLine(s, "CON=1");   // nothing: flags take only YES, TRUE, NO and FALSE
//
// The line is upper-cased (a-z only) and split at its first "=" into key and value; a line without
// "=", or with "=" first, does nothing. Nothing is trimmed, so "DX =2" has the key "DX ", which
// names nothing. The value is read as a number (number_text.h) whatever the key, so a bad number
// ends the program even on a line that sets nothing, and the number is assigned to every field
// that the key names in `kNumberKeys`. Then, if the value is exactly YES or TRUE (TRUE, -1) or NO
// or FALSE (FALSE, 0), that truth value goes to every field the key names in `kFlagKeys`. A key
// may name fields in several rows; they are set in table order.
//
// Failures: those of the number (Site::kSettingsNumber); "Out of string space" when memory runs
// out (Site::kSettingsLine).
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"

namespace velmora {

struct SettingKey {
  std::string_view field;                 // the field's name, e.g. "MAXRAD"
  float Settings::*member;                // the field itself
  std::array<std::string_view, 3> names;  // the keys that set it; unused places are empty
};

extern const std::array<SettingKey, 10> kNumberKeys;  // in the order they are tested
extern const std::array<SettingKey, 7> kFlagKeys;

// The fields one key names, in table order: their names and the fields themselves.
struct NamedFields {
  std::vector<std::string_view> names;
  std::vector<float Settings::*> members;
};
struct KeyFields {
  NamedFields numbers;  // the fields that take the value's number
  NamedFields flags;    // the fields that take the value's truth word
};

// What an upper-cased key names; nothing when it names no field.
const KeyFields* fieldsNamedBy(std::string_view key);

// What one line did.
struct LineEffect {
  bool hasKey = false;                             // an "=" follows at least one character
  std::string key;                                 // upper-cased, everything before the first "="
  std::string value;                               // upper-cased, everything after it
  float number = 0;                                // the value read as a number
  std::size_t numberEnd = 0;                       // where the number's text ends in the value
  std::optional<float> word;                       // TRUE or FALSE when the value is a truth word
  std::span<const std::string_view> numberFields;  // the fields set to `number`, in table order
  std::span<const std::string_view> flagFields;    // the fields set to `*word`, in table order
};

// Applies the line to the record; `effect`, when given, is told what the line did.
void applySettingsLine(Settings& settings, std::string_view line, LineEffect* effect);
LineEffect applySettingsLine(Settings& settings, std::string_view line);

}  // namespace velmora
