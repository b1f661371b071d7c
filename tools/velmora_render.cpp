// velmora-render: runs the program on an off-screen display with a scripted keyboard and writes
// what the screen shows. Standard output carries exactly what the program writes; the exit code is
// the program's, or 2 for a bad command line or an output file that cannot be written.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "animation/program.h"
#include "common/broken_pipes.h"
#include "display/display.h"
#include "display/offscreen/offscreen_device.h"
#include "display/offscreen/scripted_keyboard.h"
#include "pictures/gif_recorder.h"
#include "pictures/gif_recording_keyboard.h"
#include "pictures/picture_files.h"
#include "tools/render_options.h"

namespace {

constexpr int kUsageError = 2;

// Hangup, Ctrl-C and terminate remove the temporary GIF of an unfinished run (a broken pipe ends
// nothing: see common/broken_pipes.h).
constexpr std::array kRemovingSignals{SIGHUP, SIGINT, SIGTERM};

// The temporary GIF to remove, or "".
std::array<char, 4096> temporaryGif{};

extern "C" void removeTemporaryGif(int signal) {
  if (temporaryGif[0] != '\0') ::unlink(temporaryGif.data());
  std::raise(signal);  // handled once: now the signal's own action
}

// Holds the signals back for as long as it lives.
class SignalsHeldBack {
 public:
  SignalsHeldBack() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : kRemovingSignals) sigaddset(&signals, signal);
    sigprocmask(SIG_BLOCK, &signals, &previous_);
  }
  SignalsHeldBack(const SignalsHeldBack&) = delete;
  SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;
  ~SignalsHeldBack() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

void removeOnSignals(const std::string& temporary) {
  if (temporary.size() >= temporaryGif.size()) return;
  std::copy(temporary.begin(), temporary.end(), temporaryGif.begin());
  temporaryGif[temporary.size()] = '\0';
  struct sigaction action {};
  action.sa_handler = removeTemporaryGif;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int signal : kRemovingSignals) sigaction(signal, &action, nullptr);
}

// Starts the GIF; no signal comes between its temporary file and the handler that removes it.
void startGif(std::optional<velmora::GifRecorder>& gif, const velmora::RenderOptions& options) {
  const SignalsHeldBack held;
  gif.emplace(*options.gifPath, options.gifFps, velmora::PictureScale(options.scale));
  removeOnSignals(gif->temporaryPath());
}

int render(const velmora::RenderOptions& options) {
  using namespace velmora;
  Screen screen;
  OffscreenDevice device;
  ScriptedKeyboard keyboard;
  for (const ScriptedKey& key : options.keys) keyboard.add(key.keystroke, key.poll);
  keyboard.add(" ", options.frames);
  std::optional<GifRecorder> gif;
  std::optional<GifRecordingKeyboard> filming;
  if (options.gifPath) {
    startGif(gif, options);
    filming.emplace(keyboard, screen, *gif, options.gifEvery);
  }
  Display display(screen, device, std::cout);
  Platform platform{display, filming ? static_cast<Keyboard&>(*filming) : keyboard,
                    options.commandTail, false};
  const int exitCode = Program(platform).run();
  std::cout.flush();
  if (filming) {
    filming->finish();
    temporaryGif[0] = '\0';
  }
  if (options.rawPath) writeRawScreen(screen, *options.rawPath);
  if (options.pngPath) writePngScreen(screen, *options.pngPath, PictureScale(options.scale));
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  velmora::ignoreBrokenPipes();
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
    if (const std::string warning = velmora::gifPaceWarning(options); !warning.empty()) {
      std::cerr << "velmora-render: " << warning << "\n";
    }
    return render(options);
  } catch (const std::exception& error) {
    std::cerr << "velmora-render: " << error.what() << "\n";
    return kUsageError;
  }
}
