#include "draw/dd_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "draw/dd_backend.h"
#include "draw/dd_batch.h"
#include "draw/dd_blit.h"
#include "draw/dd_lens_local.h"
#include "draw/dd_pixel_local.h"
#include "draw/dd_rotate_local.h"
#include "draw/dd_state.h"
#include "support/angles.h"
#include "support/double_to_int.h"

namespace {

// The rotation turns degrees to radians by a value a few units in the
// last place below the double nearest pi / 180, which the wave uses.
constexpr double kRotateRadiansPerDegree = 0.017453292519943278;

// floor(sqrt(v)) as the double square root gives it, for 0 <= v.
int64_t SqrtTruncated(double v) { return DoubleToInt(std::sqrt(v)); }

// ---- circle ----

// The spans of DDCircleBlt: one band of rows at offset t, its half width
// taken at the band's middle.
struct cCircle {
  DDSURFACEDATA* dst;
  DDSURFACEDATA* src;
  int64_t cx, cy, radius, band, scx, scy, left, right;
  int32_t trans;

  void DrawBand(int64_t t) const {
    const int64_t middle = t + (band >> 1);
    const double inside = static_cast<double>(radius * radius) - static_cast<double>(middle * middle);
    if (inside < 0) return;
    const int64_t s = std::min(SqrtTruncated(inside), radius - 1);
    int64_t start = scx - s, to = cx - s, width = 2 * s;
    if (start < left) {
      to += left - start;
      width -= left - start;
      start = left;
    }
    if (start + width >= right) width = right - start;
    // Columns outside the destination draw nothing: cut them here, so that
    // every co-ordinate handed on stays small.
    if (to < 0) {
      start -= to;
      width += to;
      to = 0;
    }
    width = std::min<int64_t>(width, dst->nWidth - to);
    if (width <= 0) return;
    const auto x = static_cast<int32_t>(to), w = static_cast<int32_t>(width), h = static_cast<int32_t>(band);
    const int32_t sx = DDClampToInt32(start), y = DDClampToInt32(cy + t), sy = DDClampToInt32(scy + t);
    if (lpDTCon != nullptr)
      DDStretchBlt(dst, x, y, w, h, src, sx, sy, w, h, trans);
    else
      DDBlt(dst, x, y, w, h, src, sx, sy, trans);
  }
};

// ---- lens ----

// Locked pixels of one surface.
struct cPixels {
  explicit cPixels(const cSurfaceLock& lock)
      : bits(lock.m_lpBits),
        pitch(lock.m_nPitch),
        bytes(lock.m_nBytes),
        width(lock.m_lpSD->nWidth),
        height(lock.m_lpSD->nHeight) {}
  uint8_t* At(int64_t x, int64_t y) const { return bits + y * pitch + x * bytes; }
  bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }

  uint8_t* bits;
  int64_t pitch;
  int bytes;
  int64_t width, height;
};

// How a source pixel reaches the destination, per back end and depth.
enum class eLensRule { kNone, kTexel16, kTexel16ToBack, kOpaqueTexel32, kUnkeyed8, kUnkeyed16, kUnkeyed32 };

eLensRule LensRule(const DDSURFACEDATA* dst) {
  if (lpDTCon != nullptr) {
    if (DDColorBits == 16) return DDIsFullBackBuffer(dst) ? eLensRule::kTexel16ToBack : eLensRule::kTexel16;
    return DDColorBits == 32 ? eLensRule::kOpaqueTexel32 : eLensRule::kNone;
  }
  switch (DDColorBits) {
    case 8:
      return eLensRule::kUnkeyed8;
    case 16:
      return eLensRule::kUnkeyed16;
    case 32:
      return eLensRule::kUnkeyed32;
    default:
      return eLensRule::kNone;
  }
}

// Copies a source pixel by the rule; false when it is not copied. Direct3D
// 16 bits: with trans 1 only texels with a bit of 0xA000; 32 bits: texels
// of alpha above 0; DirectDraw: pixels other than the colour key.
template <eLensRule kRule>
bool CopyByRule(uint8_t* out, const uint8_t* in, int32_t trans, const cColorKey& isKey) {
  constexpr int kBytes = kRule == eLensRule::kUnkeyed8                                          ? 1
                         : kRule == eLensRule::kOpaqueTexel32 || kRule == eLensRule::kUnkeyed32 ? 4
                                                                                                : 2;
  const uint32_t pixel = LoadPixel(in, kBytes);
  if constexpr (kRule == eLensRule::kTexel16 || kRule == eLensRule::kTexel16ToBack) {
    if (trans == 1 && DDIsTransparentTexel(pixel, 16)) return false;
    StorePixel(out, 2, kRule == eLensRule::kTexel16ToBack ? DDTextureToBackPixel(pixel) : pixel);
    return true;
  } else if constexpr (kRule == eLensRule::kOpaqueTexel32) {
    if (DDIsTransparentTexel(pixel, 32)) return false;
  } else {
    if (isKey(pixel)) return false;
  }
  StorePixel(out, kBytes, pixel);
  return true;
}

