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
  lookUp("XSelectInput", calls.selectInput);
  lookUp("XGetInputFocus", calls.getInputFocus);
  lookUp("XSetInputFocus", calls.setInputFocus);
  lookUp("XQueryPointer", calls.queryPointer);
  lookUp("XQueryTree", calls.queryTree);
  lookUp("XQueryKeymap", calls.queryKeymap);
  lookUp("XKeysymToKeycode", calls.keysymToKeycode);
  return all;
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

namespace {

// SDL's X11 facts of `window`; false on other drivers and without Xlib's
// functions.
bool X11InfoOf(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return window != nullptr && Xlib() != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
         info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

Display* XDisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  return X11InfoOf(window, info) ? info.info.x11.display : nullptr;
}

Window XWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  return X11InfoOf(window, info) ? info.info.x11.window : None;
}

#endif
