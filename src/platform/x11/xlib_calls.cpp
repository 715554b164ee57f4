#include "platform/x11/xlib_calls.h"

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
  lookUp("XInitThreads", calls.initThreads);
  lookUp("XSetErrorHandler", calls.setErrorHandler);
  lookUp("XSetIOErrorHandler", calls.setIOErrorHandler);
  lookUp("XGetErrorText", calls.getErrorText);
  lookUp("XGetErrorDatabaseText", calls.getErrorDatabaseText);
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

// The innermost trap of the thread; null: none.
thread_local cXErrorTrap* innermostTrap = nullptr;

// The window's X window and display as SDL keeps them; false where there
// is none.
bool X11InfoOf(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return window != nullptr && Xlib() != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
         info.subsystem == SDL_SYSWM_X11;
}

// Xlib as it is found with dlopen's `mode`: before anyone loads it there is
// nothing to find with RTLD_NOLOAD, and the look-up is tried again next
// time. Once found, Xlib is held open to the process's end, so that the
// functions stay when SDL closes its display and unloads it.
const XlibCalls* FindXlib(int mode) {
  static XlibCalls calls;
  static void* xlib = nullptr;
  static bool found = false;
  if (xlib == nullptr && (xlib = dlopen("libX11.so.6", mode)) != nullptr) found = LookUpAll(xlib, calls);
  return found ? &calls : nullptr;
}

}  // namespace

const XlibCalls* Xlib() { return FindXlib(RTLD_NOW | RTLD_NOLOAD); }

const XlibCalls* LoadXlib() { return FindXlib(RTLD_NOW); }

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

void XAddToSelectedEvents(Display* display, const XlibCalls& xlib, Window window, long mask) {
  cXErrorTrap trap(display, xlib);
  XWindowAttributes attributes;
  if (xlib.getWindowAttributes(display, window, &attributes) != 0 && (attributes.your_event_mask & mask) != mask)
    xlib.selectInput(display, window, attributes.your_event_mask | mask);
}

// The requests made before the trap are answered first: their errors are
// not the trap's. So are the trap's own before it ends.
cXErrorTrap::cXErrorTrap(Display* display, const XlibCalls& xlib)
    : m_display(display), m_xlib(xlib), m_outer(innermostTrap) {
  m_xlib.sync(m_display, False);
  innermostTrap = this;
}

cXErrorTrap::~cXErrorTrap() {
  m_xlib.sync(m_display, False);
  innermostTrap = m_outer;
}

int cXErrorTrap::Error() {
  m_xlib.sync(m_display, False);
  return m_first;
}

bool TakeTrappedXError(Display* display, int code) {
  for (cXErrorTrap* trap = innermostTrap; trap != nullptr; trap = trap->m_outer) {
    if (trap->m_display != display) continue;
    if (trap->m_first == Success) trap->m_first = code;
    return true;
  }
  return false;
}

#endif