struct cLens {
  int64_t cx, cy, radius, depth, scx, scy;
  double heightSquared;  // E^2, E the sphere's radius
  int32_t trans;
  bool clear;

  // The rows j and -j are drawn together from one set of offsets.
  template <eLensRule kRule>
  void Draw(const cPixels& dst, const cPixels& src) const {
    const int64_t r2 = radius * radius;
    const cColorKey isKey(src.bytes);
    // Only rows and columns of the destination are visited.
    const int64_t firstRow = std::max(-radius, -cy), lastRow = std::min(radius, dst.height - 1 - cy);
    const int64_t firstColumn = std::max(-radius, -cx), lastColumn = std::min(radius, dst.width - 1 - cx);
    if (firstColumn > lastColumn || firstRow > lastRow) return;
    cLensOffsetRows offsets(radius, depth, heightSquared);
    // The distances t of the rows -t and t that the destination holds.
    const int64_t nearRow = firstRow > 0 ? firstRow : lastRow < 0 ? -lastRow : 0;
    const int64_t farRow = std::max(std::abs(firstRow), std::abs(lastRow));
    for (int64_t t = nearRow; t <= farRow; ++t) {
      const bool upper = -t >= firstRow && -t <= lastRow, lower = t != 0 && t >= firstRow && t <= lastRow;
      if (!upper && !lower) continue;
      // The circle's own part of the rows; with clearing the rest of the
      // lens square is cleared.
      const int64_t reach = DDLensReach(r2, t);
      const int64_t from = std::max(firstColumn, -reach), to = std::min(lastColumn, reach);
      const cLensOffsetRows::cRow o = from <= to ? offsets.Row(t, from, to) : cLensOffsetRows::cRow{};
      if (upper) DrawRow<kRule>(dst, src, -t, from, to, o.a, o.bMinus, isKey);
      if (lower) DrawRow<kRule>(dst, src, t, from, to, o.a, o.bPlus, isKey);
    }
  }

  // Row j: the points from..to of the circle by the rule, their offsets
  // a[k] and b[k] at column from + k; the rest of the lens square's row
  // cleared when clearing.
  template <eLensRule kRule>
  void DrawRow(const cPixels& dst, const cPixels& src, int64_t j, int64_t from, int64_t to, const int32_t* a,
               const int32_t* b, const cColorKey& isKey) const {
    const int64_t firstColumn = std::max(-radius, -cx), lastColumn = std::min(radius, dst.width - 1 - cx);
    uint8_t* row = dst.At(cx, cy + j);
    auto clearRange = [&](int64_t i0, int64_t i1) {
      for (int64_t i = i0; i < i1; ++i) StorePixel(row + i * dst.bytes, dst.bytes, 0);
    };
    if (clear) clearRange(firstColumn, std::min(from, lastColumn + 1));
    if (from <= to) {
      const auto n = static_cast<size_t>(to - from + 1);
      if constexpr (kRule == eLensRule::kOpaqueTexel32) {
        DDLensRow32(row + from * dst.bytes, n, {src.bits, src.pitch, src.width, src.height}, scx, scy, a, b,
                    clear);
      } else {
        for (size_t k = 0; k < n; ++k) {
          uint8_t* out = row + (from + static_cast<int64_t>(k)) * dst.bytes;
          const int64_t u = scx + a[k], v = scy + b[k];
          const bool copied = src.Inside(u, v) && CopyByRule<kRule>(out, src.At(u, v), trans, isKey);
          if (!copied && clear) StorePixel(out, dst.bytes, 0);
        }
      }
    }
    if (clear) clearRange(std::max(to + 1, firstColumn), lastColumn + 1);
  }

