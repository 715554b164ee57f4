#include "platform/video/soft_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "video_test_util.h"

namespace {

using DrawFn = std::function<void(cPixelBuffer&, const cPixelBuffer*, const cRasterState&, const cTLVertex*, int)>;

const DrawFn kFast = DrawTriangleStrip;
const DrawFn kGeneral = DrawTriangleStripGeneral;

// A quad as the drawing library builds it: corners shifted by -0.5, texture
// co-ordinates in texels over the texture's size.
std::array<cTLVertex, 4> Quad(float x, float y, float w, float h, float sx, float sy, float sw, float sh,
                              const cPixelBuffer* texture, D3DCOLOR diffuse = 0xFFFFFFFF) {
  const float tw = texture ? static_cast<float>(texture->Width()) : 1.0f;
  const float th = texture ? static_cast<float>(texture->Height()) : 1.0f;
  const float l = x - 0.5f, t = y - 0.5f, r = x + w - 0.5f, b = y + h - 0.5f;
  const float u0 = sx / tw, v0 = sy / th, u1 = (sx + sw) / tw, v1 = (sy + sh) / th;
  return {cTLVertex{l, t, 0, 1, diffuse, u0, v0}, cTLVertex{l, b, 0, 1, diffuse, u0, v1},
          cTLVertex{r, t, 0, 1, diffuse, u1, v0}, cTLVertex{r, b, 0, 1, diffuse, u1, v1}};
}

cRasterState LibraryState() {
  cRasterState s;
  s.cullMode = D3DCULL_NONE;
  s.alphaBlend = true;
  s.srcBlend = D3DBLEND_SRCALPHA;
  s.destBlend = D3DBLEND_INVSRCALPHA;
  s.stage.colorArg2 = D3DTA_DIFFUSE;
  s.stage.alphaArg2 = D3DTA_DIFFUSE;
  return s;
}

// A state that paints the vertex colour without a texture.
cRasterState ColourState(bool blend) {
  cRasterState s = LibraryState();
  s.alphaBlend = blend;
  s.stage.colorOp = D3DTOP_SELECTARG2;
  s.stage.alphaOp = D3DTOP_SELECTARG2;
  return s;
}

std::vector<uint32_t> Pixels(const cPixelBuffer& buffer) {
  std::vector<uint32_t> out;
  for (int y = 0; y < buffer.Height(); ++y)
    for (int x = 0; x < buffer.Width(); ++x) out.push_back(buffer.Pixel(x, y));
  return out;
}

// A texture whose texel (x, y) holds x in blue and y in green, opaque.
cPixelBuffer IndexTexture(int width, int height) {
  cPixelBuffer texture(width, height, PixelFormat::A8R8G8B8);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) texture.SetPixel(x, y, MakeArgb(255, 0, static_cast<uint32_t>(y), static_cast<uint32_t>(x)));
  return texture;
}

TEST(SoftRasterizerTest, AQuadCoversExactlyItsPixels) {
  for (const DrawFn& draw : {kFast, kGeneral}) {
    cPixelBuffer target(8, 8, PixelFormat::X8R8G8B8);
    const auto quad = Quad(2, 3, 4, 2, 0, 0, 1, 1, nullptr, 0xFFFF0000);
    draw(target, nullptr, ColourState(false), quad.data(), 4);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
        EXPECT_EQ(target.Pixel(x, y), inside ? 0xFFFF0000u : 0u) << x << "," << y;
      }
  }
}

// With half-transparent white over black, a pixel drawn twice would be
// brighter than one drawn once.
TEST(SoftRasterizerTest, SharedEdgesAreDrawnOnce) {
  for (const DrawFn& draw : {kFast, kGeneral}) {
    cPixelBuffer target(8, 4, PixelFormat::X8R8G8B8);
    for (const float x : {0.0f, 4.0f}) {
      const auto quad = Quad(x, 0, 4, 4, 0, 0, 1, 1, nullptr, 0x80FFFFFF);
      draw(target, nullptr, ColourState(true), quad.data(), 4);
    }
    for (uint32_t p : Pixels(target)) EXPECT_EQ(p, 0xFF808080u);
  }
}

TEST(SoftRasterizerTest, SamplesTheTexelNearestEachPixelCentre) {
  const cPixelBuffer texture = IndexTexture(8, 2);
  struct Case {
    const char* name;
    float sx, sw;
    std::vector<uint32_t> texels;  // texel column of each of the 4 pixels
  };
  const std::vector<Case> cases = {
      {"same size", 2, 4, {2, 3, 4, 5}},
      {"mirrored", 6, -4, {5, 4, 3, 2}},
      {"doubled", 0, 2, {0, 0, 1, 1}},
      {"halved", 0, 8, {1, 3, 5, 7}},
      {"three onto four", 0, 3, {0, 1, 1, 2}},
      {"wrapped", 6, 4, {6, 7, 0, 1}},
  };
  for (const Case& c : cases) {
    for (const DrawFn& draw : {kFast, kGeneral}) {
      SCOPED_TRACE(c.name);
      cPixelBuffer target(4, 1, PixelFormat::X8R8G8B8);
      const auto quad = Quad(0, 0, 4, 1, c.sx, 1, c.sw, 1, &texture);
      draw(target, &texture, LibraryState(), quad.data(), 4);
      for (int x = 0; x < 4; ++x) EXPECT_EQ(target.Pixel(x, 0), 0xFF000100u | c.texels[static_cast<size_t>(x)]);
    }
  }
}

