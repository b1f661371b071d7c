// Every program of the project writes to its standard output whatever reads it. When the reader
// has gone (`velmora | head -c 10`, a closed terminal), a write is not a reason to end the program
// with SIGPIPE: the write fails, its bytes are lost, and the program goes on to its own end and
// its own exit code.
#pragma once

namespace velmora {

// Call first thing in main.
void ignoreBrokenPipes();

}  // namespace velmora
