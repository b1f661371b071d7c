// velmora-settings: reads a settings file exactly as VELMORA does and explains it, or with
// --values prints only the record. Exit code 0 when the file was read, 1 when VELMORA would end
// with the failure report, 2 when the file cannot be opened, the command line is bad or standard
// output cannot be written; without a file name, the usage.
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "advice/settings_explainer.h"
#include "common/broken_pipes.h"
#include "system/command_line.h"
#include "tools/settings_options.h"
#include "tools/standard_output.h"

namespace {

int run(const std::vector<std::string>& arguments) {
  try {
    const auto options = velmora::parseSettingsToolOptions(arguments);
    if (options.help) {
      std::cout << velmora::kSettingsUsage;
      return 0;
    }
    if (options.version) {
      std::cout << "velmora-settings " VELMORA_VERSION "\n";
      return 0;
    }
    if (options.commandTail.empty()) {  // no file named: the usage says what to name
      std::cerr << velmora::kSettingsUsage;
      return velmora::kCannotOpen;
    }
    return options.values ? velmora::printSettingsValues(options.commandTail, std::cout, std::cerr)
                          : velmora::explainSettings(options.commandTail, std::cout, std::cerr);
  } catch (const std::exception& error) {
    std::cerr << "velmora-settings: " << error.what() << "\n";
    return velmora::kCannotOpen;
  }
}

}  // namespace

int main(int argc, char** argv) {
  velmora::ignoreBrokenPipes();
  std::ios::sync_with_stdio(false);
  return velmora::finishStandardOutput("velmora-settings",
                                       run(velmora::commandArguments(argc, argv)));
}
