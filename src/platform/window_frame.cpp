#include "platform/window_frame.h"

#include <algorithm>

#include "platform/xlib_calls.h"

RECT FrameAround(cXFrameQuestions& x) {
  RECT extents{};
  if (x.FrameExtents(extents)) return extents;
  const RECT client = x.ClientArea();
  const RECT outer = x.TopLevelArea();
  return RECT{std::max(0, client.left - outer.left), std::max(0, client.top - outer.top),
              std::max(0, outer.right - client.right), std::max(0, outer.bottom - client.bottom)};
}

namespace {

POINT OuterTopLeft(cXFrameQuestions& x) {
  const RECT frame = FrameAround(x);
  const RECT client = x.ClientArea();
  return POINT{client.left - frame.left, client.top - frame.top};
}

// `start` moved into low .. high - size where it fits, else to low.
int32_t PullInto(int32_t start, int32_t size, int32_t low, int32_t high) {
  return std::clamp(start, low, std::max(low, high - size));
}

}  // namespace

bool KeepOuterPlace(cXFrameQuestions& x, POINT asked, const RECT& desktop, bool resizable) {
  const RECT frame = FrameAround(x);
  const RECT client = x.ClientArea();
  const int32_t frameWidth = frame.left + frame.right;
  const int32_t frameHeight = frame.top + frame.bottom;
  int32_t width = client.right - client.left;
  int32_t height = client.bottom - client.top;
  POINT wanted = asked;
  if (desktop.right > desktop.left && desktop.bottom > desktop.top) {
    if (resizable) {
      width = std::min(width, std::max(1, desktop.right - desktop.left - frameWidth));
      height = std::min(height, std::max(1, desktop.bottom - desktop.top - frameHeight));
    }
    wanted.x = PullInto(asked.x, width + frameWidth, desktop.left, desktop.right);
    wanted.y = PullInto(asked.y, height + frameHeight, desktop.top, desktop.bottom);
  }
  const POINT now = OuterTopLeft(x);
  if (now.x == wanted.x && now.y == wanted.y && width == client.right - client.left &&
      height == client.bottom - client.top)
    return false;
  // A window manager may take the place asked for as its client's (twm):
  // the outer window is then off by the frame, and is asked once more the
  // other way. Such a one leaves a client asked for where it is unmoved; a
  // window that did not answer otherwise is left to a slow window manager.
  const bool askedForTheClientsPlace = client.left == wanted.x && client.top == wanted.y;
  if (!x.PlaceOuter(wanted.x, wanted.y, width, height) && !askedForTheClientsPlace) return true;
  const POINT placed = OuterTopLeft(x);
  if (placed.x != wanted.x || placed.y != wanted.y)
    x.PlaceOuter(2 * wanted.x - placed.x, 2 * wanted.y - placed.y, width, height);
  return true;
}

#if defined(SDL_VIDEO_DRIVER_X11)

#include <X11/Xatom.h>

namespace {

constexpr Uint32 kPlacementWaitMs = 300;

// The server's answers about one window of ours. A window asked about may
// be gone (a frame window whose window manager ended): its answers are
// empty.
class cXServerFrame final : public cXFrameQuestions {
 public:
  cXServerFrame(Display* display, Window window, const XlibCalls& xlib)
      : m_display(display), m_window(window), m_xlib(xlib) {}

  bool FrameExtents(RECT& extents) override {
    const std::vector<long> sides = XPropertyItems(m_display, m_xlib, m_window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
    if (sides.empty()) return false;
    // Left, right, top, bottom.
    extents = RECT{static_cast<int32_t>(sides[0]), static_cast<int32_t>(sides[2]), static_cast<int32_t>(sides[1]),
                   static_cast<int32_t>(sides[3])};
    return true;
  }

  RECT ClientArea() override {
    cXErrorTrap trap(m_display, m_xlib);
    XWindowAttributes attributes;
    int x = 0, y = 0;
    Window child = None;
    if (m_xlib.getWindowAttributes(m_display, m_window, &attributes) == 0 ||
        m_xlib.translateCoordinates(m_display, m_window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child) == 0 ||
        trap.Error() != Success)
      return RECT{};
    return RECT{x, y, x + attributes.width, y + attributes.height};
  }

  RECT TopLevelArea() override {
    cXErrorTrap trap(m_display, m_xlib);
    const Window topLevel = TopLevel();
    XWindowAttributes attributes;
    if (topLevel == None || m_xlib.getWindowAttributes(m_display, topLevel, &attributes) == 0 ||
        trap.Error() != Success)
      return RECT{};
    const int border = 2 * attributes.border_width;
    return RECT{attributes.x, attributes.y, attributes.x + attributes.width + border,
                attributes.y + attributes.height + border};
  }

  // A window manager carries the request out a moment later: the answer
  // is awaited for up to kPlacementWaitMs.
  bool PlaceOuter(int32_t x, int32_t y, int32_t width, int32_t height) override {
    const RECT before = ClientArea();
    {
      cXErrorTrap trap(m_display, m_xlib);
      m_xlib.moveResizeWindow(m_display, m_window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    }
    for (const Uint32 start = SDL_GetTicks(); SDL_GetTicks() - start < kPlacementWaitMs; SDL_Delay(5)) {
      const RECT now = ClientArea();
      if (now.left != before.left || now.top != before.top || now.right != before.right || now.bottom != before.bottom)
        return true;
    }
    return false;
  }

 private:
  // The window's ancestor whose parent is the root window (the window
  // itself when it was not reparented); None when one is gone.
  Window TopLevel() {
    const Window root = DefaultRootWindow(m_display);
    for (Window window = m_window;;) {
      const Window parent = XParentOf(m_display, m_xlib, window);
      if (parent == None) return None;
      if (parent == root) return window;
      window = parent;
    }
  }

  Display* m_display;
  Window m_window;
  const XlibCalls& m_xlib;
};

}  // namespace

bool XFrameOf(SDL_Window* window, RECT& frame) {
  Display* display = XDisplayOf(window);
  if (display == nullptr) return false;
  cXServerFrame server(display, XWindowOf(window), *Xlib());
  frame = FrameAround(server);
  return true;
}

void KeepXOuterPlace(SDL_Window* window, POINT asked, const RECT& desktop, bool resizable) {
  Display* display = XDisplayOf(window);
  if (display == nullptr) return;
  cXServerFrame server(display, XWindowOf(window), *Xlib());
  KeepOuterPlace(server, asked, desktop, resizable);
}

#else

bool XFrameOf(SDL_Window*, RECT&) { return false; }
void KeepXOuterPlace(SDL_Window*, POINT, const RECT&, bool) {}

#endif
