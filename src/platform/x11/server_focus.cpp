#include "platform/x11/server_focus.h"

#if defined(SDL_VIDEO_DRIVER_X11)

#include <X11/Xatom.h>

unsigned long cXServerFocus::Root() { return DefaultRootWindow(m_display); }

int cXServerFocus::ScreenNumber() { return DefaultScreen(m_display); }

Atom cXServerFocus::AtomOf(const char* name) { return m_xlib.internAtom(m_display, name, True); }

unsigned long cXServerFocus::SelectionOwner(const std::string& name) {
  const Atom atom = AtomOf(name.c_str());
  return atom == None ? None : m_xlib.getSelectionOwner(m_display, atom);
}

unsigned long cXServerFocus::WindowProperty(unsigned long window, const std::string& name) {
  const std::vector<long> named = XPropertyItems(m_display, m_xlib, window, name.c_str(), XA_WINDOW, 1);
  return named.empty() ? None : static_cast<Window>(named[0]);
}

bool cXServerFocus::IsRootRedirectHeld() {
  XWindowAttributes attributes;
  return m_xlib.getWindowAttributes(m_display, DefaultRootWindow(m_display), &attributes) != 0 &&
         (attributes.all_event_masks & SubstructureRedirectMask) != 0;
}

// A manager announces a selection it takes to the root's StructureNotify
// (ICCCM's MANAGER message); the check window names itself in a root
// property; a window gone tells its own StructureNotify.
void cXServerFocus::WatchWindowManagerSigns(unsigned long owner, unsigned long check) {
  XAddToSelectedEvents(m_display, m_xlib, DefaultRootWindow(m_display), PropertyChangeMask | StructureNotifyMask);
  for (const unsigned long window : {owner, check})
    if (window != None) XAddToSelectedEvents(m_display, m_xlib, window, StructureNotifyMask);
}

unsigned long cXServerFocus::FocusWindow() {
  Window focus = None;
  int revertTo = 0;
  m_xlib.getInputFocus(m_display, &focus, &revertTo);
  return focus;
}

unsigned long cXServerFocus::WindowUnderPointer() {
  Window under = None;
  for (Window window = DefaultRootWindow(m_display); window != None && !IsOurs(window);) {
    Window root = None, child = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int buttons = 0;
    // False: the pointer is on another screen, over no window of this one.
    if (!m_xlib.queryPointer(m_display, window, &root, &child, &rootX, &rootY, &x, &y, &buttons)) return None;
    if (child != None) under = child;
    window = child;
  }
  return under;
}

// The server gives each connection a range of resource ids; Xlib keeps
// its base and mask in the display's fields that its header calls
// private3 and private4.
bool cXServerFocus::IsOurs(unsigned long window) {
  const auto* display = reinterpret_cast<_XPrivDisplay>(m_display);
  return (window & ~display->private4) == display->private3;
}

XEventNews cXServerFocus::NewsOf(const XEvent& event, Window gameWindow) {
  const Window root = DefaultRootWindow(m_display);
  XEventNews news;
  switch (event.type) {
    case PropertyNotify:
      news.windowManagerMayHaveChanged =
          event.xproperty.window == root && event.xproperty.atom == AtomOf("_NET_SUPPORTING_WM_CHECK");
      break;
    case ClientMessage:
      news.windowManagerMayHaveChanged =
          event.xclient.window == root && event.xclient.message_type == AtomOf("MANAGER");
      break;
    case ReparentNotify:
      if (event.xreparent.window == gameWindow) news.gameWindowFramed = event.xreparent.parent != root;
      break;
    case UnmapNotify:
      // SDL takes away the reparenting of a shown window (which unmaps it
      // first): the window's parent tells where it went.
      if (event.xunmap.window == gameWindow) news.gameWindowFramed = ParentOf(gameWindow) != root;
      break;
    case DestroyNotify:
      news.windowManagerMayHaveChanged = !IsOurs(event.xdestroywindow.window);
      news.keysMayHaveMoved = !news.windowManagerMayHaveChanged;
      break;
    case FocusIn:
    case FocusOut:
    case EnterNotify:
    case LeaveNotify:
      news.keysMayHaveMoved = IsOurs(event.xany.window);
      break;
    default:
      break;
  }
  return news;
}

Window cXServerFocus::ParentOf(Window window) {
  cXErrorTrap trap(m_display, m_xlib);  // the window may be gone
  const Window parent = XParentOf(m_display, m_xlib, window);
  return trap.Error() == Success ? parent : None;
}

void cXServerFocus::SetFocus(unsigned long window, int revertTo) {
  cXErrorTrap trap(m_display, m_xlib);  // the window may be gone
  m_xlib.setInputFocus(m_display, window, revertTo, CurrentTime);
}

#endif
