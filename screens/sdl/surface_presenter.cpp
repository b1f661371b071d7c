/*
 * Draws the scaled frame straight into the window's SDL surface and has SDL show the rows that
 * changed. Each present fetches the surface, compares it with the one drawn on last, and lets
 * drawFrame either redraw everything, bars included, or update only the frame. The scaler writes
 * into 32-bit surfaces directly; other depths go through an ARGB copy that SDL converts. The
 * remembered surface and size are what make partial updates possible from one present to the next.
 */
#include "screens/sdl/surface_presenter.h"

#include "screens/sdl/frame_geometry.h"

namespace velmora {
namespace {

// The black bars around the frame.
void fillBars(SDL_Surface* surface, const Rect& frame) {
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  for (const Rect& bar : barsAround(frame, surface->w, surface->h)) {
    const SDL_Rect rect{bar.x, bar.y, bar.width, bar.height};
    if (bar.width > 0 && bar.height > 0) SDL_FillRect(surface, &rect, black);
  }
}

}  // namespace

std::unique_ptr<SurfacePresenter> SurfacePresenter::create(SDL_Window* window) {
  if (SDL_GetWindowSurface(window) == nullptr) return nullptr;
  return std::unique_ptr<SurfacePresenter>(new SurfacePresenter(window));
}

bool SurfacePresenter::present(const Screen& screen, bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return false;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  // A new surface (the window was resized or changed modes) holds nothing of ours yet.
  const bool same = surface == drawnOn_ && surface->w == drawnWidth_ && surface->h == drawnHeight_;
  const SDL_Rect changed = drawFrame(surface, screen, whole || !same);
  drawnOn_ = surface;
  drawnWidth_ = surface->w;
  drawnHeight_ = surface->h;
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (changed.h == 0) return true;
  return SDL_UpdateWindowSurfaceRects(window_, &changed, 1) == 0;
}

// Maps the palette into the surface's own pixel format, so the scaler can store finished pixels.
// It is rebuilt for every frame drawn in 32 bits, so a palette change needs no separate notice.
ColourMap SurfacePresenter::colours(const SDL_PixelFormat* format, const Screen& screen) const {
  ColourMap map{};
  for (int i = 0; i < kPaletteSize; ++i) {
    const ShownColour shown = shownColour(screen.palette[static_cast<std::size_t>(i)]);
    map[static_cast<std::size_t>(i)] = SDL_MapRGB(format, shown.r, shown.g, shown.b);
  }
  return map;
}

SDL_Rect SurfacePresenter::drawFrame(SDL_Surface* surface, const Screen& screen, bool whole) {
  const Rect frame = frameIn(surface->w, surface->h);
  const SDL_Rect all{0, 0, surface->w, surface->h};
  if (whole) fillBars(surface, frame);
  if (frame.width == 0) return all;
  scaler_.resize(frame.width, frame.height);
  FrameScaler::RowSpan rows;
  if (surface->format->BytesPerPixel == 4) {
    auto* row = static_cast<std::uint8_t*>(surface->pixels) + frame.y * surface->pitch;
    // The scaler's stride counts pixels, hence the pitch in bytes divided by 4: a pitch of 2560 is
    // 640 pixels.
    rows =
        scaler_.scale(screen, colours(surface->format, screen),
                      reinterpret_cast<std::uint32_t*>(row) + frame.x, surface->pitch / 4, !whole);
  } else {
    // Any other depth: scale in 32-bit ARGB, then let SDL convert into the surface.
    converted_.resize(static_cast<std::size_t>(frame.width) * frame.height);
    // The last argument is false because the conversion below copies the whole frame out of
    // `converted_`, not just some rows.
    rows = scaler_.scale(screen, argbColours(screen), converted_.data(), frame.width, false);
    auto* target = static_cast<std::uint8_t*>(surface->pixels) + frame.y * surface->pitch +
                   frame.x * surface->format->BytesPerPixel;
    SDL_ConvertPixels(frame.width, frame.height, SDL_PIXELFORMAT_ARGB8888, converted_.data(),
                      frame.width * 4, surface->format->format, target, surface->pitch);
  }
  if (whole) return all;
  // The rows count from the top of the frame: with frame.y 60, rows 10 to 20 become y 70, height
  // 10. An empty span gives height 0, on which present skips the update.
  return {frame.x, frame.y + rows.first, frame.width, rows.end - rows.first};
}

}  // namespace velmora
