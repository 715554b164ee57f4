#pragma once
// Blits, fills and pixel access of the drawing library: the plain and the
// stretching blit, blits with drawing states, clipping, the mirror-cell
// adjustment, rectangle fills, single pixels and circles, locking a surface
// for its pixels, and a debug text drawn from a character sheet.

#include <cstdint>

#include "draw/dd_surface_data.h"
#include "platform/video/soft_rasterizer.h"
#include "support/report_log.h"

// Copies a w x h rectangle; trans 1 leaves out transparent pixels.
int32_t DDBlt(DDSURFACEDATA* lpDst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrc, int32_t sx,
              int32_t sy, int32_t trans);
// Copies sw x sh onto w x h; a negative sw or sh mirrors (Direct3D).
int32_t DDStretchBlt(DDSURFACEDATA* lpDst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrc,
                     int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t trans);
// A blit drawn with a diffuse colour (state[0]) and a colour operation
// (state[1]) on Direct3D; a plain blit on DirectDraw.
int32_t DDBltState(DDSURFACEDATA* lpDst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrc,
                   int32_t sx, int32_t sy, int32_t trans, const int32_t state[2]);
int32_t DDBltStateD3D(DDSURFACEDATA* lpDst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrc,
                      int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t trans, const int32_t state[2]);
// Clips both rectangles in place; 0 = nothing to draw.
int32_t DDClipBlt(DDSURFACEDATA* lpDst, int32_t* x, int32_t* y, int32_t* w, int32_t* h, DDSURFACEDATA* lpSrc,
                  int32_t* sx, int32_t* sy, int32_t* sw, int32_t* sh);
// Mirror-cell adjustment of a source rectangle of a record that draws from
// another record's texture.
void DDMirrorSrcRect(DDSURFACEDATA* lpSrc, int32_t* sx, int32_t* sy, int32_t* sw, int32_t* sh);

// Fills with a palette number.
void DDFillRect(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h, DWORD dwPalNum);
void DDClear(DDSURFACEDATA* lpSD, DWORD dwPalNum);
// Fills with a device colour.
void DDFillRectD3D(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t dwColor);
void DDClearD3D(DDSURFACEDATA* lpSD, uint32_t dwColor);

// One pixel, and the outline of a circle of radius r (nothing below 1), in
// a palette colour; points outside the surface are left out.
void DDPutPixel(DDSURFACEDATA* lpSD, int32_t x, int32_t y, DWORD dwPalNum);
void DDCircle(DDSURFACEDATA* lpSD, int32_t cx, int32_t cy, int32_t r, DWORD dwPalNum);

// Draws text from a sheet of 16 columns of cw x ch cells, one cell per byte
// (half-width katakana share rows 0, 1, 8 and 9 with other bytes); "\n" and
// the screen's right edge start a new line. On Direct3D the text is drawn in
// one sprite batch of mode 0, whose result is returned; DirectDraw gives 0.
int32_t DDDebugText(DDSURFACEDATA* lpDst, int32_t x, int32_t y, int32_t cw, int32_t ch, DDSURFACEDATA* lpSheet,
                    const char* szText);
// The same with a formatted text, cut to 255 bytes.
int32_t DDDebugPrintf(DDSURFACEDATA* lpDst, int32_t x, int32_t y, int32_t cw, int32_t ch, DDSURFACEDATA* lpSheet,
                      const char* szFormat, ...) KORVANE_PRINTF(7, 8);

// True when lpSD is BackBuffer itself and the display is full screen.
bool DDIsFullBackBuffer(const DDSURFACEDATA* lpSD);

// DirectDraw: locks the whole surface; the caller unlocks it.
bool DDLock(DDSURFACEDATA* lpSD, DDSURFACEDESC2* pDesc, BYTE** ppBits, int32_t nBpp);

// Quads: four pre-transformed vertices (position, diffuse colour, one
// texture co-ordinate pair) drawn as a triangle strip.
constexpr DWORD DDQUAD_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr UINT DDQUAD_BYTES = 4 * sizeof(cTLVertex);

