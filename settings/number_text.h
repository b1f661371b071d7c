// The number in a settings value: how the text after "=" becomes a number.
//
// clang-format off
//   readNumberText(" 1 000.5E2 apples").value == 100050.0f  // what follows the number is ignored
//   readNumberText("YES").value == 0.0f                      // no digits at all: 0
//   readNumberText("&HFFFF").value == -1.0f                  // 0...65535 reads as 16 bits
// clang-format on
//
// Leading spaces, tabs and line feeds are skipped. From the first other character on, at most 255
// characters are examined, and spaces, tabs, line feeds and carriage returns among them are
// ignored wherever they stand, so "1 000" is 1000. The number ends at the first character that
// does not fit it:
//   - Decimal: an optional sign, digits with at most one ".", then optionally E or D, an optional
//     sign and digits (a letter without digits is exponent 0). Only the first 18 significant
//     digits count; later ones are dropped, not rounded. The decimal is rounded correctly to
//     double, then to single.
//   - Prefix, when the first character is "&": "&H" and hexadecimal digits, or "&O" or just "&"
//     and octal digits, with an optional sign after the prefix. The digits make a 32-bit two's-
//     complement value, and a value 0...65535 is read as a 16-bit one unless an "&" follows.
//   - Directly after the number, "%" asks for a 16-bit integer and "&" for a 32-bit one; "#" and
//     "!" are accepted and change nothing.
//
// Failures, thrown as `Failure` at Site::kSettingsNumber:
//   - "Overflow": a decimal of magnitude 2^1024 - 2^970 or more; a value beyond single precision
//     (1E39); prefix digits that do not fit into 32 bits.
//   - "Type mismatch": "%" or "&" after a number that has a "." or an exponent, or whose value the
//     integer cannot hold; a value that is just "%"; a sign followed by "&".
#pragma once

#include <cstddef>
#include <string_view>

namespace velmora {

struct NumberText {
  float value;
  std::size_t end;  // where the number's text ends: the offset just past its last character
};

NumberText readNumberText(std::string_view text);

}  // namespace velmora
