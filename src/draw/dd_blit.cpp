#include "draw/dd_blit.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "draw/dd_backend.h"
#include "draw/dd_state.h"
#include "draw/dd_batch.h"
#include "draw/dd_palette.h"
#include "draw/dd_pixel_local.h"
#include "draw/dd_texel_rows_local.h"
#include "support/message_box.h"
#include "support/report_log.h"

namespace {

bool HasDirect3DPart(const DDSURFACEDATA* sd) { return sd != nullptr && sd->lpDT != nullptr; }
bool HasDirectDrawSurface(const DDSURFACEDATA* sd) {
  return sd != nullptr && sd->lpDDS != nullptr && sd->lpDDS->lpSurface != nullptr;
}

// A 16-bit transparent form as an ARGB colour: each field of the texture
// layout expanded to 8 bits.
uint32_t WidenTransparent16(uint16_t value) {
  const PIXELLAYOUT& p = PixelLayout;
  return MakeArgb(DDExpandField(value, p.nShiftA, p.nMaxA), DDExpandField(value, p.nShiftR, p.nMaxR),
                  DDExpandField(value, p.nShiftG, p.nMaxG), DDExpandField(value, p.nShiftB, p.nMaxB));
}

// A source without a quad buffer of its own (a mirror record not linked to
// its picture) draws nothing.
int32_t StretchQuad(DDSURFACEDATA* lpDst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrc,
                    int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t trans) {
  if (lpSrc->lpDT->lpVB == nullptr) return 0;
  cTLVertex quad[4];
  DDMakeBltQuad(quad, x, y, w, h, lpSrc, sx, sy, sw, sh, lpDTCon->dwDiffuse);
  if (!DDBeginScene() || !DDSetRenderTarget(0, lpDst)) return 0;
  if (trans == 0 && lpSrc->lpDT->bColorKey) {
    const D3DRECT rect = DDDeviceRect(x, y, w, h);
    lpDevice->Clear(1, &rect, D3DCLEAR_TARGET, DDKeyedCopyClearColor(lpDst), 1.0f, 0);
  }
  DDSetQuadStage(static_cast<DWORD>(lpDTCon->nColorOp), D3DTA_DIFFUSE, static_cast<DWORD>(lpDTCon->nAlphaOp),
                 D3DTA_DIFFUSE);
  lpDevice->SetTexture(0, lpSrc->lpDT->lpTexture);
  DDDrawQuadFromMemory(quad);
  return DDSetRenderTarget(0, lpDTCon->lpRenderTarget);
}

bool RowInside(const DDSURFACEDATA* sd, int64_t y) { return y >= 0 && y < sd->nHeight; }
bool ColumnInside(const DDSURFACEDATA* sd, int64_t x) { return x >= 0 && x < sd->nWidth; }

// One pixel of the lock path: false when a transparent source pixel is left out.
bool CopiedValue(uint32_t src, int32_t trans, bool toFullBackBuffer, uint32_t& out) {
  if (DDColorBits == 16) {
    if (trans == 1 && DDIsTransparentTexel(src, 16)) return false;
    out = toFullBackBuffer ? DDTextureToBackPixel(src) : src;
    return true;
  }
  if (trans == 1 && DDIsTransparentTexel(src, 32)) return false;
  out = src;
  return true;
}

// A same-size row of texels by the rules of CopiedValue.
void CopyTexelRow(BYTE* out, const BYTE* in, int64_t n, int32_t trans, bool toFullBackBuffer) {
  if (DDColorBits == 16)
    DDCopyTexelRow16(out, in, static_cast<size_t>(n), trans == 1, toFullBackBuffer);
  else
    DDCopyTexelRow32(out, in, static_cast<size_t>(n), trans == 1);
}

int32_t StretchByLock(DDSURFACEDATA* lpDst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrc,
                      int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t trans) {
  cSurfaceLock dst, src;
  if (!dst.Lock(lpDst) || !src.Lock(lpSrc)) return 0;
  if (DDColorBits != 16 && DDColorBits != 32) return 0;
  const int bytes = DDColorBits / 8;
  const bool toFullBackBuffer = DDIsFullBackBuffer(dst.m_lpSD);
  const bool sameSize = sw == w && sh == h;
  const float rx = static_cast<float>(sw) / static_cast<float>(w);
  const float ry = static_cast<float>(sh) / static_cast<float>(h);
  // Only destination rows and columns inside the surface can be written.
  const int64_t firstRow = std::max<int64_t>(0, -static_cast<int64_t>(y));
  const int64_t endRow = std::min<int64_t>(h, static_cast<int64_t>(dst.m_lpSD->nHeight) - y);
  const int64_t firstColumn = std::max<int64_t>(0, -static_cast<int64_t>(x));
  const int64_t endColumn = std::min<int64_t>(w, static_cast<int64_t>(dst.m_lpSD->nWidth) - x);
  for (int64_t j = firstRow; j < endRow; ++j) {
    const int64_t dy = y + j;
    const int64_t syRow = sameSize ? sy + j : sy + static_cast<int64_t>(static_cast<float>(j) * ry);
    if (!RowInside(src.m_lpSD, syRow)) continue;
    BYTE* out = dst.m_lpBits + dy * dst.m_nPitch;
    const BYTE* in = src.m_lpBits + syRow * src.m_nPitch;
    if (sameSize) {
      // The columns whose texels lie inside the source, as one row.
      const int64_t from = std::max<int64_t>(firstColumn, -static_cast<int64_t>(sx));
      const int64_t to = std::min<int64_t>(endColumn, src.m_lpSD->nWidth - static_cast<int64_t>(sx));
      if (from < to) CopyTexelRow(out + (x + from) * bytes, in + (sx + from) * bytes, to - from, trans, toFullBackBuffer);
      continue;
    }
    for (int64_t k = firstColumn; k < endColumn; ++k) {
      const int64_t dx = x + k;
      const int64_t o = static_cast<int64_t>(static_cast<float>(k) * rx);
      if (sw >= 0 ? (o < 0 || o > sw - 1) : (o < sw + 1 || o > 0)) continue;
      const int64_t column = sw >= 0 ? sx + o : sx + o - 1;
      if (!ColumnInside(src.m_lpSD, column)) continue;
      uint32_t value;
      if (CopiedValue(LoadPixel(in + column * bytes, bytes), trans, toFullBackBuffer, value))
        StorePixel(out + dx * bytes, bytes, value);
    }
  }
  src.Unlock();
  return 1;
}

// The rectangle (x, y, w, h) cut to the surface; false when nothing is left.
bool CutToSurface(const DDSURFACEDATA* lpSD, int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
  const int64_t left = std::max<int64_t>(x, 0), right = std::min<int64_t>(static_cast<int64_t>(x) + w, lpSD->nWidth);
  const int64_t top = std::max<int64_t>(y, 0), bottom = std::min<int64_t>(static_cast<int64_t>(y) + h, lpSD->nHeight);
  if (left >= right || top >= bottom) return false;
  x = static_cast<int32_t>(left), w = static_cast<int32_t>(right - left);
  y = static_cast<int32_t>(top), h = static_cast<int32_t>(bottom - top);
  return true;
}

// DirectDraw colour fill of a rectangle cut to the surface.
void FillDirectDraw(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t value) {
  if (!HasDirectDrawSurface(lpSD) || !CutToSurface(lpSD, x, y, w, h)) return;
  RECT rect{x, y, x + w, y + h};
  DDBLTFX fx;
  fx.dwFillColor = value;
  lpSD->lpDDS->lpSurface->Blt(&rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// A device colour narrowed into the 16-bit texture layout.
uint32_t NarrowToLayout(uint32_t color) {
  const PIXELLAYOUT& p = PixelLayout;
  return DDNarrowChannel(ArgbRed(color), p.nShiftR, p.nMaxR) | DDNarrowChannel(ArgbGreen(color), p.nShiftG, p.nMaxG) |
         DDNarrowChannel(ArgbBlue(color), p.nShiftB, p.nMaxB) | DDNarrowChannel(ArgbAlpha(color), p.nShiftA, p.nMaxA);
}

void FillByLock(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
  cSurfaceLock lock;
  if (!CutToSurface(lpSD, x, y, w, h) || !lock.Lock(lpSD) || (DDColorBits != 16 && DDColorBits != 32)) return;
  const uint32_t value = DDColorBits == 16 ? NarrowToLayout(color) : color;
  const int bytes = DDColorBits / 8;
  // The first row pixel by pixel, the others copied from it.
  BYTE* first = lock.m_lpBits + static_cast<ptrdiff_t>(y) * lock.m_nPitch + static_cast<ptrdiff_t>(x) * bytes;
  for (int32_t column = 0; column < w; ++column) StorePixel(first + column * bytes, bytes, value);
  for (int32_t row = 1; row < h; ++row)
    std::memcpy(first + static_cast<ptrdiff_t>(row) * lock.m_nPitch, first, static_cast<size_t>(w) * bytes);
}

void FillRenderTarget(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
  if (!CutToSurface(lpSD, x, y, w, h)) return;
  const uint32_t transparent = lpSD == &BackBuffer ? lpDTCon->dwTransmitOpaque : lpDTCon->dwTransmit;
  if (lpSD->lpDT->bColorKey && (DDColorBits == 16 || DDColorBits == 32) && color == transparent) {
    // A clear writes colour and alpha exactly, which a blended quad cannot.
    if (!DDBeginScene() || !DDSetRenderTarget(0, lpSD)) return;
    const D3DRECT rect = DDDeviceRect(x, y, w, h);
    lpDevice->Clear(1, &rect, D3DCLEAR_TARGET, color, 1.0f, 0);
    DDSetRenderTarget(0, lpDTCon->lpRenderTarget);
    return;
  }
  if (DDFillBatchOpen()) {
    DDQueueFill(lpSD, x, y, w, h, color);
    return;
  }
  cTLVertex quad[4];
  DDMakeQuad(quad, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h), color,
             0, 0, 0, 0);
  if (lpSD->lpDT->lpVB == nullptr) return;
  if (!DDBeginScene() || !DDSetRenderTarget(0, lpSD)) return;
  lpDevice->SetRenderState(D3DRS_TEXTUREFACTOR, color);
  lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
  DDDrawQuadFromMemory(quad);
  DDSetRenderTarget(0, lpDTCon->lpRenderTarget);
}

// One axis of a blit's clipping: destination position and size, source
// position and size (negative: mirrored), in 64 bits so that co-ordinates
// from game data cannot overflow.
struct cClipAxis {
  int64_t pos, size, src, srcSize;

  // Same size: the source is cut to its surface without moving the
  // destination; a destination before 0 moves the source on, and the
  // source is cut where the destination ends.
  void ClipSameSize(int64_t srcLimit, int64_t dstLimit) {
    int64_t first = std::max<int64_t>(src, 0), last = std::min(src + srcSize, srcLimit);
    if (pos < 0) {
      first -= pos;
      pos = 0;
    }
    if (pos + (last - first) > dstLimit) last = first + dstLimit - pos;
    src = first;
    srcSize = size = last - first;
  }

  // Stretched: the source is cut to its surface (a mirrored axis keeps its
  // order) and the destination shrinks in proportion to what is kept.
  void ClipStretched(int64_t srcLimit, bool mirrored) {
    int64_t first = src, last = src + srcSize;
    if (mirrored) std::swap(first, last);
    first = std::max<int64_t>(first, 0);
    last = std::min(last, srcLimit);
    const int64_t kept = last - first, asked = srcSize < 0 ? -srcSize : srcSize;
    src = mirrored ? last : first;
    srcSize = mirrored ? -kept : kept;
    size = size * kept / asked;
  }

  // DirectDraw: the destination is cut to its surface, taking the source
  // along. False when nothing is left.
  bool ClipDestination(int64_t dstLimit) {
    if (pos + size < 0 || size == 0) return false;
    if (pos < 0) {
      const auto cut = static_cast<int64_t>(static_cast<double>(-pos) / static_cast<double>(size) * static_cast<double>(srcSize));
      src += cut;
      srcSize -= cut;
      size += pos;
      pos = 0;
    }
    if (pos >= dstLimit) return false;
    if (pos + size > dstLimit) {
      srcSize = srcSize * (dstLimit - pos) / size;
      size = dstLimit - pos;
    }
    return true;
  }

  bool Drawable(bool mirrored) const { return (mirrored ? srcSize < 0 : srcSize > 0) && size > 0; }
};

}  // namespace

bool DDIsFullBackBuffer(const DDSURFACEDATA* lpSD) { return lpSD == &BackBuffer && DDWindowMode == 0; }

void DDMakeQuad(cTLVertex* quad, float x, float y, float w, float h, uint32_t dwDiffuse, float u0, float v0, float u1,
                float v1) {
  const float left = x - 0.5f, top = y - 0.5f, right = x + w - 0.5f, bottom = y + h - 0.5f;
  quad[0] = cTLVertex{left, top, 0, 1, dwDiffuse, u0, v0};
  quad[1] = cTLVertex{left, bottom, 0, 1, dwDiffuse, u0, v1};
  quad[2] = cTLVertex{right, top, 0, 1, dwDiffuse, u1, v0};
  quad[3] = cTLVertex{right, bottom, 0, 1, dwDiffuse, u1, v1};
}

HRESULT DDCreateQuadBuffer(IDirect3DVertexBuffer9** out) {
  return lpDevice->CreateVertexBuffer(DDQUAD_BYTES, D3DUSAGE_WRITEONLY, DDQUAD_FVF, D3DPOOL_MANAGED, out, nullptr);
}

void DDMakeBltQuad(cTLVertex* quad, int32_t x, int32_t y, int32_t w, int32_t h, const DDSURFACEDATA* lpSrc,
                   int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t dwDiffuse) {
  // The four texture co-ordinates in one vector division: each lane is
  // rounded as its own division would be, and every blit comes this way.
  using f32x4 = float __attribute__((vector_size(16)));
  const f32x4 texels{static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(sx + sw),
                     static_cast<float>(sy + sh)};
  const auto tw = static_cast<float>(lpSrc->nTexWidth), th = static_cast<float>(lpSrc->nTexHeight);
  const f32x4 uv = texels / f32x4{tw, th, tw, th};
  DDMakeQuad(quad, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h),
             dwDiffuse, uv[0], uv[1], uv[2], uv[3]);
}

