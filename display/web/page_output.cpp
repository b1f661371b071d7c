/*
 * Passes stream output straight to the page, one character or a whole run at a time; an
 * end-of-file value writes nothing yet counts as success.
 */
#include "display/web/page_output.h"

#include "display/web/page_bridge.h"

namespace velmora {

PageOutputBuffer::int_type PageOutputBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  velmora_page_write(&byte, 1);
  return c;
}

std::streamsize PageOutputBuffer::xsputn(const char* bytes, std::streamsize count) {
  velmora_page_write(bytes, static_cast<int>(count));
  return count;
}

}  // namespace velmora