  void Draw(const cPixels& dst, const cPixels& src, eLensRule rule) const {
    switch (rule) {
      case eLensRule::kTexel16:
        Draw<eLensRule::kTexel16>(dst, src);
        return;
      case eLensRule::kTexel16ToBack:
        Draw<eLensRule::kTexel16ToBack>(dst, src);
        return;
      case eLensRule::kOpaqueTexel32:
        Draw<eLensRule::kOpaqueTexel32>(dst, src);
        return;
      case eLensRule::kUnkeyed8:
        Draw<eLensRule::kUnkeyed8>(dst, src);
        return;
      case eLensRule::kUnkeyed16:
        Draw<eLensRule::kUnkeyed16>(dst, src);
        return;
      case eLensRule::kUnkeyed32:
        Draw<eLensRule::kUnkeyed32>(dst, src);
        return;
      case eLensRule::kNone:
        return;
    }
  }
};

// ---- rotation ----

struct cRotation {
  int32_t x, y, w, h, cx, cy, sx, sy, trans;
  double radians;

  // A point turned in 1/1024 fixed point; products are brought back with
  // an arithmetic shift, which rounds toward minus infinity.
  struct cTurn {
    int64_t s, c;
    int64_t X(int64_t px, int64_t py) const { return (c * px - s * py) >> 10; }
    int64_t Y(int64_t px, int64_t py) const { return (s * px + c * py) >> 10; }
  };
  static cTurn TurnBy(double a) { return {DoubleToInt(std::sin(a) * 1024), DoubleToInt(std::cos(a) * 1024)}; }

  void Draw(const cPixels& dst, const cPixels& src) const {
    const cTurn forward = TurnBy(radians), back = TurnBy(-radians);
    // The turned picture's box, 2 pixels wider on every side.
    int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
    for (const auto& [px, py] :
         {std::pair<int64_t, int64_t>{-cx, -cy}, {w - cx - 1, -cy}, {-cx, h - cy - 1}, {w - cx - 1, h - cy - 1}}) {
      minX = std::min(minX, cx + forward.X(px, py)), maxX = std::max(maxX, cx + forward.X(px, py));
      minY = std::min(minY, cy + forward.Y(px, py)), maxY = std::max(maxY, cy + forward.Y(px, py));
    }
    // Box rows and columns whose destination pixels lie inside the destination.
    const int64_t top = std::max(minY - 2, static_cast<int64_t>(cy) - y);
    const int64_t bottom = std::min(maxY + 2, dst.height + cy - y);
    const int64_t left = std::max(minX - 2, static_cast<int64_t>(cx) - x);
    const int64_t right = std::min(maxX + 2, dst.width + cx - x);
    if (left >= right) return;
    // The pivot's offsets to the source columns and rows that both the
    // picture's rectangle and the source hold.
    const int64_t firstU = std::max<int64_t>(0, -static_cast<int64_t>(sx)) - cx;
    const int64_t endU = std::min<int64_t>(w, src.width - sx) - cx;
    const int64_t firstT = std::max<int64_t>(0, -static_cast<int64_t>(sy)) - cy;
    const int64_t endT = std::min<int64_t>(h, src.height - sy) - cy;
    const cTurnSource source = Source(src);
    const auto n = right - left;
    for (int64_t d = top; d < bottom; ++d) {
      const int64_t dy = d - cy;
      // The terms of the row's first point; each point adds (c, s).
      const int64_t u = back.c * (left - cx) - back.s * dy, t = back.s * (left - cx) + back.c * dy;
      const cSpan across = StepsInside(u, back.c, firstU, endU, n), down = StepsInside(t, back.s, firstT, endT, n);
      const int64_t from = std::max(across.first, down.first), to = std::min(across.end, down.end);
      if (from >= to) continue;
      DDTurnRow({dst.At(x + left - cx + from, y + dy), static_cast<size_t>(to - from), u + from * back.c,
                 t + from * back.s, back.c, back.s},
                source);
    }
  }

  // Points [first, end) of a row.
  struct cSpan {
    int64_t first, end;
  };

