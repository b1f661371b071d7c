/*
 * Writes a screen to disk, either as raw bytes or as a paletted PNG. Both writers open an
 * AtomicFile, fill its stream and call commit last, which renames the temporary file to the
 * requested path. An exception on the way leaves whatever was at that path untouched, and the
 * temporary file is removed.
 */
#include "display/picture_files.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace velmora {
namespace {

// A file written under a temporary name and renamed to its own name by `commit`; removed if the
// writer fails before that.
class AtomicFile {
 public:
  explicit AtomicFile(const std::string& path) : path_(path) {
    // The temporary name lies in the target's own directory, so that the rename stays within one
    // file system.
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) fail("cannot create");
    temporary_ = name.data();
    // A temporary file is private; the finished one gets the permissions any new file would.
    const mode_t mask = umask(0);
    // umask can be read only by setting it, so the old mask goes straight back. With a mask of 022
    // the file gets 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr) {
      ::close(fd);
      // A constructor that throws gets no destructor call, so the temporary file has to go here.
      std::remove(temporary_.c_str());
      fail("cannot create");
    }
  }
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile() {
    if (file_ != nullptr) std::fclose(file_);
    if (!committed_) std::remove(temporary_.c_str());
  }

  std::FILE* get() { return file_; }

  void commit() {
    // The writers ignore what fwrite returns; the stream's error flag stays set, so an earlier
    // failed write still shows up here.
    const bool written = std::fflush(file_) == 0 && std::ferror(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    // Cleared before anything can throw, or the destructor would close the stream a second time.
    file_ = nullptr;
    if (!written || !closed) fail("cannot write");
    std::error_code error;
    std::filesystem::rename(temporary_, path_, error);
    if (error) fail("cannot write");
    committed_ = true;
  }

  [[noreturn]] void fail(const char* what) const {
    throw std::runtime_error(std::string(what) + " " + path_ + ": " + std::strerror(errno));
  }

 private:
  std::string path_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
  bool committed_ = false;
};

void writePng(std::FILE* file, const Screen& screen) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("out of memory for the PNG encoder");
  }
  // libpng reports an error by jumping back here, skipping destructors, so nothing below may own
  // resources through a C++ object.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("the PNG encoder failed");
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[kPaletteSize];
  for (int i = 0; i < kPaletteSize; ++i) {
    colours[i] = {expandLevel(screen.palette[i].r), expandLevel(screen.palette[i].g),
                  expandLevel(screen.palette[i].b)};
  }
  png_set_PLTE(png, info, colours, kPaletteSize);
  // Pixels 1.2 times taller than wide: 6 pixels per unit across, 5 down.
  png_set_pHYs(png, info, 6, 5, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  for (int y = 0; y < kScreenHeight; ++y) {
    png_write_row(png, &screen.pixels[static_cast<std::size_t>(y) * kScreenWidth]);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

}  // namespace

void writeRawScreen(const Screen& screen, const std::string& path) {
  AtomicFile file(path);
  // 64000 attribute bytes, then 768 palette bytes whose levels stay 6-bit, unlike the PNG's.
  std::fwrite(screen.pixels.data(), 1, screen.pixels.size(), file.get());
  for (const Rgb& rgb : screen.palette) {
    const unsigned char channels[3] = {rgb.r, rgb.g, rgb.b};
    std::fwrite(channels, 1, sizeof channels, file.get());
  }
  file.commit();
}

void writePngScreen(const Screen& screen, const std::string& path) {
  AtomicFile file(path);
  writePng(file.get(), screen);
  file.commit();
}

}  // namespace velmora
