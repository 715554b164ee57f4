#include "draw/dd_blend.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <immintrin.h>

#include "draw/dd_backend.h"
#include "draw/dd_blit.h"
#include "draw/dd_palette.h"
#include "draw/dd_pixel_local.h"
#include "draw/dd_state.h"
#include "platform/host_path.h"
#include "platform/simd_clones.h"
#include "platform/whole_file.h"
#include "support/report_log.h"

namespace {

// A blit's rectangles.
struct cBlit {
  DDSURFACEDATA* dst;
  DDSURFACEDATA* src;
  int32_t x, y, w, h, sx, sy;
};

// Direct3D: the source rectangle's mirror adjustment and both records
// resolved; true when the blit is one quad onto a render target.
bool ResolveDirect3D(cBlit& b, int32_t& sw, int32_t& sh) {
  sw = b.w, sh = b.h;
  DDMirrorSrcRect(b.src, &b.sx, &b.sy, &sw, &sh);
  DDResolveMirrorSrc(&b.dst);
  DDResolveMirrorSrc(&b.src);
  DDRedirectBackBuffer(&b.dst);
  DDRedirectBackBuffer(&b.src);
  return b.dst->lpDT->bRenderTarget && b.src->lpDT->nMemType != DTMEMORYTYPE_SYSTEM;
}

bool HasParts(const cBlit& b) {
  const bool d3d = lpDTCon != nullptr;
  auto has = [d3d](const DDSURFACEDATA* sd) {
    return sd != nullptr && (d3d ? sd->lpDT != nullptr : sd->lpDDS != nullptr);
  };
  return has(b.dst) && has(b.src);
}

// The part of a blit whose two pixels lie inside their surfaces (the
// locks' records): rows [firstRow, endRow) and columns [firstColumn,
// endColumn) of the blit, empty when either range is.
struct cClippedBlit {
  int64_t firstRow, endRow, firstColumn, endColumn;

