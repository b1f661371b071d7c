#include <windows.h>

#include <cstdint>
#include <iostream>

#include "screens/sdl/host_window.h"

namespace velmora {
namespace {

constexpr const wchar_t* kWindowClass = L"VelmoraHostedPicture";

HWND host = nullptr;  // the host's window: Screen Saver Settings' preview
HWND ours = nullptr;  // our window inside it, which SDL draws in

// Ours takes no input: the keyboard and the mouse stay the host's.
HWND openOurs() {
  static const ATOM registered = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassW(&windowClass);
  }();
  if (registered == 0) return nullptr;
  RECT area{};
  GetClientRect(host, &area);
  return CreateWindowExW(0, kWindowClass, L"VELMORA", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 0,
                         area.right - area.left, area.bottom - area.top, host, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

HostWindow::HostWindow(std::uint32_t id) {
  host = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id));
}

HostWindow::~HostWindow() {
  if (ours != nullptr && IsWindow(ours)) DestroyWindow(ours);
  ours = nullptr;
  host = nullptr;
}

SDL_Window* HostWindow::adopt() {
  if (!IsWindow(host)) {
    std::cerr << "velmora: no window " << reinterpret_cast<std::uintptr_t>(host) << " to draw in\n";
    return nullptr;
  }
  ours = openOurs();
  return ours != nullptr ? SDL_CreateWindowFrom(ours) : nullptr;
}

bool HostWindow::gone() const { return !IsWindow(host); }

}  // namespace velmora