void DDDrawQuadFromMemory(const cTLVertex* quad) {
  lpDevice->SetFVF(DDQUAD_FVF);
  lpDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(cTLVertex));
}

void DDSetQuadStage(DWORD colorOp, DWORD colorArg2, DWORD alphaOp, DWORD alphaArg2) {
  // A stage the device holds already is not set again; a value the device
  // refused never matches, so it is offered again as before.
  const cTextureStage stage{colorOp, D3DTA_TEXTURE, colorArg2, alphaOp, D3DTA_TEXTURE, alphaArg2};
  if (lpDevice->RasterState().stage == stage) return;
  lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, colorOp);
  lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, colorArg2);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, alphaArg2);
}

eQuadDraw DDDrawQuad(DDSURFACEDATA* lpDst, IDirect3DVertexBuffer9* lpVB, const cTLVertex* quad,
                     IDirect3DTexture9* texture, DWORD colorOp, DWORD colorArg2, DWORD alphaOp, DWORD alphaArg2) {
  if (lpVB == nullptr) return eQuadDraw::kNoVertexBuffer;
  if (!DDBeginScene() || !DDSetRenderTarget(0, lpDst)) return eQuadDraw::kNoTarget;
  DDSetQuadStage(colorOp, colorArg2, alphaOp, alphaArg2);
  lpDevice->SetTexture(0, texture);
  DDDrawQuadFromMemory(quad);
  return DDSetRenderTarget(0, lpDTCon->lpRenderTarget) ? eQuadDraw::kDrawn : eQuadDraw::kNotRestored;
}