  cClippedBlit(const cSurfaceLock& dst, const cSurfaceLock& src, const cBlit& b)
      : firstRow(std::max<int64_t>({0, -static_cast<int64_t>(b.y), -static_cast<int64_t>(b.sy)})),
        endRow(std::min<int64_t>({b.h, static_cast<int64_t>(dst.m_lpSD->nHeight) - b.y,
                                  static_cast<int64_t>(src.m_lpSD->nHeight) - b.sy})),
        firstColumn(std::max<int64_t>({0, -static_cast<int64_t>(b.x), -static_cast<int64_t>(b.sx)})),
        endColumn(std::min<int64_t>({b.w, static_cast<int64_t>(dst.m_lpSD->nWidth) - b.x,
                                     static_cast<int64_t>(src.m_lpSD->nWidth) - b.sx})) {}
};

// Calls op(out, in) with the destination and source pixel of every point
// of the clipped blit, row by row; pixels of kBytes bytes.
template <int kBytes, typename Op>
__attribute__((always_inline)) inline void ForEachPoint(const cSurfaceLock& dst, const cSurfaceLock& src,
                                                        const cBlit& b, Op op) {
  const cClippedBlit c(dst, src, b);
  for (int64_t i = c.firstRow; i < c.endRow; ++i) {
    uint8_t* out = dst.m_lpBits + (b.y + i) * dst.m_nPitch + (b.x + c.firstColumn) * kBytes;
    const uint8_t* in = src.m_lpBits + (b.sy + i) * src.m_nPitch + (b.sx + c.firstColumn) * kBytes;
    for (int64_t j = 0; j < c.endColumn - c.firstColumn; ++j) op(out + j * kBytes, in + j * kBytes);
  }
}

// Calls rows(r) once with the rows of the points ForEachPoint visits.
template <int kBytes, typename Rows>
void ForEachRun(const cSurfaceLock& dst, const cSurfaceLock& src, const cBlit& b, Rows rows) {
  const cClippedBlit c(dst, src, b);
  if (c.firstRow >= c.endRow || c.firstColumn >= c.endColumn) return;
  rows(cRows{dst.m_lpBits + (b.y + c.firstRow) * dst.m_nPitch + (b.x + c.firstColumn) * kBytes, dst.m_nPitch,
             src.m_lpBits + (b.sy + c.firstRow) * src.m_nPitch + (b.sx + c.firstColumn) * kBytes, src.m_nPitch,
             static_cast<size_t>(c.endColumn - c.firstColumn), static_cast<size_t>(c.endRow - c.firstRow)});
}

// Locks the destination, then the source; false when either fails.
bool LockBoth(cSurfaceLock& dst, cSurfaceLock& src, const cBlit& b) { return dst.Lock(b.dst) && src.Lock(b.src); }

// ---- maps of 256 values ----

using cByteMap = std::array<uint8_t, 256>;

// f applied n times (n <= 0: no change), by repeated squaring, so that a
// level of any size costs a few compositions.
cByteMap MapPower(cByteMap f, int32_t n) {
  cByteMap result;
  for (int v = 0; v < 256; ++v) result[v] = static_cast<uint8_t>(v);
  for (auto k = static_cast<uint32_t>(std::max(n, 0)); k != 0; k >>= 1) {
    if (k & 1) {
      for (uint8_t& v : result) v = f[v];
    }
    cByteMap squared;
    for (int v = 0; v < 256; ++v) squared[v] = f[f[v]];
    f = squared;
  }
  return result;
}

// An 8-bit channel halved toward c, n times.
cByteMap HalvingsToward(uint32_t c, int32_t n) {
  cByteMap halve;
  for (uint32_t v = 0; v < 256; ++v) halve[v] = static_cast<uint8_t>((v + c) >> 1);
  return MapPower(halve, n);
}

// Halving v toward c n times, ((v + c) >> 1 again and again), gives
// (v + (2^n - 1) x c) >> n: floor((floor(x) + c) / 2) = floor((x + c) / 2)
// for whole c. From 8 halvings on the result no longer changes.
constexpr int32_t kLastDistinctHalving = 8;
// Checked for every value and colour, a quarter of the colours at a time
// (each check has its own budget of compile-time steps).
constexpr bool HalvingsInOneStep(uint32_t firstColour, uint32_t endColour) {
  for (uint32_t c = firstColour; c < endColour; ++c)
    for (uint32_t v = 0; v < 256; ++v) {
      uint32_t halved = v;
      for (int32_t n = 0; n <= kLastDistinctHalving + 2; ++n, halved = (halved + c) >> 1) {
        const int32_t k = n < kLastDistinctHalving ? n : kLastDistinctHalving;
        if (halved != (v + ((1u << k) - 1) * c) >> k) return false;
      }
    }
  return true;
}
static_assert(HalvingsInOneStep(0, 64) && HalvingsInOneStep(64, 128));
static_assert(HalvingsInOneStep(128, 192) && HalvingsInOneStep(192, 256));

// ---- DDColorBlt ----

// The shares of the picture at each level: the Direct3D quad's texture
// factor alpha and the pixel loop's weight in 1/255.
uint32_t QuadShare(int32_t level) {
  static constexpr uint32_t kShares[4] = {128, 80, 48, 16};
  return level >= 1 && level <= 4 ? kShares[level - 1] : 0;
}
uint32_t LoopWeight(int32_t level) {
  static constexpr uint32_t kWeights[4] = {0x80, 0x40, 0x20, 0x10};
  return level >= 1 && level <= 4 ? kWeights[level - 1] : 0;
}

// One channel of the Direct3D pixel loop: level 1 averages, other levels
// weigh the value by k and the colour by 1 - k in single precision.
struct cColourMix {
  cColourMix(uint32_t c, int32_t level)
      : colour(c),
        averages(level == 1),
        k(static_cast<float>(LoopWeight(level)) * 0.003921569f),
        colourTerm(static_cast<float>(c) * (1.0f - k)) {}
  uint32_t operator()(uint32_t v) const {
    return averages ? (v + colour) >> 1 : static_cast<uint32_t>(static_cast<float>(v) * k + colourTerm);
  }
  // The same mix as one product and one sum in single precision: halves
  // of bytes and their sums are exact floats, so averaging is v x 0.5 plus
  // colour x 0.5 truncated.
  float Scale() const { return averages ? 0.5f : k; }
  float Term() const { return averages ? static_cast<float>(colour) * 0.5f : colourTerm; }
  uint32_t colour;
  bool averages;
  float k, colourTerm;
};
static_assert([] {
  for (uint32_t c = 0; c < 256; ++c)
    for (uint32_t v = 0; v < 256; ++v)
      if (static_cast<uint32_t>(static_cast<float>(v) * 0.5f + static_cast<float>(c) * 0.5f) != (v + c) >> 1)
        return false;
  return true;
}());

// Direct3D's 16-bit textures are 1-5-5-5 (each field 5 bits at 10, 5 and
// 0): each field of a texel maps through a table of its 32 values, in
// the target's layout; into the full-screen back buffer green is doubled
// into the wider field, at level 1 as the unhalved sum. Transparent texels
// are left out with trans.
void ColorBltLoop16(const cSurfaceLock& dst, const cSurfaceLock& src, const cBlit& b, int32_t trans,
                    const PALETTEENTRY& colour, int32_t level) {
  const PIXELLAYOUT& t = PixelLayout;
  const PIXELLAYOUT& back = BackPixelLayout;
  auto scaled = [](BYTE c, int32_t max) { return static_cast<uint32_t>(c) * static_cast<uint32_t>(max) / 255; };
  const cColourMix red(scaled(colour.peRed, t.nMaxR), level), green(scaled(colour.peGreen, t.nMaxG), level),
      blue(scaled(colour.peBlue, t.nMaxB), level);
  const bool toBack = DDIsFullBackBuffer(dst.m_lpSD);
  cFieldTables16 tables{};
  for (uint32_t v = 0; v < 32; ++v) {
    if (toBack) {
      tables.red[v] = static_cast<uint16_t>(red(v) << back.nShiftR);
      tables.greenLow[v] = static_cast<uint16_t>((green.averages ? v + green.colour : 2 * green(v)) << back.nShiftG);
      tables.blue[v] = static_cast<uint16_t>(blue(v) << back.nShiftB);
    } else {
      tables.red[v] = static_cast<uint16_t>(DDPlaceField(red(v), t.nShiftR, t.nMaxR) | DDOpaqueAlphaBit());
      tables.greenLow[v] = static_cast<uint16_t>(DDPlaceField(green(v), t.nShiftG, t.nMaxG));
      tables.blue[v] = static_cast<uint16_t>(DDPlaceField(blue(v), t.nShiftB, t.nMaxB));
    }
  }
  tables.is565 = false;
  tables.keyed = trans == 1;
  tables.keyMask = 0xA000;  // see DDIsTransparentTexel
  tables.key = 0;
  ForEachRun<2>(dst, src, b, [&](const cRows& rows) { MapFields16(rows, tables); });
}

// Each colour channel of a texel mixed by cColourMix, alpha set; with
// trans, transparent texels are left out.
void ColorBltLoop32(const cSurfaceLock& dst, const cSurfaceLock& src, const cBlit& b, int32_t trans,
                    const PALETTEENTRY& colour, int32_t level) {
  const cColourMix red(colour.peRed, level), green(colour.peGreen, level), blue(colour.peBlue, level);
  // The three mixes share their level, so their scales are the same.
  const cScaledColour32 scaled{red.Scale(), {blue.Term(), green.Term(), red.Term()}, trans == 1};
  ForEachRun<4>(dst, src, b, [&](const cRows& rows) { ScaleColourRows32(rows, scaled); });
}

bool ColorBltDirect3D(cBlit b, int32_t trans, const PALETTEENTRY& colour, int32_t level) {
  int32_t sw, sh;
  if (ResolveDirect3D(b, sw, sh)) {
    cTLVertex quad[4];
    DDMakeBltQuad(quad, b.x, b.y, b.w, b.h, b.src, b.sx, b.sy, sw, sh, 0xFFFFFFFF);
    lpDevice->SetRenderState(D3DRS_TEXTUREFACTOR,
                             MakeArgb(QuadShare(level), colour.peRed, colour.peGreen, colour.peBlue));
    // The picture keeps its own transparency.
    DDDrawQuad(b.dst, b.src->lpDT->lpVB, quad, b.src->lpDT->lpTexture, D3DTOP_BLENDFACTORALPHA, D3DTA_TFACTOR,
               D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
    return true;
  }
  cSurfaceLock dst, src;
  if (!LockBoth(dst, src, b)) return false;
  if (DDColorBits == 16) ColorBltLoop16(dst, src, b, trans, colour, level);
  if (DDColorBits == 32) ColorBltLoop32(dst, src, b, trans, colour, level);
  return true;
}

bool ColorBltDirectDraw(const cBlit& b, int32_t trans, const PALETTEENTRY& colour, const BYTE* table, BYTE index,
                        int32_t level) {
  cSurfaceLock dst, src;
  if (!LockBoth(dst, src, b)) return false;
  if (DDColorBits == 8) {
    cByteMap lookUp;
    for (int m = 0; m < 256; ++m) lookUp[m] = table[m * 256 + index];
    const cByteMap mix = MapPower(lookUp, level);
    const cColorKey isKey(1);
    ForEachPoint<1>(dst, src, b, [&](uint8_t* out, const uint8_t* in) {
      if (!(trans == 1 && isKey(*in))) *out = mix[*in];
    });
  } else if (DDColorBits == 16) {
    // The palette holds the fields in the device's widths.
    const PIXELLAYOUT& p = PixelLayout;
    auto toward = [level](BYTE field, int32_t max) {
      return HalvingsToward(DDExpandField(std::min<uint32_t>(field, static_cast<uint32_t>(max)), 0, max), level);
    };
    auto field = [&](int32_t shift, int32_t max, BYTE c) {
      const cByteMap map = toward(c, max);
      return cFieldMap(shift, max, [&](uint32_t v) { return map[v]; });
    };
    const cFieldMap red = field(p.nShiftR, p.nMaxR, colour.peRed), green = field(p.nShiftG, p.nMaxG, colour.peGreen),
                    blue = field(p.nShiftB, p.nMaxB, colour.peBlue);
    cFieldTables16 tables;
    if (DDFieldTables(red, green, blue, trans == 1, tables)) {
      ForEachRun<2>(dst, src, b, [&](const cRows& rows) { MapFields16(rows, tables); });
      return true;
    }
    const cColorKey isKey(2);
    ForEachPoint<2>(dst, src, b, [&](uint8_t* out, const uint8_t* in) {
      const uint32_t s = LoadPixel(in, 2);
      if (!(trans == 1 && isKey(s))) StorePixel(out, 2, red(s) | green(s) | blue(s));
    });
  } else if (DDColorBits == 32) {
    // n halvings toward c are (v + (2^n - 1) x c) >> n, at most 8 of them
    // (see HalvingsInOneStep).
    const int32_t n = std::clamp(level, 0, kLastDistinctHalving);
    const uint32_t colourWeight = (1u << n) - 1;
    const cWeighedColour32 weighed{{colour.peBlue * colourWeight, colour.peGreen * colourWeight,
                                    colour.peRed * colourWeight},
                                   1,
                                   n,
                                   trans == 1,
                                   DDColorKey & 0xFFFFFFu};
    ForEachRun<4>(dst, src, b, [&](const cRows& rows) { WeighRows32(rows, weighed); });
  }
  return true;
}

// ---- DDAlphaBlt ----

// Direct3D: each colour field of T and D averaged, rounding down; into the
// full-screen back buffer D is in its layout and T's green doubled. The
// textures are 1-5-5-5 (see ColorBltLoop16).
void AlphaBltLoop16(const cSurfaceLock& dst, const cSurfaceLock& src, const cBlit& b, int32_t trans) {
  const bool toBack = DDIsFullBackBuffer(dst.m_lpSD);
  ForEachRun<2>(dst, src, b, [&](const cRows& rows) { AverageTexelRows16(rows, toBack, trans == 1); });
}

// Each byte of two 32-bit pixels averaged, rounding down.
constexpr uint32_t AverageBytes(uint32_t a, uint32_t b) {
  return ((a & 0xFEFEFEFEu) >> 1) + ((b & 0xFEFEFEFEu) >> 1) + (a & b & 0x01010101u);
}

// The 32-bit loops are compiled for wider vector units too, chosen when the
// program starts.
KORVANE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default") void AlphaBltLoop32(const cSurfaceLock& dst,
                                                                                        const cSurfaceLock& src,
                                                                                        const cBlit& b, int32_t trans) {
  ForEachPoint<4>(dst, src, b, [&](uint8_t* out, const uint8_t* in) {
    // Every pixel is stored, a left-out one unchanged, so that the loop
    // has no branch and vectorises.
    const uint32_t texel = LoadPixel(in, 4), d = LoadPixel(out, 4);
    const bool left = trans == 1 && DDIsTransparentTexel(texel, 32);
    StorePixel(out, 4, left ? d : AverageBytes(texel, d) | 0xFF000000u);
  });
}

bool AlphaBltDirect3D(cBlit b, int32_t trans, int32_t nAlpha) {
  int32_t sw, sh;
  if (ResolveDirect3D(b, sw, sh)) {
    cTLVertex quad[4];
    const uint32_t alpha = static_cast<uint32_t>(255 - nAlpha) & 0xFF;
    DDMakeBltQuad(quad, b.x, b.y, b.w, b.h, b.src, b.sx, b.sy, sw, sh, MakeArgb(alpha, 255, 255, 255));
    if (DDDrawQuad(b.dst, b.src->lpDT->lpVB, quad, b.src->lpDT->lpTexture, D3DTOP_MODULATE, D3DTA_DIFFUSE,
                   D3DTOP_MODULATE, D3DTA_DIFFUSE) == eQuadDraw::kDrawn) {
      lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
      lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    }
    return true;
  }
  cSurfaceLock dst, src;
  if (!LockBoth(dst, src, b)) return false;
  if (DDColorBits == 16) AlphaBltLoop16(dst, src, b, trans);
  if (DDColorBits == 32) AlphaBltLoop32(dst, src, b, trans);
  return true;
}

// DirectDraw 16 bits: both pixels' fields expanded, averaged, narrowed.
class cAverageField {
 public:
  cAverageField(int32_t shift, int32_t max) : m_shift(shift), m_max(max) {
    for (int32_t v = 0; v <= max; ++v)
      m_expanded[v] = static_cast<uint16_t>(DDExpandField(static_cast<uint32_t>(v), 0, max));
    for (uint32_t v = 0; v < 256; ++v) m_placed[v] = static_cast<uint16_t>(DDNarrowChannel(v, shift, max));
  }
  uint32_t operator()(uint32_t s, uint32_t d) const {
    return m_placed[(m_expanded[DDField(s, m_shift, m_max)] + m_expanded[DDField(d, m_shift, m_max)]) >> 1];
  }

