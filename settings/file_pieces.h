// Cutting a settings file into pieces that each begin where a line begins, so that the pieces can
// be read at the same time and every line in them still is the line it is in the whole file.
//
// A carriage return ends a line unless it comes right after a line feed of that line. One whose
// previous byte is neither a line feed nor a zero byte (which is dropped and so hides what came
// before) ends a line, whatever came before it. The next line starts after it, after the zero
// bytes that follow it and after one line feed after those: just where the line splitter goes on.
//
//   pieceStarts(file, 4)  // {0, s1, s2, s3}: s1 is the start of the line after the first such
//                         // carriage return in the second quarter of the file, and so on
//
// A part of the file without such a carriage return starts no piece, so there may be fewer starts
// than parts; they always increase.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "settings/settings_file.h"

namespace velmora {

std::vector<std::uint64_t> pieceStarts(const SettingsFile& file, std::size_t parts);

}  // namespace velmora
