#pragma once
// The window thread's sleep between display events, and its wake-up from
// other threads.
//
// SDL's own wait (SDL_WaitEvent and its timeout form) on X11 remembers a
// shown window while it sleeps, and an event pushed from another thread
// wakes it by sending an X event to that window. The window may be one the
// window thread is destroying at that moment (a dialog closing): the X
// server then refuses the send with BadWindow, and Xlib ends the process.
// So the window thread never sleeps in SDL's wait: it sleeps on the X
// display's connection and on a pipe of its own, which WakeDisplayWait
// writes; no X event names any window. Without a screen (SDL's dummy and
// offscreen drivers) it sleeps on the pipe alone. On other drivers (and
// while a joystick, which SDL reads only when pumped, is attached) it looks
// at SDL's queue every millisecond, as SDL's own wait does there.

#include <optional>

struct SDL_Window;

// True on a display without a screen (SDL's dummy and offscreen drivers).
bool IsHeadlessDisplay();

// Sleeps on the display connection of `window` from now on, if it has
// none yet; null: forgets the connection (the display closes). Window
// thread only.
void WatchDisplayOf(SDL_Window* window);
// Sleeps until SDL has an event, WakeDisplayWait was called (since the last
// wait) or `timeoutMs` passed (-1: no limit). Window thread only.
void WaitForDisplayEvents(int timeoutMs);
// Ends the window thread's wait now or, called before it, its next one.
// Any thread; never blocks.
void WakeDisplayWait();

// Whether the key of virtual-key code `vKey` is down on the keyboard
// itself, as the X server sees it now; nullopt where that cannot be told
// (no X display, a key not known here). SDL forgets the keys held when the
// window with the keyboard closes, and then drops their releases: this
// tells when they are let go. Window thread only.
std::optional<bool> IsKeyDownOnKeyboard(int vKey);
