#include "platform/video/soft_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr double kSubPixels = 256.0;
constexpr double kGuardBand = 1 << 20;

// A vertex position in 1/256 pixel.
struct cFixedPoint {
  int64_t x = 0;
  int64_t y = 0;
};

bool Snap(const cTLVertex& v, cFixedPoint& out) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || std::fabs(v.x) > kGuardBand || std::fabs(v.y) > kGuardBand)
    return false;
  out.x = std::llround(static_cast<double>(v.x) * kSubPixels);
  out.y = std::llround(static_cast<double>(v.y) * kSubPixels);
  return true;
}

int64_t CeilDiv256(int64_t v) { return -((-v) >> 8); }

int64_t Orient(const cFixedPoint& a, const cFixedPoint& b, const cFixedPoint& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// An edge a -> b of a triangle of positive orientation is a top edge
// (horizontal, the triangle below it) or a left edge (going up).
bool IsTopLeft(const cFixedPoint& a, const cFixedPoint& b) {
  const int64_t dx = b.x - a.x, dy = b.y - a.y;
  return (dy == 0 && dx > 0) || dy < 0;
}

bool Covers(int64_t edge, bool topLeft) { return edge > 0 || (edge == 0 && topLeft); }

// The texel a texture co-ordinate (already multiplied by the texture's size)
// samples, wrapped into 0..size - 1.
int TexelIndex(double scaled, int size) {
  if (!std::isfinite(scaled) || std::fabs(scaled) > 1e12) return 0;
  const int64_t snapped = static_cast<int64_t>(std::floor(scaled * kSubPixels + 0.5));
  int64_t index = (snapped >> 8) % size;
  if (index < 0) index += size;
  return static_cast<int>(index);
}

uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

uint32_t Combine(DWORD op, uint32_t a, uint32_t b, uint32_t factor) {
  switch (op) {
    case D3DTOP_SELECTARG1: return a;
    case D3DTOP_SELECTARG2: return b;
    case D3DTOP_MODULATE: return Div255Round(a * b);
    case D3DTOP_ADD: return std::min(a + b, 255u);
    case D3DTOP_SUBTRACT: return a > b ? a - b : 0;
    case D3DTOP_BLENDFACTORALPHA: return Div255Round(a * factor + b * (255 - factor));
    default: return a;
  }
}

uint32_t BlendFactor(DWORD blend, uint32_t srcAlpha) {
  switch (blend) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_SRCALPHA: return srcAlpha;
    case D3DBLEND_INVSRCALPHA: return 255 - srcAlpha;
    default: return 255;
  }
}

// The texture stage and the blender, for one draw.
class cPixelPipeline {
 public:
  cPixelPipeline(const cRasterState& state, PixelFormat targetFormat)
      : state_(state), format_(targetFormat), bytes_(BytesPerPixel(targetFormat)) {}

  uint32_t Shade(uint32_t texel, uint32_t diffuse) const {
    const cTextureStage& s = state_.stage;
    if (s.colorOp == D3DTOP_DISABLE) return diffuse;
    const uint32_t factor = state_.textureFactor >> 24;
    const uint32_t c1 = Argument(s.colorArg1, texel, diffuse), c2 = Argument(s.colorArg2, texel, diffuse);
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
      out |= Combine(s.colorOp, Channel(c1, shift), Channel(c2, shift), factor) << shift;
    const uint32_t alpha = s.alphaOp == D3DTOP_DISABLE
                               ? diffuse >> 24
                               : Combine(s.alphaOp, Argument(s.alphaArg1, texel, diffuse) >> 24,
                                         Argument(s.alphaArg2, texel, diffuse) >> 24, factor);
    return out | alpha << 24;
  }

  void Write(uint8_t* p, uint32_t color) const {
    if (state_.alphaBlend) color = Blend(color, PixelToArgb(format_, LoadPixel(p, bytes_)));
    StorePixel(p, bytes_, ArgbToPixel(format_, color));
  }

