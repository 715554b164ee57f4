#pragma once
// The frame a window manager draws around a window of ours on an X server,
// and the outer place the game window keeps.
//
// A window manager reparents a top-level window into a frame window of its
// own and, by the window's north-west gravity, puts the frame's top-left
// where the window was asked to go. SDL places a window by its client area
// and makes the game window anew for its renderer at the client's place:
// the new window is framed there, one frame lower and further right than
// the game asked. The game window therefore reads the frame from the
// server, and once it is shown and once its renderer is made, puts its
// outer top-left back where the game asked, with the whole outer window on
// the desktop (a resizable window made smaller where the frame would not
// fit beside its client). Without a window manager there is no frame and
// nothing moves. Window thread only.

#include "platform/video/video_types.h"
#include "platform/x11/xlib_calls.h"

// The X server's answers about one top-level window of ours, and the one
// request the placement makes; a test answers in the server's and the
// window manager's stead. Rectangles are on the root window.
class cXFrameQuestions {
 public:
  virtual ~cXFrameQuestions() = default;
  // The window manager's _NET_FRAME_EXTENTS of the window, as thicknesses
  // (left, top, right, bottom); false when it set none.
  virtual bool FrameExtents(RECT& extents) = 0;
  // The window's client area.
  virtual RECT ClientArea() = 0;
  // The outer rectangle of the window's top-level ancestor, its border
  // included: the frame window it was reparented into, else the window.
  virtual RECT TopLevelArea() = 0;
  // Asks for the window's outer top-left at (x, y) and a client area of
  // width x height, and waits a moment for the answer: true when the window
  // moved or changed its size. A window manager puts its frame there (by
  // the window's north-west gravity), or takes the place as its client's
  // (twm); without one the window itself goes there.
  virtual bool PlaceOuter(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
};

// The frame around the window's client area as thicknesses (left, top,
// right, bottom): the window manager's extents, else what the frame window
// it was reparented into holds beyond the client; none without a window
// manager.
RECT FrameAround(cXFrameQuestions& x);

// Puts the window's outer top-left back at `asked`, unless it is there
// already, asking once more when the window manager put it elsewhere. On a
// `desktop` that is not empty, the whole outer window is kept on it
// (FitWholeWindow, platform/window_room.h): a `resizable` window takes any
// client size, a fixed one keeps its own. True when the window was moved
// or sized.
bool KeepOuterPlace(cXFrameQuestions& x, POINT asked, const RECT& desktop, bool resizable);

#if defined(SDL_VIDEO_DRIVER_X11)

// The server's answers about one top-level window of ours. A window asked
// about may be gone (a frame window whose window manager ended): its
// answers are empty.
class cXServerFrame final : public cXFrameQuestions {
 public:
  cXServerFrame(Display* display, Window window, const XlibCalls& xlib)
      : m_display(display), m_window(window), m_xlib(xlib) {}

  bool FrameExtents(RECT& extents) override;
  RECT ClientArea() override;
  RECT TopLevelArea() override;
  // A window manager carries the request out a moment later: the answer
  // is awaited for a moment (kPlacementWaitMs).
  bool PlaceOuter(int32_t x, int32_t y, int32_t width, int32_t height) override;

  // The window's ancestor whose parent is the root window (the window
  // itself when it was not reparented); None when one is gone.
  Window TopLevel();

 private:
  Display* m_display;
  Window m_window;
  const XlibCalls& m_xlib;
};

#endif
