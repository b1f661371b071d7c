/*
 * Counts polls on their way to the wrapped keyboard, records the screen at each multiple of
 * `every_`, and has `finish` move the last screen to such a multiple.
 */
#include "pictures/gif_recording_keyboard.h"

#include <stdexcept>

namespace velmora {

GifRecordingKeyboard::GifRecordingKeyboard(Keyboard& keyboard, const Screen& screen,
                                           GifRecorder& recorder, std::uint64_t every)
    : keyboard_(keyboard),
      screen_(screen),
      recorder_(recorder),
      every_(every),
      revisionAtPoll_(screen.revision) {
  if (every == 0) throw std::invalid_argument("a GIF frame every 0 polls");
}

std::string GifRecordingKeyboard::poll() {
  ++polls_;
  revisionAtPoll_ = screen_.revision;
  if (polls_ % every_ == 0) {
    recorder_.add(screen_, polls_);
    lastRecorded_ = polls_;
  }
  return keyboard_.poll();
}

void GifRecordingKeyboard::finish() {
  // Drawing after the latest poll belongs to the poll that did not come.
  const std::uint64_t end = screen_.revision != revisionAtPoll_ ? polls_ + 1 : polls_;
  // An empty `lastRecorded_` differs from any number, so it is set below even if no poll came.
  if (lastRecorded_ != end) {
    // Rounds up: with `every_` 4, an end at 6 is shown from 8.
    const std::uint64_t shownFrom = (end + every_ - 1) / every_ * every_;
    recorder_.add(screen_, shownFrom);
    lastRecorded_ = shownFrom;
  }
  recorder_.finish(*lastRecorded_ + every_);
}

}  // namespace velmora