 private:
  int32_t m_shift, m_max;
  uint16_t m_expanded[256] = {};
  uint16_t m_placed[256] = {};
};

// The 5-6-5 layout's expansions (x 255 / largest value) and narrowings
// (x largest value / 255), truncated, in products and shifts, so that a
// loop of them vectorises; exact for every value.
// Every product fits 16 bits, which lets the vectors hold twice the lanes.
constexpr uint16_t Expand5(uint16_t f) { return static_cast<uint16_t>(static_cast<uint16_t>(f * 1053) >> 7); }
constexpr uint16_t Expand6(uint16_t f) { return static_cast<uint16_t>(4 * f + (static_cast<uint16_t>(f * 49) >> 10)); }
constexpr uint16_t Narrow5(uint16_t v) { return static_cast<uint16_t>(static_cast<uint16_t>(v * 249) >> 11); }
constexpr uint16_t Narrow6(uint16_t v) { return static_cast<uint16_t>(static_cast<uint16_t>(v * 253) >> 10); }
static_assert([] {
  for (uint16_t f = 0; f < 64; ++f)
    if ((f < 32 && Expand5(f) != DDExpandField(f, 0, 31)) || Expand6(f) != DDExpandField(f, 0, 63)) return false;
  for (uint16_t v = 0; v < 256; ++v)
    if (Narrow5(v) != DDNarrowChannel(v, 0, 31) || Narrow6(v) != DDNarrowChannel(v, 0, 63)) return false;
  return true;
}());

bool Is565(const PIXELLAYOUT& p) {
  return p.nShiftR == 11 && p.nShiftG == 5 && p.nShiftB == 0 && p.nMaxR == 31 && p.nMaxG == 63 && p.nMaxB == 31;
}

// DirectDraw: a source pixel of the colour key is left out (with trans), a
// destination pixel of it takes the source unchanged, others average.
KORVANE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default") void AverageDirectDraw16(const cSurfaceLock& dst,
                                                                                             const cSurfaceLock& src,
                                                                                             const cBlit& b,
                                                                                             int32_t trans) {
  const PIXELLAYOUT& p = PixelLayout;
  const cColorKey isKey(2);
  auto mix = [&](uint32_t s, uint32_t d, uint32_t average) {
    const bool left = trans == 1 && isKey(s);
    return left ? d : isKey(d) ? s : average;
  };
  if (Is565(p)) {
    ForEachPoint<2>(dst, src, b, [&](uint8_t* out, const uint8_t* in) {
      const auto s = static_cast<uint16_t>(LoadPixel(in, 2)), d = static_cast<uint16_t>(LoadPixel(out, 2));
      auto average = [](uint16_t (*expand)(uint16_t), uint16_t a, uint16_t c) {
        return static_cast<uint16_t>((expand(a) + expand(c)) >> 1);
      };
      const uint16_t red = Narrow5(average(Expand5, s >> 11, d >> 11));
      const uint16_t green = Narrow6(average(Expand6, (s >> 5) & 63, (d >> 5) & 63));
      const uint16_t blue = Narrow5(average(Expand5, s & 31, d & 31));
      StorePixel(out, 2, mix(s, d, static_cast<uint16_t>(red << 11 | green << 5 | blue)));
    });
    return;
  }
  const cAverageField red(p.nShiftR, p.nMaxR), green(p.nShiftG, p.nMaxG), blue(p.nShiftB, p.nMaxB);
  ForEachPoint<2>(dst, src, b, [&](uint8_t* out, const uint8_t* in) {
    const uint32_t s = LoadPixel(in, 2), d = LoadPixel(out, 2);
    StorePixel(out, 2, mix(s, d, red(s, d) | green(s, d) | blue(s, d)));
  });
}