TEST(SoftRasterizerTest, TheRectanglePathMatchesTheTrianglePath) {
  const cPixelBuffer texture = IndexTexture(16, 16);
  struct Case {
    float x, y, w, h, sx, sy, sw, sh;
    D3DCOLOR diffuse;
  };
  const std::vector<Case> cases = {
      {3, 2, 8, 8, 0, 0, 8, 8, 0xFFFFFFFF},    {-5, -3, 12, 9, 4, 2, 12, 9, 0xFFFFFFFF},
      {10, 10, 16, 16, 0, 0, 16, 16, 0x80FF8040}, {1, 1, 13, 7, 15, 0, -10, 5, 0xFFFFFFFF},
      {0, 0, 17, 11, 3, 3, 5, 7, 0xC0204060},   {2.25f, 3.75f, 5.5f, 4.5f, 0, 0, 9, 9, 0xFFFFFFFF},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    cPixelBuffer fast(20, 20, PixelFormat::A8R8G8B8), general(20, 20, PixelFormat::A8R8G8B8);
    fast.Fill(fast.Bounds(), 0xFF102030);
    general.Fill(general.Bounds(), 0xFF102030);
    const auto quad = Quad(c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh, &texture, c.diffuse);
    DrawTriangleStrip(fast, &texture, LibraryState(), quad.data(), 4);
    DrawTriangleStripGeneral(general, &texture, LibraryState(), quad.data(), 4);
    EXPECT_TRUE(testutil::SamePixels(Pixels(fast), Pixels(general), 20, 20));
  }
}

// The rectangle path snaps its four corners together; the triangle path
// snaps each corner alone. Corners on and just beside halves of 1/256
// pixel, on both sides of zero, move an edge past a pixel centre (or a
// pixel's texel, for edges off the target) when they round the wrong way;
// corners at the guard band's edge and past it decide whether anything is
// drawn.
TEST(SoftRasterizerTest, QuadCornersSnapAsTriangleCorners) {
  const cPixelBuffer texture = IndexTexture(256, 256);
  std::vector<float> halves;
  for (int n = -1100; n <= 1100; ++n) {
    const float half = (static_cast<float>(n) + 0.5f) / 256;
    halves.insert(halves.end(), {half, std::nextafter(half, 0.0f), std::nextafter(half, n < 0 ? -1.0f : 1.0f)});
  }
  const float band = 1 << 20;
  const float farEdges[] = {7.25f, band, -band, std::nextafter(band, 2 * band), NAN, INFINITY};
  auto draw = [&](float near, float far, const DrawFn& fn) {
    // Unscaled, so that a corner off by 1/256 moves the texels by 1/256.
    const float u0 = 0.25f, u1 = u0 + (7.25f - near) / 256;
    const std::array<cTLVertex, 4> quad = {cTLVertex{near, near, 0, 1, 0xFFFFFFFF, u0, u0},
                                           cTLVertex{near, far, 0, 1, 0xFFFFFFFF, u0, u1},
                                           cTLVertex{far, near, 0, 1, 0xFFFFFFFF, u1, u0},
                                           cTLVertex{far, far, 0, 1, 0xFFFFFFFF, u1, u1}};
    cPixelBuffer target(8, 8, PixelFormat::A8R8G8B8);
    target.Fill(target.Bounds(), 0xFF102030);
    fn(target, &texture, LibraryState(), quad.data(), 4);
    return Pixels(target);
  };
  for (const float far : farEdges)
    for (const float near : halves) {
      SCOPED_TRACE(::testing::Message() << "corner " << near << " to " << far);
      ASSERT_TRUE(testutil::SamePixels(draw(near, far, kFast), draw(near, far, kGeneral), 8, 8));
    }
}