  // The points k of n whose term v + k x step, brought back by the shift,
  // lies in [lo, hi): a span, as the shift is monotonic in k. floor(v /
  // 1024) >= lo exactly when v >= lo x 1024, and < hi when v < hi x 1024.
  static cSpan StepsInside(int64_t v, int64_t step, int64_t lo, int64_t hi, int64_t n) {
    const int64_t low = lo * 1024, high = hi * 1024;
    auto floorDiv = [](int64_t a, int64_t b) { return a / b - (a % b != 0 && a < 0 ? 1 : 0); };
    int64_t first, end;
    if (step == 0) {
      first = 0, end = v >= low && v < high ? n : 0;
    } else if (step > 0) {
      // v + k step >= low from k = ceil((low - v) / step); < high below ceil((high - v) / step).
      first = -floorDiv(v - low, step), end = -floorDiv(v - high, step);
    } else {
      // v - k |step| >= low up to floor((v - low) / |step|); < high from floor((v - high) / |step|) + 1.
      first = floorDiv(v - high, -step) + 1, end = floorDiv(v - low, -step) + 1;
    }
    first = std::clamp<int64_t>(first, 0, n), end = std::clamp<int64_t>(end, 0, n);
    return {first, std::max(first, end)};
  }

  // How the source is read, and which of its pixels are left out with
  // trans 1: on Direct3D transparent texels, on DirectDraw the colour key.
  cTurnSource Source(const cPixels& src) const {
    cTurnSource s{src.bits, src.pitch, src.height, src.bytes, int64_t{sx} + cx, int64_t{sy} + cy, trans == 1, 0, 0};
    if (lpDTCon == nullptr) {
      const cColorKey isKey(src.bytes);
      s.keyMask = isKey.Mask(), s.key = isKey.Key();
    } else {
      s.keyMask = DDColorBits == 16 ? 0xA000u : 0xFF000000u;  // see DDIsTransparentTexel
    }
    return s;
  }
};

bool RotateByQuad(DDSURFACEDATA* dst, DDSURFACEDATA* src, const cRotation& r, int32_t sw, int32_t sh) {
  const auto a = static_cast<float>(r.radians);
  const float sine = std::sin(a), cosine = std::cos(a);
  const float ox = static_cast<float>(r.x) - 0.5f + static_cast<float>(r.cx - (r.w >> 1));
  const float oy = static_cast<float>(r.y) - 0.5f + static_cast<float>(r.cy - (r.h >> 1));
  const float tw = static_cast<float>(src->nTexWidth), th = static_cast<float>(src->nTexHeight);
  const float u0 = static_cast<float>(r.sx) / tw, v0 = static_cast<float>(r.sy) / th;
  const float u1 = static_cast<float>(r.sx + sw) / tw, v1 = static_cast<float>(r.sy + sh) / th;
  const float left = static_cast<float>(-r.cx), top = static_cast<float>(-r.cy);
  const float right = static_cast<float>(r.w - r.cx), bottom = static_cast<float>(r.h - r.cy);
  const uint32_t diffuse = lpDTCon->dwDiffuse;
  auto corner = [&](float px, float py, float u, float v) {
    return cTLVertex{px * cosine - py * sine + ox, px * sine + py * cosine + oy, 0, 1, diffuse, u, v};
  };
  const cTLVertex quad[4] = {corner(left, top, u0, v0), corner(left, bottom, u0, v1), corner(right, top, u1, v0),
                             corner(right, bottom, u1, v1)};
  DDDrawQuad(dst, src->lpDT->lpVB, quad, src->lpDT->lpTexture, static_cast<DWORD>(lpDTCon->nColorOp), D3DTA_DIFFUSE,
             static_cast<DWORD>(lpDTCon->nAlphaOp), D3DTA_DIFFUSE);
  return true;
}

bool PixelDepthSupported() {
  if (lpDTCon != nullptr) return DDColorBits == 16 || DDColorBits == 32;
  return DDColorBits == 8 || DDColorBits == 16 || DDColorBits == 32;
}

}  // namespace

void DDWave(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t nFreq, double dAmplitude,
            int32_t nPhase, int32_t nBand, DDSURFACEDATA* lpSrcSD, int32_t sx, int32_t sy, int32_t bTrans,
            int32_t bVertical) {
  if (nBand <= 0) return;
  DDBeginSprite(0);
  const double k = nFreq * kRadiansPerDegree;
  const int64_t lines = bVertical ? w : h;
  const double step = 360.0 / static_cast<double>(lines) * nBand;
  double sum = 0;
  for (int64_t t = 0; t < lines; t += nBand) {
    sum += step;
    const int64_t offset = DoubleToInt(dAmplitude * std::sin((nPhase + sum) * k));
    const auto thick = static_cast<int32_t>(std::min<int64_t>(nBand, lines - t));
    const auto line = static_cast<int32_t>(t);
    if (bVertical)
      DDBlt(lpDstSD, x + line, DDClampToInt32(y + offset), thick, h, lpSrcSD, sx + line, sy, bTrans);
    else
      DDBlt(lpDstSD, DDClampToInt32(x + offset), y + line, w, thick, lpSrcSD, sx, sy + line, bTrans);
  }
  DDEndSprite();
}