uint32_t DDKeyedCopyClearColor(const DDSURFACEDATA* lpDst) {
  const bool back = lpDst == &BackBuffer;
  if (DDColorBits == 32) return back ? lpDTCon->dwTransmitOpaque : lpDTCon->dwTransmit;
  return WidenTransparent16(back ? lpDTCon->wTransmitOpaque16 : lpDTCon->wTransmit_16);
}

D3DRECT DDDeviceRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  auto farEdge = [](int32_t start, int32_t size) {
    return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(start) + size, INT32_MAX));
  };
  return D3DRECT{x, y, farEdge(x, w), farEdge(y, h)};
}

int32_t DDClipBlt(DDSURFACEDATA* lpDst, int32_t* x, int32_t* y, int32_t* w, int32_t* h, DDSURFACEDATA* lpSrc,
                  int32_t* sx, int32_t* sy, int32_t* sw, int32_t* sh) {
  if (*w <= 0 || *h <= 0 || *sw == 0 || *sh == 0) return 0;
  const bool d3d = lpDTCon != nullptr;
  const bool mirrorX = d3d && *sw < 0, mirrorY = d3d && *sh < 0;
  cClipAxis across{*x, *w, *sx, *sw}, down{*y, *h, *sy, *sh};
  if (*sw == *w && *sh == *h) {
    across.ClipSameSize(lpSrc->nWidth, lpDst->nWidth);
    down.ClipSameSize(lpSrc->nHeight, lpDst->nHeight);
  } else {
    across.ClipStretched(lpSrc->nWidth, mirrorX);
    down.ClipStretched(lpSrc->nHeight, mirrorY);
    if (!d3d && (!across.ClipDestination(lpDst->nWidth) || !down.ClipDestination(lpDst->nHeight))) return 0;
  }
  if (!across.Drawable(mirrorX) || !down.Drawable(mirrorY)) return 0;
  *x = static_cast<int32_t>(across.pos), *w = static_cast<int32_t>(across.size);
  *sx = static_cast<int32_t>(across.src), *sw = static_cast<int32_t>(across.srcSize);
  *y = static_cast<int32_t>(down.pos), *h = static_cast<int32_t>(down.size);
  *sy = static_cast<int32_t>(down.src), *sh = static_cast<int32_t>(down.srcSize);
  return 1;
}

