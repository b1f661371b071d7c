// The browser backend's calls into the web page. The page's script passes an object `page` among
// the module's options; each call hands over to it.
mergeInto(LibraryManager.library, {
  velmora_page_enter_mode: function () {
    return Module['page'].enterMode() ? 1 : 0;
  },
  velmora_page_leave_mode: function () {
    Module['page'].leaveMode();
  },
  velmora_page_show: function (rgba) {
    Module['page'].show(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4));
  },
  velmora_page_write: function (bytes, length) {
    Module['page'].write(HEAPU8.subarray(bytes, bytes + length));
  },
  velmora_page_next_key: function (key, size) {
    var press = Module['page'].nextKey();
    if (!press) return -1;
    stringToUTF8(press.key, key, size);
    return press.modifiers;
  },
  velmora_page_sleep: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['page'].sleep(ms, wakeUp);
    });
  },
  velmora_page_await_refresh: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['page'].awaitRefresh(wakeUp);
    });
  },
  velmora_page_await_key: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['page'].awaitKey(wakeUp);
    });
  },
  velmora_page_stop_requested: function () {
    return Module['page'].stopRequested() ? 1 : 0;
  },
  velmora_page_paused: function (paused) {
    Module['page'].paused(paused !== 0);
  },
  velmora_page_ended: function (exitCode) {
    Module['page'].ended(exitCode);
  },
});
