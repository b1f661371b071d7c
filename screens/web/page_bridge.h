// The calls between the browser backend and the web page that hosts it (page_library.js, which
// hands each call to the page's own script).
#pragma once

#include <cstdint>

extern "C" {

// Shows the canvas; false when the page has none to show.
int velmora_page_enter_mode();
// Clears the canvas.
void velmora_page_leave_mode();
// Puts a 320 x 200 picture of red, green, blue and alpha bytes on the canvas.
void velmora_page_show(const std::uint32_t* rgba);
// Appends bytes to the page's standard output.
void velmora_page_write(const char* bytes, int length);
// Takes the oldest key press the page has seen: its KeyboardEvent.key as UTF-8 into `key` (at most
// `size` bytes with the closing zero), and its modifiers as the result; -1 when there is none.
int velmora_page_next_key(char* key, int size);
// Suspends the program (through Asyncify) for `ms` milliseconds, and after them for as long as the
// page is out of sight (behind another tab, in a minimised window).
void velmora_page_sleep(int ms);
// Suspends the program (through Asyncify) until the display's next refresh, which comes only while
// the page is in sight.
void velmora_page_await_refresh();
// Suspends the program (through Asyncify) until the page has a key press waiting or wants the
// program to end; returns at once when it has already.
void velmora_page_await_key();
// True once the page wants the program to end, to run it again.
int velmora_page_stop_requested();
// Tells the page whether the animation now stands still: the program polls the keyboard without
// drawing, as it does while paused.
void velmora_page_paused(int paused);
// Tells the page that the program has ended with this exit code.
void velmora_page_ended(int exitCode);
}