void DDMirrorSrcRect(DDSURFACEDATA* lpSrc, int32_t* sx, int32_t* sy, int32_t* sw, int32_t* sh) {
  if (lpDTCon == nullptr || lpSrc == nullptr || lpSrc->lpMirrorSrc == nullptr) return;
  auto mirror = [](int32_t cell, int32_t* s, int32_t* size) {
    if (cell == 0) return;
    if (*size == cell) {
      *s += cell;
      *size = -*size;
    } else if (*size < cell) {
      *s = *s + cell - 2 * (*s % cell);
      *size = -*size;
    }
  };
  mirror(lpSrc->nMirrorW, sx, sw);
  mirror(lpSrc->nMirrorH, sy, sh);
}

int32_t DDBlt(DDSURFACEDATA* lpDst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrc, int32_t sx,
              int32_t sy, int32_t trans) {
  if (lpDTCon != nullptr) return DDStretchBlt(lpDst, x, y, w, h, lpSrc, sx, sy, w, h, trans);
  if (!HasDirectDrawSurface(lpDst) || !HasDirectDrawSurface(lpSrc)) return 0;
  int32_t sw = w, sh = h;
  if (!DDClipBlt(lpDst, &x, &y, &w, &h, lpSrc, &sx, &sy, &sw, &sh)) return 0;
  RECT from{sx, sy, sx + sw, sy + sh};
  return lpDst->lpDDS->lpSurface->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), lpSrc->lpDDS->lpSurface, &from,
                                          static_cast<DWORD>(trans) | DDBLTFAST_WAIT);
}

