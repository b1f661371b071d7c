#include "pictures/picture_files.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace velmora {
namespace {

// What libpng's callbacks leave for the writer when they give up: why.
struct PngFailure {
  int writeError = 0;   // errno of the write that failed, or 0
  std::string message;  // libpng's own reason otherwise
};

// libpng's errors end in a jump back into writePng, which reports them; its warnings are of no
// use to a user.
[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
  static_cast<PngFailure*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

void writePngBytes(png_structp png, png_bytep bytes, png_size_t length) {
  if (std::fwrite(bytes, 1, length, static_cast<std::FILE*>(png_get_io_ptr(png))) != length) {
    static_cast<PngFailure*>(png_get_error_ptr(png))->writeError = errno;
    png_error(png, "write failed");
  }
}

void flushPng(png_structp png) { std::fflush(static_cast<std::FILE*>(png_get_io_ptr(png))); }

void writePng(OutputFile& file, const Screen& screen, const PictureScale& scale) {
  // Everything that lives across the jump back from an error is made before it.
  PngFailure failure;
  std::vector<png_byte> row(static_cast<std::size_t>(scale.width()));
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onPngError, onPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    file.fail("cannot write", "out of memory for the PNG encoder");
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    errno = failure.writeError;
    file.fail("cannot write", failure.writeError != 0 ? nullptr : failure.message.c_str());
  }
  png_set_write_fn(png, file.get(), writePngBytes, flushPng);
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
  writePng(file, screen, scale);
  file.commit();
}

void writePngScreen(const Screen& screen, const std::string& path, const PictureScale& scale) {
  OutputFile file(path);
  writePngScreen(screen, file, scale);
}

}  // namespace velmora
