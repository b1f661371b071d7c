// velmora-render: runs the program on an off-screen display with a scripted keyboard and writes
// what the screen shows. Standard output carries exactly what the program writes; the exit code is
// the program's, or 2 for a bad command line, outputs that clash, or an output (standard output
// too) that cannot be written.
#include <algorithm>
#include <array>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "animation/program.h"
#include "common/broken_pipes.h"
#include "display/display.h"
#include "pictures/gif_recorder.h"
#include "pictures/gif_recording_keyboard.h"
#include "pictures/picture_files.h"
#include "screens/offscreen/offscreen_device.h"
#include "screens/offscreen/scripted_keyboard.h"
#include "system/command_line.h"
#include "tools/render_options.h"
#include "tools/render_outputs.h"
#include "tools/standard_output.h"
#include "tools/unfinished_outputs.h"

namespace {

constexpr int kUsageError = 2;

// Opens an output (an OutputFile or a GifRecorder) at `path`; no signal comes between its
// temporary file and the handler that removes it. One written in place has no temporary file, and
// nothing is held back while opening it waits, as it does for a FIFO until someone reads it.
template <typename File, typename... Arguments>
void openOutput(std::optional<File>& file, velmora::Output output, const std::string& path,
                const Arguments&... arguments) {
  const auto target = velmora::outputTarget(path);
  const auto open = [&] {
    file.emplace(path, arguments...);
    velmora::removeOnSignals(output, file->temporaryPath());
  };
  if (!target || !target->inPlace) {
    velmora::withSignalsHeldBack(open);
  } else {
    open();
  }
}

int render(const velmora::RenderOptions& options) {
  using namespace velmora;
  Screen screen;
  OffscreenDevice device;
  ScriptedKeyboard keyboard;
  for (const ScriptedKey& key : options.keys) keyboard.add(key.keystroke, key.poll);
  keyboard.add(" ", options.frames);
  const PictureScale scale(options.scale);
  // Every output is opened before the first frame: one that cannot be written ends the run at once.
  std::optional<GifRecorder> gif;
  std::optional<GifRecordingKeyboard> filming;
  if (options.gifPath) {
    openOutput(gif, kGif, *options.gifPath, options.gifFps, scale);
    filming.emplace(keyboard, screen, *gif, options.gifEvery);
  }
  std::optional<OutputFile> raw;
  if (options.rawPath) openOutput(raw, kRaw, *options.rawPath);
  std::optional<OutputFile> png;
  if (options.pngPath) openOutput(png, kPng, *options.pngPath);
  Display display(screen, device, std::cout);
  Platform platform{display, filming ? static_cast<Keyboard&>(*filming) : keyboard,
                    options.commandTail, false};
  const int exitCode = Program(platform).run();
  std::cout.flush();
  if (filming) {
    filming->finish();
    placed(kGif);
  }
  if (raw) {
    writeRawScreen(screen, *raw);
    placed(kRaw);
  }
  if (png) {
    writePngScreen(screen, *png, scale);
    placed(kPng);
  }
  return exitCode;
}

int run(const std::vector<std::string>& arguments) {
  try {
    const auto options = velmora::parseRenderOptions(arguments);
    if (options.help) {
      std::cout << velmora::kRenderUsage;
      return 0;
    }
    if (options.version) {
      std::cout << "velmora-render " VELMORA_VERSION "\n";
      return 0;
    }
    if (const std::string warning = velmora::gifPaceWarning(options); !warning.empty()) {
      std::cerr << "velmora-render: " << warning << "\n";
    }
    velmora::refuseClashingOutputs(options);
    if (!options.gifPath && !options.rawPath && !options.pngPath) {
      std::cerr << "velmora-render: no --raw, --png or --gif: the run writes no picture\n";
    }
    return render(options);
  } catch (const std::exception& error) {
    std::cerr << "velmora-render: " << error.what() << "\n";
    return kUsageError;
  }
}

}  // namespace

int main(int argc, char** argv) {
  velmora::ignoreBrokenPipes();
  std::ios::sync_with_stdio(false);
  return velmora::finishStandardOutput("velmora-render",
                                       run(velmora::commandArguments(argc, argv)));
}
