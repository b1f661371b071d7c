// A keyboard that films the run as an animated GIF, one tick of the GIF's clock per poll.
//
// At every `every`-th poll (polls count from 1) it hands the recorder the screen as the frames
// drawn before that poll left it, then polls the keyboard it wraps and gives its keystroke. So GIF
// frame n shows the screen at poll n * every, and each lasts `every` ticks. `finish` adds the
// screen as the run left it, unless that is the screen of the last recorded poll: the run may end
// at a poll between two recorded ones, or after drawing part of a frame. That screen is shown from
// the next `every`-th poll on, so that no frame lasts less than `every` ticks: viewers stretch
// frames that are too short.
//
//   GifRecorder gif(path, 60);
//   GifRecordingKeyboard keys(scripted, screen, gif, 4);
//   ... run the program with `keys` ...
//   keys.finish();
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "display/keyboard.h"
#include "display/screen.h"
#include "pictures/gif_recorder.h"

namespace velmora {

class GifRecordingKeyboard : public Keyboard {
 public:
  GifRecordingKeyboard(Keyboard& keyboard, const Screen& screen, GifRecorder& recorder,
                       std::uint64_t every);

  std::string poll() override;
  void awaitAnyKey() override { keyboard_.awaitAnyKey(); }

  // Adds the last screen and completes the GIF.
  void finish();

 private:
  Keyboard& keyboard_;
  const Screen& screen_;
  GifRecorder& recorder_;
  std::uint64_t every_;
  std::uint64_t polls_ = 0;
  std::uint64_t revisionAtPoll_;               // the screen's revision at the latest poll
  std::optional<std::uint64_t> lastRecorded_;  // the poll of the latest screen recorded
};

}  // namespace velmora
