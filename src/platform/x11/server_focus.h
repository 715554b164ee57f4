#pragma once
// The answers of an X server that the keyboard focus rules ask for
// (platform/x11/focus_rules.h), asked through Xlib's functions; and what the
// server's events tell of a change to them. X11 only. Window thread only.

#include "platform/x11/focus_rules.h"
#include "platform/x11/xlib_calls.h"

#if defined(SDL_VIDEO_DRIVER_X11)

#include <optional>

// What an X event tells of the focus rules' answers.
struct XEventNews {
  bool windowManagerMayHaveChanged = false;
  // The game window reparented: into a frame (true) or to the root.
  std::optional<bool> gameWindowFramed;
  bool keysMayHaveMoved = false;
};

class cXServerFocus final : public cXFocusQuestions {
 public:
  cXServerFocus(Display* display, const XlibCalls& xlib) : m_display(display), m_xlib(xlib) {}

  unsigned long Root() override;
  int ScreenNumber() override;
  unsigned long SelectionOwner(const std::string& name) override;
  unsigned long WindowProperty(unsigned long window, const std::string& name) override;
  bool IsRootRedirectHeld() override;
  void WatchWindowManagerSigns(unsigned long owner, unsigned long check) override;
  unsigned long FocusWindow() override;
  unsigned long WindowUnderPointer() override;
  bool IsOurs(unsigned long window) override;

  // What `event`, one of this server's, tells: a window manager may have
  // come or gone (a root property or selection it names itself by, a
  // window watched by WatchWindowManagerSigns gone), the game window
  // `gameWindow` was reparented (or unmapped: its parent is asked), or the
  // keys may have moved to or from a window of ours (its focus or the
  // pointer crossing it changed, a window of ours gone).
  XEventNews NewsOf(const XEvent& event, Window gameWindow);
  // Puts the focus on `window` (revertTo as XSetInputFocus takes it); an
  // error (the window gone) is let pass.
  void SetFocus(unsigned long window, int revertTo);

 private:
  // The parent of `window`; None when it is gone.
  Window ParentOf(Window window);
  // The atom of `name`; None when the server has no such atom yet.
  Atom AtomOf(const char* name);

  Display* m_display;
  const XlibCalls& m_xlib;
};

#endif
