#pragma once
// One scroll axis of the play field: where the view stands on the map
// along x or y, the window it may scroll in, the stage and map bounds
// that objects are kept in, and the screen's own scrolling. The map has a
// margin of 10 blocks on every side of the stage.

#include <cstdint>

struct cScrollAxis {
  double m_dPos = 0;       // map pixel at the view's left or top edge
  int32_t m_bAtLimit = 0;  // the view stands at a limit of its window
  int32_t m_nAxis = 0;     // 0 x, 1 y
  int32_t m_nExtent = 0;   // view extent, 640 or 480
  int32_t m_nMin = 0;      // scroll-limit window, map pixels
  int32_t m_nMax = 0;
  int32_t m_nBase = 0;      // first stage pixel: the margin, 320
  int32_t m_nStageEnd = 0;  // pixel end of the stage part of the map
  int32_t m_nMarginBlocks = 0;
  int32_t m_nEdgeExtent = 0;  // map size in pixels: objects stay inside it
  int32_t m_nMapBlocks = 0;   // map size in blocks, margins included
  int32_t m_nStride = 0;      // x: cells per block-map row; y: map rows
  int32_t m_nStrideBits = 0;  // x: log2 of the row stride
  double m_dAutoSpeed = 0;    // pixels per sub-step
  int32_t m_bAutoScroll = 0;

  // The screen scrolls by itself along this axis right now.
  bool AutoScrolls() const { return m_dAutoSpeed != 0 && m_bAtLimit == 0; }
  // The screen's own scrolling speed, 0 while it stands.
  double Speed() const { return AutoScrolls() ? m_dAutoSpeed : 0; }
  // Keeps the view inside its window [m_nMin, m_nMax): at a limit the view
  // stands on it and m_bAtLimit is 1; a window narrower than the view
  // shows its start.
  void Clamp();
  // Moves the view by the screen's own scrolling, then Clamp.
  void Step();
  // The scroll window from the stage's limits: with its switch, the low
  // limit is block a's first pixel and the high one block b's last (never
  // below the low one); without, the stage's start and end.
  void SetLimits(int32_t a, int32_t b, int32_t flagMin, int32_t flagMax);
  // Turns the screen's own scrolling on (at `value` tenths of a pixel per
  // frame, spread over the stage's sub-steps) or off. Returns 0.
  int32_t SetAutoScroll(int32_t on, int32_t value);
};
