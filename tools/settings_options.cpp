#include "tools/settings_options.h"

#include <stdexcept>

#include "tools/command_tail.h"

namespace velmora {

const char* const kSettingsUsage =
    "usage: velmora-settings [--values] [--] WORDS...\n"
    "Reads the settings file that WORDS name, as VELMORA does, and explains it: every line with\n"
    "what it set or why it set nothing, warnings for the usual traps, then the resulting record.\n"
    "  --values      print only the record, one NAME=VALUE line per field\n"
    "  --help, --version\n"
    "Exit code: 0 the file was read; 1 VELMORA would end with the failure report, which is\n"
    "printed as VELMORA writes it; 2 the file cannot be opened, and VELMORA runs on its "
    "defaults.\n";

SettingsToolOptions parseSettingsToolOptions(const std::vector<std::string>& arguments) {
  SettingsToolOptions options;
  std::size_t i = 0;
  for (; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") {
      ++i;
      break;
    }
    if (!argument.starts_with("--")) break;
    if (argument == "--values") {
      options.values = true;
    } else if (argument == "--help") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else {
      throw std::invalid_argument("unknown option '" + argument + "'; use -- before such a word");
    }
  }
  options.commandTail =
      joinCommandTail({arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end()});
  return options;
}

}  // namespace velmora