  // True when the stage hands the texel on unchanged for this vertex
  // colour, so a pixel needs no shading.
  bool PassesTexel(uint32_t diffuse) const {
    const cTextureStage& s = state_.stage;
    return Passes(s.colorOp, s.colorArg1, s.colorArg2, (diffuse & 0xFFFFFF) == 0xFFFFFF) &&
           Passes(s.alphaOp, s.alphaArg1, s.alphaArg2, (diffuse >> 24) == 255);
  }
  // True when blending is source-alpha over the destination (or off).
  bool PlainBlend() const {
    return !state_.alphaBlend || (state_.srcBlend == D3DBLEND_SRCALPHA && state_.destBlend == D3DBLEND_INVSRCALPHA);
  }
  bool BlendOn() const { return state_.alphaBlend; }
  int Bytes() const { return bytes_; }
  PixelFormat Format() const { return format_; }

 private:
  uint32_t Argument(DWORD arg, uint32_t texel, uint32_t diffuse) const {
    if (arg == D3DTA_TEXTURE) return texel;
    if (arg == D3DTA_TFACTOR) return state_.textureFactor;
    return diffuse;  // D3DTA_DIFFUSE, and D3DTA_CURRENT at the first stage
  }

  static bool Passes(DWORD op, DWORD arg1, DWORD arg2, bool diffuseIsOne) {
    if (op == D3DTOP_SELECTARG1) return arg1 == D3DTA_TEXTURE;
    if (op == D3DTOP_SELECTARG2) return arg2 == D3DTA_TEXTURE;
    if (op != D3DTOP_MODULATE || !diffuseIsOne) return false;
    const bool other1 = arg1 == D3DTA_DIFFUSE || arg1 == D3DTA_CURRENT;
    const bool other2 = arg2 == D3DTA_DIFFUSE || arg2 == D3DTA_CURRENT;
    return (arg1 == D3DTA_TEXTURE && other2) || (arg2 == D3DTA_TEXTURE && other1);
  }

  uint32_t Blend(uint32_t src, uint32_t dst) const {
    const uint32_t srcAlpha = src >> 24;
    const uint32_t fs = BlendFactor(state_.srcBlend, srcAlpha), fd = BlendFactor(state_.destBlend, srcAlpha);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
      out |= Div255Round(std::min(Channel(src, shift) * fs + Channel(dst, shift) * fd, 65025u)) << shift;
    return out;
  }

  const cRasterState& state_;
  PixelFormat format_;
  int bytes_;
};

class cTexelFetch {
 public:
  explicit cTexelFetch(const cPixelBuffer* texture)
      : texture_(texture),
        table_(texture != nullptr && texture->BytesPerPixel() == 2 ? ArgbTable16(texture->Format()) : nullptr) {}

  int Width() const { return texture_ != nullptr ? texture_->Width() : 1; }
  int Height() const { return texture_ != nullptr ? texture_->Height() : 1; }
  const uint8_t* Row(int y) const { return texture_ != nullptr ? texture_->Row(y) : nullptr; }
  uint32_t At(const uint8_t* row, int x) const {
    if (texture_ == nullptr) return 0xFF000000u;
    if (table_ != nullptr) return table_[LoadPixel(row + 2 * x, 2)];
    return PixelToArgb(texture_->Format(), LoadPixel(row + 4 * x, 4));
  }

 private:
  const cPixelBuffer* texture_;
  const uint32_t* table_;
};

uint32_t InterpolateColor(const cTLVertex& a, const cTLVertex& b, const cTLVertex& c, double wa, double wb,
                          double wc) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double v = wa * Channel(a.diffuse, shift) + wb * Channel(b.diffuse, shift) + wc * Channel(c.diffuse, shift);
    out |= static_cast<uint32_t>(std::clamp(std::floor(v + 0.5), 0.0, 255.0)) << shift;
  }
  return out;
}

