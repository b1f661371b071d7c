/*
 * Hands text to the page with its length, needing no closing zero.
 */
#include "screens/web/page_output.h"

#include "screens/web/page_bridge.h"

namespace velmora {

void PageOutputBuffer::take(std::string_view bytes) {
  velmora_page_write(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace velmora
