// The terminal's pictures in pixels, read back from the bytes sent: kitty's images decoded to their
// pixels, and the bands that a change sends again.
#include <glib.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "pattern_screen.h"
#include "screens/terminal/pixel_picture.h"

namespace velmora {

void PrintTo(TerminalMode mode, std::ostream* out) {
  *out << (mode == TerminalMode::kKitty ? "kitty" : "sixel");
}

namespace {

struct Geometry {
  int columns, rows, cellWidth, cellHeight;
};

void PrintTo(const Geometry& g, std::ostream* out) {
  *out << g.columns << " x " << g.rows << " cells of " << g.cellWidth << " x " << g.cellHeight;
}

const Geometry kGeometries[] = {
    {71, 26, 9, 20},  // 2.4 picture rows a screen row: some screen rows in two bands
    {100, 37, 6, 13},
    {40, 12, 8, 16},  // fewer picture rows than screen rows: some screen rows not shown
};

// A terminal whose entry lacks the protocols' sequences: the picture brings them.
ChafaPointer<ChafaTermInfo> plainTerminal() {
  char term[] = "TERM=xterm-256color";
  char* environment[] = {term, nullptr};
  return detectTerminal(environment);
}

// The cell rows of the cursor moves in `bytes`, counted from 0: where each image sent starts.
std::set<int> rowsSent(const std::string& bytes) {
  static const std::regex move("\x1b\\[([0-9]+);[0-9]+H");
  std::set<int> rows;
  for (std::sregex_iterator at(bytes.begin(), bytes.end(), move), end; at != end; ++at) {
    rows.insert(std::stoi((*at)[1]) - 1);
  }
  return rows;
}

// A kitty image sent: its format (24: red, green, blue; 32: and alpha), size and pixels.
struct KittyImage {
  int format = 0, width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};

// The number that `control` (a command's keys, as f=24,s=639) gives `name`; -1: none.
int key(const std::string& control, const std::string& name) {
  std::smatch match;
  return std::regex_search(control, match, std::regex("(^|,)" + name + "=([0-9]+)"))
             ? std::stoi(match[2])
             : -1;
}

// The images that `bytes` transmits, their chunks of base64 put together.
std::vector<KittyImage> kittyImages(const std::string& bytes) {
  static const std::regex command("\x1b_G([^;\x1b]*)(;([^\x1b]*))?\x1b\\\\");
  std::vector<KittyImage> images;
  for (std::sregex_iterator at(bytes.begin(), bytes.end(), command), end; at != end; ++at) {
    const std::string control = (*at)[1];
    if (control.find("a=T") != std::string::npos) {
      images.push_back({key(control, "f"), key(control, "s"), key(control, "v"), {}});
    }
    if (images.empty() || (*at)[3].length() == 0) continue;
    gsize length = 0;
    guchar* data = g_base64_decode(std::string((*at)[3]).c_str(), &length);
    images.back().pixels.insert(images.back().pixels.end(), data, data + length);
    g_free(data);
  }
  return images;
}

class KittyPicture : public testing::TestWithParam<Geometry> {};

// Every pixel of every band arrives opaque and in the colour of the screen pixel nearest to it:
// kitty blends what is not opaque with its background.
TEST_P(KittyPicture, SendsEachBandOpaqueInTheScreensColours) {
  const Geometry& g = GetParam();
  const Screen screen = patternScreen();
  const CellFrame frame = letterbox(g.columns, g.rows, g.cellWidth, g.cellHeight);
  ChafaPointer<ChafaTermInfo> terminal = plainTerminal();
  PixelPicture picture(TerminalMode::kKitty, terminal.get());
  std::string bytes;
  picture.paint(screen, frame, g.cellWidth, g.cellHeight, bytes);

  const std::vector<KittyImage> images = kittyImages(bytes);
  ASSERT_EQ(images.size(), static_cast<std::size_t>(frame.height));
  const int width = frame.width * g.cellWidth;
  const int height = frame.height * g.cellHeight;
  for (int band = 0; band < frame.height; ++band) {
    const KittyImage& image = images[band];
    ASSERT_TRUE(image.format == 24 || image.format == 32) << "band " << band;
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, g.cellHeight);
    const int channels = image.format / 8;
    ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(width) * g.cellHeight * channels);
    int wrong = 0;
    for (int y = 0; y < g.cellHeight; ++y) {
      const int screenY = (band * g.cellHeight + y) * kScreenHeight / height;
      for (int x = 0; x < width; ++x) {
        const ShownColour want =
            shownColour(screen.palette[screen.at(x * kScreenWidth / width, screenY)]);
        const std::uint8_t* got =
            &image.pixels[(static_cast<std::size_t>(y) * width + x) * channels];
        const bool opaque = channels == 3 || got[3] == 0xFF;
        if (!opaque || got[0] != want.r || got[1] != want.g || got[2] != want.b) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "pixels not opaque or not the screen's in band " << band;
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, KittyPicture, testing::ValuesIn(kGeometries));

class PixelBands : public testing::TestWithParam<std::tuple<TerminalMode, Geometry>> {};

// A changed screen row sends again exactly the bands whose screen rows, from the first they show
// to the last, take it in: whether it is a band's first, last or only one, in two bands or, where
// the picture has fewer rows than the screen, in none.
TEST_P(PixelBands, AChangedScreenRowSendsAgainTheBandsThatShowIt) {
  const auto& [mode, g] = GetParam();
  Screen screen = patternScreen();
  const CellFrame frame = letterbox(g.columns, g.rows, g.cellWidth, g.cellHeight);
  ChafaPointer<ChafaTermInfo> terminal = plainTerminal();
  PixelPicture picture(mode, terminal.get());
  std::string bytes;
  picture.paint(screen, frame, g.cellWidth, g.cellHeight, bytes);
  const std::set<int> bandStarts = rowsSent(bytes);
  ASSERT_FALSE(bandStarts.empty());
  ASSERT_EQ(*bandStarts.begin(), frame.top);

  // The first and last screen row that each band shows, by the row it starts at.
  std::map<int, std::pair<int, int>> screenRowsOf;
  const int height = frame.height * g.cellHeight;
  for (int y = 0; y < height; ++y) {
    const int band = *std::prev(bandStarts.upper_bound(frame.top + y / g.cellHeight));
    auto& [first, last] = screenRowsOf.try_emplace(band, kScreenHeight, -1).first->second;
    first = std::min(first, y * kScreenHeight / height);
    last = std::max(last, y * kScreenHeight / height);
  }
  for (int screenY = 0; screenY < kScreenHeight; ++screenY) {
    std::set<int> showing;
    for (const auto& [band, rows] : screenRowsOf) {
      if (rows.first <= screenY && screenY <= rows.second) showing.insert(band);
    }
    for (int x = 0; x < kScreenWidth; ++x) ++screen.at(x, screenY);
    bytes.clear();
    picture.paint(screen, frame, g.cellWidth, g.cellHeight, bytes);
    EXPECT_EQ(rowsSent(bytes), showing) << "screen row " << screenY << " changed";
    for (int x = 0; x < kScreenWidth; ++x) --screen.at(x, screenY);
    bytes.clear();
    picture.paint(screen, frame, g.cellWidth, g.cellHeight, bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, PixelBands,
                         testing::Combine(testing::Values(TerminalMode::kSixel,
                                                          TerminalMode::kKitty),
                                          testing::ValuesIn(kGeometries)));

}  // namespace
}  // namespace velmora