KORVANE_TARGET_CLONES("arch=x86-64-v4", "avx2", "default") void AverageDirectDraw32(const cSurfaceLock& dst,
                                                                                             const cSurfaceLock& src,
                                                                                             const cBlit& b,
                                                                                             int32_t trans) {
  const cColorKey isKey(4);
  ForEachPoint<4>(dst, src, b, [&](uint8_t* out, const uint8_t* in) {
    const uint32_t s = LoadPixel(in, 4), d = LoadPixel(out, 4);
    const uint32_t colour = isKey(d) ? s : AverageBytes(s, d);
    const bool left = trans == 1 && isKey(s);
    StorePixel(out, 4, left ? d : (d & 0xFF000000u) | (colour & 0xFFFFFFu));
  });
}

// DirectDraw at 8 bits: a destination index 0 takes the source index,
// others the table's mix of the two; with trans a source index 0 (the
// transparent index here, whatever the colour key) is left out.
inline uint8_t MixIndices(uint8_t s, uint8_t d, const BYTE* table) { return d == 0 ? s : table[d * 256 + s]; }

void MixIndexRow(uint8_t* out, const uint8_t* in, size_t n, bool trans, const BYTE* table) {
  for (size_t k = 0; k < n; ++k)
    if (!(trans && in[k] == 0)) out[k] = MixIndices(in[k], out[k], table);
}

