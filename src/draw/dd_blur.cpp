#include "draw/dd_blur.h"

#include <algorithm>
#include <array>
#include <vector>

#include "draw/dd_backend.h"
#include "draw/dd_blit.h"
#include "draw/dd_palette.h"
#include "draw/dd_pixel_local.h"
#include "draw/dd_state.h"
#include "support/report_log.h"

namespace {

// Three colour values of a pixel: bytes B, G, R at 32 bits, fields R, G, B
// at 16 bits.
using cChannels = std::array<uint32_t, 3>;

// How the current back end and depth read and write the pixels of a blur or
// a mosaic.
class cPixelForm {
 public:
  cPixelForm(int32_t mode, const DDSURFACEDATA* dst)
      : d3d_(lpDTCon != nullptr),
        bytes_(DDColorBits / 8),
        mode_(mode),
        toBack_(d3d_ && DDIsFullBackBuffer(dst)),
        isKey_(bytes_) {}

  int Bytes() const { return bytes_; }
  bool Direct3D() const { return d3d_; }
  bool SkipsTransparent() const { return mode_ == 1; }

  bool Transparent(uint32_t pixel) const {
    return d3d_ ? DDIsTransparentTexel(pixel, DDColorBits) : isKey_(pixel);
  }

  cChannels Channels(uint32_t pixel) const {
    if (bytes_ == 4) return {pixel & 0xFF, (pixel >> 8) & 0xFF, (pixel >> 16) & 0xFF};
    const PIXELLAYOUT& p = PixelLayout;
    return {DDField(pixel, p.nShiftR, p.nMaxR), DDField(pixel, p.nShiftG, p.nMaxG), DDField(pixel, p.nShiftB, p.nMaxB)};
  }

  // The pixel written for averaged channels over the old destination pixel.
  uint32_t Pixel(const cChannels& c, uint32_t old) const {
    if (bytes_ == 4) {
      const uint32_t colour = c[2] << 16 | c[1] << 8 | c[0];
      return d3d_ ? 0xFF000000u | colour : (old & 0xFF000000u) | colour;
    }
    const PIXELLAYOUT& p = toBack_ ? BackPixelLayout : PixelLayout;
    if (toBack_) return c[0] << p.nShiftR | (c[1] * 2) << p.nShiftG | c[2] << p.nShiftB;
    const uint32_t fields = DDPlaceField(c[0], p.nShiftR, p.nMaxR) | DDPlaceField(c[1], p.nShiftG, p.nMaxG) |
                            DDPlaceField(c[2], p.nShiftB, p.nMaxB);
    return d3d_ ? fields | DDOpaqueAlphaBit() : fields;
  }

  // Direct3D mosaic: a cell's top-left pixel as written.
  uint32_t CopiedPixel(uint32_t pixel) const {
    if (bytes_ == 4) return pixel | 0xFF000000u;
    return toBack_ ? DDTextureToBackPixel(pixel) : pixel;
  }

 private:
  bool d3d_;
  int bytes_;
  int32_t mode_;
  bool toBack_;
  cColorKey isKey_;
};

// The rectangle of an operation over two locked surfaces.
struct cArea {
  const cSurfaceLock& dst;
  const cSurfaceLock& src;
  int64_t x, y, w, h, sx, sy;

  // The source pixel of rectangle point (i, j), or null outside the source.
  const uint8_t* Source(int64_t i, int64_t j) const {
    const int64_t u = sx + i, v = sy + j;
    if (u < 0 || v < 0 || u >= src.m_lpSD->nWidth || v >= src.m_lpSD->nHeight) return nullptr;
    return src.m_lpBits + v * src.m_nPitch + u * src.m_nBytes;
  }
  uint8_t* Destination(int64_t i, int64_t j) const {
    return dst.m_lpBits + (y + j) * dst.m_nPitch + (x + i) * dst.m_nBytes;
  }
  // Rectangle columns [first, end) whose destination pixels lie inside the
  // destination; rows likewise.
  int64_t FirstColumn() const { return std::max<int64_t>(0, -x); }
  int64_t EndColumn() const { return std::min<int64_t>(w, dst.m_lpSD->nWidth - x); }
  int64_t FirstRow() const { return std::max<int64_t>(0, -y); }
  int64_t EndRow() const { return std::min<int64_t>(h, dst.m_lpSD->nHeight - y); }
};

// Exact integer division by one divisor, through its reciprocal: the
// quotient of the rounded product is off by one at most and is mended.
class cDivisor {
 public:
  void Set(uint64_t d) {
    if (d == d_) return;
    d_ = d;
    inverse_ = 1.0 / static_cast<double>(d);
  }
  uint32_t Divide(uint64_t x) const {
    auto q = static_cast<uint64_t>(static_cast<double>(x) * inverse_);
    if (q * d_ > x)
      --q;
    else if ((q + 1) * d_ <= x)
      ++q;
    return static_cast<uint32_t>(q);
  }

