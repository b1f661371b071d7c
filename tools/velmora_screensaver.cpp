// velmora.scr: the animation as a Windows screensaver. Windows starts it with
//
//   /s          full screen, until a key, a click or a move of the mouse of more than a few pixels
//   /p HWND     in the preview of Screen Saver Settings, letter-boxed, until that window goes
//   /c[:HWND]   and with nothing: a message saying where its settings file is
//
// (a '-' for the '/', any case, and ':' or a blank before the number). A screensaver is given no
// settings file, so it reads velmora.txt in its own folder, beside velmora.scr; without one, it
// runs with the defaults. Its pace is the window's (VELMORA_FPS). Exit code 0.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "animation/program.h"
#include "common/windows_paths.h"
#include "desktop/window_icon.h"
#include "display/display.h"
#include "display/paced_keyboard.h"
#include "screens/sdl/sdl_screen.h"
#include "screens/sdl/window_pace.h"
#include "system/command_line.h"
// Last: its TRUE and FALSE are macros, which would stand for the settings' values of those names.
#include <windows.h>

namespace {

using namespace velmora;

// How far the mouse may move, in pixels either way, before the full screen ends.
constexpr int kMouseSlack = 4;

enum class Mode { kFullScreen, kPreview, kSettings };

struct Start {
  Mode mode = Mode::kSettings;
  std::uintptr_t window = 0;  // the preview's, or the owner of the settings message
};

Start startFrom(const std::vector<std::string>& words) {
  Start start;
  if (words.empty() || words[0].size() < 2 || (words[0][0] != '/' && words[0][0] != '-')) {
    return start;
  }
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0][1])));
  std::string number = words[0].size() > 2 && words[0][2] == ':' ? words[0].substr(3) : "";
  if (number.empty() && words.size() > 1) number = words[1];
  start.window = static_cast<std::uintptr_t>(std::strtoull(number.c_str(), nullptr, 10));
  if (letter == 's') start.mode = Mode::kFullScreen;
  if (letter == 'p' && start.window != 0) start.mode = Mode::kPreview;
  return start;
}

// velmora.txt in the folder of velmora.scr.
std::wstring settingsPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"velmora.txt";
}

// A key, a click, or the mouse moved further than kMouseSlack from where it was first seen, ends
// the full screen: the event is followed by SDL's quit.
int endOnInput(void* firstMouse, SDL_Event* event) {
  auto& first = *static_cast<std::optional<SDL_Point>*>(firstMouse);
  bool ends = event->type == SDL_KEYDOWN || event->type == SDL_MOUSEBUTTONDOWN;
  if (event->type == SDL_MOUSEMOTION) {
    if (!first) first = SDL_Point{event->motion.x, event->motion.y};
    ends = std::abs(event->motion.x - first->x) > kMouseSlack ||
           std::abs(event->motion.y - first->y) > kMouseSlack;
  }
  if (ends) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
  return 0;
}

void run(const Start& start) {
  ScreenOptions options = screenOptionsFrom(std::getenv, std::cerr);
  options.windowed = false;
  if (start.mode == Mode::kPreview) options.hostWindow = static_cast<std::uint32_t>(start.window);
  Screen screen;
  SdlScreen sdl(screen, options);
  sdl.useIcon(kWindowIcon, kWindowIconSize);
  WindowPace pace(screen, sdl);
  PacedKeyboard keyboard(screen, pace);
  std::optional<SDL_Point> firstMouse;
  if (start.mode == Mode::kFullScreen) SDL_AddEventWatch(endOnInput, &firstMouse);
  std::ostringstream text;  // no console to show it in
  Display display(screen, sdl, text);
  Platform platform{display, keyboard, utf8Text(settingsPath()), false};
  Program(platform).run();
}

void showSettings(const Start& start) {
  const std::wstring message =
      L"VELMORA reads its settings from the file\n\n" + settingsPath() +
      L"\n\nbeside velmora.scr. Write it with any text editor: KEY=VALUE lines, as in the files of "
      L"the examples folder (copy one there and rename it). Without it, VELMORA runs with its "
      L"defaults.\n\nvelmora-settings.exe velmora.txt shows how VELMORA reads the file.";
  MessageBoxW(reinterpret_cast<HWND>(start.window), message.c_str(), L"VELMORA",
              MB_OK | MB_ICONINFORMATION);
}

}  // namespace

int main(int argc, char** argv) {
  const Start start = startFrom(commandArguments(argc, argv));
  if (start.mode == Mode::kSettings) {
    showSettings(start);
  } else {
    run(start);
  }
  return 0;
}