int32_t DDStretchBlt(DDSURFACEDATA* lpDst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrc,
                     int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t trans) {
  DDMirrorSrcRect(lpSrc, &sx, &sy, &sw, &sh);
  if (lpDTCon == nullptr) {
    if (!HasDirectDrawSurface(lpDst) || !HasDirectDrawSurface(lpSrc)) return 0;
    if (!DDClipBlt(lpDst, &x, &y, &w, &h, lpSrc, &sx, &sy, &sw, &sh)) return 0;
    RECT to{x, y, x + w, y + h};
    RECT from{sx, sy, sx + sw, sy + sh};
    return lpDst->lpDDS->lpSurface->Blt(&to, lpSrc->lpDDS->lpSurface, &from,
                                        DDBLT_WAIT | (trans == 1 ? DDBLT_KEYSRC : 0), nullptr);
  }
  if (!HasDirect3DPart(lpDst) || !HasDirect3DPart(lpSrc)) return 0;
  DDResolveMirrorSrc(&lpDst);
  DDResolveMirrorSrc(&lpSrc);
  if (lpDTCon->bVirCopy) {
    lpDst = &BackBuffer;
    lpSrc = &VirBackBuffer;
  } else {
    DDRedirectBackBuffer(&lpDst);
    DDRedirectBackBuffer(&lpSrc);
  }
  if (lpDst->lpDT->bRenderTarget && lpSrc->lpDT->nMemType != DTMEMORYTYPE_SYSTEM) {
    if (!DDClipBlt(lpDst, &x, &y, &w, &h, lpSrc, &sx, &sy, &sw, &sh)) return 0;
    if (DDSpriteBatchOpen()) {
      DDQueueSprite(lpDst, x, y, w, h, lpSrc, sx, sy, sw, sh, trans);
      return 1;
    }
    return StretchQuad(lpDst, x, y, w, h, lpSrc, sx, sy, sw, sh, trans);
  }
  return StretchByLock(lpDst, x, y, w, h, lpSrc, sx, sy, sw, sh, trans);
}

