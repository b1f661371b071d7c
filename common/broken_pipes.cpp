/*
 * Ignores SIGPIPE for the whole process, so writes report an error.
 */
#include "common/broken_pipes.h"

#include <csignal>

namespace velmora {

void ignoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace velmora
