#include "draw/dd_fade.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "draw/dd_backend.h"
#include "draw/dd_blit.h"
#include "draw/dd_palette.h"
#include "draw/dd_pixel_local.h"
#include "draw/dd_state.h"
#include "support/angles.h"
#include "support/double_to_int.h"
#include "support/report_log.h"

namespace {

// The angles of one fade direction, one per back end, kept for the whole
// run: a fade left half way continues from where it stopped.
struct cFadeAngles {
  double direct3D;
  double directDraw;
};
cFadeAngles FadeOutAngles{90.0, 90.0};
cFadeAngles FadeInAngles{0.0, 0.0};

// Where a fade starts and ends, in degrees.
struct cFadeCourse {
  double start;
  double end;
};
constexpr cFadeCourse kFadeOut{90.0, 0.0};
constexpr cFadeCourse kFadeIn{0.0, 90.0};

// The picture's share at an angle, in 1/scale: trunc(sin(angle) x scale).
int32_t FadeLevel(double angle, double scale) { return DoubleToInt(std::sin(angle * kRadiansPerDegree) * scale); }

// Moves the angle one step along the course; true (and the angle back at
// the start) when it had arrived.
bool AdvanceAngle(double& angle, const cFadeCourse& course, double step) {
  const bool outward = course.end < course.start;
  if (outward ? angle <= course.end : angle >= course.end) {
    angle = course.start;
    return true;
  }
  angle = outward ? std::max(angle - step, course.end) : std::min(angle + step, course.end);
  return false;
}

// A quad over the whole of a surface record with one colour.
void ScreenQuad(cTLVertex* quad, const DDSURFACEDATA& sd, uint32_t diffuse) {
  const float w = static_cast<float>(sd.nWidth), h = static_cast<float>(sd.nHeight);
  DDMakeQuad(quad, 0, 0, w, h, diffuse, 0, 0, w / static_cast<float>(sd.nTexWidth),
             h / static_cast<float>(sd.nTexHeight));
}

// Direct3D: the back buffer darkened to level / 255 by a black quad. False
// when the scene or a render target fails (the angle then stays).
bool FadeDirect3D(double& angle, const cFadeCourse& course, bool finish, double step) {
  if (finish) angle = course.end;
  const auto level = static_cast<uint32_t>(FadeLevel(angle, 255));
  DDSURFACEDATA* target = &BackBuffer;
  DDRedirectBackBuffer(&target);
  if (target->lpDT == nullptr) return false;
  cTLVertex quad[4];
  ScreenQuad(quad, *target, (255 - level) << 24);
  const eQuadDraw drawn = DDDrawQuad(target, target->lpDT->lpVB, quad, nullptr, D3DTOP_SELECTARG2, D3DTA_DIFFUSE,
                                     D3DTOP_SELECTARG2, D3DTA_DIFFUSE);
  if (drawn == eQuadDraw::kNoTarget || drawn == eQuadDraw::kNotRestored) return false;
  return AdvanceAngle(angle, course, step);
}

// DirectDraw: the palette blended at 8 bits; at other depths the back
// buffer rewritten from the copy that the fade's first call takes.
bool FadeDirectDraw(double& angle, const cFadeCourse& course, PALETTEENTRY* lpDstPal, int32_t nFirst, int32_t nLast,
                    BYTE r, BYTE g, BYTE b, double step, const PALETTEENTRY* lpSrcPal, bool finish) {
  if (angle == course.start && DDColorBits != 8)
    DDBlt(&DDWorkSD, 0, 0, DDWorkSD.nWidth, DDWorkSD.nHeight, &BackBuffer, 0, 0, 0);
  if (finish) angle = course.end;
  const int32_t level = FadeLevel(angle, 256);
  if (DDColorBits == 8) {
    if (lpDstPal != nullptr && lpSrcPal != nullptr) {
      DDPalBlend(lpDstPal, nFirst, nLast, level, r, g, b, lpSrcPal);
      const int32_t first = std::max(nFirst, 0), last = std::min(nLast, 255);
      if (lpDDPal != nullptr && first <= last)
        lpDDPal->SetEntries(0, static_cast<DWORD>(first), static_cast<DWORD>(last - first + 1), &lpDstPal[first]);
    }
  } else if (DDColorBits == 16 || DDColorBits == 24 || DDColorBits == 32) {
    DDFade_UnPal(&BackBuffer, level, r, g, b, &DDWorkSD);
  }
  return AdvanceAngle(angle, course, step);
}

bool Fade(cFadeAngles& angles, const cFadeCourse& course, PALETTEENTRY* lpDstPal, int32_t nFirst, int32_t nLast, BYTE r,
          BYTE g, BYTE b, double step, const PALETTEENTRY* lpSrcPal, int32_t bFinish) {
  // A step that cannot move the angle toward the end would never arrive.
  const bool finish = bFinish != 0 || !(step > 0);
  if (lpDTCon != nullptr) return FadeDirect3D(angles.direct3D, course, finish, step);
  return FadeDirectDraw(angles.directDraw, course, lpDstPal, nFirst, nLast, r, g, b, step, lpSrcPal, finish);
}

// The three colour terms colour x (256 - level) of a blend toward a colour.
struct cBlendTerms {
  cBlendTerms(int32_t nLevel, BYTE r, BYTE g, BYTE b)
      : level(static_cast<uint32_t>(std::clamp(nLevel, 0, 256))),
        red(r * (256 - level)),
        green(g * (256 - level)),
        blue(b * (256 - level)) {}
  uint32_t Blend(uint32_t colourTerm, uint32_t value) const { return (colourTerm + value * level) >> 8; }

