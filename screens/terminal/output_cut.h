// Where the bytes for a terminal may stop when the rest of them is dropped: a terminal left inside
// an escape sequence, a sixel image or a kitty image transfer would take what comes next (the
// shell's prompt) as part of it.
//
//   bytes.replace(sent, std::string::npos, endOfCut(bytes, sent));
//
// What follows the cut is what ends whatever the first `sent` bytes began: the rest of a control
// sequence or of a character, or the string terminator of an image (and, for a kitty transfer
// whose chunks are not all sent, the empty last chunk). `bytes` begins where no sequence is open.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

std::string endOfCut(std::string_view bytes, std::size_t sent);

}  // namespace velmora
