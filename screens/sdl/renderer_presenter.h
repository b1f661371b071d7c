// Presenting through SDL's renderer: the picture goes up as a 320 x 200 texture, is scaled by an
// integer multiple with nearest-neighbour into a second texture, and that one is drawn into the
// frame with linear filtering -- all on the graphics hardware.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "screens/sdl/frame_scaler.h"
#include "screens/sdl/presenter.h"

namespace velmora {

class RendererPresenter : public Presenter {
 public:
  // Which renderers will do.
  enum class Kind {
    kHardware,  // only one that draws on graphics hardware (not a software OpenGL)
    kAny,       // whatever SDL offers, the one SDL_RENDER_DRIVER names if it is set
  };

  // Nothing when SDL offers no renderer of that kind for the window. `vsync`: presents wait for
  // the display's refresh.
  static std::unique_ptr<RendererPresenter> create(SDL_Window* window, Kind kind, bool vsync);
  ~RendererPresenter() override;
  RendererPresenter(const RendererPresenter&) = delete;
  RendererPresenter& operator=(const RendererPresenter&) = delete;

  // Draws everything each time: the graphics hardware makes light work of it.
  bool present(const Screen& screen, bool whole) override;
  bool waitsForRefresh() const override;

 private:
  explicit RendererPresenter(SDL_Renderer* renderer) : renderer_(renderer) {}
  bool prepare(int frameWidth, int frameHeight);
  bool upload(const Screen& screen);

  SDL_Renderer* renderer_;
  SDL_Texture* picture_ = nullptr;   // the 320 x 200 pixels
  SDL_Texture* multiple_ = nullptr;  // the crisp integer multiple of the picture
  int factorX_ = 0;
  int factorY_ = 0;
  std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(kScreenWidth * kScreenHeight);
};

}  // namespace velmora