// The rectangle path's row kernels against the triangle path, for every
// pair of texture and target formats the library draws with: textures of
// mixed alpha (transparent, partial, opaque texels), with and without
// blending, texels consecutive, stretched and mirrored, as they are or
// scaled by a vertex colour; and rectangles of one colour. Rows are 70
// pixels, more than two whole vectors of any kernel and a rest.
TEST(SoftRasterizerTest, TheRectanglePathMatchesTheTrianglePathInEveryFormat) {
  struct Formats {
    PixelFormat texture, target;
  };
  const std::vector<Formats> formats = {{PixelFormat::A8R8G8B8, PixelFormat::X8R8G8B8},
                                        {PixelFormat::A8R8G8B8, PixelFormat::A8R8G8B8},
                                        {PixelFormat::A1R5G5B5, PixelFormat::A1R5G5B5},
                                        {PixelFormat::A1R5G5B5, PixelFormat::R5G6B5},
                                        {PixelFormat::X8R8G8B8, PixelFormat::X8R8G8B8},
                                        {PixelFormat::X8R8G8B8, PixelFormat::A8R8G8B8},
                                        {PixelFormat::R5G6B5, PixelFormat::R5G6B5},
                                        {PixelFormat::R5G6B5, PixelFormat::A1R5G5B5}};
  struct Rect {
    const char* name;
    float sx, sw;
    bool textured;
    D3DCOLOR diffuse;
    bool alphaStageOff = false;  // as a copy of a whole render target draws
  };
  const std::vector<Rect> rects = {{"consecutive", 3, 70, true, 0xFFFFFFFF},
                                   {"stretched", 0, 9, true, 0xFFFFFFFF},
                                   {"mirrored", 73, -70, true, 0xFFFFFFFF},
                                   {"see-through", 3, 70, true, 0x80FFFFFF},
                                   {"tinted", 3, 70, true, 0xC0408020},
                                   {"tinted and stretched", 0, 31, true, 0x60FF00FF},
                                   {"opaque colour", 0, 1, false, 0xFF336699},
                                   {"half colour", 0, 1, false, 0x80336699},
                                   {"clear colour", 0, 1, false, 0x00336699},
                                   {"alpha stage off", 3, 70, true, 0xFFFFFFFF, true},
                                   {"alpha stage off, stretched", 0, 9, true, 0xFFFFFFFF, true},
                                   {"alpha stage off, see-through", 3, 70, true, 0x80FFFFFF, true}};
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 214013 + 2531011; };
  for (const Formats& f : formats) {
    cPixelBuffer texture(80, 4, f.texture);
    const uint32_t alphas[3] = {0, 0x4D, 0xFF};
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 80; ++x)
        texture.SetPixel(x, y, ArgbToPixel(f.texture, (next() & 0xFFFFFF) | alphas[next() % 3] << 24));
    for (const Rect& r : rects) {
      for (const bool blend : {true, false}) {
        SCOPED_TRACE(std::string(r.name) + (blend ? " blended" : " copied") + " format " +
                     std::to_string(static_cast<int>(f.texture)) + " onto " + std::to_string(static_cast<int>(f.target)));
        cPixelBuffer fast(80, 3, f.target), general(80, 3, f.target);
        for (int y = 0; y < 3; ++y)
          for (int x = 0; x < 80; ++x) {
            const uint32_t raw = ArgbToPixel(f.target, next() | 0xFF000000u);
            fast.SetPixel(x, y, raw);
            general.SetPixel(x, y, raw);
          }
        const cRasterState state = r.textured ? LibraryState() : ColourState(blend);
        cRasterState drawn = state;
        drawn.alphaBlend = blend;
        if (r.alphaStageOff) drawn.stage.alphaOp = D3DTOP_DISABLE;
        const auto quad = Quad(1, 0, 70, 3, r.sx, 0, r.sw, 3, &texture, r.diffuse);
        DrawTriangleStrip(fast, &texture, drawn, quad.data(), 4);
        DrawTriangleStripGeneral(general, &texture, drawn, quad.data(), 4);
        EXPECT_TRUE(testutil::SamePixels(Pixels(fast), Pixels(general), 80, 3));
      }
    }
  }
}

// Quads of a thousand pixels and more that mix the texel with constants
// take the row kernels (texels pulled toward a colour, as colour blits
// draw) or channel maps: the same pixels as shading each pixel, for every
// pair of formats and stage operation, blended or not, unscaled and
// stretched.
TEST(SoftRasterizerTest, LargeQuadsOfEveryStageOperationDrawTheSameAsShadingEachPixel) {
  const std::vector<std::pair<PixelFormat, PixelFormat>> formats = {
      {PixelFormat::A8R8G8B8, PixelFormat::X8R8G8B8}, {PixelFormat::A8R8G8B8, PixelFormat::A8R8G8B8},
      {PixelFormat::A1R5G5B5, PixelFormat::A1R5G5B5}, {PixelFormat::A1R5G5B5, PixelFormat::R5G6B5},
      {PixelFormat::X8R8G8B8, PixelFormat::X8R8G8B8}, {PixelFormat::R5G6B5, PixelFormat::R5G6B5}};
  struct Stage {
    const char* name;
    cTextureStage stage;
    D3DCOLOR factor, diffuse;
    DWORD srcBlend = D3DBLEND_SRCALPHA;
  };
  const std::vector<Stage> stages = {
      {"pulled toward the factor",
       {D3DTOP_BLENDFACTORALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE},
       0x64FF8000, 0xFFFFFFFF},
      {"the factor pulled toward the texel, alpha of the vertex",
       {D3DTOP_BLENDFACTORALPHA, D3DTA_DIFFUSE, D3DTA_TEXTURE, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE},
       0xB0FF8000, 0xC02080FF},
      {"colour and alpha pulled toward the factor",
       {D3DTOP_BLENDFACTORALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTOP_BLENDFACTORALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR},
       0x3010E0F0, 0xFFFFFFFF},
      {"pulled toward the vertex colour, alpha modulated",
       {D3DTOP_BLENDFACTORALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE},
       0xFF000000, 0x90FF40C0},
      {"added, alpha modulated",
       {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE}, 0xFFFFFFFF,
       0xC0204060},
      {"subtracted, alpha of the vertex",
       {D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE}, 0xFFFFFFFF,
       0x80306090},
      {"modulated, blended by source colour",
       {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE}, 0xFFFFFFFF,
       0xFFC08040, D3DBLEND_SRCCOLOR}};
  uint32_t seed = 4321;
  auto next = [&seed] { return seed = seed * 214013 + 2531011; };
  for (const auto& [textureFormat, targetFormat] : formats) {
    cPixelBuffer texture(48, 40, textureFormat);
    const uint32_t alphas[3] = {0, 0x4D, 0xFF};
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 48; ++x)
        texture.SetPixel(x, y, ArgbToPixel(textureFormat, (next() & 0xFFFFFF) | alphas[next() % 3] << 24));
    for (const Stage& stage : stages)
      for (const bool blend : {true, false})
        for (const float sourceWidth : {48.0f, 17.0f}) {
          SCOPED_TRACE(::testing::Message() << stage.name << (blend ? " blended" : " copied") << " format "
                                            << static_cast<int>(textureFormat) << " onto "
                                            << static_cast<int>(targetFormat) << " source width " << sourceWidth);
          cPixelBuffer fast(48, 40, targetFormat), general(48, 40, targetFormat);
          for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 48; ++x) {
              const uint32_t raw = ArgbToPixel(targetFormat, next() | 0xFF000000u);
              fast.SetPixel(x, y, raw);
              general.SetPixel(x, y, raw);
            }
          cRasterState state = LibraryState();
          state.alphaBlend = blend;
          state.srcBlend = stage.srcBlend;
          state.stage = stage.stage;
          state.textureFactor = stage.factor;
          const auto quad = Quad(0, 0, 48, 40, 0, 0, sourceWidth, 40, &texture, stage.diffuse);
          DrawTriangleStrip(fast, &texture, state, quad.data(), 4);
          DrawTriangleStripGeneral(general, &texture, state, quad.data(), 4);
          EXPECT_TRUE(testutil::SamePixels(Pixels(fast), Pixels(general), 48, 40));
        }
  }
}

