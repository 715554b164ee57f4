#pragma once
// The keyboard focus left to no window. On an X server without a window
// manager (a kiosk, a cabinet, a virtual display) the programs hand the
// focus from window to window themselves: when another program's window
// with the keyboard closes (the box of a second copy of the game, say), the
// server gives the focus to no window at all, tells no one, and nothing
// gives it back. The game window looks for that state and takes the focus
// back itself (platform/game_window.h).
//
// Where a window manager runs, it gives the keyboard to windows, and the
// game never takes it: one that follows the pointer (an old one, which
// leaves the focus at PointerRoot) would otherwise lose every key to the
// game. A window manager is known as window managers know each other: it
// holds SubstructureRedirect on the root window (the server refuses it to
// a second client); one of our time also holds the selection WM_S<screen>
// (ICCCM) or names its window in _NET_SUPPORTING_WM_CHECK (EWMH).
//
// Without a window manager, keys typed into another program stay there:
// the focus is taken back only when it is on no window (None, PointerRoot,
// the root window) and the pointer is not over another program's window,
// or when it rests on a window of our own that SDL does not count as
// having it. X11 only. Window thread only.

#include <string>

struct SDL_Window;

// The X server's answers that the rule above asks for; a test answers in
// the server's stead. Windows are X window ids.
class cXFocusQuestions {
 public:
  static constexpr unsigned long kNone = 0;
  static constexpr unsigned long kPointerRoot = 1;

  virtual ~cXFocusQuestions() = default;
  virtual unsigned long Root() = 0;
  virtual int ScreenNumber() = 0;
  // The owner of the selection `name`; kNone when it has none.
  virtual unsigned long SelectionOwner(const std::string& name) = 0;
  // The window that the WINDOW property `name` of `window` names; kNone
  // when it names none, or `window` is gone.
  virtual unsigned long WindowProperty(unsigned long window, const std::string& name) = 0;
  // True when another client holds SubstructureRedirect on the root
  // window. Asking takes it for a moment when no one holds it.
  virtual bool IsRootRedirectHeld() = 0;
  // The window with the keyboard focus, kNone or kPointerRoot.
  virtual unsigned long FocusWindow() = 0;
  // The top-level window under the pointer; kNone over the root window
  // (or on another screen).
  virtual unsigned long WindowUnderPointer() = 0;
  // True when `window` belongs to this program's connection.
  virtual bool IsOurs(unsigned long window) = 0;
};

// True when a window manager of our time names its window in
// _NET_SUPPORTING_WM_CHECK (EWMH).
bool HasEwmhWindowManager(cXFocusQuestions& x);
// True when a window manager runs. Asks for the root's redirect only when
// nothing else tells.
bool HasWindowManager(cXFocusQuestions& x);
// True when the game should take the keyboard focus back now (the rule
// above). Asks whether a window manager runs only when the focus could be
// taken.
bool ShouldTakeUnownedFocus(cXFocusQuestions& x);

// True when SDL, showing a window of ours now, would take the keyboard
// focus the game should not take: SDL gives a window it shows the focus
// where no EWMH window manager runs (one it could ask), and the rule above
// says no.
bool IsFocusToKeepFromShow(cXFocusQuestions& x);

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
  void* m_display = nullptr;  // null: nothing to put back
  unsigned long m_focus = cXFocusQuestions::kNone;
  int m_revertTo = 0;
};

// True when the display of `window` is an X server, whose focus the game
// window looks after.
bool IsOnXServer(SDL_Window* window);
// The rule above, asked of the X server of `window`; false on other
// displays.
bool ShouldTakeUnownedFocus(SDL_Window* window);
