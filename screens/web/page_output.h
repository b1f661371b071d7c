// The program's standard output on a web page: every byte goes, unchanged and at once, to the
// page's output box.
#pragma once

#include <ostream>
#include <string_view>

#include "display/text_sink.h"

namespace velmora {

class PageOutputBuffer : public TextSink {
 protected:
  void take(std::string_view bytes) override;
};

// The buffer comes first among the bases, so that it exists before the stream that writes to it.
class PageOutput : private PageOutputBuffer, public std::ostream {
 public:
  PageOutput() : std::ostream(static_cast<PageOutputBuffer*>(this)) {}
};

}  // namespace velmora
