#include "advice/settings_hint.h"

#include <array>

#include "settings/settings_file.h"

namespace velmora {
namespace {

// Only the start of a large file is looked at: a hint is for the files people write by hand.
constexpr std::size_t kLookedAt = 1 << 20;

// Whether a line feed comes without the carriage return before it, up to the first Ctrl-Z, which
// ends what the program reads. Zero bytes are dropped, as the reader drops them.
bool hasBareLineFeed(SettingsFile& file) {
  std::array<char, 64 * 1024> buffer;
  char previous = '\0';
  std::size_t seen = 0;
  for (std::size_t n; seen < kLookedAt && (n = file.read(buffer.data(), buffer.size())) > 0;) {
    for (std::size_t i = 0; i < n; ++i) {
      const char byte = buffer[i];
      if (byte == '\x1a') return false;
      if (byte == '\n' && previous != '\r') return true;
      if (byte != '\0') previous = byte;
    }
    seen += n;
  }
  return false;
}

std::string explainCommand(std::string_view name) {
  return std::string("velmora-settings ") + (name.starts_with("--") ? "-- " : "") +
         std::string(name);
}

}  // namespace

std::string settingsFileHint(std::string_view commandTail) {
  const std::string_view name = typedSettingsFileName(commandTail);
  if (name.empty()) return "";
  const std::string quoted = "\"" + std::string(name) + "\"";
  OpenProblem problem = OpenProblem::kNoName;
  auto file = SettingsFile::open(commandTail, &problem);
  if (!file) {
    const char* what = problem == OpenProblem::kNotFound         ? "no settings file "
                       : problem == OpenProblem::kNotRegularFile ? "not a file: "
                                                                 : "cannot read the settings file ";
    return "velmora: " + std::string(what) + quoted + ", so the defaults apply (" +
           explainCommand(name) + " explains)\n";
  }
  if (hasBareLineFeed(*file)) {
    return "velmora: " + quoted +
           " ends lines in bare line feeds, which VELMORA reads as one line (save it with CR LF; " +
           explainCommand(name) + " explains)\n";
  }
  return "";
}

}  // namespace velmora
