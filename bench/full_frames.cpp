// Writes the frames of a GIF as a viewer shows them, each one whole and with a colour table of its
// own, for bench/gif_size.py: the frames as an optimiser of GIFs is given them.
//
//   velmora_full_frames IN.gif OUT.gif
#include <gif_lib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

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
  int error = 0;
  GifFileType* in = DGifOpenFileName(argv[1], &error);
  if (in == nullptr) return fail(argv[1], error);
  if (DGifSlurp(in) == GIF_ERROR) return fail(argv[1], in->Error);
  GifFileType* out = EGifOpenFileName(argv[2], false, &error);
  if (out == nullptr) return fail(argv[2], error);
  EGifSetGifVersion(out, true);
  const int width = in->SWidth;
  const int height = in->SHeight;
  if (EGifPutScreenDesc(out, width, height, 8, 0, nullptr) == GIF_ERROR) {
    return fail(argv[2], out->Error);
  }
  std::vector<std::uint32_t> shown(static_cast<std::size_t>(width * height), 0);
  std::vector<GifPixelType> row(static_cast<std::size_t>(width));
  for (int n = 0; n < in->ImageCount; ++n) {
    const SavedImage& image = in->SavedImages[n];
    const GifImageDesc& area = image.ImageDesc;
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    DGifSavedExtensionToGCB(in, n, &control);
    const ColorMapObject* table = area.ColorMap ? area.ColorMap : in->SColorMap;
    for (int y = 0; y < area.Height; ++y) {
      for (int x = 0; x < area.Width; ++x) {
        const int index = image.RasterBits[y * area.Width + x];
        if (index == control.TransparentColor) continue;
        const GifColorType& c = table->Colors[index];
        shown[(area.Top + y) * width + area.Left + x] = c.Red << 16 | c.Green << 8 | c.Blue;
      }
    }
    // The picture's colours (at most 256: the screen shows one palette), numbered as they come.
    std::map<std::uint32_t, int> indexOf;
    for (const std::uint32_t colour : shown) indexOf.try_emplace(colour, indexOf.size());
    ColorMapObject* colours = GifMakeMapObject(256, nullptr);
    for (const auto& [colour, index] : indexOf) {
      colours->Colors[index] = {GifByteType(colour >> 16), GifByteType(colour >> 8),
                                GifByteType(colour)};
    }
    const GraphicsControlBlock whole{DISPOSE_DO_NOT, false, control.DelayTime,
                                     NO_TRANSPARENT_COLOR};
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
        row[x] = static_cast<GifPixelType>(indexOf[shown[y * width + x]]);
      }
      if (EGifPutLine(out, row.data(), width) == GIF_ERROR) return fail(argv[2], out->Error);
    }
  }
  DGifCloseFile(in, &error);
  if (EGifCloseFile(out, &error) == GIF_ERROR) return fail(argv[2], error);
  return 0;
}
