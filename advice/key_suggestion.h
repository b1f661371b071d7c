// The keys a mistyped settings key was probably meant to be, for velmora-settings' warning about
// an unknown key:
//
//   keysCloseTo("ROTATECOLOURS")  -> {"ROTATECOLORS"}
//   keysCloseTo("MAXRADIUS")      -> {"MAXRAD"}
//   keysCloseTo("REM")            -> {}: a comment, most likely
//
// Close means one typing slip away for a key of up to four characters (a letter missing, added,
// changed, or two letters swapped) and two for a longer one; or a key of four characters or more
// that the unknown key begins with. Of those, the closest, in the order of the key tables.
#pragma once

#include <string_view>
#include <vector>

namespace velmora {

// `key` is upper-cased, as the reader compares it.
std::vector<std::string_view> keysCloseTo(std::string_view key);

}  // namespace velmora