// One colour over a rectangle (tints and fades) under every pair of blend
// factors goes to the row kernels where the sums fit: the same pixels as
// blending each pixel, for every target format.
TEST(SoftRasterizerTest, ColourRectanglesOfEveryBlendDrawTheSameAsBlendingEachPixel) {
  const DWORD factors[] = {D3DBLEND_ZERO, D3DBLEND_ONE, D3DBLEND_SRCCOLOR, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA};
  const D3DCOLOR colours[] = {0xFF80C0FF, 0x64FF8000, 0x00336699, 0xC0000000};
  uint32_t seed = 777;
  auto next = [&seed] { return seed = seed * 214013 + 2531011; };
  for (const PixelFormat format :
       {PixelFormat::X8R8G8B8, PixelFormat::A8R8G8B8, PixelFormat::R5G6B5, PixelFormat::A1R5G5B5})
    for (const DWORD srcBlend : factors)
      for (const DWORD destBlend : factors)
        for (const D3DCOLOR colour : colours) {
          SCOPED_TRACE(::testing::Message() << "format " << static_cast<int>(format) << " blend " << srcBlend << "/"
                                            << destBlend << " colour " << std::hex << colour);
          cPixelBuffer fast(37, 5, format), general(37, 5, format);
          for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 37; ++x) {
              const uint32_t raw = ArgbToPixel(format, next());
              fast.SetPixel(x, y, raw);
              general.SetPixel(x, y, raw);
            }
          cRasterState state = ColourState(true);
          state.srcBlend = srcBlend;
          state.destBlend = destBlend;
          const auto quad = Quad(1, 0, 35, 5, 0, 0, 1, 1, nullptr, colour);
          DrawTriangleStrip(fast, nullptr, state, quad.data(), 4);
          DrawTriangleStripGeneral(general, nullptr, state, quad.data(), 4);
          EXPECT_TRUE(testutil::SamePixels(Pixels(fast), Pixels(general), 37, 5));
        }
}

// A quad turned by 30 degrees takes the triangle path, whose rows of
// texels go to the row kernels: the same pixels as shading each pixel, for
// every pair of formats, texels of mixed alpha as they are or scaled by the
// vertex colour, the texture drawn at its size and stretched over a part
// of it (texel edges falling anywhere between pixel centres).
TEST(SoftRasterizerTest, TurnedQuadsDrawTheSameThroughTheRowKernels) {
  const std::vector<std::pair<PixelFormat, PixelFormat>> formats = {{PixelFormat::A8R8G8B8, PixelFormat::X8R8G8B8},
                                                                    {PixelFormat::A8R8G8B8, PixelFormat::A8R8G8B8},
                                                                    {PixelFormat::A1R5G5B5, PixelFormat::A1R5G5B5},
                                                                    {PixelFormat::A1R5G5B5, PixelFormat::R5G6B5},
                                                                    {PixelFormat::X8R8G8B8, PixelFormat::X8R8G8B8},
                                                                    {PixelFormat::R5G6B5, PixelFormat::R5G6B5}};
  uint32_t seed = 99;
  auto next = [&seed] { return seed = seed * 214013 + 2531011; };
  for (const auto& [textureFormat, targetFormat] : formats) {
    cPixelBuffer texture(32, 32, textureFormat);
    const uint32_t alphas[3] = {0, 0x4D, 0xFF};
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        texture.SetPixel(x, y, ArgbToPixel(textureFormat, (next() & 0xFFFFFF) | alphas[next() % 3] << 24));
    for (const D3DCOLOR diffuse : {0xFFFFFFFFu, 0x80FFFFFFu, 0xC0408020u})
      for (const float stretch : {1.0f, 1.37f}) {
        SCOPED_TRACE(::testing::Message() << "format " << static_cast<int>(textureFormat) << " onto "
                                          << static_cast<int>(targetFormat) << " diffuse " << std::hex << diffuse
                                          << " stretch " << stretch);
        cPixelBuffer fast(48, 48, targetFormat), general(48, 48, targetFormat);
        for (int y = 0; y < 48; ++y)
          for (int x = 0; x < 48; ++x) {
            const uint32_t raw = ArgbToPixel(targetFormat, next() | 0xFF000000u);
            fast.SetPixel(x, y, raw);
            general.SetPixel(x, y, raw);
          }
        const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);
        const float near = stretch == 1.0f ? 0.0f : 0.13f, far = stretch == 1.0f ? 1.0f : 0.91f;
        auto corner = [&](float x, float y, float u, float v) {
          return cTLVertex{24 + stretch * (x * c - y * s), 24 + stretch * (x * s + y * c), 0, 1, diffuse, u, v};
        };
        const std::array<cTLVertex, 4> quad = {corner(-16, -16, near, near), corner(-16, 16, near, far),
                                               corner(16, -16, far, near), corner(16, 16, far, far)};
        DrawTriangleStrip(fast, &texture, LibraryState(), quad.data(), 4);
        DrawTriangleStripGeneral(general, &texture, LibraryState(), quad.data(), 4);
        EXPECT_TRUE(testutil::SamePixels(Pixels(fast), Pixels(general), 48, 48));
      }
  }
}