// 16 points at a time: the mixes of the points whose destination is not 0
// gathered from the table, as the top byte of the word ending at the mix
// (d x 256 + s >= 256, so the word lies inside the table).
KORVANE_TARGET_AVX512 void MixIndexRowAvx512(uint8_t* out, const uint8_t* in, size_t n, bool trans,
                                             const BYTE* table) {
  const __m512i zero = _mm512_setzero_si512(), three = _mm512_set1_epi32(3);
  for (size_t k = 0; k < n; k += 16) {
    const __mmask16 inRow = n - k >= 16 ? __mmask16{0xFFFF} : static_cast<__mmask16>((1u << (n - k)) - 1);
    const __m512i s = _mm512_maskz_cvtepu8_epi32(kEverySixteenLanes, _mm_maskz_loadu_epi8(inRow, in + k));
    const __m512i d = _mm512_maskz_cvtepu8_epi32(kEverySixteenLanes, _mm_maskz_loadu_epi8(inRow, out + k));
    const __mmask16 kept = trans ? _mm512_mask_test_epi32_mask(inRow, s, s) : inRow;
    const __mmask16 mixed = _mm512_mask_test_epi32_mask(kept, d, d);
    const __m512i at =
        _mm512_sub_epi32(_mm512_add_epi32(_mm512_maskz_slli_epi32(kEverySixteenLanes, d, 8), s), three);
    const __m512i words = _mm512_mask_i32gather_epi32(zero, mixed, at, table, 1);
    const __m512i mixes = _mm512_mask_srli_epi32(s, mixed, words, 24);
    _mm_mask_storeu_epi8(out + k, kept, _mm512_maskz_cvtepi32_epi8(kEverySixteenLanes, mixes));
  }
}