 private:
  uint64_t d_ = 0;
  double inverse_ = 0;
};

// ---- blur ----

// Sums of the three channels and the count of the pixels that take part.
struct cSums {
  uint64_t v[4] = {};
  void Add(const cSums& o) {
    for (int c = 0; c < 4; ++c) v[c] += o.v[c];
  }
  void Subtract(const cSums& o) {
    for (int c = 0; c < 4; ++c) v[c] -= o.v[c];
  }
};

// The box blur by running sums: each source row's window sums along the
// row come from its prefix sums, and the rows of each output pixel's
// window are kept summed as the window slides down. The sums are exact
// integers, so the averages are those of summing every box in turn.
class cBoxBlur {
 public:
  cBoxBlur(const cArea& area, const cPixelForm& form, int64_t rx, int64_t ry)
      : a_(area), form_(form), rx_(rx), ry_(ry) {
    firstColumn_ = a_.FirstColumn(), endColumn_ = a_.EndColumn();
    // Only rectangle columns and rows inside the source can take part.
    sumFirst_ = std::max<int64_t>({0, -a_.sx, firstColumn_ - rx});
    sumEnd_ = std::min<int64_t>({a_.w, a_.src.m_lpSD->nWidth - a_.sx, endColumn_ - 1 + rx});
    rowFirst_ = std::max<int64_t>(0, -a_.sy);
    rowEnd_ = std::min<int64_t>(a_.h, a_.src.m_lpSD->nHeight - a_.sy);
  }

  void Run() {
    const int64_t first = a_.FirstRow(), end = a_.EndRow();
    if (first >= end || firstColumn_ >= endColumn_) return;
    window_.assign(static_cast<size_t>(endColumn_ - firstColumn_), cSums{});
    // The rows above the first output row's last one, as far as any exist.
    for (int64_t jj = std::max(first - ry_, rowFirst_); jj < std::min(first + ry_ - 1, rowEnd_); ++jj) AddRow(jj, true);
    for (int64_t j = first; j < end; ++j) {
      AddRow(j + ry_ - 1, true);
      WriteRow(j);
      AddRow(j - ry_, false);
    }
  }

 private:
  // Adds (or takes away) one source row's window sums to every output column.
  void AddRow(int64_t jj, bool add) {
    if (jj < rowFirst_ || jj >= rowEnd_ || sumFirst_ >= sumEnd_) return;
    prefix_.assign(static_cast<size_t>(sumEnd_ - sumFirst_ + 1), cSums{});
    for (int64_t i = sumFirst_; i < sumEnd_; ++i) {
      cSums& next = prefix_[static_cast<size_t>(i - sumFirst_ + 1)];
      next = prefix_[static_cast<size_t>(i - sumFirst_)];
      const uint8_t* p = a_.Source(i, jj);
      const uint32_t pixel = LoadPixel(p, form_.Bytes());
      if (form_.SkipsTransparent() && form_.Transparent(pixel)) continue;
      const cChannels c = form_.Channels(pixel);
      next.v[0] += c[0], next.v[1] += c[1], next.v[2] += c[2], next.v[3] += 1;
    }
    for (int64_t i = firstColumn_; i < endColumn_; ++i) {
      const int64_t from = std::clamp(i - rx_, sumFirst_, sumEnd_), to = std::clamp(i + rx_, sumFirst_, sumEnd_);
      if (from >= to) continue;
      cSums sum = prefix_[static_cast<size_t>(to - sumFirst_)];
      sum.Subtract(prefix_[static_cast<size_t>(from - sumFirst_)]);
      cSums& w = window_[static_cast<size_t>(i - firstColumn_)];
      if (add)
        w.Add(sum);
      else
        w.Subtract(sum);
    }
  }

  void WriteRow(int64_t j) {
    for (int64_t i = firstColumn_; i < endColumn_; ++i) {
      const cSums& s = window_[static_cast<size_t>(i - firstColumn_)];
      if (s.v[3] == 0) continue;
      if (form_.SkipsTransparent()) {
        const uint8_t* centre = a_.Source(i, j);
        if (centre == nullptr || form_.Transparent(LoadPixel(centre, form_.Bytes()))) continue;
      }
      divisor_.Set(s.v[3]);
      const cChannels average{divisor_.Divide(s.v[0]), divisor_.Divide(s.v[1]), divisor_.Divide(s.v[2])};
      uint8_t* out = a_.Destination(i, j);
      StorePixel(out, form_.Bytes(), form_.Pixel(average, LoadPixel(out, form_.Bytes())));
    }
  }

