/*
 * Draws each frame in two passes, from the small picture to its integer multiple and from there to
 * the window. `create` settles whether SDL's renderer is acceptable before an object exists; after
 * that `present` has `prepare` make or reuse the textures and `upload` fill the picture, then
 * copies. The textures belong to the renderer, so they live and die with it.
 */
#include "screens/sdl/renderer_presenter.h"

#include <array>
#include <string_view>

#include "screens/sdl/frame_geometry.h"

namespace velmora {
namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER, for glGetString

// True when an OpenGL renderer is a software rasteriser, which costs the processor far more
// than our own scaler does.
bool softwareOpenGl() {
  using GetString = const unsigned char* (*)(unsigned);
  // Looked up at run time through SDL, so it needs the OpenGL context of a renderer already
  // created. When the function or the name cannot be had, the answer is "software", and a hardware
  // renderer is turned down.
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return true;
  const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
  if (name == nullptr) return true;
  const std::string_view renderer(name);
  constexpr std::array<std::string_view, 4> kSoftware{"llvmpipe", "softpipe", "Software", "SWR"};
  for (const std::string_view software : kSoftware) {
    // Searched for anywhere in the name, as drivers add versions and other details around it;
    // upper and lower case count.
    if (renderer.find(software) != std::string_view::npos) return true;
  }
  return false;
}

bool onHardware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_ACCELERATED) == 0) return false;
  if ((info.flags & SDL_RENDERER_TARGETTEXTURE) == 0) return false;
  // The prefix takes in "opengl", "opengles" and "opengles2". Other drivers skip the second test,
  // which would have no OpenGL context to ask.
  return !std::string_view(info.name).starts_with("opengl") || !softwareOpenGl();
}

}  // namespace

std::unique_ptr<RendererPresenter> RendererPresenter::create(SDL_Window* window, Kind kind,
                                                             bool vsync) {
  // Drawing into a texture is required of either kind, since the multiple is made that way.
  Uint32 flags = SDL_RENDERER_TARGETTEXTURE;
  if (kind == Kind::kHardware) flags |= SDL_RENDERER_ACCELERATED;
  if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  if (renderer == nullptr) return nullptr;
  if (kind == Kind::kHardware && !onHardware(renderer)) {
    // No object owns the renderer yet, so it has to be released here.
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  return std::unique_ptr<RendererPresenter>(new RendererPresenter(renderer));
}

RendererPresenter::~RendererPresenter() {
  // Textures go first: destroying the renderer frees those it still has, and these pointers would
  // then dangle.
  if (multiple_ != nullptr) SDL_DestroyTexture(multiple_);
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  SDL_DestroyRenderer(renderer_);
}

bool RendererPresenter::present(const Screen& screen, bool /*whole*/) {
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return false;
  const Rect frame = frameIn(width, height);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // Clearing the whole window makes the black bars; the frame is then drawn over the middle. A
  // frame of no width leaves just black.
  SDL_RenderClear(renderer_);
  if (frame.width > 0) {
    // Failing here skips SDL_RenderPresent, and the caller keeps the change pending for a later
    // try.
    if (!prepare(frame.width, frame.height) || !upload(screen)) return false;
    SDL_SetRenderTarget(renderer_, multiple_);
    SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    const SDL_Rect target{frame.x, frame.y, frame.width, frame.height};
    SDL_RenderCopy(renderer_, multiple_, nullptr, &target);
  }
  SDL_RenderPresent(renderer_);
  return true;
}

bool RendererPresenter::waitsForRefresh() const {
  SDL_RendererInfo info;
  // Asks what the renderer was given, since SDL may create one without the vsync requested.
  return SDL_GetRendererInfo(renderer_, &info) == 0 &&
         (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

// Makes the two textures for a frame of this size: the picture and, for the frame's integer
// factors, the crisp multiple, which linear filtering then brings to the frame.
bool RendererPresenter::prepare(int frameWidth, int frameHeight) {
  if (picture_ == nullptr) {
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kScreenWidth, kScreenHeight);
    if (picture_ == nullptr) return false;
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
  }
  const int factorX = integerFactor(kScreenWidth, frameWidth);
  const int factorY = integerFactor(kScreenHeight, frameHeight);
  // Resizes that keep both factors reuse the texture. Factors 3 and 4, for instance, need 960 x
  // 800 pixels, whatever the exact frame size.
  if (multiple_ != nullptr && factorX == factorX_ && factorY == factorY_) return true;
  if (multiple_ != nullptr) SDL_DestroyTexture(multiple_);
  multiple_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                kScreenWidth * factorX, kScreenHeight * factorY);
  // The pointer is null now, so the next call tries again whatever the old factors say.
  if (multiple_ == nullptr) return false;
  SDL_SetTextureScaleMode(multiple_, SDL_ScaleModeLinear);
  factorX_ = factorX;
  factorY_ = factorY;
  return true;
}

bool RendererPresenter::upload(const Screen& screen) {
  toPixels(screen, argbColours(screen), pixels_);
  // The pitch is in bytes: 320 pixels of 4 bytes make rows of 1280.
  return SDL_UpdateTexture(picture_, nullptr, pixels_.data(), kScreenWidth * 4) == 0;
}

}  // namespace velmora
