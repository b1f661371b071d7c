// velmora-render: runs the program on an off-screen display with a scripted keyboard and writes
// what the screen shows. Standard output carries exactly what the program writes; the exit code is
// the program's, or 2 for a bad command line or an output file that cannot be written.
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "animation/program.h"
#include "display/display.h"
#include "display/offscreen/offscreen_device.h"
#include "display/offscreen/scripted_keyboard.h"
#include "display/picture_files.h"
#include "tools/render_options.h"

namespace {

constexpr int kUsageError = 2;

int render(const velmora::RenderOptions& options) {
  using namespace velmora;
  Screen screen;
  OffscreenDevice device;
  ScriptedKeyboard keyboard;
  for (const ScriptedKey& key : options.keys) keyboard.add(key.keystroke, key.poll);
  keyboard.add(" ", options.frames);
  Display display(screen, device, std::cout);
  Platform platform{display, keyboard, options.commandTail, false};
  const int exitCode = Program(platform).run();
  std::cout.flush();
  if (options.rawPath) writeRawScreen(screen, *options.rawPath);
  if (options.pngPath) writePngScreen(screen, *options.pngPath);
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  try {
    const auto options = velmora::parseRenderOptions({argv + 1, argv + argc});
    if (options.help) {
      std::cout << velmora::kRenderUsage;
      return 0;
    }
    if (options.version) {
      std::cout << "velmora-render " VELMORA_VERSION "\n";
      return 0;
    }
    return render(options);
  } catch (const std::exception& error) {
    std::cerr << "velmora-render: " << error.what() << "\n";
    return kUsageError;
  }
}
