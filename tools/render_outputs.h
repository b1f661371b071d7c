// The files a velmora-render command line writes, checked before any of them is opened.
//
// Two outputs that are one file -- the same name, or names whose links lead to the same file --
// would overwrite each other, and an output that is the settings file would overwrite what the
// run reads: both are refused. A character device such as /dev/null takes any number of outputs.
#pragma once

#include "tools/render_options.h"

namespace velmora {

// Throws std::runtime_error naming the outputs that clash.
void refuseClashingOutputs(const RenderOptions& options);

}  // namespace velmora