  uint32_t level, red, green, blue;
};

void FadeRows16(const cSurfaceLock& dst, const cSurfaceLock& src, int32_t w, int32_t h, const cBlendTerms& terms) {
  const PIXELLAYOUT& p = PixelLayout;
  const cFieldMap red(p.nShiftR, p.nMaxR, [&](uint32_t v) { return terms.Blend(terms.red, v); });
  const cFieldMap green(p.nShiftG, p.nMaxG, [&](uint32_t v) { return terms.Blend(terms.green, v); });
  const cFieldMap blue(p.nShiftB, p.nMaxB, [&](uint32_t v) { return terms.Blend(terms.blue, v); });
  cFieldTables16 tables;
  if (DDFieldTables(red, green, blue, false, tables)) {
    MapFields16(cRows{dst.m_lpBits, dst.m_nPitch, src.m_lpBits, src.m_nPitch, static_cast<size_t>(std::max(w, 0)),
                      static_cast<size_t>(std::max(h, 0))},
                tables);
    return;
  }
  for (int32_t y = 0; y < h; ++y) {
    auto* out = reinterpret_cast<uint16_t*>(dst.m_lpBits + static_cast<ptrdiff_t>(y) * dst.m_nPitch);
    const auto* in = reinterpret_cast<const uint16_t*>(src.m_lpBits + static_cast<ptrdiff_t>(y) * src.m_nPitch);
    for (int32_t x = 0; x < w; ++x) out[x] = static_cast<uint16_t>(red(in[x]) | green(in[x]) | blue(in[x]));
  }
}

void FadeRows32(const cSurfaceLock& dst, const cSurfaceLock& src, int32_t w, int32_t h, const cBlendTerms& terms) {
  const cWeighedColour32 weighed{{terms.blue, terms.green, terms.red}, terms.level, 8, false, 0};
  WeighRows32(cRows{dst.m_lpBits, dst.m_nPitch, src.m_lpBits, src.m_nPitch, static_cast<size_t>(std::max(w, 0)),
                    static_cast<size_t>(std::max(h, 0))},
              weighed);
}

}  // namespace

bool DDFadeOut(PALETTEENTRY* lpDstPal, int32_t nFirst, int32_t nLast, BYTE bRed, BYTE bGreen, BYTE bBlue, double dStep,
               const PALETTEENTRY* lpSrcPal, int32_t bFinish) {
  return Fade(FadeOutAngles, kFadeOut, lpDstPal, nFirst, nLast, bRed, bGreen, bBlue, dStep, lpSrcPal, bFinish);
}

bool DDFadeIn(PALETTEENTRY* lpDstPal, int32_t nFirst, int32_t nLast, BYTE bRed, BYTE bGreen, BYTE bBlue, double dStep,
              const PALETTEENTRY* lpSrcPal, int32_t bFinish) {
  return Fade(FadeInAngles, kFadeIn, lpDstPal, nFirst, nLast, bRed, bGreen, bBlue, dStep, lpSrcPal, bFinish);
}