// A quad turned a quarter (the triangle path) whose top row of pixels
// samples exactly 1/256 texel left of the texture: that texel is the last
// column's, wrapped, not the first column's, as truncating the position
// toward zero would have it. Every weight and product here is exact.
TEST(SoftRasterizerTest, PositionsAHairBeforeTheTextureWrapToItsLastTexel) {
  const cPixelBuffer texture = IndexTexture(4, 4);
  const float top = (-0.5f - 1.0f / 256) / 4, bottom = (3.5f - 1.0f / 256) / 4;
  const std::array<cTLVertex, 4> quad = {cTLVertex{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, top, 0},
                                         cTLVertex{-0.5f, 3.5f, 0, 1, 0xFFFFFFFF, bottom, 0},
                                         cTLVertex{3.5f, -0.5f, 0, 1, 0xFFFFFFFF, top, 1},
                                         cTLVertex{3.5f, 3.5f, 0, 1, 0xFFFFFFFF, bottom, 1}};
  cPixelBuffer fast(4, 4, PixelFormat::X8R8G8B8), general(4, 4, PixelFormat::X8R8G8B8);
  DrawTriangleStrip(fast, &texture, LibraryState(), quad.data(), 4);
  DrawTriangleStripGeneral(general, &texture, LibraryState(), quad.data(), 4);
  EXPECT_TRUE(testutil::SamePixels(Pixels(fast), Pixels(general), 4, 4));
  for (uint32_t x = 0; x < 4; ++x) {
    EXPECT_EQ(fast.Pixel(static_cast<int>(x), 0), MakeArgb(255, 0, x, 3)) << x;
    EXPECT_EQ(fast.Pixel(static_cast<int>(x), 1), MakeArgb(255, 0, x, 0)) << x;
  }
}

// The kernel of a draw is chosen again only when something it depends on
// changes: draws one after another, each differing from the last in one
// state, the vertex colour or a format, draw as shading each pixel does.
TEST(SoftRasterizerTest, EachChangeOfStateColourOrFormatChoosesTheKernelAgain) {
  struct Draw {
    const char* change;
    PixelFormat texture, target;
    D3DCOLOR diffuse;
    std::function<void(cRasterState&)> set;
  };
  const auto keep = [](cRasterState&) {};
  const std::vector<Draw> draws = {
      {"first", PixelFormat::A8R8G8B8, PixelFormat::X8R8G8B8, 0xFFFFFFFF, keep},
      {"blending off", PixelFormat::A8R8G8B8, PixelFormat::X8R8G8B8, 0xFFFFFFFF,
       [](cRasterState& s) { s.alphaBlend = false; }},
      {"vertex colour", PixelFormat::A8R8G8B8, PixelFormat::X8R8G8B8, 0x80FF8040, keep},
      {"colour operation", PixelFormat::A8R8G8B8, PixelFormat::X8R8G8B8, 0x80FF8040,
       [](cRasterState& s) { s.stage.colorOp = D3DTOP_SELECTARG1; }},
      {"texture factor", PixelFormat::A8R8G8B8, PixelFormat::X8R8G8B8, 0xFFFFFFFF,
       [](cRasterState& s) {
         s.stage.colorOp = D3DTOP_BLENDFACTORALPHA;
         s.textureFactor = 0x60FFFFFF;
       }},
      {"texture factor again", PixelFormat::A8R8G8B8, PixelFormat::X8R8G8B8, 0xFFFFFFFF,
       [](cRasterState& s) {
         s.stage.colorOp = D3DTOP_BLENDFACTORALPHA;
         s.textureFactor = 0xC0FFFFFF;
       }},
      {"target format", PixelFormat::A8R8G8B8, PixelFormat::A8R8G8B8, 0xFFFFFFFF, keep},
      {"16 bits", PixelFormat::A1R5G5B5, PixelFormat::R5G6B5, 0xFFFFFFFF, keep},
      {"16-bit vertex colour", PixelFormat::A1R5G5B5, PixelFormat::R5G6B5, 0x80408020, keep},
      {"16-bit vertex colour again", PixelFormat::A1R5G5B5, PixelFormat::R5G6B5, 0xC0FF8040, keep},
      {"16-bit target format", PixelFormat::A1R5G5B5, PixelFormat::A1R5G5B5, 0xC0FF8040, keep},
      {"opaque texture", PixelFormat::X8R8G8B8, PixelFormat::X8R8G8B8, 0xFFFFFFFF, keep},
      {"back to the first", PixelFormat::A8R8G8B8, PixelFormat::X8R8G8B8, 0xFFFFFFFF, keep}};
  uint32_t seed = 7;
  auto next = [&seed] { return seed = seed * 214013 + 2531011; };
  const uint32_t alphas[3] = {0, 0x4D, 0xFF};
  for (const Draw& d : draws) {
    SCOPED_TRACE(d.change);
    cPixelBuffer texture(20, 12, d.texture), fast(24, 16, d.target);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 20; ++x)
        texture.SetPixel(x, y, ArgbToPixel(d.texture, (next() & 0xFFFFFF) | alphas[next() % 3] << 24));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 24; ++x) fast.SetPixel(x, y, ArgbToPixel(d.target, next() | 0xFF000000u));
    cPixelBuffer general = fast;
    cRasterState state = LibraryState();
    d.set(state);
    const auto quad = Quad(2, 3, 20, 12, 0, 0, 20, 12, &texture, d.diffuse);
    DrawTriangleStrip(fast, &texture, state, quad.data(), 4);
    DrawTriangleStripGeneral(general, &texture, state, quad.data(), 4);
    ASSERT_TRUE(testutil::SamePixels(Pixels(fast), Pixels(general), 24, 16));
  }
}