int32_t DDBltState(DDSURFACEDATA* lpDst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrc,
                   int32_t sx, int32_t sy, int32_t trans, const int32_t state[2]) {
  if (lpDTCon == nullptr) return DDBlt(lpDst, x, y, w, h, lpSrc, sx, sy, trans);
  return DDBltStateD3D(lpDst, x, y, w, h, lpSrc, sx, sy, w, h, trans, state);
}

int32_t DDBltStateD3D(DDSURFACEDATA* lpDst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrc,
                      int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t trans, const int32_t state[2]) {
  if (lpDTCon == nullptr) return DDStretchBlt(lpDst, x, y, w, h, lpSrc, sx, sy, sw, sh, trans);
  DDSetDiffuse(static_cast<uint32_t>(state[0]));
  DDSetColorOp(state[1]);
  const int32_t result = DDStretchBlt(lpDst, x, y, w, h, lpSrc, sx, sy, sw, sh, trans);
  DDResetDiffuse();
  DDResetColorOp();
  return result;
}

void DDFillRect(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h, DWORD dwPalNum) {
  if (lpDTCon != nullptr)
    DDFillRectD3D(lpSD, x, y, w, h, PalNumToRGB(dwPalNum));
  else
    FillDirectDraw(lpSD, x, y, w, h, PalNumToRGB(dwPalNum));
}

void DDClear(DDSURFACEDATA* lpSD, DWORD dwPalNum) { DDFillRect(lpSD, 0, 0, lpSD->nWidth, lpSD->nHeight, dwPalNum); }

void DDFillRectD3D(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t dwColor) {
  if (lpSD == nullptr) return;
  if (lpDTCon == nullptr) {
    FillDirectDraw(lpSD, x, y, w, h, dwColor);
    return;
  }
  if (!HasDirect3DPart(lpSD)) return;
  DDResolveMirrorSrc(&lpSD);
  DDRedirectBackBuffer(&lpSD);
  if (lpSD->lpDT->bRenderTarget)
    FillRenderTarget(lpSD, x, y, w, h, dwColor);
  else
    FillByLock(lpSD, x, y, w, h, dwColor);
}

void DDClearD3D(DDSURFACEDATA* lpSD, uint32_t dwColor) {
  DDFillRectD3D(lpSD, 0, 0, lpSD->nWidth, lpSD->nHeight, dwColor);
}

void DDPutPixel(DDSURFACEDATA* lpSD, int32_t x, int32_t y, DWORD dwPalNum) {
  if (lpSD == nullptr || x < 0 || y < 0 || x >= lpSD->nWidth || y >= lpSD->nHeight) return;
  DDFillRect(lpSD, x, y, 1, 1, dwPalNum);
}

namespace {

// The midpoint circle's y at column x of its first octant. The walk starts
// at (0, r) with d = 3 - 2r; at each column it keeps y while d < 0 and
// otherwise lowers it by one, where d = f(x + 1, y) + f(x + 1, y - 1) and
// f(X, Y) = X^2 + Y^2 - r^2. As y falls by at most one a column in that
// octant, the walk's y at a column x >= 1 is the largest y with 2x^2 + y^2
// + (y - 1)^2 < 2r^2 (0 where none is): found here directly, so that any
// column can be drawn without walking to it. Every value fits 64 bits
// unsigned; inside() is asked only of y >= 1.
int64_t CircleY(int64_t x, int64_t r) {
  if (x == 0) return r;
  auto inside = [&](int64_t y) {
    const auto ux = static_cast<uint64_t>(x), uy = static_cast<uint64_t>(y), ur = static_cast<uint64_t>(r);
    return 2 * ux * ux + uy * uy + (uy - 1) * (uy - 1) < 2 * ur * ur;
  };
  auto y = static_cast<int64_t>(0.5 + std::sqrt(static_cast<double>(r * r - x * x)));
  while (y > 1 && !inside(y)) --y;
  while (y < r && inside(y + 1)) ++y;
  return y;
}

}  // namespace

