#pragma once
// Row kernels of the lock path's same-size copies (a system-memory picture
// onto a surface under Direct3D): a row of texels copied side by side,
// those that count as transparent left out. Internal to draw/.

#include <cstddef>
#include <cstdint>

// 32 bits: n texels; with `keyed` the texels of alpha 0 are left out.
void DDCopyTexelRow32(uint8_t* out, const uint8_t* in, size_t n, bool keyed);

// 16 bits: n texels; with `keyed` the texels with neither bit of 0xA000
// are left out. With `toBack` each copied texel is converted into the
// back buffer's layout as DDTextureToBackPixel does.
void DDCopyTexelRow16(uint8_t* out, const uint8_t* in, size_t n, bool keyed, bool toBack);
