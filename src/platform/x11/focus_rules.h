#pragma once
// The keyboard focus on an X server: when the game takes it back, and which
// window of ours keys reach.
//
// The focus left to no window. On an X server without a window
// manager (a kiosk, a cabinet, a virtual display) the programs hand the
// focus from window to window themselves: when another program's window
// with the keyboard closes (the box of a second copy of the game, say), the
// server gives the focus to no window at all, tells no one, and nothing
// gives it back. The game window looks for that state and takes the focus
// back itself (platform/x11/our_windows.h).
//
// Where a window manager runs, it gives the keyboard to windows, and the
// game never takes it: one that follows the pointer (an old one, which
// leaves the focus at PointerRoot) would otherwise lose every key to the
// game. A window manager is known as window managers know each other, by
// asking only, never by taking: it holds SubstructureRedirect on the root
// window (which the masks all clients selected there show); one of our time
// also holds the selection WM_S<screen> (ICCCM) or names its window in
// _NET_SUPPORTING_WM_CHECK (EWMH); and one that frames the windows it takes
// has framed the game window, and gives it back to the root when it ends
// (which tells before it lets go of the redirect). The answer is
// remembered until the server tells of a change: that selection's owner
// or the check window comes or goes, or the game window is reparented.
//
// Without a window manager, keys typed into another program stay there:
// the focus is taken back only when it is on no window (None, PointerRoot,
// the root window) and the pointer is not over another program's window,
// or when it rests on a window of our own that SDL does not count as
// having it.
//
// Keys reach a window of ours while the focus is on it, or on no window
// (PointerRoot, the root window) with the pointer in it. A window manager
// whose focus follows the pointer leaves the focus so, and SDL then tells
// of no focus and gives the keys no window: the game is active while keys
// reach a window of ours, as a window with the keyboard is on Windows, and
// a dialog takes the keys that reach it (platform/x11/our_windows.h).

#include <optional>
#include <string>

// The X server's answers that the rules above ask for; a test answers in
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
  // True when a client holds SubstructureRedirect on the root window, as
  // the events all clients selected there show.
  virtual bool IsRootRedirectHeld() = 0;
  // Has the server tell of a window manager's coming and going from now
  // on: changes of the root's properties, a new owner of a manager
  // selection, the end of `owner` and of `check` (each kNone: none).
  virtual void WatchWindowManagerSigns(unsigned long owner, unsigned long check) = 0;
  // The window with the keyboard focus, kNone or kPointerRoot.
  virtual unsigned long FocusWindow() = 0;
  // The window under the pointer: the first window of ours on the way in
  // from the root, or else the innermost one; kNone over the root window
  // (or on another screen).
  virtual unsigned long WindowUnderPointer() = 0;
  // True when `window` belongs to this program's connection.
  virtual bool IsOurs(unsigned long window) = 0;
};

enum class WindowManagerKind {
  kNone,
  kWithoutEwmh,  // holds the root's redirect or the ICCCM selection only
  kEwmh,
};

// The window manager found, remembered until it is forgotten (the server
// told of a change).
class cWindowManagerMemo {
 public:
  // Asks `x` only when nothing is remembered, and then has it tell of
  // changes. Where neither the selection nor the check window names a
  // window manager, whether the shown game window is framed tells; while
  // that is not known, whether a client holds the root's redirect.
  WindowManagerKind Kind(cXFocusQuestions& x);
  void Forget() { m_kind.reset(); }
  // The shown game window was reparented: into a frame, or to the root
  // (nullopt: the window hidden, which a window manager gives back to the
  // root, or not yet told). Forgets the answer.
  void NoteGameWindowFramed(std::optional<bool> framed);

 private:
  std::optional<WindowManagerKind> m_kind;
  std::optional<bool> m_gameWindowFramed;
};

// True when the game should take the keyboard focus back now (the rule
// above). Asks nothing more where a window manager is remembered.
bool ShouldTakeUnownedFocus(cXFocusQuestions& x, cWindowManagerMemo& memo);
// The window of ours that keys typed now reach (the rule above): the focus
// window when it is ours; with the focus on no window (PointerRoot, the
// root window), the window of ours under the pointer; kNone when keys
// reach no window of ours.
unsigned long WindowKeysReach(cXFocusQuestions& x);

// True when SDL, showing a window of ours now, would take the keyboard
// focus the game should not take: SDL gives a window it shows the focus
// where no EWMH window manager runs (one it could ask), and the rule above
// says no. Under a window manager without EWMH that is only where the
// focus follows the pointer (it is on no window): one that puts the focus
// on a window gives it to the windows it maps, ours among them.
bool IsFocusToKeepFromShow(cXFocusQuestions& x, cWindowManagerMemo& memo);