// Unscaled blits skip sampling each pixel when the texels run on one by one
// well inside their texels; they must take the same texels and pixels as
// the triangle path wherever they lie: sub-pixel positions on both sides of
// the point where the sample crosses into the next texel (126.5 / 256 of a
// pixel from the grid) or snaps either way to 1/256 pixel, cut at each edge
// of the target, texels at the texture's edges and wrapping, mirrored,
// flipped and stretched, in an odd-sized texture and in one whose texture
// co-ordinates are exact (where blits placed texel for pixel skip even the
// snapping); keyed and copied, at 16 and 32 bits.
TEST(SoftRasterizerTest, UnscaledQuadsTakeTheSameTexelsAsSamplingEachPixel) {
  const std::vector<std::pair<PixelFormat, PixelFormat>> formats = {{PixelFormat::A8R8G8B8, PixelFormat::X8R8G8B8},
                                                                    {PixelFormat::A8R8G8B8, PixelFormat::A8R8G8B8},
                                                                    {PixelFormat::A1R5G5B5, PixelFormat::R5G6B5},
                                                                    {PixelFormat::A1R5G5B5, PixelFormat::A1R5G5B5}};
  struct Blit {
    const char* name;
    float x, y, w, h, sx, sy, sw, sh;
  };
  constexpr int kWidth = 40, kHeight = 30;
  const std::pair<int, int> textureSizes[] = {{37, 23}, {64, 32}};
  const std::vector<Blit> blits = {{"inside", 5, 4, 20, 15, 3, 2, 20, 15},
                                   {"whole texture", 1, 2, 37, 23, 0, 0, 37, 23},
                                   {"cut left and top", -7, -5, 20, 15, 10, 6, 20, 15},
                                   {"cut right and bottom", 30, 20, 20, 15, 17, 8, 20, 15},
                                   {"one pixel", 9, 9, 1, 1, 36, 22, 1, 1},
                                   {"past the texture's right edge", 5, 4, 20, 15, 30, 2, 20, 15},
                                   {"before the texture's top edge", 5, 4, 20, 15, 3, -4, 20, 15},
                                   {"up to the texture's far corner", 5, 4, 20, 15, 44, 17, 20, 15},
                                   {"a texel past the texture's far corner", 5, 4, 20, 15, 45, 18, 20, 15},
                                   {"mirrored", 5, 4, 20, 15, 23, 2, -20, 15},
                                   {"flipped", 5, 4, 20, 15, 3, 17, 20, -15},
                                   {"one column mirrored", 5, 4, 1, 15, 4, 2, -1, 15},
                                   {"stretched", 5, 4, 20, 15, 3, 2, 19, 15},
                                   {"squeezed", 5, 4, 20, 15, 3, 2, 20, 16}};
  const float offsets[] = {0.0f, 0.25f, -0.25f, 126.0f / 256, 126.5f / 256, 127.0f / 256, 0.5f, 0.5f + 1.0f / 512,
                           -125.0f / 256, -125.5f / 256, -126.0f / 256, -0.5f};
  uint32_t seed = 2024;
  auto next = [&seed] { return seed = seed * 214013 + 2531011; };
  for (const auto& [textureFormat, targetFormat] : formats) {
    for (const auto& [textureWidth, textureHeight] : textureSizes) {
      cPixelBuffer texture(textureWidth, textureHeight, textureFormat);
      const uint32_t alphas[3] = {0, 0x4D, 0xFF};
      for (int y = 0; y < textureHeight; ++y)
        for (int x = 0; x < textureWidth; ++x)
          texture.SetPixel(x, y, ArgbToPixel(textureFormat, (next() & 0xFFFFFF) | alphas[next() % 3] << 24));
      cPixelBuffer background(kWidth, kHeight, targetFormat);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) background.SetPixel(x, y, ArgbToPixel(targetFormat, next() | 0xFF000000u));
      for (const bool keyed : {true, false}) {
        cRasterState state = LibraryState();
        state.alphaBlend = keyed;
        for (const Blit& b : blits)
          for (const float dx : offsets)
            for (const float dy : {0.0f, 127.0f / 256, -126.0f / 256}) {
              SCOPED_TRACE(::testing::Message() << b.name << (keyed ? " keyed" : " copied") << " texture "
                                                << textureWidth << "x" << textureHeight << " format "
                                                << static_cast<int>(textureFormat) << " onto "
                                                << static_cast<int>(targetFormat) << " offset " << dx << ", " << dy);
              cPixelBuffer fast = background, general = background;
              const auto quad = Quad(b.x + dx, b.y + dy, b.w, b.h, b.sx, b.sy, b.sw, b.sh, &texture);
              DrawTriangleStrip(fast, &texture, state, quad.data(), 4);
              DrawTriangleStripGeneral(general, &texture, state, quad.data(), 4);
              ASSERT_TRUE(testutil::SamePixels(Pixels(fast), Pixels(general), kWidth, kHeight));
            }
      }
    }
  }
}