void DDCircle(DDSURFACEDATA* lpSD, int32_t cx, int32_t cy, int32_t r, DWORD dwPalNum) {
  if (r < 1 || lpSD == nullptr) return;
  // The octant runs while x <= y: its last column, by halving.
  int64_t low = 0, high = r;
  while (low < high) {
    const int64_t mid = (low + high + 1) / 2;
    if (mid <= CircleY(mid, r))
      low = mid;
    else
      high = mid - 1;
  }
  const int64_t lastColumn = low;
  // Each column draws its point in all eight octants; only columns that
  // can put one inside the surface are visited: those whose x lands on a
  // column of the surface left or right of cx, or on a row of it above or
  // below cy. So a huge circle costs no more than the surface's size.
  const int64_t w = lpSD->nWidth, h = lpSD->nHeight;
  const std::pair<int64_t, int64_t> ranges[4] = {{cx - w + 1, cx},
                                                 {-static_cast<int64_t>(cx), w - 1 - cx},
                                                 {cy - h + 1, cy},
                                                 {-static_cast<int64_t>(cy), h - 1 - cy}};
  for (const auto& [from, to] : ranges) {
    for (int64_t x = std::max<int64_t>(from, 0); x <= std::min(to, lastColumn); ++x) {
      const int64_t y = CircleY(x, r);
      const int64_t points[8][2] = {{cx + x, cy + y}, {cx - x, cy + y}, {cx + x, cy - y}, {cx - x, cy - y},
                                    {cx + y, cy + x}, {cx - y, cy + x}, {cx + y, cy - x}, {cx - y, cy - x}};
      for (const auto& p : points)
        if (p[0] >= 0 && p[1] >= 0 && p[0] < w && p[1] < h)
          DDPutPixel(lpSD, static_cast<int32_t>(p[0]), static_cast<int32_t>(p[1]), dwPalNum);
    }
  }
}

namespace {

// The sheet row of a character byte: its high four bits, but half-width
// katakana (0xA6..0xDD) reuse rows 0, 1, 8 and 9.
int32_t SheetRow(uint8_t c) {
  const int32_t high = c >> 4;
  if (c >= 0xA6 && c <= 0xBF) return high - 10;
  if (c >= 0xC0 && c <= 0xDD) return high - 4;
  return high;
}

}  // namespace

int32_t DDDebugText(DDSURFACEDATA* lpDst, int32_t x, int32_t y, int32_t cw, int32_t ch, DDSURFACEDATA* lpSheet,
                    const char* szText) {
  const bool d3d = lpDTCon != nullptr;
  if (d3d) DDBeginSprite(0);
  // Positions in 64 bits, so that cells of any size move the text off the
  // surface instead of overflowing; far-off cells are clipped away.
  int64_t line = y, offset = 0;
  for (const char* p = szText; *p != '\0'; ++p) {
    const auto c = static_cast<uint8_t>(*p);
    if (c == '\n') {
      line += ch;
      offset = 0;
      continue;
    }
    DDBlt(lpDst, DDClampToInt32(x + offset), DDClampToInt32(line), cw, ch, lpSheet,
          DDClampToInt32(static_cast<int64_t>(c & 15) * cw), DDClampToInt32(static_cast<int64_t>(SheetRow(c)) * ch), 1);
    offset += cw;
    if (offset >= DDWidth) {
      line += ch;
      offset = 0;
    }
  }
  return d3d ? DDEndSprite() : 0;
}

int32_t DDDebugPrintf(DDSURFACEDATA* lpDst, int32_t x, int32_t y, int32_t cw, int32_t ch, DDSURFACEDATA* lpSheet,
                      const char* szFormat, ...) {
  char text[256];
  va_list args;
  va_start(args, szFormat);
  std::vsnprintf(text, sizeof text, szFormat, args);
  va_end(args);
  return DDDebugText(lpDst, x, y, cw, ch, lpSheet, text);
}

bool DDLock(DDSURFACEDATA* lpSD, DDSURFACEDESC2* pDesc, BYTE** ppBits, int32_t nBpp) {
  if (lpDTCon != nullptr) {
    ECLogPrintf("%s", "D3DではDDLockは未対応");
    return true;
  }
  if (!HasDirectDrawSurface(lpSD)) return false;
  *pDesc = DDSURFACEDESC2{};
  if (FAILED(lpSD->lpDDS->lpSurface->Lock(nullptr, pDesc, DDLOCK_WAIT, nullptr))) return false;
  if (nBpp == 8 || nBpp == 16 || nBpp == 24 || nBpp == 32) *ppBits = static_cast<BYTE*>(pDesc->lpSurface);
  return true;
}

