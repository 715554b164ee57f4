#include "platform/xlib_calls.h"

#if defined(SDL_VIDEO_DRIVER_X11)

#include <dlfcn.h>

#include <type_traits>

namespace {

// Looks the functions up in `xlib`; false when one is missing.
bool LookUpAll(void* xlib, XlibCalls& calls) {
  bool all = true;
  const auto lookUp = [xlib, &all](const char* name, auto& function) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(xlib, name));
    all = all && function != nullptr;
  };
  lookUp("XSync", calls.sync);
  lookUp("XSetErrorHandler", calls.setErrorHandler);
  lookUp("XFree", calls.free);
  lookUp("XInternAtom", calls.internAtom);
  lookUp("XGetSelectionOwner", calls.getSelectionOwner);
  lookUp("XGetWindowProperty", calls.getWindowProperty);
  lookUp("XGetWindowAttributes", calls.getWindowAttributes);
  lookUp("XQueryTree", calls.queryTree);
  lookUp("XTranslateCoordinates", calls.translateCoordinates);
  lookUp("XMoveResizeWindow", calls.moveResizeWindow);
  lookUp("XSelectInput", calls.selectInput);
  lookUp("XGetInputFocus", calls.getInputFocus);
  lookUp("XSetInputFocus", calls.setInputFocus);
  lookUp("XQueryPointer", calls.queryPointer);
  lookUp("XQueryKeymap", calls.queryKeymap);
  lookUp("XKeysymToKeycode", calls.keysymToKeycode);
  return all;
}

// The code of the first X error since the trap was set; Success: none.
int trappedError = Success;

int NoteError(Display*, XErrorEvent* error) {
  if (trappedError == Success) trappedError = error->error_code;
  return 0;
}

// The window's X window and display as SDL keeps them; false where there
// is none.
bool X11InfoOf(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return window != nullptr && Xlib() != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
         info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

// Before SDL loads Xlib there is nothing to find, and the look-up is tried
// again next time. Once found, Xlib is held open to the process's end, so
// that the functions stay when SDL closes its display and unloads it.
const XlibCalls* Xlib() {
  static XlibCalls calls;
  static void* xlib = nullptr;
  static bool found = false;
  if (xlib == nullptr && (xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD)) != nullptr) found = LookUpAll(xlib, calls);
  return found ? &calls : nullptr;
}

Display* XDisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  return X11InfoOf(window, info) ? info.info.x11.display : nullptr;
}

Window XWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  return X11InfoOf(window, info) ? info.info.x11.window : None;
}

Window XParentOf(Display* display, const XlibCalls& xlib, Window window) {
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (xlib.queryTree(display, window, &root, &parent, &children, &count) == 0) parent = None;
  if (children != nullptr) xlib.free(children);
  return parent;
}

std::vector<long> XPropertyItems(Display* display, const XlibCalls& xlib, Window window, const char* name, Atom type,
                                 long count) {
  const Atom atom = xlib.internAtom(display, name, True);
  if (atom == None) return {};
  Atom found = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  cXErrorTrap trap(display, xlib);  // the window may be gone
  const int status =
      xlib.getWindowProperty(display, window, atom, 0, count, False, type, &found, &format, &items, &after, &data);
  std::vector<long> values;
  if (trap.Error() == Success && status == Success && found == type && format == 32 &&
      items == static_cast<unsigned long>(count)) {
    const auto* longs = reinterpret_cast<const long*>(data);
    values.assign(longs, longs + count);
  }
  if (data != nullptr) xlib.free(data);
  return values;
}

cXErrorTrap::cXErrorTrap(Display* display, const XlibCalls& xlib) : m_display(display), m_xlib(xlib) {
  m_xlib.sync(m_display, False);
  trappedError = Success;
  m_before = m_xlib.setErrorHandler(NoteError);
}

cXErrorTrap::~cXErrorTrap() {
  m_xlib.sync(m_display, False);
  m_xlib.setErrorHandler(m_before);
}

int cXErrorTrap::Error() {
  m_xlib.sync(m_display, False);
  return trappedError;
}

#endif
