#pragma once
// The software rasterizer behind the Direct3D stand-in: pre-transformed,
// textured, Gouraud-shaded triangle strips with point sampling, one texture
// stage and source-alpha blending.
//
// The rules it follows, pinned by the tests:
// - Positions snap to 1/256 pixel. Pixel (px, py) is drawn when its centre,
//   the point (px, py) itself as in Direct3D 9, lies inside a triangle; a
//   centre on an edge belongs to the triangle only when the edge is a top or
//   a left edge, so two triangles that share an edge never both draw it.
//   Callers shift their quads by -0.5 to cover whole pixels.
// - Texture co-ordinates are interpolated linearly (rhw is ignored: every
//   vertex is pre-transformed with rhw 1) and point-sampled with wrapping:
//   texel = floor(u x width), taken after rounding u x width to 1/256 of a
//   texel, so that values a rounding error away from a texel's edge fall on
//   the same side in every path.
// - Vertex colours interpolate per channel and round to the nearest value.
// - Stage operations work on 8-bit channels: MODULATE is a x b / 255 and
//   BLENDFACTORALPHA a x f / 255 + b x (255 - f) / 255, both rounded to the
//   nearest value; ADD saturates at 255 and SUBTRACT at 0.
// - Blending computes src x Fs + dst x Fd per channel, alpha included,
//   divided by 255 and rounded to the nearest value, at most 255.
// - Without a texture the texture argument is opaque black.
// - Triangles with a co-ordinate that is not finite or lies more than
//   2^20 pixels away are not drawn.

#include <cstdint>

#include "platform/video/d3d9_types.h"
#include "platform/video/pixel_buffer.h"

// A vertex of format XYZRHW | DIFFUSE | TEX1, 28 bytes.
struct cTLVertex {
  float x = 0, y = 0, z = 0, rhw = 1;
  D3DCOLOR diffuse = 0xFFFFFFFF;
  float u = 0, v = 0;
};
static_assert(sizeof(cTLVertex) == 28);

struct cTextureStage {
  DWORD colorOp = D3DTOP_MODULATE;
  DWORD colorArg1 = D3DTA_TEXTURE;
  DWORD colorArg2 = D3DTA_CURRENT;
  DWORD alphaOp = D3DTOP_SELECTARG1;
  DWORD alphaArg1 = D3DTA_TEXTURE;
  DWORD alphaArg2 = D3DTA_CURRENT;

  bool operator==(const cTextureStage&) const = default;
};

// The device states that decide how a triangle is drawn (Direct3D's
// defaults until set).
struct cRasterState {
  DWORD cullMode = D3DCULL_CCW;
  bool alphaBlend = false;
  DWORD srcBlend = D3DBLEND_ONE;
  DWORD destBlend = D3DBLEND_ZERO;
  D3DCOLOR textureFactor = 0xFFFFFFFF;
  cTextureStage stage;

  bool operator==(const cRasterState&) const = default;
};

// Draws a strip of `vertexCount` vertices (vertexCount - 2 triangles) onto
// `target`, sampling `texture` (null: no texture). A strip of four
// vertices forming an axis-aligned rectangle takes a faster path with the
// same result, and rows of texels go to row kernels where the stage and
// the blend allow, with the same result too.
void DrawTriangleStrip(cPixelBuffer& target, const cPixelBuffer* texture, const cRasterState& state,
                       const cTLVertex* vertices, int vertexCount);

// The same without the rectangle path and the row kernels: every pixel
// shaded and blended one by one (tests compare the two).
void DrawTriangleStripGeneral(cPixelBuffer& target, const cPixelBuffer* texture, const cRasterState& state,
                              const cTLVertex* vertices, int vertexCount);

// Writes a raw pixel value for the ARGB colour over `rect` of the target, as
// the device's Clear does (no blending).
void ClearRect(cPixelBuffer& target, const RECT& rect, D3DCOLOR color);