bool AlphaBltDirectDraw(const cBlit& b, int32_t trans, const BYTE* table) {
  cSurfaceLock dst, src;
  if (!LockBoth(dst, src, b)) return false;
  if (DDColorBits == 8) {
    const auto mixRow = KorvaneRunsAvx512() ? MixIndexRowAvx512 : MixIndexRow;
    ForEachRun<1>(dst, src, b, [&](const cRows& rows) {
      for (size_t r = 0; r < rows.count; ++r) {
        const auto row = static_cast<ptrdiff_t>(r);
        mixRow(rows.out + row * rows.outPitch, rows.src + row * rows.srcPitch, rows.width, trans == 1, table);
      }
    });
  } else if (DDColorBits == 16) {
    AverageDirectDraw16(dst, src, b, trans);
  } else if (DDColorBits == 32) {
    AverageDirectDraw32(dst, src, b, trans);
  }
  return true;
}

}  // namespace

bool DDLoadBlendTable(BYTE* lpTable, const char* lpszFileName) {
  if (lpDTCon != nullptr) return true;
  // Bytes beyond a table (the size of BlendTable) are never used, so they
  // are never read.
  const auto bytes = ReadFileStart(ResolveHostPath(lpszFileName), sizeof BlendTable);
  if (!bytes) return false;
  std::memcpy(lpTable, bytes->data(), bytes->size());
  return true;
}

