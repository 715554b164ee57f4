#pragma once
// The Xlib functions the window thread calls itself, beside SDL: looked up
// in the Xlib that SDL loaded, so that the program does not link it. Only
// where SDL has its X11 driver. Window thread only.

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)

#include <vector>

struct XlibCalls {
  decltype(&XSync) sync = nullptr;
  decltype(&XSetErrorHandler) setErrorHandler = nullptr;
  decltype(&XFree) free = nullptr;
  decltype(&XInternAtom) internAtom = nullptr;
  decltype(&XGetSelectionOwner) getSelectionOwner = nullptr;
  decltype(&XGetWindowProperty) getWindowProperty = nullptr;
  decltype(&XGetWindowAttributes) getWindowAttributes = nullptr;
  decltype(&XQueryTree) queryTree = nullptr;
  decltype(&XTranslateCoordinates) translateCoordinates = nullptr;
  decltype(&XMoveResizeWindow) moveResizeWindow = nullptr;
  decltype(&XSelectInput) selectInput = nullptr;
  decltype(&XGetInputFocus) getInputFocus = nullptr;
  decltype(&XSetInputFocus) setInputFocus = nullptr;
  decltype(&XQueryPointer) queryPointer = nullptr;
  decltype(&XQueryKeymap) queryKeymap = nullptr;
  decltype(&XKeysymToKeycode) keysymToKeycode = nullptr;
};

// Xlib's functions; null while Xlib is not loaded (SDL runs on another
// driver) or lacks one of them.
const XlibCalls* Xlib();

// The X display of `window`; null for a null window, on other drivers and
// without Xlib's functions.
Display* XDisplayOf(SDL_Window* window);
// The X window of `window`; None where XDisplayOf gives null.
Window XWindowOf(SDL_Window* window);

// The parent of `window`; None when the server does not answer. A window
// asked about may be gone: the caller traps that error (cXErrorTrap).
Window XParentOf(Display* display, const XlibCalls& xlib, Window window);
// The 32-bit items of `window`'s property `name` when it holds exactly
// `count` of type `type` (each in a long, as Xlib gives them); empty when
// the window, the atom or such a property is not there.
std::vector<long> XPropertyItems(Display* display, const XlibCalls& xlib, Window window, const char* name, Atom type,
                                 long count);

// While it lives, the errors of the requests made (a window asked about
// may be gone) are noted instead of ending the process. The errors of
// earlier requests still go to the handler before, which is set again at
// the end.
class cXErrorTrap {
 public:
  cXErrorTrap(Display* display, const XlibCalls& xlib);
  ~cXErrorTrap();
  cXErrorTrap(const cXErrorTrap&) = delete;
  cXErrorTrap& operator=(const cXErrorTrap&) = delete;

  // The first error of the requests made so far; Success: none.
  int Error();

 private:
  Display* m_display;
  const XlibCalls& m_xlib;
  XErrorHandler m_before = nullptr;
};

#endif
