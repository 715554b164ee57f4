#pragma once
// Operations that change the colours of the whole picture: the screen fades
// that scenes run when they end and begin, the palette blend and rotation
// of the 8-bit mode, the direct-colour stand-in for a palette fade, and the
// Direct3D tint of a surface.

#include <cstdint>

#include "draw/dd_surface_data.h"
#include "platform/video/video_types.h"

// One step of a fade of the whole screen toward the colour (fade-out) or
// back from it (fade-in), entries nFirst..nLast of 256-entry palettes in
// the 8-bit mode. Each call moves an angle by dStep degrees (fade-out from
// 90 to 0, fade-in from 0 to 90); the picture's share is sin(angle). Direct3D
// darkens the back buffer to black with a quad over it; DirectDraw blends
// the palette at 8 bits and otherwise rewrites the back buffer from the copy
// in DDWorkSD taken on the first call. bFinish jumps to the end. True when
// this call drew the end state; the next fade then starts afresh. A fade
// left half way continues where it stopped. A step of 0 or less (or NaN)
// would never arrive: it ends the fade at once, as bFinish does.
bool DDFadeOut(PALETTEENTRY* lpDstPal, int32_t nFirst, int32_t nLast, BYTE bRed, BYTE bGreen, BYTE bBlue, double dStep,
               const PALETTEENTRY* lpSrcPal, int32_t bFinish);
bool DDFadeIn(PALETTEENTRY* lpDstPal, int32_t nFirst, int32_t nLast, BYTE bRed, BYTE bGreen, BYTE bBlue, double dStep,
              const PALETTEENTRY* lpSrcPal, int32_t bFinish);

// Entries nFirst..nLast of lpSrcPal blended toward the colour into
// lpDstPal: level 0 gives the colour, 256 the source; flags become 1. The
// range is cut to 0..255 and the level to 0..256.
void DDPalBlend(PALETTEENTRY* lpDstPal, int32_t nFirst, int32_t nLast, int32_t nLevel, BYTE bRed, BYTE bGreen,
                BYTE bBlue, const PALETTEENTRY* lpSrcPal);

// lpSrcPal copied to lpDstPal (the two may be the same), then the range
// nFirst..nLast turned by nCount entries: direction 0 toward higher
// indices, 1 toward lower ones. Only at 8, 16 and 32 bits. The range is cut
// to 0..255 and the count to the range's length.
void DDPalRotate(PALETTEENTRY* lpDstPal, int32_t nFirst, int32_t nLast, int32_t nCount, int32_t nDirection,
                 const PALETTEENTRY* lpSrcPal);

// DirectDraw: every pixel of lpDstSD becomes the same pixel of lpSrcSD
// blended toward the colour (nLevel as for DDPalBlend); at 32 bits the
// fourth byte is left. Only the area both surfaces cover is written. False
// when a surface cannot be locked.
bool DDFade_UnPal(DDSURFACEDATA* lpDstSD, int32_t nLevel, BYTE bRed, BYTE bGreen, BYTE bBlue, DDSURFACEDATA* lpSrcSD);

// Direct3D: the whole of lpDstSD multiplied toward the colour; nAlpha is a
// transparency (0 the full tint, 255 none). The rectangle does not narrow
// the tint. Always 1.
int32_t DDChangeColor(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, int32_t nAlpha,
                      BYTE bRed, BYTE bGreen, BYTE bBlue);
