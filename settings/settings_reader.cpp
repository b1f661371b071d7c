/*
 * Feeds the file's lines to the record in order, until they end or one throws.
 */
#include "settings/settings_reader.h"

#include <string>

#include "settings/settings_line.h"

namespace velmora {

LineSplitter linesOf(SettingsFile& file) {
  // The splitter reads through this reference, so the file must outlive it.
  return LineSplitter([&file](char* buffer, std::size_t size) { return file.read(buffer, size); });
}

void readSettings(Settings& settings, std::string_view commandTail) {
  auto file = SettingsFile::open(commandTail);
  if (!file) {
    settings.ERRFLAG = TRUE;
    return;
  }
  LineSplitter lines = linesOf(*file);
  std::string line;
  while (lines.next(line)) applySettingsLine(settings, line);
}

}  // namespace velmora
