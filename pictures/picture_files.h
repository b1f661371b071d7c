// Pictures of the screen model, each written to an OutputFile and put in place (see output_file.h),
// given opened or by its path. Failures throw std::runtime_error with a message naming the file.
#pragma once

#include <string>

#include "display/screen.h"
#include "pictures/output_file.h"
#include "pictures/picture_scale.h"

namespace velmora {

// 64000 attribute bytes (rows top to bottom, each left to right), then 768 bytes: red, green and
// blue (0...63) of registers 0...255.
void writeRawScreen(const Screen& screen, OutputFile& file);

// An 8-bit indexed PNG with the palette's 6-bit levels shown as round(v * 255 / 63). At scale 0 it
// is 320 x 200 with a pHYs chunk of 6 : 5 pixels per unit, so that viewers that honour it show the
// picture in its true 4:3 shape; enlarged, its pixels are square (pHYs 1 : 1).
void writePngScreen(const Screen& screen, OutputFile& file,
                    const PictureScale& scale = PictureScale());
void writePngScreen(const Screen& screen, const std::string& path,
                    const PictureScale& scale = PictureScale());

}  // namespace velmora