bool cSurfaceLock::Lock(DDSURFACEDATA* lpSD) { return Lock(lpSD, false); }

bool cSurfaceLock::LockForReading(DDSURFACEDATA* lpSD) { return Lock(lpSD, true); }

bool cSurfaceLock::Lock(DDSURFACEDATA* lpSD, bool readOnly) {
  Unlock();
  if (lpSD == nullptr) return false;
  m_nBpp = DDColorBits;
  m_nBytes = DDColorBits / 8;
  if (lpDTCon == nullptr) {
    DDSURFACEDESC2 desc;
    if (!DDLock(lpSD, &desc, &m_lpBits, DDColorBits)) return false;
    m_lpSD = lpSD;
    m_nPitch = desc.lPitch;
  } else {
    if (!HasDirect3DPart(lpSD)) return false;
    DDResolveMirrorSrc(&lpSD);
    DDRedirectBackBuffer(&lpSD);
    DTSURFACE& dt = *lpSD->lpDT;
    D3DLOCKED_RECT locked;
    // Only a render target that could be read back is read in place, so
    // that reading fails where reading back would.
    m_bInPlace = dt.bRenderTarget && lpSD != &BackBuffer && readOnly && dt.lpSurface != nullptr &&
                 dt.lpSystemSurface != nullptr && SUCCEEDED(dt.lpSurface->LockRect(&locked, nullptr, D3DLOCK_READONLY));
    if (m_bInPlace) {
      // Read where it is: nothing to read back first or upload after.
    } else if (dt.bRenderTarget && lpSD != &BackBuffer) {
      if (FAILED(lpDevice->GetRenderTargetData(dt.lpSurface, dt.lpSystemSurface)))
        ECLogPrintf("%s", "FAILED( lpDevice->GetRenderTargetData(lpSD->lpDT->lpSurface,lpSD->lpDT->lpSystemSurface) )");
      if (dt.lpSystemSurface == nullptr || FAILED(dt.lpSystemSurface->LockRect(&locked, nullptr, 0))) {
        ECLogPrintf("%s", "FAILED( lpSD->lpDT->lpSystemSurface->LockRect(&lock, NULL, 0) )");
        return false;
      }
    } else if (dt.lpSurface != nullptr) {
      if (FAILED(dt.lpSurface->LockRect(&locked, nullptr, 0))) {
        ErrorBoxPrintfEC("%s", "FAILED( lpSD->lpDT->lpSurface->LockRect(&(lock), NULL, 0) )");
        return false;
      }
    } else {
      return false;
    }
    m_lpSD = lpSD;
    m_lpBits = static_cast<BYTE*>(locked.pBits);
    m_nPitch = locked.Pitch;
  }
  m_nPitchPixels = m_nBytes > 0 ? m_nPitch / m_nBytes : 0;
  return true;
}

void cSurfaceLock::Unlock() {
  if (m_lpSD == nullptr) return;
  if (lpDTCon == nullptr) {
    m_lpSD->lpDDS->lpSurface->Unlock(nullptr);
  } else {
    DTSURFACE& dt = *m_lpSD->lpDT;
    if (m_lpSD == &BackBuffer) {
      if (FAILED(dt.lpSurface->UnlockRect())) ECLogPrintf("%s", "Back :: D3D_OK != m_lpSD->lpDT->lpSurface->UnlockRect();");
    } else if (dt.bRenderTarget && !m_bInPlace) {
      if (FAILED(dt.lpSystemSurface->UnlockRect()))
        ECLogPrintf("%s", "D3D_OK != m_lpSD->lpDT->lpSystemSurface->UnlockRect();");
      if (FAILED(lpDevice->UpdateSurface(dt.lpSystemSurface, nullptr, dt.lpSurface, nullptr)))
        ErrorBoxPrintfEC("%s",
                         "FAILED( lpDevice->UpdateSurface(m_lpSD->lpDT->lpSystemSurface, NULL, m_lpSD->lpDT->lpSurface, "
                         "NULL)");
    } else if (FAILED(dt.lpSurface->UnlockRect())) {
      ECLogPrintf("%s", "D3D_OK != m_lpSD->lpDT->lpSurface->UnlockRect();");
    }
  }
  m_lpSD = nullptr;
  m_lpBits = nullptr;
  m_bInPlace = false;
}
