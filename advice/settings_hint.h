// What velmora tells the person at the terminal about the settings file before it starts, when
// the file would otherwise change nothing, or less than meant, without a word:
//
//   velmora: no settings file "my.txt", so the defaults apply (velmora-settings my.txt explains)
//   velmora: "my.txt" ends lines in bare line feeds, which VELMORA reads as one line (...)
//
// One line, ending in a line feed, that names velmora-settings, which explains the file; "" when
// there is nothing to say (no file named, or one whose lines end in CR LF). velmora prints it on
// its error output, and only when that is a terminal: standard output stays the program's own.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

std::string settingsFileHint(std::string_view commandTail);

}  // namespace velmora
