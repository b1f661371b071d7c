// The command line of velmora-settings.
//
//   velmora-settings [--values] [--] WORDS...
//
// The words after the options, joined with single blanks, are the command tail that names the
// settings file, as for velmora; "--" ends the options, so that a word may begin with "--".
#pragma once

#include <string>
#include <vector>

namespace velmora {

struct SettingsToolOptions {
  bool values = false;  // print only the record
  bool help = false;
  bool version = false;
  std::string commandTail;
};

// Throws std::invalid_argument with a one-line message for an unknown option.
SettingsToolOptions parseSettingsToolOptions(const std::vector<std::string>& arguments);

extern const char* const kSettingsUsage;

}  // namespace velmora
