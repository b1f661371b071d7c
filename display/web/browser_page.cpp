#include "display/web/browser_page.h"

#include <cstdlib>
#include <iostream>

#include "display/web/page_bridge.h"
#include "environment/screen_options.h"

namespace velmora {

// A VELMORA_FPS that is not a pace is reported on the error output, which the page shows.
BrowserPage::BrowserPage()
    : keyboard_(screen_, device_, PagePacer(framesPerSecondSetting(std::getenv, std::cerr))) {}

void BrowserPage::announceEnd(int exitCode) { velmora_page_ended(exitCode); }

}  // namespace velmora
