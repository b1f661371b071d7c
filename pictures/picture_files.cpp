#include "pictures/picture_files.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace velmora {
namespace {

void writePng(std::FILE* file, const Screen& screen, const PictureScale& scale) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("out of memory for the PNG encoder");
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("the PNG encoder failed");
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, scale.width(), scale.height(), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[kPaletteSize];
  for (int i = 0; i < kPaletteSize; ++i) {
    const ShownColour shown = shownColour(screen.palette[i]);
    colours[i] = {shown.r, shown.g, shown.b};
  }
  png_set_PLTE(png, info, colours, kPaletteSize);
  // The screen's pixels are 1.2 times taller than wide: 6 pixels per unit across, 5 down.
  if (scale.square()) {
    png_set_pHYs(png, info, 1, 1, PNG_RESOLUTION_UNKNOWN);
  } else {
    png_set_pHYs(png, info, 6, 5, PNG_RESOLUTION_UNKNOWN);
  }
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(scale.width()));
  for (int y = 0; y < scale.height(); ++y) {
    scale.widen(&screen.pixels[static_cast<std::size_t>(scale.screenRow(y)) * kScreenWidth],
                kScreenWidth, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

}  // namespace

void writeRawScreen(const Screen& screen, OutputFile& file) {
  std::fwrite(screen.pixels.data(), 1, screen.pixels.size(), file.get());
  for (const Rgb& rgb : screen.palette) {
    const unsigned char channels[3] = {rgb.r, rgb.g, rgb.b};
    std::fwrite(channels, 1, sizeof channels, file.get());
  }
  file.commit();
}

void writePngScreen(const Screen& screen, OutputFile& file, const PictureScale& scale) {
  writePng(file.get(), screen, scale);
  file.commit();
}

void writePngScreen(const Screen& screen, const std::string& path, const PictureScale& scale) {
  OutputFile file(path);
  writePngScreen(screen, file, scale);
}

}  // namespace velmora
