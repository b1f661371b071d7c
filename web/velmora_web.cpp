// velmora in a web page: the program on the page's canvas, keyboard and output box. The page's
// script starts it with the command tail, the settings file's name, as its only argument.

#include "animation/program.h"
#include "display/display.h"
#include "screens/web/browser_page.h"

int main(int argc, char** argv) {
  using namespace velmora;
  BrowserPage page;
  Display display(page.screen(), page.device(), page.output());
  // A person is at the page, as at a terminal: a failure report waits for a key.
  Platform platform{display, page.keyboard(), argc > 1 ? argv[1] : "", true};
  const int exitCode = Program(platform).run();
  page.announceEnd(exitCode);
  return exitCode;
}
