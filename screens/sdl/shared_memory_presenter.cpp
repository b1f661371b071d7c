#include "screens/sdl/shared_memory_presenter.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "screens/sdl/frame_geometry.h"

namespace velmora {
namespace {

constexpr int kBuffers = 3;

void noteGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, wl_shm_interface.name) != 0) return;
  *static_cast<wl_shm**>(data) =
      static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}

void ignoreGlobalRemoved(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kRegistryListener{noteGlobal, ignoreGlobalRemoved};

}  // namespace

// One buffer of XRGB pixels in a shared memory file of its own.
struct SharedMemoryPresenter::Buffer {
  wl_buffer* buffer = nullptr;
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  bool busy = false;           // the compositor holds it
  bool drawn = false;          // holds a whole frame, bars and all, but for the `stale` rows
  FrameScaler::RowSpan stale;  // the frame's rows that changed since it was drawn

  ~Buffer() {
    if (buffer != nullptr) wl_buffer_destroy(buffer);
    if (pixels != nullptr) munmap(pixels, bytes());
  }
  std::size_t bytes() const { return static_cast<std::size_t>(width) * height * 4; }

  static void released(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }
};

namespace {

constexpr wl_buffer_listener kBufferListener{SharedMemoryPresenter::Buffer::released};

// The black bars around the frame in `width` x `height` pixels.
void fillBars(std::uint32_t* pixels, int width, int height, const Rect& frame) {
  constexpr std::uint32_t kBlack = 0xFF000000u;
  for (const Rect& bar : barsAround(frame, width, height)) {
    for (int y = bar.y; y < bar.y + bar.height; ++y) {
      std::fill_n(pixels + static_cast<std::size_t>(y) * width + bar.x, bar.width, kBlack);
    }
  }
}

// A buffer of `width` x `height` pixels; nothing when the memory cannot be had.
std::unique_ptr<SharedMemoryPresenter::Buffer> makeBuffer(wl_shm* shm, int width, int height) {
  auto made = std::make_unique<SharedMemoryPresenter::Buffer>();
  made->width = width;
  made->height = height;
  const int file = memfd_create("velmora-frame", MFD_CLOEXEC);
  if (file < 0) return nullptr;
  void* pixels = MAP_FAILED;
  if (ftruncate(file, static_cast<off_t>(made->bytes())) == 0) {
    pixels = mmap(nullptr, made->bytes(), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
  }
  if (pixels == MAP_FAILED) {
    close(file);
    return nullptr;
  }
  made->pixels = static_cast<std::uint32_t*>(pixels);
  wl_shm_pool* pool = wl_shm_create_pool(shm, file, static_cast<int32_t>(made->bytes()));
  made->buffer =
      wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(file);
  wl_buffer_add_listener(made->buffer, &kBufferListener, made.get());
  return made;
}

FrameScaler::RowSpan unite(FrameScaler::RowSpan a, FrameScaler::RowSpan b) {
  if (a.first == a.end) return b;
  if (b.first == b.end) return a;
  return {std::min(a.first, b.first), std::max(a.end, b.end)};
}

}  // namespace

std::unique_ptr<SharedMemoryPresenter> SharedMemoryPresenter::create(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND) {
    return nullptr;
  }
  std::unique_ptr<SharedMemoryPresenter> presenter(
      new SharedMemoryPresenter(window, info.info.wl.display, info.info.wl.surface));
  if (presenter->shm_ == nullptr) return nullptr;
  return presenter;
}

SharedMemoryPresenter::SharedMemoryPresenter(SDL_Window* window, wl_display* display,
                                             wl_surface* surface)
    : window_(window), display_(display), surface_(surface) {
  queue_ = wl_display_create_queue(display_);
  auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue_);
  wl_registry* registry = wl_display_get_registry(wrapped);
  wl_proxy_wrapper_destroy(wrapped);
  wl_registry_add_listener(registry, &kRegistryListener, &shm_);
  wl_display_roundtrip_queue(display_, queue_);
  wl_registry_destroy(registry);
}

SharedMemoryPresenter::~SharedMemoryPresenter() {
  buffers_.clear();
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  wl_event_queue_destroy(queue_);
}

// Handles what the compositor has said of our buffers, reading what waits without waiting.
void SharedMemoryPresenter::takeReleases() {
  while (wl_display_prepare_read_queue(display_, queue_) != 0) {
    if (wl_display_dispatch_queue_pending(display_, queue_) < 0) return;  // the connection failed
  }
  pollfd connection{wl_display_get_fd(display_), POLLIN, 0};
  if (poll(&connection, 1, 0) == 1) {
    wl_display_read_events(display_);
  } else {
    wl_display_cancel_read(display_);
  }
  wl_display_dispatch_queue_pending(display_, queue_);
}

// A buffer of the window's size that the compositor does not hold; nothing when it holds them all.
SharedMemoryPresenter::Buffer* SharedMemoryPresenter::freeBuffer(int width, int height) {
  takeReleases();
  std::erase_if(buffers_, [&](const auto& buffer) {
    const bool old = !buffer->busy && (buffer->width != width || buffer->height != height);
    if (old && buffer.get() == last_) last_ = nullptr;
    return old;
  });
  for (const auto& buffer : buffers_) {
    if (!buffer->busy) return buffer.get();
  }
  if (buffers_.size() >= kBuffers) return nullptr;
  auto made = makeBuffer(shm_, width, height);
  if (made == nullptr) return nullptr;
  buffers_.push_back(std::move(made));
  return buffers_.back().get();
}

// Brings a buffer that was drawn before up to the last frame presented, which `last_` holds.
void SharedMemoryPresenter::catchUp(Buffer& buffer, const Rect& frame) const {
  if (&buffer == last_) return;
  for (int y = frame.y + buffer.stale.first; y < frame.y + buffer.stale.end; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * buffer.width + frame.x;
    std::copy_n(last_->pixels + at, frame.width, buffer.pixels + at);
  }
}

bool SharedMemoryPresenter::present(const Screen& screen, bool) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (width <= 0 || height <= 0) return false;
  Buffer* buffer = freeBuffer(width, height);
  if (buffer == nullptr) return false;
  const Rect frame = frameIn(width, height);
  scaler_.resize(frame.width, frame.height);
  // A buffer drawn before is brought up to the last frame, and then only the rows that changed
  // since are scaled into it; any other is drawn whole.
  const bool kept = buffer->drawn && last_ != nullptr;
  if (kept) catchUp(*buffer, frame);
  if (!buffer->drawn) fillBars(buffer->pixels, width, height, frame);
  const FrameScaler::RowSpan all{0, frame.height};
  const FrameScaler::RowSpan changed = scaler_.scale(
      screen, argbColours(screen),
      buffer->pixels + static_cast<std::size_t>(frame.y) * width + frame.x, width, kept);
  const FrameScaler::RowSpan written = kept ? unite(buffer->stale, changed) : all;
  for (const auto& other : buffers_) other->stale = kept ? unite(other->stale, changed) : all;
  buffer->stale = {};
  buffer->drawn = true;
  last_ = buffer;
  if (written.first == written.end) return true;
  wl_surface_attach(surface_, buffer->buffer, 0, 0);
  if (kept) {
    wl_surface_damage(surface_, frame.x, frame.y + written.first, frame.width,
                      written.end - written.first);
  } else {
    wl_surface_damage(surface_, 0, 0, width, height);
  }
  wl_surface_commit(surface_);
  wl_display_flush(display_);
  buffer->busy = true;
  return true;
}

}  // namespace velmora
