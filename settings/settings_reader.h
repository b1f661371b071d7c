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
//
// A file of many megabytes is read in pieces at the same time, one thread a piece (file_pieces.h):
// each piece notes the fields its lines set and how it ended, and the pieces are then taken in
// the file's order, so the record and the failure are those of reading the file line by line.
#pragma once

#include <cstddef>
#include <string_view>

#include "settings/settings.h"
#include "settings/settings_file.h"

namespace velmora {

void readSettings(Settings& settings, std::string_view commandTail);

// Reads an open settings file cut into up to `parts` pieces, with up to `threads` threads at a
// time. `readSettings` chooses both from the file's size and the processor.
void readSettingsFile(Settings& settings, const SettingsFile& file, std::size_t parts,
                      std::size_t threads);

}  // namespace velmora
