// Presenting on Wayland through buffers in shared memory, scaled by our own code: the window
// surface of the Wayland driver. SDL 2.26 has no window surface there, and its renderers all draw
// with OpenGL, which without graphics hardware is a software rasteriser costing whole cores where
// this costs a few percent of one.
//
// The frame goes into whichever of a few buffers the compositor has let go of, attached to SDL's
// own surface of the window, and only the rows that changed are written and shown anew; when the
// compositor holds them all, nothing is presented, and the next refresh tries again. `whole` asks
// for nothing here: the compositor keeps what the window shows.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "screens/sdl/frame_geometry.h"
#include "screens/sdl/frame_scaler.h"
#include "screens/sdl/presenter.h"

struct wl_display;
struct wl_event_queue;
struct wl_shm;
struct wl_surface;

namespace velmora {

class SharedMemoryPresenter : public Presenter {
 public:
  // Nothing unless the window is one of SDL's Wayland driver with shared memory to draw in.
  static std::unique_ptr<SharedMemoryPresenter> create(SDL_Window* window);
  ~SharedMemoryPresenter() override;
  SharedMemoryPresenter(const SharedMemoryPresenter&) = delete;
  SharedMemoryPresenter& operator=(const SharedMemoryPresenter&) = delete;

  bool present(const Screen& screen, bool whole) override;

  struct Buffer;

 private:
  SharedMemoryPresenter(SDL_Window* window, wl_display* display, wl_surface* surface);
  void takeReleases();
  Buffer* freeBuffer(int width, int height);
  void catchUp(Buffer& buffer, const Rect& frame) const;

  SDL_Window* window_;
  wl_display* display_;
  wl_surface* surface_;
  wl_event_queue* queue_ = nullptr;  // ours: the buffers' releases, dispatched when we present
  wl_shm* shm_ = nullptr;
  std::vector<std::unique_ptr<Buffer>> buffers_;
  Buffer* last_ = nullptr;  // the buffer of the last frame presented
  FrameScaler scaler_;
};

}  // namespace velmora