// A record's own vertex buffer for one quad (write-only, managed).
HRESULT DDCreateQuadBuffer(IDirect3DVertexBuffer9** out);

// The four vertices of a quad covering the pixels (x, y)..(x + w, y + h),
// corners shifted by -0.5, with texture co-ordinates u0..u1, v0..v1.
void DDMakeQuad(cTLVertex* quad, float x, float y, float w, float h, uint32_t dwDiffuse, float u0, float v0,
                float u1, float v1);
// The quad of a blit of the source rectangle (sx, sy, sw, sh) of lpSrc's
// texture onto the destination rectangle (x, y, w, h).
void DDMakeBltQuad(cTLVertex* quad, int32_t x, int32_t y, int32_t w, int32_t h, const DDSURFACEDATA* lpSrc,
                   int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t dwDiffuse);
// How far drawing one quad got (DDDrawQuad).
enum class eQuadDraw {
  kNoVertexBuffer,  // the record has no quad buffer: nothing drawn
  kNoTarget,        // the scene or the render target failed: nothing drawn
  kDrawn,           // drawn, and the resting render target is current again
  kNotRestored,     // drawn, but the resting render target could not be set
};
// Draws `quad`, read from memory, onto the render target lpDst for a
// record whose quad buffer is lpVB (none: nothing drawn): opens the scene, makes lpDst the target, sets texture stage 0
// (DDSetQuadStage) and `texture`, draws the strip and makes the context's
// resting render target current again.
eQuadDraw DDDrawQuad(DDSURFACEDATA* lpDst, IDirect3DVertexBuffer9* lpVB, const cTLVertex* quad,
                     IDirect3DTexture9* texture, DWORD colorOp, DWORD colorArg2, DWORD alphaOp, DWORD alphaArg2);
// Draws a quad (a strip of four vertices) read from memory with the
// device's current states.
void DDDrawQuadFromMemory(const cTLVertex* quad);
// Texture stage 0 of a quad: each operation takes the texture as its first
// argument and the given one as its second.
void DDSetQuadStage(DWORD colorOp, DWORD colorArg2, DWORD alphaOp, DWORD alphaArg2);
// The colour a copy without transparency of a colour-keyed picture clears
// its rectangle to first: the opaque transparent colour on BackBuffer, the
// transparent one elsewhere.
uint32_t DDKeyedCopyClearColor(const DDSURFACEDATA* lpDst);

// The rectangle at (x, y) of w x h as a device rectangle; its right and
// bottom edges stop at the largest co-ordinate, so that a rectangle far off
// the target cannot overflow.
D3DRECT DDDeviceRect(int32_t x, int32_t y, int32_t w, int32_t h);

// Pixel access to a surface record for the length of one operation. Lock
// resolves a mirror record to its source and, while the virtual back
// buffer is on, BackBuffer to VirBackBuffer; a render target other than
// BackBuffer is read back into its system copy and uploaded again when the
// guard lets go.
class cSurfaceLock {
 public:
  cSurfaceLock() = default;
  ~cSurfaceLock() { Unlock(); }
  cSurfaceLock(const cSurfaceLock&) = delete;
  cSurfaceLock& operator=(const cSurfaceLock&) = delete;

  bool Lock(DDSURFACEDATA* lpSD);
  // For reading only: a render target is read in place (nothing is read
  // back or uploaded); the pixels must not be written.
  bool LockForReading(DDSURFACEDATA* lpSD);
  void Unlock();

  DDSURFACEDATA* m_lpSD = nullptr;  // the resolved record
  BYTE* m_lpBits = nullptr;         // the first pixel
  int32_t m_nPitch = 0;             // bytes from one row to the next
  int32_t m_nPitchPixels = 0;
  int32_t m_nBpp = 0;               // DDColorBits
  int32_t m_nBytes = 0;             // bytes per pixel

 private:
  bool Lock(DDSURFACEDATA* lpSD, bool readOnly);
  bool m_bInPlace = false;  // a render target read where it is
};
