// The pace of the animation in a web page: when the keyboard poll hands the page back to the
// browser, and for how long.
//
// The program draws a frame between two polls and never waits itself. At N frames a second the
// poll after each frame returns on the next slot of a fixed 1/N-second grid (a late frame restarts
// the grid rather than hurrying to catch up); at 0 frames a second the program draws as fast as the
// page allows and yields only often enough for the browser to show the picture and take keys. A
// poll that finds nothing drawn since the one before (the animation is paused) waits for a key
// instead (page_pace.h), and the grid starts afresh when the frames go on.
//
//   PagePacer pacer(70);
//   if (const auto ms = pacer.pause(now)) sleepFor(*ms);   // after a frame
//   pacer.paused(now);                                      // after a wait for a key
#pragma once

#include <optional>

namespace velmora {

class PagePacer {
 public:
  explicit PagePacer(int framesPerSecond);

  // Called at every poll after a frame was drawn, with a steady time in milliseconds. Gives the
  // milliseconds to yield for (possibly 0), or nothing when the poll should return at once.
  std::optional<double> pause(double nowMs);

  // Notes that the program waited, paused, until `nowMs`: the next frame comes a slot later.
  void paused(double nowMs);

  // The longest the program draws without yielding.
  static constexpr double kLongestRunMs = 16;

 private:
  std::optional<double> yieldFor(double nowMs, double ms);

  double periodMs_;         // 0: as fast as the page allows
  double slotMs_ = 0;       // when the previous poll returned, on the grid
  double lastYieldMs_ = 0;  // when the poll last handed the page back
  bool started_ = false;
};

}  // namespace velmora
