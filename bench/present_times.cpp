// A preloaded library that notes the moment of every present of a program drawing with SDL, for
// bench/present_pacing.py: it stands in for SDL_RenderPresent, SDL_UpdateWindowSurface and
// SDL_UpdateWindowSurfaceRects, hands each call on to SDL and notes when it returned; and, for a
// program drawing on Wayland itself, for libwayland's sending of requests, noting each commit of
// a surface once it is sent. At the
// program's end it writes the moments, in nanoseconds of the monotonic clock, one a line, to the
// file that VELMORA_PRESENT_TIMES names.
//
//   LD_PRELOAD=libvelmora_present_times.so VELMORA_PRESENT_TIMES=times.txt velmora
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>
#include <wayland-client-core.h>

#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// libwayland's requests, one argument a letter of the message's signature (after its version
// digits and '?' marks): taken from the variable arguments and handed on whole.
wl_proxy* wl_proxy_marshal_flags(wl_proxy* proxy, uint32_t opcode, const wl_interface* interface,
                                 uint32_t version, uint32_t flags, ...) {
  static const auto real =
      next<wl_proxy* (*)(wl_proxy*, uint32_t, const wl_interface*, uint32_t, uint32_t,
                         wl_argument*)>("wl_proxy_marshal_array_flags");
  const auto* own = *reinterpret_cast<const wl_interface* const*>(proxy);  // its first field
  const char* signature = own->methods[opcode].signature;
  std::array<wl_argument, 20> arguments{};
  std::va_list list;
  va_start(list, flags);
  std::size_t count = 0;
  for (const char* letter = signature; *letter != '\0' && count < arguments.size(); ++letter) {
    wl_argument& argument = arguments[count];
    switch (*letter) {
      case 'i':
      case 'h':
        argument.i = va_arg(list, int32_t);
        break;
      case 'u':
        argument.u = va_arg(list, uint32_t);
        break;
      case 'f':
        argument.f = va_arg(list, wl_fixed_t);
        break;
      case 's':
        argument.s = va_arg(list, const char*);
        break;
      case 'o':
      case 'n':
        argument.o = va_arg(list, wl_object*);
        break;
      case 'a':
        argument.a = va_arg(list, wl_array*);
        break;
      default:
        continue;  // a version digit or '?'
    }
    ++count;
  }
  va_end(list);
  wl_proxy* made = real(proxy, opcode, interface, version, flags, arguments.data());
  constexpr uint32_t kSurfaceCommit = 6;
  if (opcode == kSurfaceCommit && std::strcmp(own->name, "wl_surface") == 0) note();
  return made;
}
}
