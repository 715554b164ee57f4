#include "draw/dd_blit.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "draw/dd_backend.h"
#include "draw/dd_palette.h"
#include "support/message_box.h"
#include "support/report_log.h"

namespace {

constexpr DWORD kQuadVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

bool HasDirect3DPart(const DDSURFACEDATA* sd) { return sd != nullptr && sd->lpDT != nullptr; }
bool HasDirectDrawSurface(const DDSURFACEDATA* sd) {
  return sd != nullptr && sd->lpDDS != nullptr && sd->lpDDS->lpSurface != nullptr;
}

// A 16-bit transparent form as an ARGB colour: each field of the texture
// layout expanded to 8 bits.
uint32_t WidenTransparent16(uint16_t value) {
  const PIXELLAYOUT& p = PixelLayout;
  auto expand = [value](int32_t shift, int32_t max) -> uint32_t {
    return max == 0 ? 0 : ((value >> shift) & static_cast<uint32_t>(max)) * 255 / static_cast<uint32_t>(max);
  };
  return MakeArgb(expand(p.nShiftA, p.nMaxA), expand(p.nShiftR, p.nMaxR), expand(p.nShiftG, p.nMaxG),
                  expand(p.nShiftB, p.nMaxB));
}

// The colour that a copy of a colour-keyed picture clears its rectangle to:
// the opaque transparent colour on BackBuffer, the transparent one elsewhere.
uint32_t KeyedCopyClearColor(const DDSURFACEDATA* lpDst) {
  const bool back = lpDst == &BackBuffer;
  if (DDColorBits == 32) return back ? lpDTCon->dwTransmitOpaque : lpDTCon->dwTransmit;
  return WidenTransparent16(back ? lpDTCon->wTransmitOpaque16 : lpDTCon->wTransmit_16);
}

void SetStage(DWORD colorOp, DWORD colorArg2, DWORD alphaOp, DWORD alphaArg2) {
  lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, colorOp);
  lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, colorArg2);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, alphaArg2);
}

void DrawQuadFrom(IDirect3DVertexBuffer9* lpVB) {
  lpDevice->SetStreamSource(0, lpVB, 0, sizeof(cTLVertex));
  lpDevice->SetFVF(kQuadVertexFormat);
  lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
}

int32_t StretchQuad(DDSURFACEDATA* lpDst, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrc,
                    int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t trans) {
  const float tw = static_cast<float>(lpSrc->nTexWidth), th = static_cast<float>(lpSrc->nTexHeight);
  cTLVertex quad[4];
  DDMakeQuad(quad, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h),
             lpDTCon->dwDiffuse, static_cast<float>(sx) / tw, static_cast<float>(sy) / th,
             static_cast<float>(sx + sw) / tw, static_cast<float>(sy + sh) / th);
  if (!DDWriteQuad(lpSrc->lpDT->lpVB, quad)) return 0;
  if (!DDBeginScene() || !DDSetRenderTarget(0, lpDst)) return 0;
  if (trans == 0 && lpSrc->lpDT->bColorKey) {
    const D3DRECT rect{x, y, x + w, y + h};
    lpDevice->Clear(1, &rect, D3DCLEAR_TARGET, KeyedCopyClearColor(lpDst), 1.0f, 0);
  }
  SetStage(static_cast<DWORD>(lpDTCon->nColorOp), D3DTA_DIFFUSE, static_cast<DWORD>(lpDTCon->nAlphaOp),
           D3DTA_DIFFUSE);
  lpDevice->SetTexture(0, lpSrc->lpDT->lpTexture);
  DrawQuadFrom(lpSrc->lpDT->lpVB);
  return DDSetRenderTarget(0, lpDTCon->lpRenderTarget);
}

bool Inside(const DDSURFACEDATA* sd, int64_t x, int64_t y) {
  return x >= 0 && y >= 0 && x < sd->nWidth && y < sd->nHeight;
}

// A 16-bit texel of the texture layout in the full-screen back buffer's
// layout: red and blue moved, green doubled into its wider field, alpha
// dropped.
uint32_t TextureToBackPixel(uint32_t texel) {
  const PIXELLAYOUT& t = PixelLayout;
  const PIXELLAYOUT& b = BackPixelLayout;
  const uint32_t r = (texel >> t.nShiftR) & static_cast<uint32_t>(t.nMaxR);
  const uint32_t g = (texel >> t.nShiftG) & static_cast<uint32_t>(t.nMaxG);
  const uint32_t bl = (texel >> t.nShiftB) & static_cast<uint32_t>(t.nMaxB);
  return r << b.nShiftR | (g * 2) << b.nShiftG | bl << b.nShiftB;
}