int32_t DDSplit(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t nStripe, int32_t nShift,
                DDSURFACEDATA* lpSrcSD, int32_t sx, int32_t sy, int32_t bTrans, int32_t bVertical) {
  if (nStripe == 0) return DDBlt(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, bTrans);
  DDBeginSprite(0);
  const int64_t count = static_cast<int64_t>(bVertical ? w : h) / nStripe;
  auto stripe = [&](int64_t k, int64_t shift) {
    const auto offset = static_cast<int32_t>(k * nStripe);
    if (bVertical)
      DDBlt(lpDstSD, x + offset, DDClampToInt32(y + shift), nStripe, h, lpSrcSD, sx + offset, sy, bTrans);
    else
      DDBlt(lpDstSD, DDClampToInt32(x + shift), y + offset, w, nStripe, lpSrcSD, sx, sy + offset, bTrans);
  };
  // Odd stripes up (or left), even ones down (or right).
  for (int64_t k = 1; k < count; k += 2) stripe(k, -static_cast<int64_t>(nShift));
  for (int64_t k = 0; k < count; k += 2) stripe(k, nShift);
  return DDEndSprite();
}

void DDBurst(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD, int32_t sx,
             int32_t sy, int32_t nShift, int32_t bTrans) {
  const int32_t hw = w >> 1, hh = h >> 1;
  const int64_t shift = nShift;
  auto quarter = [&](int64_t toX, int64_t toY, int32_t fromX, int32_t fromY) {
    DDBlt(lpDstSD, DDClampToInt32(toX), DDClampToInt32(toY), hw, hh, lpSrcSD, fromX, fromY, bTrans);
  };
  DDBeginSprite(0);
  quarter(x - shift, y - shift, sx, sy);
  quarter(static_cast<int64_t>(x) + hw + shift, y - shift, sx + hw, sy);
  quarter(x - shift, static_cast<int64_t>(y) + hh + shift, sx, sy + hh);
  quarter(static_cast<int64_t>(x) + hw + shift, static_cast<int64_t>(y) + hh + shift, sx + hw, sy + hh);
  DDEndSprite();
}

int32_t DDRotateDepth(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpFrontSD,
                      int32_t fx, int32_t fy, DDSURFACEDATA* lpBackSD, int32_t bx, int32_t by, int32_t sw, int32_t sh,
                      int32_t bTrans, int32_t nCount, int32_t nAxis) {
  if (nAxis != 0 && nAxis != 1) return 0;
  const int64_t size = nAxis == 0 ? w : h;
  // Half the size divides the count: a card thinner than 2 has no turn.
  if (size < 2) return 0;
  const int64_t half = size >> 1, turns = nCount / half, rest = nCount % half;
  // A triangle wave over the half size: 0, 1, .., half - 1, half - 1, .., 0, 0, 1, ..
  const int64_t inset = turns % 2 != 0 ? half - rest - 1 : rest;
  const bool showsBack = (half + nCount) / size % 2 != 0;
  DDSURFACEDATA* picture = showsBack ? lpBackSD : lpFrontSD;
  const int32_t px = showsBack ? bx : fx, py = showsBack ? by : fy;
  const auto v = static_cast<int32_t>(inset);
  if (nAxis == 0) return DDStretchBlt(lpDstSD, x + v, y, w - 2 * v, h, picture, px, py, sw, sh, bTrans);
  return DDStretchBlt(lpDstSD, x, y + v, w, h - 2 * v, picture, px, py, sw, sh, bTrans);
}

