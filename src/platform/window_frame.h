#pragma once
// The frame a window manager draws around the game window on an X server,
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

struct SDL_Window;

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
// `desktop` that is not empty, the whole outer window is
// kept on it: a `resizable` window's client first becomes no larger than
// the desktop leaves beside the frame, then the top-left is pulled onto
// the desktop as far as the outer window fits. True when the window was
// moved or sized.
bool KeepOuterPlace(cXFrameQuestions& x, POINT asked, const RECT& desktop, bool resizable);

// The frame around `window` on its X server; false on other displays.
bool XFrameOf(SDL_Window* window, RECT& frame);
// KeepOuterPlace for `window` on its X server; nothing on other displays.
void KeepXOuterPlace(SDL_Window* window, POINT asked, const RECT& desktop, bool resizable);