// One pixel of the lock path: false when a transparent source pixel is left out.
bool CopiedValue(uint32_t src, int32_t trans, bool toFullBackBuffer, uint32_t& out) {
  if (DDColorBits == 16) {
    if (trans == 1 && (src & 0xA000) == 0) return false;
    out = toFullBackBuffer ? TextureToBackPixel(src) : src;
    return true;
  }
  if (trans == 1 && (src >> 24) == 0) return false;
  out = src;
  return true;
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
  for (int32_t j = 0; j < h; ++j) {
    const int64_t dy = static_cast<int64_t>(y) + j;
    const int64_t syRow = sameSize ? static_cast<int64_t>(sy) + j : sy + static_cast<int64_t>(static_cast<float>(j) * ry);
    if (!Inside(dst.m_lpSD, 0, dy) || !Inside(src.m_lpSD, 0, syRow)) continue;
    BYTE* out = dst.m_lpBits + dy * dst.m_nPitch;
    const BYTE* in = src.m_lpBits + syRow * src.m_nPitch;
    for (int32_t k = 0; k < w; ++k) {
      const int64_t dx = static_cast<int64_t>(x) + k;
      int64_t column;
      if (sameSize) {
        column = static_cast<int64_t>(sx) + k;
      } else {
        const int64_t o = static_cast<int64_t>(static_cast<float>(k) * rx);
        if (sw >= 0 ? (o < 0 || o > sw - 1) : (o < sw + 1 || o > 0)) continue;
        column = sw >= 0 ? sx + o : sx + o - 1;
      }
      if (!Inside(dst.m_lpSD, dx, 0) || !Inside(src.m_lpSD, column, 0)) continue;
      uint32_t value;
      if (CopiedValue(LoadPixel(in + column * bytes, bytes), trans, toFullBackBuffer, value))
        StorePixel(out + dx * bytes, bytes, value);
    }
  }
  src.Unlock();
  return 1;
}

