#include "platform/unowned_focus.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <string>

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// Xlib is the one SDL loaded; its functions are looked up there, so the
// program does not link it.
struct XFocusCalls {
  decltype(&XGetInputFocus) getInputFocus = nullptr;
  decltype(&XInternAtom) internAtom = nullptr;
  decltype(&XGetSelectionOwner) getSelectionOwner = nullptr;
  bool Found() const { return getInputFocus != nullptr && internAtom != nullptr && getSelectionOwner != nullptr; }
};

template <class Function>
void LookUp(void* xlib, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(xlib, name));
}

const XFocusCalls& XFocus() {
  static const XFocusCalls calls = [] {
    XFocusCalls found;
    if (void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD)) {
      LookUp(xlib, "XGetInputFocus", found.getInputFocus);
      LookUp(xlib, "XInternAtom", found.internAtom);
      LookUp(xlib, "XGetSelectionOwner", found.getSelectionOwner);
    }
    return found;
  }();
  return calls;
}

// The X display of `window`; null on other drivers or without Xlib's calls.
Display* XDisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !XFocus().Found() || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11)
    return nullptr;
  return info.info.x11.display;
}

}  // namespace

// A window manager of our time holds the selection WM_S<screen> (ICCCM).
bool HasNoWindowManager(SDL_Window* window) {
  Display* display = XDisplayOf(window);
  if (display == nullptr) return false;
  const std::string selection = "WM_S" + std::to_string(DefaultScreen(display));
  const Atom atom = XFocus().internAtom(display, selection.c_str(), False);
  return atom != None && XFocus().getSelectionOwner(display, atom) == None;
}

bool IsFocusOnNoWindow(SDL_Window* window) {
  Display* display = XDisplayOf(window);
  if (display == nullptr) return false;
  Window focus = None;
  int revertTo = 0;
  XFocus().getInputFocus(display, &focus, &revertTo);
  return focus == None || focus == PointerRoot || focus == DefaultRootWindow(display);
}

#else

bool HasNoWindowManager(SDL_Window*) { return false; }
bool IsFocusOnNoWindow(SDL_Window*) { return false; }

#endif
