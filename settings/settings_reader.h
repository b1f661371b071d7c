// The settings reader: overrides the defaults from the settings file named on the command line.
//
//   Settings settings;
//   setDefaults(settings);
//   readSettings(settings, "my-settings.txt");
//
// The file (settings_file.h) is read in one pass, line by line (line_splitter.h); each line of
// key "=" value sets the fields its key names (settings_line.h), and later lines override earlier
// ones. A file that cannot be opened sets ERRFLAG to TRUE and leaves everything else as it was;
// nothing is printed. Once the file is open, its failures are not absorbed: an over-long line, a
// bad number or exhausted memory throws `Failure` (Site::kSettingsLine or Site::kSettingsNumber),
// and the fields already set stay set.
#pragma once

#include <string_view>

#include "settings/line_splitter.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

namespace velmora {

void readSettings(Settings& settings, std::string_view commandTail);

// The lines of an open settings file.
LineSplitter linesOf(SettingsFile& file);

}  // namespace velmora
