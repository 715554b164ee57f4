#include "platform/unowned_focus.h"

#include "platform/xlib_calls.h"

// A window manager's check window names itself; a name left by one that
// ended names a window gone, or another.
bool HasEwmhWindowManager(cXFocusQuestions& x) {
  const std::string check = "_NET_SUPPORTING_WM_CHECK";
  const unsigned long named = x.WindowProperty(x.Root(), check);
  return named != cXFocusQuestions::kNone && x.WindowProperty(named, check) == named;
}

bool HasWindowManager(cXFocusQuestions& x) {
  if (x.SelectionOwner("WM_S" + std::to_string(x.ScreenNumber())) != cXFocusQuestions::kNone) return true;
  return HasEwmhWindowManager(x) || x.IsRootRedirectHeld();
}

bool ShouldTakeUnownedFocus(cXFocusQuestions& x) {
  const unsigned long focus = x.FocusWindow();
  const bool onNoWindow = focus == cXFocusQuestions::kNone || focus == cXFocusQuestions::kPointerRoot ||
                          focus == x.Root();
  if (onNoWindow) {
    // Keys go to the window under the pointer, or nowhere.
    const unsigned long under = x.WindowUnderPointer();
    if (under != cXFocusQuestions::kNone && !x.IsOurs(under)) return false;
  } else if (!x.IsOurs(focus)) {
    return false;
  }
  return !HasWindowManager(x);
}

bool IsFocusToKeepFromShow(cXFocusQuestions& x) { return !HasEwmhWindowManager(x) && !ShouldTakeUnownedFocus(x); }

#if defined(SDL_VIDEO_DRIVER_X11)

#include <X11/Xatom.h>

namespace {

Bool IsRedirectedRequest(Display*, XEvent* event, XPointer) {
  return event->type == MapRequest || event->type == ConfigureRequest || event->type == CirculateRequest;
}

class cXServerFocus final : public cXFocusQuestions {
 public:
  cXServerFocus(Display* display, const XlibCalls& xlib) : m_display(display), m_xlib(xlib) {}

  unsigned long Root() override { return DefaultRootWindow(m_display); }
  int ScreenNumber() override { return DefaultScreen(m_display); }

  unsigned long SelectionOwner(const std::string& name) override {
    const Atom atom = m_xlib.internAtom(m_display, name.c_str(), True);
    return atom == None ? None : m_xlib.getSelectionOwner(m_display, atom);
  }

  unsigned long WindowProperty(unsigned long window, const std::string& name) override {
    const Atom atom = m_xlib.internAtom(m_display, name.c_str(), True);
    if (atom == None) return None;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    cXErrorTrap trap(m_display, m_xlib);  // the window may be gone
    const int status = m_xlib.getWindowProperty(m_display, window, atom, 0, 1, False, XA_WINDOW, &type, &format,
                                                &count, &after, &data);
    Window named = None;
    if (trap.Error() == Success && status == Success && type == XA_WINDOW && format == 32 && count == 1)
      named = *reinterpret_cast<const Window*>(data);  // 32-bit items come as longs
    if (data != nullptr) m_xlib.free(data);
    return named;
  }

  // Selecting SubstructureRedirect fails with BadAccess while another
  // client holds it. When it succeeds, it is let go at once; the requests
  // of other clients redirected to us meanwhile are carried out as asked.
  bool IsRootRedirectHeld() override {
    const Window root = DefaultRootWindow(m_display);
    XWindowAttributes attributes;
    if (m_xlib.getWindowAttributes(m_display, root, &attributes) == 0) return false;
    cXErrorTrap trap(m_display, m_xlib);
    m_xlib.selectInput(m_display, root, attributes.your_event_mask | SubstructureRedirectMask);
    if (trap.Error() == BadAccess) return true;
    m_xlib.selectInput(m_display, root, attributes.your_event_mask);
    m_xlib.sync(m_display, False);
    CarryOutRedirectedRequests();
    return false;
  }

  unsigned long FocusWindow() override {
    Window focus = None;
    int revertTo = 0;
    m_xlib.getInputFocus(m_display, &focus, &revertTo);
    return focus;
  }

  unsigned long WindowUnderPointer() override {
    Window root = None, child = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int buttons = 0;
    // False: the pointer is on another screen, over no window of this one.
    if (!m_xlib.queryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY, &x, &y, &buttons))
      return None;
    return child;
  }

  // The server gives each connection a range of resource ids; Xlib keeps
  // its base and mask in the display's fields that its header calls
  // private3 and private4.
  bool IsOurs(unsigned long window) override {
    const auto* display = reinterpret_cast<_XPrivDisplay>(m_display);
    return (window & ~display->private4) == display->private3;
  }

 private:
  void CarryOutRedirectedRequests() {
    XEvent event;
    while (m_xlib.checkIfEvent(m_display, &event, IsRedirectedRequest, nullptr)) {
      if (event.type == MapRequest) {
        m_xlib.mapWindow(m_display, event.xmaprequest.window);
      } else if (event.type == ConfigureRequest) {
        const XConfigureRequestEvent& asked = event.xconfigurerequest;
        XWindowChanges changes{asked.x, asked.y, asked.width, asked.height, asked.border_width, asked.above, asked.detail};
        m_xlib.configureWindow(m_display, asked.window, static_cast<unsigned>(asked.value_mask), &changes);
      } else if (event.xcirculaterequest.place == PlaceOnTop) {
        m_xlib.raiseWindow(m_display, event.xcirculaterequest.window);
      } else {
        m_xlib.lowerWindow(m_display, event.xcirculaterequest.window);
      }
    }
  }

  Display* m_display;
  const XlibCalls& m_xlib;
};

}  // namespace

cFocusKeptFromShow::cFocusKeptFromShow(SDL_Window* window) {
  Display* display = XDisplayOf(window);
  if (display == nullptr) return;
  cXServerFocus server(display, *Xlib());
  if (!IsFocusToKeepFromShow(server)) return;
  m_display = display;
  Window focus = None;
  Xlib()->getInputFocus(display, &focus, &m_revertTo);
  m_focus = focus;
}

cFocusKeptFromShow::~cFocusKeptFromShow() {
  if (m_display == nullptr) return;
  Display* display = static_cast<Display*>(m_display);
  cXServerFocus server(display, *Xlib());
  const unsigned long now = server.FocusWindow();
  if (now == m_focus || !server.IsOurs(now)) return;
  cXErrorTrap trap(display, *Xlib());  // the window noted may be gone
  Xlib()->setInputFocus(display, m_focus, m_revertTo, CurrentTime);
}

bool IsOnXServer(SDL_Window* window) { return XDisplayOf(window) != nullptr; }

bool ShouldTakeUnownedFocus(SDL_Window* window) {
  Display* display = XDisplayOf(window);
  if (display == nullptr) return false;
  cXServerFocus server(display, *Xlib());
  return ShouldTakeUnownedFocus(server);
}

#else

cFocusKeptFromShow::cFocusKeptFromShow(SDL_Window*) {}
cFocusKeptFromShow::~cFocusKeptFromShow() = default;
bool IsOnXServer(SDL_Window*) { return false; }
bool ShouldTakeUnownedFocus(SDL_Window*) { return false; }

#endif
