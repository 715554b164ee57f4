#pragma once
// The palette and the pixel layouts of the drawing library: the 256 colours
// that palette numbers name, how 8-bit channels sit in 16-bit pixels, the
// conversion of palette numbers to device colours, and the palette index
// map of direct-colour surfaces.

#include <cstdint>

#include "draw/dd_state.h"
#include "platform/video/video_types.h"

// A field of a pixel expanded to 8 bits: field x 255 / largest value
// (truncated; 0 for an absent field).
constexpr uint32_t DDExpandField(uint32_t pixel, int32_t shift, int32_t max) {
  return max == 0 ? 0 : ((pixel >> shift) & static_cast<uint32_t>(max)) * 255 / static_cast<uint32_t>(max);
}
// An 8-bit channel narrowed into a field, in place: v x largest value / 255
// (truncated), shifted.
constexpr uint32_t DDNarrowChannel(uint32_t channel, int32_t shift, int32_t max) {
  return channel * static_cast<uint32_t>(max) / 255 << shift;
}

// Loads the game's palette from the palette bitmap: the colour table of an
// 8-bit bitmap, and in direct colour the 16 x 16 grid of pixels at (0, 8)
// (DDSetPalette_UnPal). Sets the 8-bit DirectDraw palette. False only when
// the bitmap cannot be read.
bool DDLoadPaletteFromFile(PALETTEENTRY* pPal, const char* szFile, int32_t nUnused);
// The transparent colour from the first pixel of a bitmap (1, or 0 when it
// cannot be read), or from 8-bit channels, in every form the back end uses.
int32_t DDSetTransmit(const char* szFile);
void DDSetTransmit(BYTE cbRed, BYTE cbGreen, BYTE cbBlue);
// Fills palette entry 16 k + i from the pixel (i, 8 + k) of a direct-colour
// surface, i and k 0..15; pixels outside the surface, and transparent ones
// on Direct3D, leave their entries as they were. Always 1.
int32_t DDSetPalette_UnPal(PALETTEENTRY* lpPal, DDSURFACEDATA* lpSD);

// The device colour of a palette number. A number above 255 writes a line to
// the error-check log and gives 0 on both back ends.
uint32_t PalNumToRGB(DWORD dwPalNum);
// DirectDraw: an entry as a 16-bit pixel, each channel masked (not
// narrowed) into its field.
uint16_t DDPalToRGB16(const PALETTEENTRY* pEntry);
// DirectDraw: the red, green and blue fields of the primary surface.
void DDMaskToShift(PIXELLAYOUT* p);
// Builds the record's palette index map: per pixel, the first palette entry
// of its colour (0 where none matches). 0 when the surface cannot be locked.
int32_t DDMakePalIndexMap(void* lpUnused, DDSURFACEDATA* lpSD);
