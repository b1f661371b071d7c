#include "screens/web/browser_page.h"

#include <cstdlib>
#include <iostream>

#include "environment/screen_options.h"
#include "screens/web/page_bridge.h"

namespace velmora {

// The page hands its address's ?fps= over as VELMORA_FPS; a value that is not a pace is reported
// on the error output, which the page shows, under the name the user gave it.
BrowserPage::BrowserPage()
    : pace_(device_, paceSetting(std::getenv("VELMORA_FPS"), "?fps=", std::cerr)) {}

void BrowserPage::announceEnd(int exitCode) { velmora_page_ended(exitCode); }

}  // namespace velmora
