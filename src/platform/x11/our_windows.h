#pragma once
// The program's windows on the display, as the display sees them: the game
// window (platform/game_window.h) and the dialogs and boxes shown over it
// (platform/dialogs/dialog_display.h). What both ask of the display has
// its one home here: which window of ours keys reach, giving a window the
// keyboard, the frame a window manager draws around a window, and where a
// window is. On an X server the answers come from the server, by the rules
// of platform/x11/focus_rules.h and platform/x11/window_frame.h, and are
// kept between the server's events that change them; on other displays
// they come from SDL. Window thread only.
//
// X is another process's world: a window manager frames, moves, focuses
// and destroys windows on its own time, and a window is not viewable the
// moment it is made. So a window asks for the keyboard once it can take
// it, and every request that may fail for that is trapped
// (platform/x11/xlib_calls.h); every other X error goes to the process's
// handler (platform/x11/x_errors.h).

#include <string>

#include "platform/video/video_types.h"

struct SDL_Window;
union SDL_Event;

// ---- The display

// Before SDL opens its display: X errors are caught from then on.
void PrepareDisplayOpening();
// After SDL opened its display: SDL passes on the X events (SDL_SYSWMEVENT)
// that NoteDisplayEvent takes.
void NoteDisplayOpened();
// Takes in an event SDL passed on from the X server: what it tells of the
// window manager, the frames and places of our windows, and the keys.
// True when the keys may have moved to or from a window of ours.
bool NoteDisplayEvent(const SDL_Event& event);

// ---- Our windows, the lowest first: the game window, then each dialog or
// box as it is shown.

enum class OurWindowKind { kGame, kDialog };
// The game window goes below every other; a dialog on top.
void AddOurWindow(SDL_Window* window, OurWindowKind kind);
void RemoveOurWindow(SDL_Window* window);
// The game window's title (UTF-8), which a window of ours without a title
// of its own carries; empty while there is no game window.
std::string GameWindowTitle();

// ---- The keyboard

// True when `window` is on an X server, where the server tells which window
// of ours keys reach (WindowKeysReach); elsewhere SDL's focus events tell.
bool IsOnXServer(SDL_Window* window);

// The window of ours that keys typed now reach; null when none. On an X
// server that is also a window that SDL counts as having no keyboard
// focus: one whose window manager lets the focus follow the pointer.
SDL_Window* WindowKeysReach();
// Raises the top window of ours (the dialog shown last, else the game
// window) and gives it the keyboard, once it can take it.
void FocusTopWindow();
// On an X server without a window manager, the focus that another program's
// closing window left to no window is looked for a few times a second
// while the game window is shown and SDL gives no window of ours the
// keyboard, and taken back (platform/x11/focus_rules.h). Milliseconds until
// the next look (0: now); -1 while none is due.
int UnownedFocusLookDueMs();
void LookForUnownedFocus();

// Around a call that may show a window of ours (SDL also shows the game
// window again when it makes it anew for a renderer): when SDL would take
// the focus the game should not take, the focus is put back where it was,
// if it went to a window of ours.
class cFocusKeptFromShow {
 public:
  explicit cFocusKeptFromShow(SDL_Window* window);
  ~cFocusKeptFromShow();
  cFocusKeptFromShow(const cFocusKeptFromShow&) = delete;
  cFocusKeptFromShow& operator=(const cFocusKeptFromShow&) = delete;

 private:
  SDL_Window* m_window = nullptr;  // null: nothing to put back
  unsigned long m_focus = 0;
  int m_revertTo = 0;
};

// ---- Frames and places

// The frame around `window`'s client area (thickness at the left, top,
// right and bottom); none without a window manager.
RECT WindowFrameOf(SDL_Window* window);
// `window`'s client area on the screen.
RECT WindowClientArea(SDL_Window* window);
// The program moved, sized, showed or hid `window`: its frame and place
// are read anew.
void NoteWindowChanged(SDL_Window* window);
// Puts `window`'s outer top-left back at `asked`, with the whole outer
// window on `desktop` (KeepOuterPlace, platform/x11/window_frame.h); on an
// X server only.
void KeepWindowOuterPlace(SDL_Window* window, POINT asked, const RECT& desktop, bool resizable);
