// The settings reader: overrides the defaults from the settings file named on the command line.
//
//   Settings settings;
//   setDefaults(settings);
//   readSettings(settings, "my-settings.txt");
//
// The file (settings_file.h) is read line by line (line_splitter.h); each line of key "=" value
// sets the fields its key names (settings_line.h), and later lines override earlier ones. A file
// that cannot be opened sets ERRFLAG to TRUE and leaves everything else as it was; nothing is
// printed. Once the file is open, its failures are not absorbed: an over-long line, a bad number
// or exhausted memory throws `Failure` (Site::kSettingsLine or Site::kSettingsNumber), and the
// fields already set stay set.
#pragma once

#include <string_view>

#include "settings/settings.h"

namespace velmora {

void readSettings(Settings& settings, std::string_view commandTail);

}  // namespace velmora
