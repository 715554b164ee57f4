#pragma once
// Where a window may lie: wholly on the desktop, at a client size the window
// takes. The one rule of a window's place and size, for the place stored at
// a close and read at the next start (a damaged file, or one written on a
// larger display) and for the place the game window keeps where a window
// manager framed it elsewhere (platform/x11/window_frame.h).

#include <cstdint>

#include "platform/video/video_types.h"

struct WindowRoom {
  // Where the whole outer window must lie; an empty one: anywhere.
  RECT desktop{};
  // The client sizes the window takes.
  int32_t minWidth = 1;
  int32_t minHeight = 1;
  int32_t maxWidth = INT32_MAX;
  int32_t maxHeight = INT32_MAX;
  // The frame around the client: left and right, top and bottom together.
  int32_t frameWidth = 0;
  int32_t frameHeight = 0;
  // The client size the window has: a size no window has (a side below 1)
  // gives way to it.
  int32_t ownWidth = 0;
  int32_t ownHeight = 0;
};

// A window's outer top-left and client size.
struct WindowPlace {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// The size first: within the client sizes the window takes, and no larger
// than the desktop leaves beside the frame where the smallest size allows;
// then the top-left, pulled onto the desktop as far as the whole outer
// window fits. A place and size that fit come back as they were.
WindowPlace FitWholeWindow(const WindowPlace& asked, const WindowRoom& room);