// Blits from textures whose sizes are not powers of two (a sheet 480
// texels tall, one 1000 wide) have texture co-ordinates that miss texel
// corners by a rounding error; they take the texels that sampling each
// pixel gives, and so do blits whose ends miss the corners by more, each
// end its own way, up to half a texel, where a pixel samples a texel's
// edge.
TEST(SoftRasterizerTest, BlitsFromTexturesOfAnySizeTakeTheTexelsSamplingGives) {
  constexpr int kWidth = 24, kHeight = 20;
  const float misses[] = {0.0f,  1.0f / 4096, -1.0f / 4096, 1.0f / 300, -1.0f / 300,
                          1.0f / 64, 0.3f,       -0.499f,     0.5f,       -0.5f};
  uint32_t seed = 7;
  auto next = [&seed] { return seed = seed * 214013 + 2531011; };
  for (const auto& [textureWidth, textureHeight] : {std::pair{96, 480}, std::pair{1000, 7}}) {
    cPixelBuffer texture(textureWidth, textureHeight, PixelFormat::A8R8G8B8);
    for (int y = 0; y < textureHeight; ++y)
      for (int x = 0; x < textureWidth; ++x) texture.SetPixel(x, y, next() | (next() % 2 != 0 ? 0xFF000000u : 0u));
    cPixelBuffer background(kWidth, kHeight, PixelFormat::X8R8G8B8);
    background.Fill(background.Bounds(), 0xFF405060);
    const float w = 16, h = static_cast<float>(std::min(textureHeight, 16));
    for (int start = 0; start + 16 <= std::max(textureWidth, textureHeight); start += 7)
      for (const float first : misses)
        for (const float last : misses) {
          const float sx = textureWidth > textureHeight ? static_cast<float>(start) : 40.0f;
          const float sy = textureWidth > textureHeight ? 0.0f : static_cast<float>(start);
          SCOPED_TRACE(::testing::Message() << textureWidth << "x" << textureHeight << " at " << sx << ", " << sy
                                            << " ends missed by " << first << " and " << last);
          const auto quad = Quad(3, 2, w, h, sx + first, sy + first, w + last - first, h + last - first, &texture);
          cPixelBuffer fast = background, general = background;
          DrawTriangleStrip(fast, &texture, LibraryState(), quad.data(), 4);
          DrawTriangleStripGeneral(general, &texture, LibraryState(), quad.data(), 4);
          ASSERT_TRUE(testutil::SamePixels(Pixels(fast), Pixels(general), kWidth, kHeight));
        }
  }
}

TEST(SoftRasterizerTest, StageOperationsOnTextureDiffuseAndFactor) {
  const uint32_t texel = 0x80C08040, diffuse = 0x40804020, factor = 0x60FF0000;
  struct Case {
    const char* name;
    cTextureStage stage;
    uint32_t expected;
  };
  const DWORD T = D3DTA_TEXTURE, D = D3DTA_DIFFUSE, F = D3DTA_TFACTOR;
  const std::vector<Case> cases = {
      {"select texture", {D3DTOP_SELECTARG1, T, D, D3DTOP_SELECTARG1, T, D}, 0x80C08040},
      {"select diffuse", {D3DTOP_SELECTARG2, T, D, D3DTOP_SELECTARG2, T, D}, 0x40804020},
      // 0xC0 x 0x80 / 255 = 96.4 -> 0x60; 0x80 x 0x40 / 255 = 32.1 -> 0x20.
      {"modulate", {D3DTOP_MODULATE, T, D, D3DTOP_MODULATE, T, D}, 0x20602008},
      {"add saturates", {D3DTOP_ADD, T, D, D3DTOP_ADD, T, D}, 0xC0FFC060},
      {"subtract stops at 0", {D3DTOP_SUBTRACT, D, T, D3DTOP_SUBTRACT, T, D}, 0x40000000},
      // Factor alpha 0x60: texel x 96/255 + factor colour x 159/255.
      {"blend by factor alpha", {D3DTOP_BLENDFACTORALPHA, T, F, D3DTOP_SELECTARG1, T, D}, 0x80E73018},
      {"colour off takes the diffuse", {D3DTOP_DISABLE, T, D, D3DTOP_SELECTARG1, T, D}, 0x40804020},
      {"alpha off takes the diffuse alpha", {D3DTOP_SELECTARG1, T, D, D3DTOP_DISABLE, T, D}, 0x40C08040},
  };
  cPixelBuffer texture(1, 1, PixelFormat::A8R8G8B8);
  texture.SetPixel(0, 0, texel);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cRasterState state = LibraryState();
    state.alphaBlend = false;
    state.textureFactor = factor;
    state.stage = c.stage;
    cPixelBuffer target(1, 1, PixelFormat::A8R8G8B8);
    const auto quad = Quad(0, 0, 1, 1, 0, 0, 1, 1, &texture, diffuse);
    DrawTriangleStrip(target, &texture, state, quad.data(), 4);
    EXPECT_EQ(target.Pixel(0, 0), c.expected) << std::hex << target.Pixel(0, 0);
  }
}