int32_t DDCircleBlt(DDSURFACEDATA* lpDstSD, int32_t cx, int32_t cy, int32_t nHalfW, int32_t nHalfH, int32_t nRadius,
                    int32_t nBand, DDSURFACEDATA* lpSrcSD, int32_t scx, int32_t scy, int32_t bTrans) {
  if (nRadius <= 0 || nBand <= 0 || lpDstSD == nullptr || lpSrcSD == nullptr) return 0;
  DDResolveMirrorSrc(&lpDstSD);
  DDResolveMirrorSrc(&lpSrcSD);
  const int64_t halfH = nHalfH, band = nBand, radius = nRadius;
  const cCircle circle{lpDstSD,
                       lpSrcSD,
                       cx,
                       cy,
                       radius,
                       band,
                       scx,
                       scy,
                       std::max<int64_t>(static_cast<int64_t>(scx) - nHalfW, 0),
                       std::min<int64_t>(static_cast<int64_t>(scx) + nHalfW, lpSrcSD->nWidth),
                       bTrans};
  // Band offsets t from the destination's top row on and below its bottom.
  const int64_t top = -static_cast<int64_t>(cy), bottom = lpDstSD->nHeight - static_cast<int64_t>(cy);
  DDBeginSprite(0);
  // The bands run from the bottom of the circle upward. The jumps below skip
  // runs of bands that draw nothing, so that a huge radius or half height
  // costs no more than the bands the destination shows.
  int64_t t = radius - band;
  while (t >= -radius) {
    if (t >= halfH) {
      t -= ((t - halfH) / band + 1) * band;
      continue;
    }
    if (t + band <= -halfH) break;
    if (t + band > halfH)
      t = halfH - band;
    else if (t < -halfH)
      t = -halfH;
    if (t >= bottom) {
      t -= ((t - bottom) / band + 1) * band;
      continue;
    }
    // Every later band lies no lower than this one.
    if (t + band <= top) break;
    circle.DrawBand(t);
    t -= band;
  }
  return DDEndSprite();
}

bool DDLens(DDSURFACEDATA* lpDstSD, int32_t cx, int32_t cy, int32_t nRadius, int32_t nDepth, DDSURFACEDATA* lpSrcSD,
            int32_t scx, int32_t scy, int32_t bTrans, int32_t bClear) {
  if (nDepth < 0 || nRadius < 0) return false;
  const double r = nRadius, depth = nDepth;
  const int64_t sphere = SqrtTruncated(r * r + depth * depth);
  if (sphere <= nDepth) return false;
  if (lpDTCon != nullptr && lpDstSD != nullptr && lpSrcSD != nullptr) {
    DDResolveMirrorSrc(&lpDstSD);
    DDResolveMirrorSrc(&lpSrcSD);
    DDRedirectBackBuffer(&lpDstSD);
    DDRedirectBackBuffer(&lpSrcSD);
  }
  cSurfaceLock dst, src;
  if (!dst.Lock(lpDstSD)) return false;
  // The source is only read, unless it is the destination itself, which
  // refuses a second lock.
  if (!(lpSrcSD == dst.m_lpSD ? src.Lock(lpSrcSD) : src.LockForReading(lpSrcSD))) return false;
  const bool clear = bClear != 0 && lpDTCon != nullptr && DDColorBits == 32;
  const cLens lens{cx,     cy,   nRadius, nDepth, scx, scy, static_cast<double>(sphere) * static_cast<double>(sphere),
                   bTrans, clear};
  lens.Draw(cPixels(dst), cPixels(src), LensRule(dst.m_lpSD));
  src.Unlock();
  return true;
}

bool DDRotate(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t cx, int32_t cy,
              int32_t nAngle, DDSURFACEDATA* lpSrcSD, int32_t sx, int32_t sy, int32_t bTrans) {
  const double radians = nAngle * kRotateRadiansPerDegree;
  if (lpDTCon != nullptr) {
    if (lpDstSD == nullptr || lpSrcSD == nullptr || lpDstSD->lpDT == nullptr || lpSrcSD->lpDT == nullptr) return true;
    int32_t sw = w, sh = h;
    DDMirrorSrcRect(lpSrcSD, &sx, &sy, &sw, &sh);
    DDResolveMirrorSrc(&lpDstSD);
    DDResolveMirrorSrc(&lpSrcSD);
    DDRedirectBackBuffer(&lpDstSD);
    DDRedirectBackBuffer(&lpSrcSD);
    if (lpDstSD->lpDT->bRenderTarget && lpSrcSD->lpDT->nMemType != DTMEMORYTYPE_SYSTEM)
      return RotateByQuad(lpDstSD, lpSrcSD, cRotation{x, y, w, h, cx, cy, sx, sy, bTrans, radians}, sw, sh);
  }
  cSurfaceLock dst, src;
  if (!dst.Lock(lpDstSD) || !src.Lock(lpSrcSD)) return false;
  if (PixelDepthSupported()) cRotation{x, y, w, h, cx, cy, sx, sy, bTrans, radians}.Draw(cPixels(dst), cPixels(src));
  src.Unlock();
  return true;
}
