// velmora-render: runs the program on an off-screen display with a scripted keyboard and writes
// what the screen shows. Standard output carries exactly what the program writes; the exit code is
// the program's, or 2 for a bad command line, outputs that clash, or an output (standard output
// too) that cannot be written.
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
#include "pictures/gif_recorder.h"
#include "pictures/gif_recording_keyboard.h"
#include "pictures/picture_files.h"
#include "screens/offscreen/offscreen_device.h"
#include "screens/offscreen/scripted_keyboard.h"
#include "tools/render_options.h"
#include "tools/render_outputs.h"
#include "tools/standard_output.h"

namespace {

constexpr int kUsageError = 2;

// Where the file system has no unnamed files, the outputs of an unfinished run have temporary
// names: hangup, Ctrl-C and terminate remove them, unless the caller had them ignored. (A broken
// pipe ends no run: main ignores it.)
constexpr std::array kRemovingSignals{SIGHUP, SIGINT, SIGTERM};

// The temporary names to remove, one for each output: the GIF, the raw screen and the PNG; ""
// where there is none.
enum Output { kGif, kRaw, kPng, kOutputs };
std::array<std::array<char, 4096>, kOutputs> temporaries{};

extern "C" void removeTemporaries(int signal) {
  for (const auto& name : temporaries) {
    if (name[0] != '\0') ::unlink(name.data());
  }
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

void removeOnSignals(Output output, const std::string& temporary) {
  if (temporary.empty() || temporary.size() >= temporaries[output].size()) return;
  std::copy(temporary.begin(), temporary.end(), temporaries[output].begin());
  temporaries[output][temporary.size()] = '\0';
  struct sigaction action {};
  action.sa_handler = removeTemporaries;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int signal : kRemovingSignals) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
      sigaction(signal, &action, nullptr);
    }
  }
}

// The output has its name: nothing to remove any more.
void placed(Output output) { temporaries[output][0] = '\0'; }

// Opens an output (an OutputFile or a GifRecorder) at `path`; no signal comes between its
// temporary file and the handler that removes it. One written in place has no temporary file, and
// nothing is held back while opening it waits, as it does for a FIFO until someone reads it.
template <typename File, typename... Arguments>
void openOutput(std::optional<File>& file, Output output, const std::string& path,
                const Arguments&... arguments) {
  const auto target = velmora::outputTarget(path);
  std::optional<SignalsHeldBack> held;
  if (!target || !target->inPlace) held.emplace();
  file.emplace(path, arguments...);
  removeOnSignals(output, file->temporaryPath());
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
  return velmora::finishStandardOutput("velmora-render", run({argv + 1, argv + argc}));
}
