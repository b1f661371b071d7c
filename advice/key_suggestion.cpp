#include "advice/key_suggestion.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "settings/settings_line.h"

namespace velmora {
namespace {

// The slips that turn one text into the other: letters missing, added or changed, and neighbours
// swapped (the optimal string alignment distance).
std::size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t changed = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// How far `name` is from `key`, or nothing when it is not close. A key that the unknown key begins
// with is as far as the letters added to it. Texts whose lengths differ by more than the slips
// allowed are never compared letter by letter: a key far longer than any known one costs no more
// than a short one.
std::optional<std::size_t> closeness(std::string_view key, std::string_view name) {
  if (name.size() >= 4 && key.starts_with(name)) return key.size() - name.size();
  const std::size_t allowed = std::max(key.size(), name.size()) <= 4 ? 1 : 2;
  const std::size_t lengthGap =
      std::max(key.size(), name.size()) - std::min(key.size(), name.size());
  if (lengthGap > allowed) return std::nullopt;
  const std::size_t distance = editDistance(key, name);
  if (distance <= allowed) return distance;
  return std::nullopt;
}

template <std::size_t N>
void addNames(const std::array<SettingKey, N>& table, std::vector<std::string_view>& names) {
  for (const SettingKey& row : table) {
    for (const std::string_view name : row.names) {
      if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
        names.push_back(name);
      }
    }
  }
}

}  // namespace

std::vector<std::string_view> keysCloseTo(std::string_view key) {
  std::vector<std::string_view> names;
  addNames(kNumberKeys, names);
  addNames(kFlagKeys, names);
  std::vector<std::string_view> closest;
  std::size_t best = std::numeric_limits<std::size_t>::max();
  for (const std::string_view name : names) {
    const auto distance = closeness(key, name);
    if (!distance || *distance > best) continue;
    if (*distance < best) closest.clear();
    best = *distance;
    closest.push_back(name);
  }
  return closest;
}

}  // namespace velmora
