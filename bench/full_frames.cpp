// Writes the frames of a GIF as a viewer shows them, each one whole and with a colour table of its
// own, for bench/gif_size.py: the frames as an optimiser of GIFs is given them. (The frames are
// composed by the tests' GIF decoder.)
//
//   velmora_full_frames IN.gif OUT.gif
#include <gif_lib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

#include "tests/gif_decoding.h"

namespace {

int fail(const char* what, int error) {
  std::fprintf(stderr, "velmora_full_frames: %s: %s\n", what, GifErrorString(error));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: velmora_full_frames IN.gif OUT.gif\n");
    return 2;
  }
  const velmora::DecodedGif in = velmora::decodeGif(argv[1]);
  if (!in.error.empty()) {
    std::fprintf(stderr, "velmora_full_frames: %s: %s\n", argv[1], in.error.c_str());
    return 1;
  }
  int error = 0;
  GifFileType* out = EGifOpenFileName(argv[2], false, &error);
  if (out == nullptr) return fail(argv[2], error);
  EGifSetGifVersion(out, true);
  const int width = in.width;
  const int height = in.height;
  if (EGifPutScreenDesc(out, width, height, 8, 0, nullptr) == GIF_ERROR) {
    return fail(argv[2], out->Error);
  }
  std::vector<GifPixelType> row(static_cast<std::size_t>(width));
  for (const velmora::GifFrame& frame : in.frames) {
    // The picture's colours (at most 256: the screen shows one palette), numbered as they come.
    std::map<std::uint32_t, int> indexOf;
    for (const std::uint32_t colour : frame.shown) indexOf.try_emplace(colour, indexOf.size());
    ColorMapObject* colours = GifMakeMapObject(256, nullptr);
    for (const auto& [colour, index] : indexOf) {
      colours->Colors[index] = {GifByteType(colour >> 16), GifByteType(colour >> 8),
                                GifByteType(colour)};
    }
    const GraphicsControlBlock whole{DISPOSE_DO_NOT, false, frame.delay, NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    const auto length = EGifGCBToExtension(&whole, extension);
    if (EGifPutExtension(out, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
            GIF_ERROR ||
        EGifPutImageDesc(out, 0, 0, width, height, false, colours) == GIF_ERROR) {
      return fail(argv[2], out->Error);
    }
    GifFreeMapObject(colours);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        row[x] = static_cast<GifPixelType>(indexOf[frame.shown[y * width + x]]);
      }
      if (EGifPutLine(out, row.data(), width) == GIF_ERROR) return fail(argv[2], out->Error);
    }
  }
  if (EGifCloseFile(out, &error) == GIF_ERROR) return fail(argv[2], error);
  return 0;
}
