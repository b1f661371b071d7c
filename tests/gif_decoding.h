// A small GIF decoder for the tests: giflib reads the file, and `decodeGif` draws its frames one
// over the other, as a viewer shows them.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "display/screen.h"

namespace velmora {

// A picture as 0xRRGGBB per pixel, rows top to bottom; kUnset where nothing was drawn yet.
using Colours = std::vector<std::uint32_t>;
inline constexpr std::uint32_t kUnset = 0xff000000;

// The colours a screen shows.
inline Colours coloursOf(const Screen& screen) {
  Colours colours;
  for (const std::uint8_t attribute : screen.pixels) {
    const Rgb& rgb = screen.palette[attribute];
    colours.push_back(expandLevel(rgb.r) << 16 | expandLevel(rgb.g) << 8 | expandLevel(rgb.b));
  }
  return colours;
}

struct GifFrame {
  Colours shown;  // the whole picture once this frame is drawn
  int left, top, width, height;
  bool localColours;
  int tableSize;    // the colours of the table it takes its colours from
  int transparent;  // or NO_TRANSPARENT_COLOR
  int disposal;
  int delay;  // hundredths of a second
};

struct DecodedGif {
  int width = 0, height = 0;
  bool loopsForEver = false;  // a NETSCAPE2.0 block with loop count 0
  std::vector<GifFrame> frames;
  std::string error;  // empty when the file decoded
};

inline bool loopsForEver(const SavedImage& image) {
  for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
    const ExtensionBlock& name = image.ExtensionBlocks[i];
    const ExtensionBlock& data = image.ExtensionBlocks[i + 1];
    if (name.Function == APPLICATION_EXT_FUNC_CODE && name.ByteCount == 11 &&
        std::memcmp(name.Bytes, "NETSCAPE2.0", 11) == 0 && data.ByteCount == 3 &&
        data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0) {
      return true;
    }
  }
  return false;
}

inline DecodedGif decodeGif(const std::string& path) {
  DecodedGif decoded;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) {
    decoded.error = GifErrorString(error);
    return decoded;
  }
  if (DGifSlurp(gif) == GIF_ERROR) {
    decoded.error = GifErrorString(gif->Error);
    DGifCloseFile(gif, &error);
    return decoded;
  }
  decoded.width = gif->SWidth;
  decoded.height = gif->SHeight;
  decoded.loopsForEver = gif->ImageCount > 0 && loopsForEver(gif->SavedImages[0]);
  Colours shown(static_cast<std::size_t>(gif->SWidth * gif->SHeight), kUnset);
  for (int n = 0; n < gif->ImageCount; ++n) {
    const SavedImage& image = gif->SavedImages[n];
    const GifImageDesc& area = image.ImageDesc;
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    DGifSavedExtensionToGCB(gif, n, &control);
    const ColorMapObject* table = area.ColorMap ? area.ColorMap : gif->SColorMap;
    for (int y = 0; y < area.Height; ++y) {
      for (int x = 0; x < area.Width; ++x) {
        const int index = image.RasterBits[y * area.Width + x];
        if (index == control.TransparentColor) continue;
        const GifColorType& c = table->Colors[index];
        shown[(area.Top + y) * gif->SWidth + area.Left + x] = c.Red << 16 | c.Green << 8 | c.Blue;
      }
    }
    decoded.frames.push_back({shown, area.Left, area.Top, area.Width, area.Height,
                              area.ColorMap != nullptr, table->ColorCount, control.TransparentColor,
                              control.DisposalMode, control.DelayTime});
  }
  DGifCloseFile(gif, &error);
  return decoded;
}

}  // namespace velmora
