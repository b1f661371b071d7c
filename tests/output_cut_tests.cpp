/*
 * Checks two helpers for talking to a terminal. When only the first part of some output was sent,
 * endOfCut gives the bytes that finish whatever was left open. keysBesideAnswer takes the
 * terminal's query answers out of the input read and keeps the keystrokes around them.
 */
#include <gtest/gtest.h>

#include <string>

#include "screens/terminal/output_cut.h"
#include "screens/terminal/terminal_query.h"

namespace velmora {
namespace {

struct CutCase {
  const char* name;
  std::string bytes;
  std::size_t sent;
  std::string end;  // what follows the bytes sent
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

// In the kitty graphics protocol m=1 announces a further chunk and m=0 ends the image, so a cut
// between chunks still leaves an image open.
const std::string kKittyImage =
    "\x1b[3;1H\x1b_Ga=T,f=32,s=8,v=8,c=1,r=1,m=1\x1b\\\x1b_Gm=1;AAAA\x1b\\\x1b_Gm=1;BBBB\x1b\\"
    "\x1b_Gm=0\x1b\\";
const std::string kSixelImage = "\x1b[1;1H\x1bP0;1;0q\"1;1;8;6#0;2;0;0;0#0~~~~~~~~\x1b\\";
const std::string kCells = "\x1b[1;14H\x1b[38;2;0;0;0;48;2;9;9;9m\xe2\x96\x90\x1b[38;5;16m ";

// A cursor move, colour sequence or character is completed with its own remaining bytes: 4 bytes
// into kCells, "14H" is left. An image is closed early instead. A cut within AAAA first ends that
// chunk, then sends an empty m=0 chunk. Where the ESC of a sixel's terminator has gone out, only
// the backslash follows.
const CutCase kCuts[] = {
    {"nothing sent", kCells, 0, ""},
    {"all sent", kCells, kCells.size(), ""},
    {"inside a cursor move", kCells, 4, "14H"},
    {"inside a colour sequence", kCells, kCells.find("9;9;9m"), "9;9;9m"},
    {"inside a character", kCells, kCells.find('\xe2') + 1, "\x96\x90"},
    {"between two cells", kCells, kCells.find("\x1b[38;5"), ""},
    {"inside a sixel image", kSixelImage, 20, "\x1b\\"},
    {"at a sixel image's terminator", kSixelImage, kSixelImage.size() - 1, "\\"},
    {"inside a kitty chunk", kKittyImage, kKittyImage.find("AAAA") + 2, "\x1b\\\x1b_Gm=0\x1b\\"},
    {"between kitty chunks", kKittyImage, kKittyImage.find("\x1b_Gm=1;BBBB"), "\x1b_Gm=0\x1b\\"},
    {"after a kitty image", kKittyImage + kCells, kKittyImage.size() + 4, "14H"},
};

class Cut : public testing::TestWithParam<CutCase> {};

TEST_P(Cut, EndsWhatWasBegun) {
  EXPECT_EQ(endOfCut(GetParam().bytes, GetParam().sent), GetParam().end);
}

INSTANTIATE_TEST_SUITE_P(Outputs, Cut, testing::ValuesIn(kCuts));

struct TypedCase {
  const char* name;
  std::string read;
  std::string keys;
};

void PrintTo(const TypedCase& c, std::ostream* out) { *out << c.name; }

// Keys keep their order when answers between them are removed: tab and x, then a, then the arrow
// key. An answer without its final letter stays in the text unchanged.
const TypedCase kTyped[] = {
    {"no answer, a key", " ", " "},
    {"a key after the attributes", "\x1b[?62;22c ", " "},
    {"keys around both answers", "\tx\x1b_Gi=31;OK\x1b\\a\x1b[?62;4c\x1b[A", "\txa\x1b[A"},
    {"an answer not finished is no key", "\x1b[?62;2", "\x1b[?62;2"},
    {"an arrow key is no answer", "\x1b[A", "\x1b[A"},
};

class TypedAhead : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedAhead, KeepsTheKeys) { EXPECT_EQ(keysBesideAnswer(GetParam().read), GetParam().keys); }

INSTANTIATE_TEST_SUITE_P(Answers, TypedAhead, testing::ValuesIn(kTyped));

}  // namespace
}  // namespace velmora