void DrawTriangle(cPixelBuffer& target, const cTexelFetch& texels, const cPixelPipeline& pipeline,
                  const cRasterState& state, const cTLVertex* a, const cTLVertex* b, const cTLVertex* c) {
  cFixedPoint pa, pb, pc;
  if (!Snap(*a, pa) || !Snap(*b, pb) || !Snap(*c, pc)) return;
  int64_t area = Orient(pa, pb, pc);
  if (area == 0) return;
  // With y pointing down, a positive orientation is clockwise on screen.
  if ((state.cullMode == D3DCULL_CCW && area < 0) || (state.cullMode == D3DCULL_CW && area > 0)) return;
  if (area < 0) {
    std::swap(b, c);
    std::swap(pb, pc);
    area = -area;
  }
  const int64_t minX = std::max<int64_t>(CeilDiv256(std::min({pa.x, pb.x, pc.x})), 0);
  const int64_t maxX = std::min<int64_t>(std::max({pa.x, pb.x, pc.x}) >> 8, target.Width() - 1);
  const int64_t minY = std::max<int64_t>(CeilDiv256(std::min({pa.y, pb.y, pc.y})), 0);
  const int64_t maxY = std::min<int64_t>(std::max({pa.y, pb.y, pc.y}) >> 8, target.Height() - 1);
  const bool topLeftA = IsTopLeft(pb, pc), topLeftB = IsTopLeft(pc, pa), topLeftC = IsTopLeft(pa, pb);
  const double invArea = 1.0 / static_cast<double>(area);
  const int bytes = pipeline.Bytes();
  for (int64_t py = minY; py <= maxY; ++py) {
    for (int64_t px = minX; px <= maxX; ++px) {
      const cFixedPoint p{px * 256, py * 256};
      const int64_t ea = Orient(pb, pc, p), eb = Orient(pc, pa, p), ec = Orient(pa, pb, p);
      if (!Covers(ea, topLeftA) || !Covers(eb, topLeftB) || !Covers(ec, topLeftC)) continue;
      const double wa = static_cast<double>(ea) * invArea, wb = static_cast<double>(eb) * invArea,
                   wc = static_cast<double>(ec) * invArea;
      const double u = wa * a->u + wb * b->u + wc * c->u, v = wa * a->v + wb * b->v + wc * c->v;
      const int ty = TexelIndex(v * texels.Height(), texels.Height());
      const uint32_t texel = texels.At(texels.Row(ty), TexelIndex(u * texels.Width(), texels.Width()));
      const uint32_t diffuse = InterpolateColor(*a, *b, *c, wa, wb, wc);
      pipeline.Write(target.Row(static_cast<int>(py)) + px * bytes, pipeline.Shade(texel, diffuse));
    }
  }
}

// The strip's triangles, odd ones with their first two vertices swapped so
// that every triangle keeps the strip's winding.
void DrawStripTriangles(cPixelBuffer& target, const cPixelBuffer* texture, const cRasterState& state,
                        const cTLVertex* v, int count) {
  const cTexelFetch texels(texture);
  const cPixelPipeline pipeline(state, target.Format());
  for (int i = 0; i + 2 < count; ++i) {
    if (i % 2 == 0)
      DrawTriangle(target, texels, pipeline, state, &v[i], &v[i + 1], &v[i + 2]);
    else
      DrawTriangle(target, texels, pipeline, state, &v[i + 1], &v[i], &v[i + 2]);
  }
}

// A strip of four vertices left-top, left-bottom, right-top, right-bottom
// (or mirrored) whose texture co-ordinates follow the axes and whose
// vertices share one colour.
bool IsAxisAlignedQuad(const cTLVertex* v, const cFixedPoint* p) {
  return p[0].x == p[1].x && p[2].x == p[3].x && p[0].y == p[2].y && p[1].y == p[3].y && v[0].u == v[1].u &&
         v[2].u == v[3].u && v[0].v == v[2].v && v[1].v == v[3].v && v[0].diffuse == v[1].diffuse &&
         v[0].diffuse == v[2].diffuse && v[0].diffuse == v[3].diffuse;
}

