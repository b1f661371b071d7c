/*
 * Applies one line of the form key=value to the settings record. The two tables tie spellings to
 * fields, and the first lookup turns them into an index grouped by key length that later lookups
 * share. A value is read both as a number and as a truth word, and the kind of field the key names
 * decides which reading is used. A caller can also ask for a report of what was read and which
 * fields were set.
 */
#include "settings/settings_line.h"

#include <algorithm>
#include <map>
#include <new>

#include "common/failure.h"
#include "common/upper_case.h"
#include "settings/number_text.h"

namespace velmora {

// MAXRAD and MINRAD share the spelling "MR", so "MR=40" sets both to 40, in the order of these
// rows.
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

// The longest key that names a field, "BACKGROUNDLINES", and the longest truth word, "FALSE".
constexpr std::size_t kLongestKey = 15;
constexpr std::size_t kLongestWord = 5;

struct NamedKey {
  std::string_view name;
  KeyFields fields;
};
// Every key that names a field, with the fields it names, listed by the key's length.
using KeyIndex = std::array<std::vector<NamedKey>, kLongestKey + 1>;

// Whether texts of the same length are equal; for keys this short, a loop is cheaper than memcmp.
bool sameCharacters(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Rows that share a spelling are merged under it, and names and members grow together, so the same
// position in both lists belongs to the same row.
KeyIndex keyIndex() {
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
  KeyIndex index;
  // A spelling longer than kLongestKey makes at() throw, so that constant has to grow along with
  // the tables.
  for (auto& [name, fields] : byName) index.at(name.size()).push_back({name, std::move(fields)});
  return index;
}

// Text of up to `N` characters upper-cased, without allocating. Longer text is cut to N + 1
// characters, the last a zero byte, which matches no key or truth word of N characters or fewer.
template <std::size_t N>
class ShortUpperCased {
 public:
  // With N = 5, "FALSEHOOD" becomes "FALSE" and a zero byte, six characters in all, so it is not
  // taken for "FALSE".
  explicit ShortUpperCased(std::string_view text) : size_(std::min(text.size(), N + 1)) {
    for (std::size_t i = 0; i < size_ && i < N; ++i) characters_[i] = upperCased(text[i]);
  }
  std::string_view view() const { return {characters_.data(), size_}; }

 private:
  std::array<char, N + 1> characters_{};
  std::size_t size_;
};

// The whole value has to match: "YES " with a trailing space is no truth word.
std::optional<float> truthWord(std::string_view value) {
  const ShortUpperCased<kLongestWord> upper(value);
  const std::string_view word = upper.view();
  if (word == "YES" || word == "TRUE") return TRUE;
  if (word == "NO" || word == "FALSE") return FALSE;
  return std::nullopt;
}

std::span<const std::string_view> assign(Settings& settings, const NamedFields& fields,
                                         float value) {
  for (float Settings::*member : fields.members) settings.*member = value;
  return fields.names;
}

// The number is read before the key is looked up, so "1E39" fails with an overflow even under an
// unknown key, and no field has changed by then.
void apply(Settings& settings, std::string_view line, LineEffect* effect) {
  const std::size_t equals = line.find('=');
  // A line without a key leaves the caller's effect as it was.
  if (equals == std::string_view::npos || equals == 0) return;
  const std::string_view key = line.substr(0, equals);
  const std::string_view value = line.substr(equals + 1);
  // The number's text does not depend on the case of its letters.
  const NumberText number = readNumberText(value);
  const std::optional<float> word = truthWord(value);
  // The upper-cased key lasts only for this statement, but the result points into the lasting
  // index.
  const KeyFields* fields = fieldsNamedBy(ShortUpperCased<kLongestKey>(key).view());
  std::span<const std::string_view> numberFields, flagFields;
  if (fields) {
    numberFields = assign(settings, fields->numbers, number.value);
    // Without a truth word a flag keeps its value, so "CON=1" changes nothing, whereas "X=YES"
    // sets X to 0.
    if (word) flagFields = assign(settings, fields->flags, *word);
  }
  if (!effect) return;
  *effect = {.hasKey = true,
             .key = upperCased(key),
             .value = upperCased(value),
             .number = number.value,
             .numberEnd = number.end,
             .word = word,
             .numberFields = numberFields,
             .flagFields = flagFields};
}

}  // namespace

const KeyFields* fieldsNamedBy(std::string_view key) {
  // Built once and never changed afterwards, which keeps the returned pointers and the spans in a
  // LineEffect valid.
  static const KeyIndex index = keyIndex();
  // Also keeps the subscript below in range, since a cut key has 16 characters and the last list
  // is number 15.
  if (key.size() > kLongestKey) return nullptr;
  for (const NamedKey& entry : index[key.size()]) {
    if (sameCharacters(entry.name, key)) return &entry.fields;
  }
  return nullptr;
}

// If memory runs out while the effect is being filled, the fields already assigned keep their new
// values.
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
