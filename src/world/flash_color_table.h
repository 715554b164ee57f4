#pragma once
// The colours of flashing characters: while the project's colour animation
// is on and Direct3D draws, a character whose flash colour is n (1..9) is
// drawn with entry n's vertex colour and texture colour operation. The
// frame step rewrites entries 1..9 every drawn frame; entry 0 stays zero.

#include <cstdint>

struct cFlashColor {
  uint32_t argb = 0;
  uint32_t colorOp = 0;  // a D3DTOP_ value
};

constexpr int32_t kFlashColors = 10;

extern cFlashColor FlashColorTable[kFlashColors];
