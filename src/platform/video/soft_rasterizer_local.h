#pragma once
// The software rasterizer's parts (soft_rasterizer.h), shared between its
// files: snapping vertices, texel sampling, the row kernels' jobs and the
// triangle and quad paths. Internal to platform/video.

#include <cmath>
#include <cstdint>

#include "platform/video/blend_rows.h"
#include "platform/video/pixel_buffer.h"
#include "platform/video/soft_rasterizer.h"

namespace SoftRaster {

class cPixelPipeline;

constexpr double kSubPixels = 256.0;
// Vertices farther from the origin than this (in pixels) are not drawn.
constexpr double kGuardBand = 1 << 20;
// Texture co-ordinates (times the texture's size) farther from 0 than this
// sample texel 0; nearer ones wrap.
constexpr double kWrappedTexels = 1e12;
// The range of texel positions the device promises to wrap.
constexpr uint32_t kMaxTextureRepeat = 1u << 31;
static_assert(kMaxTextureRepeat <= kWrappedTexels);

// A vertex position in 1/256 pixel.
struct cFixedPoint {
  int64_t x = 0;
  int64_t y = 0;
};

// The vertex snapped to 1/256 pixel; false for a co-ordinate that is not
// finite or lies outside the guard band.
bool Snap(const cTLVertex& v, cFixedPoint& out);
// The four corners of a quad snapped as Snap snaps each one.
bool SnapQuad(const cTLVertex* v, cFixedPoint* out);

inline int64_t CeilDiv256(int64_t v) { return -((-v) >> 8); }

inline int64_t Orient(const cFixedPoint& a, const cFixedPoint& b, const cFixedPoint& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// An edge a -> b of a triangle of positive orientation is a top edge
// (horizontal, the triangle below it) or a left edge (going up).
inline bool IsTopLeft(const cFixedPoint& a, const cFixedPoint& b) {
  const int64_t dx = b.x - a.x, dy = b.y - a.y;
  return (dy == 0 && dx > 0) || dy < 0;
}

// floor(v) for |v| < 2^62, without a call into the maths library.
inline int64_t FloorToInt(double v) {
  const auto t = static_cast<int64_t>(v);
  return static_cast<double>(t) > v ? t - 1 : t;
}

// The texel a texture co-ordinate (already multiplied by the texture's
// size) falls on, not yet wrapped; false for co-ordinates far off the
// texture (and NaN).
inline bool UnwrappedTexel(double scaled, int64_t& texel) {
  if (!(std::fabs(scaled) <= kWrappedTexels)) return false;
  texel = FloorToInt(scaled * kSubPixels + 0.5) >> 8;
  return true;
}

// The texel a texture co-ordinate (already multiplied by the texture's size)
// samples, wrapped into 0..size - 1.
inline int TexelIndex(double scaled, int size) {
  int64_t texel;
  if (!UnwrappedTexel(scaled, texel)) return 0;
  if (texel >= 0 && texel < size) return static_cast<int>(texel);
  const int64_t index = texel % size;
  return static_cast<int>(index < 0 ? index + size : index);
}

// ---- rows of texels that the stage hands on unchanged ----

// How such a row reaches the target; texels scaled by a constant and
// blended go to the kernels of blend_rows.h.
enum class eTexelRow {
  PerPixel, Blend32, Copy32, Blend1555, Copy1555, Blend1555To565, Copy1555To565, ScaleBlend32, ScaleBlend16,
  CopyOpaque32, Copy565
};

// A draw's kernel; the tables, large, are written only for the kernel that
// reads them, and jobs are filled in place rather than copied.
struct cTexelRowJob {
  eTexelRow kind = eTexelRow::PerPixel;
  cTexelMix mix{};        // ScaleBlend32
  cBlendTables16 tables;  // ScaleBlend16
};

// The kernel for the texels of one draw whose vertices share `diffuse`
// (PerPixel when none fits); valid until the next call on this thread.
const cTexelRowJob& RowJobFor(PixelFormat texture, PixelFormat target, const cPixelPipeline& pipeline,
                              uint32_t diffuse);

// Rows of texels in the texture's format put onto the target as `job` says.
void DrawTexelRows(const cTexelRowJob& job, const cRows& r, const cPixelPipeline& pipeline);

// ---- the two paths of a strip ----

// Draws a strip of four vertices that forms an axis-aligned rectangle as a
// rectangle; false (nothing drawn) for any other strip.
bool DrawAxisAlignedQuad(cPixelBuffer& target, const cPixelBuffer* texture, const cRasterState& state,
                         const cTLVertex* v);

// Draws each triangle of the strip; rowKernels allows the row kernels.
void DrawStripTriangles(cPixelBuffer& target, const cPixelBuffer* texture, const cRasterState& state,
                        const cTLVertex* v, int count, bool rowKernels);

}  // namespace SoftRaster
