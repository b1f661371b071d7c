#include "settings/settings_reader.h"

#include <string>

#include "settings/line_splitter.h"
#include "settings/settings_file.h"
#include "settings/settings_line.h"

namespace velmora {

void readSettings(Settings& settings, std::string_view commandTail) {
  auto file = SettingsFile::open(commandTail);
  if (!file) {
    settings.ERRFLAG = TRUE;
    return;
  }
  LineSplitter lines([&file](char* buffer, std::size_t size) { return file->read(buffer, size); });
  std::string line;
  while (lines.next(line)) applySettingsLine(settings, line);
}

}  // namespace velmora