void DDPalBlend(PALETTEENTRY* lpDstPal, int32_t nFirst, int32_t nLast, int32_t nLevel, BYTE bRed, BYTE bGreen,
                BYTE bBlue, const PALETTEENTRY* lpSrcPal) {
  const int32_t first = std::max(nFirst, 0), last = std::min(nLast, 255);
  const cBlendTerms terms(nLevel, bRed, bGreen, bBlue);
  for (int32_t i = first; i <= last; ++i) {
    const PALETTEENTRY s = lpSrcPal[i];
    lpDstPal[i] = PALETTEENTRY{static_cast<BYTE>(terms.Blend(terms.red, s.peRed)),
                               static_cast<BYTE>(terms.Blend(terms.green, s.peGreen)),
                               static_cast<BYTE>(terms.Blend(terms.blue, s.peBlue)), 1};
  }
}

void DDPalRotate(PALETTEENTRY* lpDstPal, int32_t nFirst, int32_t nLast, int32_t nCount, int32_t nDirection,
                 const PALETTEENTRY* lpSrcPal) {
  if (DDColorBits != 8 && DDColorBits != 16 && DDColorBits != 32) return;
  std::memmove(lpDstPal, lpSrcPal, 256 * sizeof(PALETTEENTRY));
  const int32_t first = std::max(nFirst, 0), last = std::min(nLast, 255);
  if (first > last) return;
  PALETTEENTRY* begin = lpDstPal + first;
  PALETTEENTRY* end = lpDstPal + last + 1;
  const int32_t count = std::clamp(nCount, 0, last - first + 1);
  if (nDirection == 0)
    std::rotate(begin, end - count, end);
  else if (nDirection == 1)
    std::rotate(begin, begin + count, end);
}

bool DDFade_UnPal(DDSURFACEDATA* lpDstSD, int32_t nLevel, BYTE bRed, BYTE bGreen, BYTE bBlue, DDSURFACEDATA* lpSrcSD) {
  if (lpDTCon != nullptr) {
    ECLogPrintf("%s", "D3DではDDFade_UnPalは未対応");
    return true;
  }
  cSurfaceLock dst, src;
  if (!dst.Lock(lpDstSD) || !src.Lock(lpSrcSD)) return false;
  const int32_t w = std::min(lpDstSD->nWidth, lpSrcSD->nWidth), h = std::min(lpDstSD->nHeight, lpSrcSD->nHeight);
  const cBlendTerms terms(nLevel, bRed, bGreen, bBlue);
  if (DDColorBits == 16) FadeRows16(dst, src, w, h, terms);
  if (DDColorBits == 32) FadeRows32(dst, src, w, h, terms);
  src.Unlock();
  return true;
}

int32_t DDChangeColor(DDSURFACEDATA* lpDstSD, int32_t /*x*/, int32_t /*y*/, int32_t /*nWidth*/, int32_t /*nHeight*/,
                      int32_t nAlpha, BYTE bRed, BYTE bGreen, BYTE bBlue) {
  if (lpDTCon == nullptr) {
    ECLogPrintf("%s",
                "DDrawでは DDChangeColor(DDSURFACEDATA *lpDstSD,int x,int y,int nWidth,int nHeight,int nAlpha,BYTE "
                "bRed,BYTE bGreen,BYTE bBlue) は未対応");
    return 1;
  }
  if (lpDstSD == nullptr || lpDstSD->lpDT == nullptr) return 1;
  DDResolveMirrorSrc(&lpDstSD);
  DDRedirectBackBuffer(&lpDstSD);
  // Each pixel becomes pixel x colour x a + pixel x (1 - a), with a the
  // share (255 - nAlpha) / 255: the pixel times a factor per channel. The
  // blender multiplies what is drawn already by the colour of a plain quad,
  // so the picture is read where it is drawn (the back buffer has no
  // texture of its own that holds the frame).
  const uint32_t share = static_cast<uint32_t>(255 - nAlpha) & 0xFF;
  const auto factor = [&](BYTE colour) { return 255 - (share * (255u - colour) + 127) / 255; };
  cTLVertex quad[4];
  ScreenQuad(quad, *lpDstSD, MakeArgb(255, factor(bRed), factor(bGreen), factor(bBlue)));
  lpDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
  lpDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR);
  DDDrawQuad(lpDstSD, lpDstSD->lpDT->lpVB, quad, nullptr, D3DTOP_SELECTARG2, D3DTA_DIFFUSE, D3DTOP_SELECTARG2,
             D3DTA_DIFFUSE);
  lpDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  lpDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  return 1;
}
