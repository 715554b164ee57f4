#pragma once
// The frame a window manager draws around the game window on an X server,
// and the outer top-left the game window keeps.
//
// A window manager reparents a top-level window into a frame window of its
// own and, by the window's north-west gravity, puts the frame's top-left
// where the window was asked to go. SDL places a window by its client area
// and makes the game window anew for its renderer at the client's place:
// the new window is framed there, one frame lower and further right than
// the game asked. The game window therefore reads the frame from the
// server, and once it is shown and once its renderer is made, puts its
// outer top-left back where the game asked. Without a window manager there
// is no frame and nothing moves. Window thread only.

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
  // Asks for the window's outer top-left at (x, y) (a window manager puts
  // its frame there; without one the window itself goes there).
  virtual void MoveOuterTo(int32_t x, int32_t y) = 0;
};

// The frame around the window's client area as thicknesses (left, top,
// right, bottom): the window manager's extents, else what the frame window
// it was reparented into holds beyond the client; none without a window
// manager.
RECT FrameAround(cXFrameQuestions& x);

// Puts the window's outer top-left back at `asked`, pulled onto `desktop`
// (when it is not empty) as far as the outer window fits there, unless it
// is there already. True when the window was moved.
bool KeepOuterTopLeft(cXFrameQuestions& x, POINT asked, const RECT& desktop);

// The frame around `window` on its X server; false on other displays.
bool XFrameOf(SDL_Window* window, RECT& frame);
// KeepOuterTopLeft for `window` on its X server; nothing on other displays.
void KeepXOuterTopLeft(SDL_Window* window, POINT asked, const RECT& desktop);