bool DDColorBlt(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD, int32_t sx,
                int32_t sy, int32_t bTrans, const PALETTEENTRY* lpPalette, const BYTE* lpBlendTable, BYTE nColorIndex,
                int32_t nLevel) {
  const cBlit b{lpDstSD, lpSrcSD, x, y, w, h, sx, sy};
  if (lpDTCon != nullptr) {
    if (nLevel <= 0) return true;
    if (!HasParts(b)) return false;
    return ColorBltDirect3D(b, bTrans, lpPalette[nColorIndex], nLevel);
  }
  if (nLevel == 0) return true;
  if (!HasParts(b)) return false;
  return ColorBltDirectDraw(b, bTrans, lpPalette[nColorIndex], lpBlendTable, nColorIndex, nLevel);
}

bool DDAlphaBlt(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD, int32_t sx,
                int32_t sy, int32_t bTrans, const BYTE* lpBlendTable, int32_t nAlpha) {
  const cBlit b{lpDstSD, lpSrcSD, x, y, w, h, sx, sy};
  if (!HasParts(b)) return false;
  if (lpDTCon != nullptr) return AlphaBltDirect3D(b, bTrans, nAlpha);
  return AlphaBltDirectDraw(b, bTrans, lpBlendTable);
}

bool DDHalfBlt(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, DDSURFACEDATA* lpSrcSD, int32_t sx,
               int32_t sy, int32_t bTrans, const BYTE* lpBlendTable) {
  return DDAlphaBlt(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, bTrans, lpBlendTable, 128);
}
