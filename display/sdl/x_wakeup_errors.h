// SDL wakes a wait for events by sending an X event to one of its windows. When that window is
// being destroyed as the program ends, the wake-up fails with BadWindow, and Xlib's default
// handler would end the program there with exit code 1 instead of its own 0. While a
// `WakeupErrors` lives, exactly those failures are passed over and every other X error goes on
// to the handler that was there before.
//
// SDL keeps the handler it finds when its video starts and puts it back when its video quits,
// when its connections are closed and late failures arrive: so make it before SDL's video starts
// and let it go only after SDL's video has quit.
#pragma once

namespace velmora {

class WakeupErrors {
 public:
  WakeupErrors();
  ~WakeupErrors();
  WakeupErrors(const WakeupErrors&) = delete;
  WakeupErrors& operator=(const WakeupErrors&) = delete;
};

}  // namespace velmora
