#pragma once
// The keyboard focus left to no window. On an X server without a window
// manager (a kiosk, a cabinet, a virtual display) the programs hand the
// focus from window to window themselves: when another program's window
// with the keyboard closes (the box of a second copy of the game, say), the
// server gives the focus to no window at all, tells no one, and nothing
// gives it back. The game window looks for that state and takes the focus
// back itself (platform/game_window.h); where a window manager runs, it
// hands the focus on and the game leaves it alone. X11 only: elsewhere both
// answer false. Window thread only.

struct SDL_Window;

// True when the display of `window` is an X server without a window
// manager.
bool HasNoWindowManager(SDL_Window* window);
// True when no window of any program has the keyboard focus of the display
// of `window`: the focus is nowhere, follows the pointer, or rests on the
// root window itself.
bool IsFocusOnNoWindow(SDL_Window* window);
