// Presenting through the window surface, scaled by our own code: the cheapest path where there is
// no graphics hardware to scale (a software OpenGL costs several times more of the processor).
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "screens/sdl/frame_scaler.h"
#include "screens/sdl/presenter.h"

namespace velmora {

class SurfacePresenter : public Presenter {
 public:
  // Nothing when the window has no surface to draw into.
  static std::unique_ptr<SurfacePresenter> create(SDL_Window* window);

  bool present(const Screen& screen, bool whole) override;

 private:
  explicit SurfacePresenter(SDL_Window* window) : window_(window) {}
  ColourMap colours(const SDL_PixelFormat* format, const Screen& screen) const;
  // Draws into the surface; gives the rows of the window that changed.
  SDL_Rect drawFrame(SDL_Surface* surface, const Screen& screen, bool whole);

  SDL_Window* window_;
  FrameScaler scaler_;
  // The surface that holds the last frame, and its size, for telling a new surface from it.
  const SDL_Surface* drawnOn_ = nullptr;
  int drawnWidth_ = 0;
  int drawnHeight_ = 0;
  std::vector<std::uint32_t> converted_;  // the frame, for a surface that is not 32-bit
};

}  // namespace velmora
