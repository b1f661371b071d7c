/*
 * Turns the words typed after the program's name into flags and a command tail, and holds the
 * usage text; it opens no file, and acting on the flags is left to the caller.
 */
#include "tools/settings_options.h"

#include <stdexcept>

#include "tools/command_tail.h"

namespace velmora {

// The poll count is typed into the text, so it does not follow a change to kForecastPolls, the
// default run length of explainSettings.
const char* const kSettingsUsage =
    "usage: velmora-settings [--values] [--] WORDS...\n"
    "Reads the settings file that WORDS name, as VELMORA does, and explains it: every line with\n"
    "what it set or why it set nothing, warnings for the usual traps, then the resulting record.\n"
    "  --values      print only the record, one NAME=VALUE line per field (the reader alone)\n"
    "  --help, --version\n"
    "Exit code: 0 the file was read and a run of its first 100000 polls off-screen ended well;\n"
    "1 VELMORA would end with the failure report, in the reader or in that run, which is\n"
    "printed as VELMORA writes it; 2 the file cannot be opened, and VELMORA runs on its "
    "defaults.\n";

SettingsToolOptions parseSettingsToolOptions(const std::vector<std::string>& arguments) {
  SettingsToolOptions options;
  // The callback sets flags in options while takeOptions runs; what takeOptions returns becomes
  // the tail: "--values my.txt" gives values = true and "my.txt".
  options.commandTail = takeOptions(arguments, [&](const std::string& argument,
                                                   const OptionValue&) {
    if (argument == "--values") {
      options.values = true;
    } else if (argument == "--help") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else {
      throw std::invalid_argument("unknown option '" + argument + "'; use -- before such a word");
    }
  });
  return options;
}

}  // namespace velmora