TEST(SoftRasterizerTest, BlendingRoundsAndNarrowsPerTargetFormat) {
  struct Case {
    PixelFormat format;
    uint32_t dst;
    uint32_t expected;
  };
  // Red at alpha 128 over blue: red 255 x 128/255 = 128, blue 255 x 127/255 =
  // 127, alpha 128 x 128/255 + 255 x 127/255 = 191.25.
  const std::vector<Case> cases = {
      {PixelFormat::A8R8G8B8, 0xFF0000FF, 0xBF80007F},
      {PixelFormat::X8R8G8B8, 0xFF0000FF, 0xFF80007F},
      {PixelFormat::R5G6B5, 0x001F, (128u >> 3) << 11 | (127u >> 3)},
      {PixelFormat::A1R5G5B5, 0x801F, 0x8000 | (128u >> 3) << 10 | (127u >> 3)},
  };
  for (const Case& c : cases) {
    cPixelBuffer target(1, 1, c.format);
    target.SetPixel(0, 0, c.dst);
    const auto quad = Quad(0, 0, 1, 1, 0, 0, 1, 1, nullptr, 0x80FF0000);
    DrawTriangleStrip(target, nullptr, ColourState(true), quad.data(), 4);
    EXPECT_EQ(target.Pixel(0, 0), c.expected) << static_cast<int>(c.format);
  }
}

TEST(SoftRasterizerTest, TransparentTexelsLeaveTheTargetAndOpaqueOnesReplaceIt) {
  cPixelBuffer texture(2, 1, PixelFormat::A1R5G5B5);
  texture.SetPixel(0, 0, 0x0000);  // transparent black
  texture.SetPixel(1, 0, 0xFC00);  // opaque red
  cPixelBuffer target(2, 1, PixelFormat::R5G6B5);
  target.Fill(target.Bounds(), 0x07E0);
  const auto quad = Quad(0, 0, 2, 1, 0, 0, 2, 1, &texture);
  DrawTriangleStrip(target, &texture, LibraryState(), quad.data(), 4);
  EXPECT_EQ(target.Pixel(0, 0), 0x07E0u);
  EXPECT_EQ(target.Pixel(1, 0), 0xF800u);
}

TEST(SoftRasterizerTest, CullModesFollowTheStripWinding) {
  // The library's quad order (left-top, left-bottom, right-top, ...) winds
  // counter-clockwise on screen.
  const auto quad = Quad(0, 0, 2, 2, 0, 0, 1, 1, nullptr, 0xFFFFFFFF);
  for (const DrawFn& draw : {kFast, kGeneral}) {
    for (const auto& [cull, drawn] : {std::pair{D3DCULL_CCW, false}, {D3DCULL_CW, true}, {D3DCULL_NONE, true}}) {
      cPixelBuffer target(2, 2, PixelFormat::X8R8G8B8);
      cRasterState state = ColourState(false);
      state.cullMode = cull;
      draw(target, nullptr, state, quad.data(), 4);
      EXPECT_EQ(target.Pixel(1, 1), drawn ? 0xFFFFFFFFu : 0u) << cull;
    }
  }
}

TEST(SoftRasterizerTest, ARotatedSquareDrawsByCoverage) {
  // A diamond of area 8 with corners on pixel centres: the top-left rule
  // keeps the left corner (on two left or top edges) and drops the others,
  // so exactly 8 pixels are drawn.
  const std::array<cTLVertex, 4> diamond = {cTLVertex{2, 0, 0, 1, 0xFFFFFFFF}, cTLVertex{0, 2, 0, 1, 0xFFFFFFFF},
                                            cTLVertex{4, 2, 0, 1, 0xFFFFFFFF}, cTLVertex{2, 4, 0, 1, 0xFFFFFFFF}};
  cPixelBuffer target(5, 5, PixelFormat::X8R8G8B8);
  DrawTriangleStrip(target, nullptr, ColourState(false), diamond.data(), 4);
  const std::vector<uint32_t> expected = {
      0, 0, 0, 0, 0,  //
      0, 1, 1, 0, 0,  //
      1, 1, 1, 1, 0,  //
      0, 1, 1, 0, 0,  //
      0, 0, 0, 0, 0,
  };
  std::vector<uint32_t> drawn;
  for (uint32_t p : Pixels(target)) drawn.push_back(p != 0 ? 1 : 0);
  EXPECT_TRUE(testutil::SamePixels(drawn, expected, 5, 5));
}

TEST(SoftRasterizerTest, UnusableVerticesDrawNothing) {
  for (const float bad : {NAN, INFINITY, 3e6f}) {
    cPixelBuffer target(4, 4, PixelFormat::X8R8G8B8);
    auto quad = Quad(0, 0, 4, 4, 0, 0, 1, 1, nullptr);
    quad[3].x = bad;
    DrawTriangleStrip(target, nullptr, ColourState(false), quad.data(), 4);
    // The first triangle is fine; the second, with the bad corner, is dropped.
    EXPECT_EQ(target.Pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(target.Pixel(3, 3), 0u);
  }
}

TEST(SoftRasterizerTest, ClearWritesTheColourInTheTargetFormatWithinBounds) {
  cPixelBuffer target(4, 2, PixelFormat::A1R5G5B5);
  ClearRect(target, RECT{-5, 1, 2, 9}, 0x80FF0000);
  EXPECT_EQ(target.Pixel(0, 1), 0xFC00u);
  EXPECT_EQ(target.Pixel(1, 1), 0xFC00u);
  EXPECT_EQ(target.Pixel(2, 1), 0u);
  EXPECT_EQ(target.Pixel(0, 0), 0u);
}

}  // namespace
