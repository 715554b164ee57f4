#pragma once
// The Xlib functions the program calls itself, beside SDL: looked up in the
// Xlib that SDL loads (or that the program loads for it first, to catch X
// errors: platform/x11/x_errors.h), so that the program does not link it.
// Only where SDL has its X11 driver. Window thread only, but for the
// error handlers.

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)

#include <vector>

struct XlibCalls {
  decltype(&XSync) sync = nullptr;
  decltype(&XInitThreads) initThreads = nullptr;
  decltype(&XSetErrorHandler) setErrorHandler = nullptr;
  decltype(&XSetIOErrorHandler) setIOErrorHandler = nullptr;
  decltype(&XGetErrorText) getErrorText = nullptr;
  decltype(&XGetErrorDatabaseText) getErrorDatabaseText = nullptr;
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
// Xlib's functions, loading Xlib where it is not loaded yet; null where it
// cannot be loaded or lacks one of them. Once loaded, Xlib stays to the
// process's end, also when SDL closes its display and lets go of it.
const XlibCalls* LoadXlib();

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
// Adds `mask` to the events this connection selected on `window`; an
// error (the window gone) is let pass.
void XAddToSelectedEvents(Display* display, const XlibCalls& xlib, Window window, long mask);

// While it lives, the errors of the requests that the calling thread makes
// on `display` (a window asked about may be gone) are noted by the trap
// instead of going to the process's handler (platform/x11/x_errors.h),
// which hands them here. The errors of requests made before it are not
// the trap's. Traps nest: the innermost takes the errors.
class cXErrorTrap {
 public:
  cXErrorTrap(Display* display, const XlibCalls& xlib);
  ~cXErrorTrap();
  cXErrorTrap(const cXErrorTrap&) = delete;
  cXErrorTrap& operator=(const cXErrorTrap&) = delete;

  // The first error of the requests made so far; Success: none.
  int Error();

 private:
  friend bool TakeTrappedXError(Display* display, int code);

  Display* m_display;
  const XlibCalls& m_xlib;
  cXErrorTrap* m_outer;
  int m_first = Success;
};

// Gives error `code` on `display` to the innermost trap of the calling
// thread on that display; false when there is none.
bool TakeTrappedXError(Display* display, int code);

#endif
