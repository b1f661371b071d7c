#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "offscreen_run.h"
#include "screens/terminal/cell_picture.h"
#include "temporary_directory.h"
#include "terminal/cell_rendering.h"

namespace velmora {
namespace {

struct FrameCase {
  int columns, rows;
  long long cellWidth, cellHeight;
  CellFrame frame;
};

void PrintTo(const FrameCase& c, std::ostream* out) {
  *out << c.columns << " x " << c.rows << " cells of " << c.cellWidth << " x " << c.cellHeight;
}

// columns, rows, cell shape -> columns, rows, left, top, width, height
const FrameCase kFrames[] = {
    {160, 50, 1, 2, {160, 50, 13, 0, 133, 50}},   // wide: black at the sides
    {80, 50, 1, 2, {80, 50, 0, 10, 80, 30}},      // tall: black above and below
    {80, 30, 1, 2, {80, 30, 0, 0, 80, 30}},       // exactly 4:3
    {100, 40, 10, 20, {100, 40, 0, 1, 100, 38}},  // cell pixels of the same shape
    {100, 40, 10, 10, {100, 40, 23, 0, 53, 40}},  // square cells: fewer columns
    {1, 1, 1, 2, {1, 1, 0, 0, 1, 1}},             // the smallest terminal
    // The terminal's pixels times its cells, as the shape of a cell: beyond an int.
    {1, 65535, 40000LL * 65535, 65535, {1, 65535, 0, 17767, 1, 30000}},
};

class Letterbox : public testing::TestWithParam<FrameCase> {};

TEST_P(Letterbox, IsTheLargestCentredFourByThree) {
  const FrameCase& c = GetParam();
  EXPECT_EQ(letterbox(c.columns, c.rows, c.cellWidth, c.cellHeight), c.frame);
}

INSTANTIATE_TEST_SUITE_P(Terminals, Letterbox, testing::ValuesIn(kFrames));

// Pictures of the animation some frames apart.
class Animation : public testing::TestWithParam<CellFrame> {};

// Only the cells whose pixels changed are made again; they must be the cells a picture made
// whole from the same screen has, or the terminal keeps stale cells.
TEST_P(Animation, CellsMadeAgainFromChangesAreThoseOfTheWholePicture) {
  CellPicture kept(CellColours::kDirect);
  std::vector<Cell> keptCells;
  for (std::uint64_t frames = 1; frames <= 41; frames += 20) {
    OffscreenRun run;
    run.run(frames);
    kept.paint(run.screen, GetParam(), keptCells);
    CellPicture whole(CellColours::kDirect);
    std::vector<Cell> wholeCells;
    whole.paint(run.screen, GetParam(), wholeCells);
    ASSERT_EQ(keptCells, wholeCells) << "after " << frames << " frames";
  }
}

// With the palette turning every frame, cells whose pixels stayed keep their symbols and are only
// coloured anew: a whole conversion picks other symbols for some of them (cells of near colours,
// where several symbols fit almost as well), so the pictures are compared with the screen they
// show. The cells coloured anew must stand nearly as close to it as the whole conversion's (they
// stood within 1.4 times its difference when measured), and their colours be exactly those chafa
// gives their symbols.
TEST_P(Animation, CellsColouredAnewWhenOnlyThePaletteTurns) {
  const TemporaryDirectory temporary;
  const std::string settings = (temporary.path() / "rotating.txt").string();
  std::ofstream(settings, std::ios::binary) << "ROTATECOLORS=YES\r\n";
  const CellFrame& frame = GetParam();
  CellPicture kept(CellColours::kDirect);
  std::vector<Cell> keptCells;
  for (std::uint64_t frames = 1; frames <= 140; ++frames) {
    OffscreenRun run;
    run.run(frames, settings);
    kept.paint(run.screen, frame, keptCells);
    if (frames % 35 != 0) continue;
    CellPicture whole(CellColours::kDirect);
    std::vector<Cell> wholeCells;
    whole.paint(run.screen, frame, wholeCells);
    const auto screen = scaledScreen(run.screen, frame);
    const double keptDifference = meanDifference(drawnCells(keptCells, frame), screen);
    const double wholeDifference = meanDifference(drawnCells(wholeCells, frame), screen);
    int otherSymbols = 0;
    int sameSymbolOtherColours = 0;
    for (std::size_t i = 0; i < wholeCells.size(); ++i) {
      otherSymbols += keptCells[i].symbol != wholeCells[i].symbol;
      sameSymbolOtherColours +=
          keptCells[i].symbol == wholeCells[i].symbol && keptCells[i] != wholeCells[i];
    }
    std::printf(
        "after %llu frames: %d of %zu cells of other symbols; %.3f and %.3f levels from "
        "the screen\n",
        static_cast<unsigned long long>(frames), otherSymbols, wholeCells.size(), keptDifference,
        wholeDifference);
    EXPECT_EQ(sameSymbolOtherColours, 0) << "after " << frames << " frames";
    EXPECT_LE(keptDifference, wholeDifference * 1.5) << "after " << frames << " frames";
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, Animation,
                         testing::Values(letterbox(160, 50, 1, 2), letterbox(80, 24, 1, 2),
                                         letterbox(61, 17, 1, 2)));

TEST(CellWriter, WritesOnlyTheCellsThatChanged) {
  char term[] = "TERM=xterm-256color";
  char* environment[] = {term, nullptr};
  const auto terminal = detectTerminal(environment);
  CellWriter writer;
  const Cell blank{U' ', 0, 0};
  writer.cleared({4, 2}, blank);
  std::vector<Cell> cells(8, blank);
  std::string bytes;
  writer.write(cells, terminal.get(), CellColours::k256, bytes);
  EXPECT_EQ(bytes, "") << "nothing changed";

  cells[5] = {U'\u2580', 9, 16};  // an upper half block in the second row
  writer.write(cells, terminal.get(), CellColours::k256, bytes);
  EXPECT_NE(bytes.find("\xe2\x96\x80"), std::string::npos);
  EXPECT_EQ(bytes.find(' '), std::string::npos) << "an unchanged cell was written: " << bytes;

  bytes.clear();
  writer.write(cells, terminal.get(), CellColours::k256, bytes);
  EXPECT_EQ(bytes, "") << "the cell is shown already";
}

}  // namespace
}  // namespace velmora