  const cArea& a_;
  const cPixelForm& form_;
  int64_t rx_, ry_;
  int64_t firstColumn_, endColumn_, sumFirst_, sumEnd_, rowFirst_, rowEnd_;
  std::vector<cSums> window_, prefix_;
  cDivisor divisor_;
};

// ---- mosaic ----

// The colour of the cell at (ci, cj), or false when the cell is not written.
bool CellColour(const cArea& a, const cPixelForm& form, int64_t ci, int64_t cj, int64_t n, uint32_t& colour) {
  if (form.Direct3D() || DDColorBits == 8) {
    const uint8_t* corner = a.Source(ci, cj);
    if (corner == nullptr) return false;
    const uint32_t pixel = LoadPixel(corner, form.Bytes());
    if (form.SkipsTransparent() && form.Transparent(pixel)) return false;
    colour = form.Direct3D() ? form.CopiedPixel(pixel) : pixel;
    return true;
  }
  // DirectDraw: the cell's pixels averaged, each channel expanded to 8 bits
  // at 16 bits and narrowed again.
  const PIXELLAYOUT& p = PixelLayout;
  const bool fields = form.Bytes() == 2;
  const int32_t maxima[3] = {p.nMaxR, p.nMaxG, p.nMaxB};
  uint64_t sums[3] = {}, count = 0;
  for (int64_t j = cj; j < std::min(cj + n, a.h); ++j) {
    for (int64_t i = ci; i < std::min(ci + n, a.w); ++i) {
      const uint8_t* s = a.Source(i, j);
      if (s == nullptr) continue;
      const uint32_t pixel = LoadPixel(s, form.Bytes());
      if (form.SkipsTransparent() && form.Transparent(pixel)) continue;
      const cChannels c = form.Channels(pixel);
      for (int k = 0; k < 3; ++k) sums[k] += fields ? DDExpandField(c[k], 0, maxima[k]) : c[k];
      ++count;
    }
  }
  if (count == 0) return false;
  cChannels average;
  for (int k = 0; k < 3; ++k) {
    const auto v = static_cast<uint32_t>(sums[k] / count);
    average[k] = fields ? v * static_cast<uint32_t>(maxima[k]) / 255 : v;
  }
  colour = form.Pixel(average, 0);
  return !(form.SkipsTransparent() && form.Transparent(colour));
}

// The smallest cell origin (a multiple of n from 0 on) whose cell reaches
// past rectangle column `first`.
int64_t FirstCell(int64_t first, int64_t n) { return first <= 0 ? 0 : first / n * n; }

void Mosaic(const cArea& a, const cPixelForm& form, int64_t n) {
  const int64_t firstColumn = a.FirstColumn(), endColumn = a.EndColumn();
  const int64_t firstRow = a.FirstRow(), endRow = a.EndRow();
  for (int64_t cj = FirstCell(firstRow, n); cj < endRow; cj += n) {
    for (int64_t ci = FirstCell(firstColumn, n); ci < endColumn; ci += n) {
      uint32_t colour;
      if (!CellColour(a, form, ci, cj, n, colour)) continue;
      for (int64_t j = std::max(cj, firstRow); j < std::min(cj + n, endRow); ++j) {
        for (int64_t i = std::max(ci, firstColumn); i < std::min(ci + n, endColumn); ++i) {
          uint8_t* out = a.Destination(i, j);
          // DirectDraw at 32 bits keeps the destination's fourth byte.
          const uint32_t value = !form.Direct3D() && form.Bytes() == 4
                                     ? (LoadPixel(out, 4) & 0xFF000000u) | (colour & 0xFFFFFFu)
                                     : colour;
          StorePixel(out, form.Bytes(), value);
        }
      }
    }
  }
}

// Direct3D: the records the two surfaces stand for.
void ResolveRecords(DDSURFACEDATA*& dst, DDSURFACEDATA*& src) {
  if (lpDTCon == nullptr || dst == nullptr || src == nullptr) return;
  DDResolveMirrorSrc(&dst);
  DDResolveMirrorSrc(&src);
  DDRedirectBackBuffer(&dst);
  DDRedirectBackBuffer(&src);
}

bool DirectColour() { return DDColorBits == 16 || DDColorBits == 32; }

}  // namespace

bool DDBlur(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t rx, int32_t ry,
            DDSURFACEDATA* lpSrcSD, int32_t sx, int32_t sy, int32_t nMode) {
  if (rx <= 0 || ry <= 0) return true;
  ResolveRecords(lpDstSD, lpSrcSD);
  cSurfaceLock dst, src;
  if (!dst.Lock(lpDstSD) || !src.Lock(lpSrcSD)) return false;
  if (lpDTCon == nullptr && DDColorBits == 8) ECLogPrintf("%s", "8ビットぼかしは不可能！");
  if (DirectColour()) {
    const cPixelForm form(nMode, dst.m_lpSD);
    cBoxBlur(cArea{dst, src, x, y, w, h, sx, sy}, form, rx, ry).Run();
  }
  src.Unlock();
  return true;
}

bool DDMosaic(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, int32_t n, DDSURFACEDATA* lpSrcSD,
              int32_t sx, int32_t sy, int32_t nMode) {
  if (n <= 0) return true;
  ResolveRecords(lpDstSD, lpSrcSD);
  cSurfaceLock dst, src;
  if (!dst.Lock(lpDstSD) || !src.Lock(lpSrcSD)) return false;
  if (DirectColour() || (lpDTCon == nullptr && DDColorBits == 8))
    Mosaic(cArea{dst, src, x, y, w, h, sx, sy}, cPixelForm(nMode, dst.m_lpSD), n);
  src.Unlock();
  return true;
}
