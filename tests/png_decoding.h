// A small PNG decoder for the tests: libpng reads an indexed PNG as writePngScreen writes it.
#pragma once

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace velmora {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // palette indices, rows top to bottom
  std::vector<png_color> palette;
};

// Empty when the file cannot be read.
inline Picture readIndexedPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB_COLORMAP;
  Picture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.resize(PNG_IMAGE_SIZE(image));
  picture.palette.resize(PNG_IMAGE_MAXIMUM_COLORMAP_COMPONENTS(image.format) / 3 + 1);
  if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, picture.palette.data())) {
    return {};
  }
  picture.palette.resize(image.colormap_entries);
  return picture;
}

}  // namespace velmora
