#pragma once
// Getting surfaces back after a loss: Direct3D resets its device and makes
// every texture again; DirectDraw restores its lost surfaces and reloads
// their bitmaps. Surfaces that have no bitmap come back empty with `bLost`
// set, for their owners to draw again; the fonts draw their glyph caches
// again themselves.

#include <cstdint>

// Direct3D: 1 restored, 0 not possible yet (ask again later).
int32_t DDRestoreSurface();
// DirectDraw: restores what the primary surface's loss took.
bool DDRestore();