// Source texel of every covered column (or row) of a quad side from edge
// e0 with co-ordinate t0 to edge e1 with t1.
void SampleAxis(std::vector<int>& out, int64_t first, int64_t end, int64_t e0, int64_t e1, double t0, double t1,
                int size) {
  out.clear();
  const double slope = (t1 - t0) / static_cast<double>(e1 - e0);
  for (int64_t i = first; i < end; ++i)
    out.push_back(TexelIndex((t0 + static_cast<double>(i * 256 - e0) * slope) * size, size));
}

void DrawQuad(cPixelBuffer& target, const cPixelBuffer* texture, const cRasterState& state, const cTLVertex* v,
              const cFixedPoint* p) {
  const int64_t area = Orient(p[0], p[1], p[2]);
  if (area == 0) return;
  if ((state.cullMode == D3DCULL_CCW && area < 0) || (state.cullMode == D3DCULL_CW && area > 0)) return;
  const int64_t left = std::max<int64_t>(CeilDiv256(std::min(p[0].x, p[2].x)), 0);
  const int64_t right = std::min<int64_t>(CeilDiv256(std::max(p[0].x, p[2].x)), target.Width());
  const int64_t top = std::max<int64_t>(CeilDiv256(std::min(p[0].y, p[1].y)), 0);
  const int64_t bottom = std::min<int64_t>(CeilDiv256(std::max(p[0].y, p[1].y)), target.Height());
  if (left >= right || top >= bottom) return;

  const cTexelFetch texels(texture);
  thread_local std::vector<int> columns, rows;
  SampleAxis(columns, left, right, p[0].x, p[2].x, v[0].u, v[2].u, texels.Width());
  SampleAxis(rows, top, bottom, p[0].y, p[1].y, v[0].v, v[1].v, texels.Height());

  const cPixelPipeline pipeline(state, target.Format());
  const int bytes = pipeline.Bytes();
  const uint32_t diffuse = v[0].diffuse;
  const bool passes = pipeline.PassesTexel(diffuse) && pipeline.PlainBlend();
  for (int64_t y = top; y < bottom; ++y) {
    const uint8_t* srcRow = texels.Row(rows[static_cast<size_t>(y - top)]);
    uint8_t* out = target.Row(static_cast<int>(y)) + left * bytes;
    for (size_t k = 0; k < columns.size(); ++k, out += bytes) {
      const uint32_t texel = texels.At(srcRow, columns[k]);
      if (!passes) {
        pipeline.Write(out, pipeline.Shade(texel, diffuse));
        continue;
      }
      // Source-alpha blending of a texel as it is: opaque texels replace the
      // pixel, transparent ones leave it.
      const uint32_t alpha = texel >> 24;
      if (!pipeline.BlendOn() || alpha == 255)
        StorePixel(out, bytes, ArgbToPixel(pipeline.Format(), texel));
      else if (alpha != 0)
        pipeline.Write(out, texel);
    }
  }
}

}  // namespace

void DrawTriangleStrip(cPixelBuffer& target, const cPixelBuffer* texture, const cRasterState& state,
                       const cTLVertex* vertices, int vertexCount) {
  if (vertexCount == 4) {
    cFixedPoint p[4];
    if (Snap(vertices[0], p[0]) && Snap(vertices[1], p[1]) && Snap(vertices[2], p[2]) && Snap(vertices[3], p[3]) &&
        IsAxisAlignedQuad(vertices, p)) {
      DrawQuad(target, texture, state, vertices, p);
      return;
    }
  }
  DrawStripTriangles(target, texture, state, vertices, vertexCount);
}

void DrawTriangleStripGeneral(cPixelBuffer& target, const cPixelBuffer* texture, const cRasterState& state,
                              const cTLVertex* vertices, int vertexCount) {
  DrawStripTriangles(target, texture, state, vertices, vertexCount);
}

void ClearRect(cPixelBuffer& target, const RECT& rect, D3DCOLOR color) {
  target.Fill(rect, ArgbToPixel(target.Format(), color));
}
