#include "display/web/browser_page.h"

#include <cstdlib>

#include "display/web/page_bridge.h"
#include "environment/screen_options.h"

namespace velmora {

BrowserPage::BrowserPage()
    : keyboard_(screen_, device_, PagePacer(framesPerSecondSetting(std::getenv("VELMORA_FPS")))) {}

void BrowserPage::announceEnd(int exitCode) { velmora_page_ended(exitCode); }

}  // namespace velmora
