/*
 * Routes strips to the rectangle or triangle path, and clears rectangles without blending.
 */
#include "platform/video/soft_rasterizer.h"

#include "platform/video/soft_rasterizer_local.h"

void DrawTriangleStrip(cPixelBuffer& target, const cPixelBuffer* texture, const cRasterState& state,
                       const cTLVertex* vertices, int vertexCount) {
  // True also covers a rectangle culled or clipped away entirely; false guarantees nothing was
  // drawn, so the triangles below never blend a pixel twice.
  if (vertexCount == 4 && SoftRaster::DrawAxisAlignedQuad(target, texture, state, vertices)) return;
  SoftRaster::DrawStripTriangles(target, texture, state, vertices, vertexCount, true);
}

void DrawTriangleStripGeneral(cPixelBuffer& target, const cPixelBuffer* texture, const cRasterState& state,
                              const cTLVertex* vertices, int vertexCount) {
  SoftRaster::DrawStripTriangles(target, texture, state, vertices, vertexCount, false);
}

void ClearRect(cPixelBuffer& target, const RECT& rect, D3DCOLOR color) {
  target.Fill(rect, ArgbToPixel(target.Format(), color));
}
