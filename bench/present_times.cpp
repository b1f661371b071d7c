// A preloaded library that notes the moment of every present of a program drawing with SDL, for
// bench/present_pacing.py: it stands in for SDL_RenderPresent, SDL_UpdateWindowSurface and
// SDL_UpdateWindowSurfaceRects, hands each call on to SDL and notes when it returned. At the
// program's end it writes the moments, in nanoseconds of the monotonic clock, one a line, to the
// file that VELMORA_PRESENT_TIMES names.
//
//   LD_PRELOAD=libvelmora_present_times.so VELMORA_PRESENT_TIMES=times.txt velmora
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Enough for an hour at 70 presents a second; later presents are not noted.
std::array<std::int64_t, 1 << 18> moments;
std::size_t noted = 0;

void note() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (noted < moments.size()) moments[noted++] = now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

struct Writer {
  ~Writer() {
    const char* path = std::getenv("VELMORA_PRESENT_TIMES");
    if (path == nullptr) return;
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr) return;
    for (std::size_t i = 0; i < noted; ++i)
      std::fprintf(file, "%lld\n", static_cast<long long>(moments[i]));
    std::fclose(file);
  }
} writer;

}  // namespace

extern "C" {

void SDL_RenderPresent(SDL_Renderer* renderer) {
  static const auto real = next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  real(renderer);
  note();
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
  static const auto real = next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
  const int result = real(window);
  note();
  return result;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  static const auto real =
      next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
  const int result = real(window, rects, count);
  note();
  return result;
}
}
