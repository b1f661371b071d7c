#include "common/broken_pipes.h"

namespace velmora {

// Windows has no SIGPIPE: a write to a pipe whose reader has gone fails, and nothing more.
void ignoreBrokenPipes() {}

}  // namespace velmora
