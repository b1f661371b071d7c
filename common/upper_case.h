// Upper-casing as the program knows it: a-z become A-Z, and every other byte stays as it is.
//
//   upperCased("Dx=2.5e1") == "DX=2.5E1"
#pragma once

#include <string>
#include <string_view>

namespace velmora {

constexpr char upperCased(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string upperCased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = upperCased(c);
  return upper;
}

}  // namespace velmora