// DirectDraw colour fill of a rectangle: a negative origin becomes 0, a
// far edge is cut at the surface when the origin is not negative.
void FillDirectDraw(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t value) {
  if (!HasDirectDrawSurface(lpSD)) return;
  RECT rect{x, y, x + w, y + h};
  if (rect.left < 0) rect.left = 0;
  else if (rect.right > lpSD->nWidth) rect.right = lpSD->nWidth;
  if (rect.top < 0) rect.top = 0;
  else if (rect.bottom > lpSD->nHeight) rect.bottom = lpSD->nHeight;
  DDBLTFX fx;
  fx.dwFillColor = value;
  lpSD->lpDDS->lpSurface->Blt(&rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// A device colour narrowed into the 16-bit texture layout.
uint32_t NarrowToLayout(uint32_t color) {
  const PIXELLAYOUT& p = PixelLayout;
  auto narrow = [](uint32_t channel, int32_t max, int32_t shift) {
    return channel * static_cast<uint32_t>(max) / 255 << shift;
  };
  return narrow(ArgbRed(color), p.nMaxR, p.nShiftR) | narrow(ArgbGreen(color), p.nMaxG, p.nShiftG) |
         narrow(ArgbBlue(color), p.nMaxB, p.nShiftB) | narrow(ArgbAlpha(color), p.nMaxA, p.nShiftA);
}

void FillByLock(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
  cSurfaceLock lock;
  if (!lock.Lock(lpSD) || (DDColorBits != 16 && DDColorBits != 32)) return;
  const uint32_t value = DDColorBits == 16 ? NarrowToLayout(color) : color;
  const int bytes = DDColorBits / 8;
  const int64_t top = std::max<int64_t>(y, 0), bottom = std::min<int64_t>(static_cast<int64_t>(y) + h, lpSD->nHeight);
  const int64_t left = std::max<int64_t>(x, 0), right = std::min<int64_t>(static_cast<int64_t>(x) + w, lpSD->nWidth);
  for (int64_t row = top; row < bottom; ++row)
    for (int64_t column = left; column < right; ++column)
      StorePixel(lock.m_lpBits + row * lock.m_nPitch + column * bytes, bytes, value);
}

void FillRenderTarget(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
  // A negative origin becomes 0 without shortening the rectangle.
  x = std::clamp(x, 0, lpSD->nWidth);
  y = std::clamp(y, 0, lpSD->nHeight);
  w = static_cast<int32_t>(std::min<int64_t>(w, lpSD->nWidth - x));
  h = static_cast<int32_t>(std::min<int64_t>(h, lpSD->nHeight - y));
  const uint32_t transparent = lpSD == &BackBuffer ? lpDTCon->dwTransmitOpaque : lpDTCon->dwTransmit;
  if (lpSD->lpDT->bColorKey && (DDColorBits == 16 || DDColorBits == 32) && color == transparent) {
    // A clear writes colour and alpha exactly, which a blended quad cannot.
    if (!DDBeginScene() || !DDSetRenderTarget(0, lpSD)) return;
    const D3DRECT rect{x, y, x + w, y + h};
    lpDevice->Clear(1, &rect, D3DCLEAR_TARGET, color, 1.0f, 0);
    DDSetRenderTarget(0, lpDTCon->lpRenderTarget);
    return;
  }
  cTLVertex quad[4];
  DDMakeQuad(quad, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h), color,
             0, 0, 0, 0);
  if (!DDWriteQuad(lpSD->lpDT->lpVB, quad)) return;
  if (!DDBeginScene() || !DDSetRenderTarget(0, lpSD)) return;
  lpDevice->SetRenderState(D3DRS_TEXTUREFACTOR, color);
  lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
  DrawQuadFrom(lpSD->lpDT->lpVB);
  DDSetRenderTarget(0, lpDTCon->lpRenderTarget);
}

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

bool DDWriteQuad(IDirect3DVertexBuffer9* lpVB, const cTLVertex* quad) {
  void* data = nullptr;
  if (lpVB == nullptr || FAILED(lpVB->Lock(0, 4 * sizeof(cTLVertex), &data, 0))) return false;
  std::memcpy(data, quad, 4 * sizeof(cTLVertex));
  lpVB->Unlock();
  return true;
}

int32_t DDClipBlt(DDSURFACEDATA* lpDst, int32_t* x, int32_t* y, int32_t* w, int32_t* h, DDSURFACEDATA* lpSrc,
                  int32_t* sx, int32_t* sy, int32_t* sw, int32_t* sh) {
  if (*w <= 0 || *h <= 0 || *sw == 0 || *sh == 0) return 0;
  const bool d3d = lpDTCon != nullptr;
  const bool mirrorX = *sw < 0, mirrorY = *sh < 0;
  int64_t X = *x, Y = *y, W = *w, H = *h, SX = *sx, SY = *sy, SW = *sw, SH = *sh;
  const int64_t srcW = lpSrc->nWidth, srcH = lpSrc->nHeight, dstW = lpDst->nWidth, dstH = lpDst->nHeight;
  if (SW == W && SH == H) {
    // The source is cut to its surface without moving the destination.
    int64_t left = std::max<int64_t>(SX, 0), top = std::max<int64_t>(SY, 0);
    int64_t right = std::min(SX + SW, srcW), bottom = std::min(SY + SH, srcH);
    if (X < 0) {
      left -= X;
      X = 0;
    } else if (X + (right - left) > dstW) {
      right = left + dstW - X;
    }
    if (Y < 0) {
      top -= Y;
      Y = 0;
    } else if (Y + (bottom - top) > dstH) {
      bottom = top + dstH - Y;
    }
    SX = left, SY = top, SW = W = right - left, SH = H = bottom - top;
  } else {
    int64_t left = SX, right = SX + SW, top = SY, bottom = SY + SH;
    if (d3d && mirrorX) std::swap(left, right);
    if (d3d && mirrorY) std::swap(top, bottom);
    left = std::max<int64_t>(left, 0), top = std::max<int64_t>(top, 0);
    right = std::min(right, srcW), bottom = std::min(bottom, srcH);
    const int64_t keptW = right - left, keptH = bottom - top;
    const int64_t askedW = SW < 0 ? -SW : SW, askedH = SH < 0 ? -SH : SH;
    if (d3d && mirrorX) SX = right, SW = -keptW;
    else SX = left, SW = keptW;
    if (d3d && mirrorY) SY = bottom, SH = -keptH;
    else SY = top, SH = keptH;
    W = W * keptW / askedW;
    H = H * keptH / askedH;
    if (!d3d) {
      // DirectDraw clips the destination too, taking the source along.
      if (X + W < 0 || W == 0) return 0;
      if (X < 0) {
        const int64_t cut = static_cast<int64_t>(static_cast<double>(-X) / static_cast<double>(W) * static_cast<double>(SW));
        SX += cut, SW -= cut, W += X, X = 0;
      }
      if (X >= dstW) return 0;
      if (X + W > dstW) SW = SW * (dstW - X) / W, W = dstW - X;
      if (Y + H < 0 || H == 0) return 0;
      if (Y < 0) {
        const int64_t cut = static_cast<int64_t>(static_cast<double>(-Y) / static_cast<double>(H) * static_cast<double>(SH));
        SY += cut, SH -= cut, H += Y, Y = 0;
      }
      if (Y >= dstH) return 0;
      if (Y + H > dstH) SH = SH * (dstH - Y) / H, H = dstH - Y;
    }
  }
  const bool signsRight = (d3d && mirrorX ? SW < 0 : SW > 0) && (d3d && mirrorY ? SH < 0 : SH > 0);
  if (!signsRight || W <= 0 || H <= 0) return 0;
  *x = static_cast<int32_t>(X), *y = static_cast<int32_t>(Y), *w = static_cast<int32_t>(W);
  *h = static_cast<int32_t>(H), *sx = static_cast<int32_t>(SX), *sy = static_cast<int32_t>(SY);
  *sw = static_cast<int32_t>(SW), *sh = static_cast<int32_t>(SH);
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
    return StretchQuad(lpDst, x, y, w, h, lpSrc, sx, sy, sw, sh, trans);
  }
  return StretchByLock(lpDst, x, y, w, h, lpSrc, sx, sy, sw, sh, trans);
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

bool cSurfaceLock::Lock(DDSURFACEDATA* lpSD) {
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
    if (dt.bRenderTarget && lpSD != &BackBuffer) {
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
    } else if (dt.bRenderTarget) {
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
}
