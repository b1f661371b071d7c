#include "screens/sdl/window_system.h"

namespace velmora {

// Windows' own window manager makes windows full screen and tells SDL of every change; SDL's
// windows driver is its only one.
struct WindowSystem::Parts {};

WindowSystem::WindowSystem() = default;

WindowSystem::~WindowSystem() = default;

bool WindowSystem::beforeVideo(bool) { return true; }

bool WindowSystem::windowManagerMakesFullScreen() const { return true; }

void WindowSystem::follow(SDL_Window*) {}

// Direct3D on an adapter without a graphics device (a virtual machine's, Wine's over a software
// OpenGL) costs whole cores; the window surface costs a few percent of one anywhere (measured in
// bench/wine_window_cpu.py).
bool WindowSystem::hardwareRendererFirst() const { return false; }

std::unique_ptr<Presenter> WindowSystem::ownPresenter(SDL_Window*) const { return nullptr; }

bool WindowSystem::windowGone() const { return false; }

void WindowSystem::stopWatching() {}

void WindowSystem::beforeWindowDestroyed() {}

void WindowSystem::afterVideo() {}

}  // namespace velmora
