// How many colours a terminal takes, from the environment: 24-bit colours where COLORTERM
// promises them (truecolor or 24bit), else the count that the terminfo entry of TERM gives -- 256,
// 16 or 8 -- or, for a TERM that terminfo does not know, 256 when its name says so and 16 if not.
//
//   const std::optional<CellColours> colours = terminalColours(environ);
//
// Nothing when the terminal cannot draw the picture: no TERM, no cursor addressing, or fewer than
// 8 colours (dumb, vt100).
#pragma once

#include <optional>

#include "screens/terminal/cell_picture.h"

namespace velmora {

std::optional<CellColours> terminalColours(char** environment);

}  // namespace velmora
