/*
 * Works out how thick the frame around a window is, moves a window so that its outer corner lands
 * where asked, and on X11 reads and sets the geometry this needs. The frame and placement rules
 * reach the server only through cXFrameQuestions, which cXServerFrame answers. Its methods here
 * ask anew on each call and keep nothing, so whatever was read before a move has to be read again
 * after it.
 */
#include "platform/x11/window_frame.h"

#include <algorithm>

#include "platform/window_room.h"

RECT FrameAround(cXFrameQuestions& x) {
  RECT extents{};
  if (x.FrameExtents(extents)) return extents;
  const RECT client = x.ClientArea();
  const RECT outer = x.TopLevelArea();
  // With the client at 104,124 and the outer window at 100,100, the left side is 4 and the top 24;
  // a negative difference counts as no frame.
  return RECT{std::max(0, client.left - outer.left), std::max(0, client.top - outer.top),
              std::max(0, outer.right - client.right), std::max(0, outer.bottom - client.bottom)};
}

namespace {

POINT OuterTopLeft(cXFrameQuestions& x) {
  const RECT frame = FrameAround(x);
  const RECT client = x.ClientArea();
  return POINT{client.left - frame.left, client.top - frame.top};
}

}  // namespace

// False means the window already stood right and nothing was asked; true means a move was
// requested, not that it landed.
bool KeepOuterPlace(cXFrameQuestions& x, POINT asked, const RECT& desktop, bool resizable) {
  const RECT frame = FrameAround(x);
  const RECT client = x.ClientArea();
  const int32_t width = client.right - client.left;
  const int32_t height = client.bottom - client.top;
  WindowRoom room{.desktop = desktop,
                  .frameWidth = frame.left + frame.right,
                  .frameHeight = frame.top + frame.bottom,
                  .ownWidth = width,
                  .ownHeight = height};
  if (!resizable) room.minWidth = room.maxWidth = width, room.minHeight = room.maxHeight = height;
  const WindowPlace wanted = FitWholeWindow(WindowPlace{asked.x, asked.y, width, height}, room);
  const POINT now{client.left - frame.left, client.top - frame.top};
  if (now.x == wanted.x && now.y == wanted.y && width == wanted.width && height == wanted.height) return false;
  // A window manager may take the place asked for as its client's (twm):
  // the outer window is then off by the frame, and is asked once more the
  // other way. Such a one leaves a client asked for where it is unmoved; a
  // window that did not answer otherwise is left to a slow window manager.
  const bool askedForTheClientsPlace = client.left == wanted.x && client.top == wanted.y;
  if (!x.PlaceOuter(wanted.x, wanted.y, wanted.width, wanted.height) && !askedForTheClientsPlace) return true;
  const POINT placed = OuterTopLeft(x);
  // Mirrors the miss: wanted 100,100 but placed at 96,76 asks for 104,124, which puts the outer
  // corner of a 4 by 24 frame at 100,100.
  if (placed.x != wanted.x || placed.y != wanted.y)
    x.PlaceOuter(2 * wanted.x - placed.x, 2 * wanted.y - placed.y, wanted.width, wanted.height);
  return true;
}

#if defined(SDL_VIDEO_DRIVER_X11)

#include <X11/Xatom.h>

namespace {

constexpr Uint32 kPlacementWaitMs = 300;

}  // namespace

bool cXServerFrame::FrameExtents(RECT& extents) {
  const std::vector<long> sides = XPropertyItems(m_display, m_xlib, m_window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
  if (sides.empty()) return false;
  // Left, right, top, bottom.
  extents = RECT{static_cast<int32_t>(sides[0]), static_cast<int32_t>(sides[2]), static_cast<int32_t>(sides[1]),
                 static_cast<int32_t>(sides[3])};
  return true;
}

RECT cXServerFrame::ClientArea() {
  cXErrorTrap trap(m_display, m_xlib);
  XWindowAttributes attributes;
  int x = 0, y = 0;
  Window child = None;
  // The attributes give a position relative to the parent, which may be a frame, so the origin is
  // translated to the root.
  if (m_xlib.getWindowAttributes(m_display, m_window, &attributes) == 0 ||
      m_xlib.translateCoordinates(m_display, m_window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child) == 0 ||
      trap.Error() != Success)
    return RECT{};
  return RECT{x, y, x + attributes.width, y + attributes.height};
}

RECT cXServerFrame::TopLevelArea() {
  cXErrorTrap trap(m_display, m_xlib);
  const Window topLevel = TopLevel();
  XWindowAttributes attributes;
  if (topLevel == None || m_xlib.getWindowAttributes(m_display, topLevel, &attributes) == 0 || trap.Error() != Success)
    return RECT{};
  // The width and height leave out the border, which lies on both sides: 300 wide with a border of
  // 2 spans 304.
  const int border = 2 * attributes.border_width;
  return RECT{attributes.x, attributes.y, attributes.x + attributes.width + border,
              attributes.y + attributes.height + border};
}

bool cXServerFrame::PlaceOuter(int32_t x, int32_t y, int32_t width, int32_t height) {
  // Read before the request, since any difference from it counts as the answer.
  const RECT before = ClientArea();
  {
    cXErrorTrap trap(m_display, m_xlib);
    m_xlib.moveResizeWindow(m_display, m_window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
  }
  // The unsigned subtraction stays right when the tick counter wraps.
  for (const Uint32 start = SDL_GetTicks(); SDL_GetTicks() - start < kPlacementWaitMs; SDL_Delay(5)) {
    const RECT now = ClientArea();
    if (now.left != before.left || now.top != before.top || now.right != before.right || now.bottom != before.bottom)
      return true;
  }
  return false;
}

// Climbs through nested frames to the root's direct child, which is the window itself when
// unframed. Callers hold the error trap, as a window may vanish on the way.
Window cXServerFrame::TopLevel() {
  const Window root = DefaultRootWindow(m_display);
  for (Window window = m_window;;) {
    const Window parent = XParentOf(m_display, m_xlib, window);
    if (parent == None) return None;
    if (parent == root) return window;
    window = parent;
  }
}

#endif
