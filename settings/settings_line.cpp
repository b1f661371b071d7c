#include "settings/settings_line.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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

template <typename Word>
Word load(const char* bytes) {
  Word word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// The eight characters of a word with a...z upper-cased. Every byte of 0...127 has 0x80 set by
// adding 0x80 - 'a' when it is 'a' or above, and by adding 0x80 - 'z' - 1 when it is above 'z';
// neither sum carries into the next byte.
std::uint64_t upperCased(std::uint64_t word) {
  constexpr std::uint64_t kEach = 0x0101'0101'0101'0101u;
  const std::uint64_t low = word & (0x7F * kEach);
  const std::uint64_t fromA = low + (0x80 - 'a') * kEach;
  const std::uint64_t pastZ = low + (0x80 - 'z' - 1) * kEach;
  const std::uint64_t lower = (fromA ^ pastZ) & ~word & (0x80 * kEach);
  return word ^ (lower >> 2);
}

// Every key that names a field, with the fields it names in table order, looked up by the key's
// characters upper-cased as they stand in the line.
class KeyIndex {
 public:
  static constexpr std::size_t kLongestKey = 15;

  struct Fields {
    std::array<float Settings::*, kNumberKeys.size()> numbers{};
    std::size_t numberCount = 0;
    std::array<float Settings::*, kFlagKeys.size()> flags{};
    std::size_t flagCount = 0;
  };

  KeyIndex() {
    for (const SettingKey& row : kNumberKeys) addAll(row, &Fields::numbers, &Fields::numberCount);
    for (const SettingKey& row : kFlagKeys) addAll(row, &Fields::flags, &Fields::flagCount);
  }

  // The fields `key` names; nothing when it names none.
  const Fields* find(std::string_view key) const {
    if (key.size() > kLongestKey) return nullptr;
    const Packed packed = pack(key);
    for (std::size_t slot = packed.hash(); entries_[slot].used; slot = (slot + 1) % kSlots) {
      if (entries_[slot].key == packed) return &entries_[slot].fields;
    }
    return nullptr;
  }

 private:
  static constexpr std::size_t kSlots = 128;

  // Up to 15 characters upper-cased, zero-padded, and the length.
  struct Packed {
    std::array<std::uint64_t, 2> words{};
    bool operator==(const Packed&) const = default;
    std::size_t hash() const {
      return ((words[0] ^ (words[1] * 0x9E3779B97F4A7C15u)) * 0xFF51AFD7ED558CCDu) >> 57;
    }
  };
  struct Entry {
    bool used = false;
    Packed key;
    Fields fields;
  };

  // Keys of up to 15 characters, read with a few overlapping loads and upper-cased eight
  // characters at a time; longer keys name nothing and are never packed.
  static Packed pack(std::string_view key) {
    const char* p = key.data();
    const std::size_t n = key.size();
    Packed packed;
    if (n >= 8) {
      packed.words = {load<std::uint64_t>(p),
                      n > 8 ? load<std::uint64_t>(p + n - 8) >> (8 * (16 - n)) : 0};
    } else if (n >= 4) {
      packed.words[0] = load<std::uint32_t>(p) | std::uint64_t{load<std::uint32_t>(p + n - 4)}
                                                     << (8 * (n - 4));
    } else {
      for (std::size_t i = 0; i < n; ++i) {
        packed.words[0] |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
      }
    }
    packed.words[0] = upperCased(packed.words[0]);
    packed.words[1] = upperCased(packed.words[1]) | std::uint64_t{n} << 56;
    return packed;
  }

  template <std::size_t N>
  void addAll(const SettingKey& row, std::array<float Settings::*, N> Fields::*members,
              std::size_t Fields::*count) {
    for (std::string_view name : row.names) {
      if (name.empty()) continue;
      Fields& fields = slotFor(pack(name)).fields;
      (fields.*members)[(fields.*count)++] = row.member;
    }
  }

  Entry& slotFor(const Packed& key) {
    std::size_t slot = key.hash();
    while (entries_[slot].used && !(entries_[slot].key == key)) slot = (slot + 1) % kSlots;
    entries_[slot].used = true;
    entries_[slot].key = key;
    return entries_[slot];
  }

  std::array<Entry, kSlots> entries_{};
};

const KeyIndex kKeyIndex;

bool sameIgnoringCase(std::string_view text, std::string_view upperWord) {
  if (text.size() != upperWord.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != upperWord[i]) return false;
  }
  return true;
}

std::optional<float> truthWordIgnoringCase(std::string_view value) {
  if (sameIgnoringCase(value, "YES") || sameIgnoringCase(value, "TRUE")) return TRUE;
  if (sameIgnoringCase(value, "NO") || sameIgnoringCase(value, "FALSE")) return FALSE;
  return std::nullopt;
}

// The number of the value; the number's text does not depend on the case of its letters.
float numberOf(std::string_view value) {
  try {
    return readNumberText(value).value;
  } catch (const std::bad_alloc&) {
    throw Failure(ErrorCode::kOutOfStringSpace, Site::kSettingsLine);
  }
}

// Where the first "=" stands: keys are short, so the first characters are looked at one by one.
std::size_t findEquals(std::string_view line) {
  const std::size_t first = std::min(line.size(), KeyIndex::kLongestKey + 1);
  for (std::size_t i = 0; i < first; ++i) {
    if (line[i] == '=') return i;
  }
  return line.find('=', first);
}

}  // namespace

void assignSettingsLine(Settings& settings, std::string_view line) {
  const auto equals = findEquals(line);
  if (equals == std::string_view::npos || equals == 0) return;
  const std::string_view value = line.substr(equals + 1);
  const float number = numberOf(value);
  const KeyIndex::Fields* fields = kKeyIndex.find(line.substr(0, equals));
  if (!fields) return;
  for (std::size_t i = 0; i < fields->numberCount; ++i) settings.*fields->numbers[i] = number;
  if (fields->flagCount == 0) return;
  if (const auto word = truthWordIgnoringCase(value)) {
    for (std::size_t i = 0; i < fields->flagCount; ++i) settings.*fields->flags[i] = *word;
  }
}

LineEffect applySettingsLine(Settings& settings, std::string_view line) {
  try {
    return apply(settings, line);
  } catch (const std::bad_alloc&) {
    throw Failure(ErrorCode::kOutOfStringSpace, Site::kSettingsLine);
  }
}

}  // namespace velmora
