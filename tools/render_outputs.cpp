/*
 * Resolves each given output path to the file behind it, then compares these targets pair by pair
 * and finally with the settings file that the command tail leads to. The first clash found ends
 * the check with an exception.
 */
#include "tools/render_outputs.h"

#include <array>
#include <stdexcept>
#include <utility>
#include <vector>

#include "pictures/output_file.h"
#include "settings/settings_file.h"

namespace velmora {
namespace {

struct NamedOutput {
  std::string option;
  std::string path;
  OutputTarget target;

  std::string named() const { return option + " " + path; }
};

// The outputs given whose targets can be told; opening the others says what is wrong with them.
std::vector<NamedOutput> namedOutputs(const RenderOptions& options) {
  std::vector<NamedOutput> outputs;
  // This order decides which option a message names first: --gif, then --raw, then --png.
  const std::array<std::pair<const char*, const std::optional<std::string>*>, 3> given{
      {{"--gif", &options.gifPath}, {"--raw", &options.rawPath}, {"--png", &options.pngPath}}};
  for (const auto& [option, path] : given) {
    if (!*path) continue;
    if (const auto target = outputTarget(**path)) outputs.push_back({option, **path, *target});
  }
  return outputs;
}

}  // namespace

void refuseClashingOutputs(const RenderOptions& options) {
  const std::vector<NamedOutput> outputs = namedOutputs(options);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    // Starting past i compares each pair once and no output with itself: three outputs give 0-1,
    // 0-2 and 1-2.
    for (std::size_t j = i + 1; j < outputs.size(); ++j) {
      if (outputs[i].target.sameFile(outputs[j].target) && outputs[i].target.type != S_IFCHR) {
        throw std::runtime_error(outputs[i].named() + " and " + outputs[j].named() +
                                 " are one file: give each output a file of its own");
      }
    }
  }
  const auto settings = SettingsFile::open(options.commandTail);
  if (!settings) return;
  const auto read = outputTarget(settings->path());
  for (const NamedOutput& output : outputs) {
    // Character devices get no exemption here, unlike between two outputs. A settings path whose
    // target cannot be told is not compared.
    if (read && output.target.sameFile(*read)) {
      throw std::runtime_error(output.named() + " would overwrite the settings file " +
                               settings->path());
    }
  }
}

}  // namespace velmora
