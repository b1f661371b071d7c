// velmora in a web page: the program on the page's canvas, keyboard and output box. The page's
// script starts it with the settings file's name as the only argument.
#include <string>

#include "animation/program.h"
#include "display/display.h"
#include "display/web/browser_page.h"

namespace {

std::string commandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velmora;
  BrowserPage page;
  Display display(page.screen(), page.device(), page.output());
  // A person is at the page, as at a terminal: a failure report waits for a key.
  Platform platform{display, page.keyboard(), commandTail(argc, argv), true};
  const int exitCode = Program(platform).run();
  page.announceEnd(exitCode);
  return exitCode;
}
