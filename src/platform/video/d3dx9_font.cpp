/*
 * Lays out one line of Shift-JIS text glyph by glyph, renders it into an ARGB image and has the
 * device blend that image onto its render target. DrawTextA runs the whole path at once: LayOut
 * measures, then RenderLine and DrawSpriteImage run unless only the extent was asked for. The
 * device must be inside a scene for the drawing, not for the measuring. Sprite and font each hold
 * a device reference from construction to destruction.
 */
#include "platform/video/d3dx9_font.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/text/glyph_source.h"
#include "platform/video/video_settings.h"

ID3DXSprite::ID3DXSprite(IDirect3DDevice9* device) : device_(device) { device_->AddRef(); }

ID3DXSprite::~ID3DXSprite() { device_->Release(); }

HRESULT ID3DXSprite::Begin(DWORD /*flags*/) {
  // Begin and End must alternate: a second Begin without an End is refused, and so is an End
  // without a Begin.
  if (begun_) return D3DERR_INVALIDCALL;
  begun_ = true;
  return D3D_OK;
}

HRESULT ID3DXSprite::End() {
  if (!begun_) return D3DERR_INVALIDCALL;
  begun_ = false;
  return D3D_OK;
}

ID3DXFont::ID3DXFont(IDirect3DDevice9* device, std::shared_ptr<cGlyphSource> source)
    : device_(device), source_(std::move(source)) {
  device_->AddRef();
}

ID3DXFont::~ID3DXFont() { device_->Release(); }

namespace {

// The pen position of each character and the line's width.
struct cLineLayout {
  struct Placed {
    const cGlyph* glyph;
    int32_t pen;
  };
  std::vector<Placed> glyphs;
  int32_t width = 0;
};

cLineLayout LayOut(cGlyphSource& source, const char* text, int32_t count) {
  cLineLayout line;
  int64_t pen = 0;
  for (int32_t i = 0; i < count;) {
    const cSjisChar c = NextSjisChar(text + i, count - i);
    const cGlyph& glyph = source.Glyph(c.code, GlyphMode::Grey);
    // The pen is 64 bits wide so long text cannot wrap it; glyphs starting past INT32_MAX are
    // dropped but still add to the width. The glyph is kept by address, so the source must keep it
    // in place while the rest of the line is laid out.
    if (pen <= INT32_MAX) line.glyphs.push_back({&glyph, static_cast<int32_t>(pen)});
    pen += glyph.advance;
    i += c.bytes;
  }
  line.width = static_cast<int32_t>(std::min<int64_t>(pen, INT32_MAX));
  return line;
}

// The line as an image: the text colour with each pixel's alpha the
// glyph's coverage (the larger where glyphs overlap) times the colour's.
// Nothing beyond the largest surface can show, so the image stops there.
cPixelBuffer RenderLine(const cLineLayout& line, int32_t height, D3DCOLOR colour) {
  cPixelBuffer image(std::clamp(line.width, 1, kMaxSurfaceDimension), std::clamp(height, 1, kMaxSurfaceDimension),
                     PixelFormat::A8R8G8B8);
  const uint32_t alpha = ArgbAlpha(colour);
  for (const auto& placed : line.glyphs) {
    const cGlyph& g = *placed.glyph;
    for (int32_t y = 0; y < g.height; ++y) {
      const int32_t py = g.top + y;
      if (py < 0 || py >= image.Height()) continue;
      for (int32_t x = 0; x < g.width; ++x) {
        const int64_t px = static_cast<int64_t>(placed.pen) + g.left + x;
        if (px < 0 || px >= image.Width()) continue;
        const uint32_t a = Div255Round(g.At(x, y) * alpha);
        const int ix = static_cast<int>(px);
        // Overlapping glyphs keep the larger alpha: 200 drawn over 90 gives 200, and 90 over 200
        // changes nothing.
        if (a > ArgbAlpha(image.Pixel(ix, py))) image.SetPixel(ix, py, a << 24 | (colour & 0xFFFFFF));
      }
    }
  }
  return image;
}

}  // namespace

int32_t ID3DXFont::DrawTextA(ID3DXSprite* /*sprite*/, const char* text, int32_t count, RECT* rect, DWORD format,
                             D3DCOLOR colour) {
  if (text == nullptr || rect == nullptr) return 0;
  if (count < 0) count = static_cast<int32_t>(std::min<size_t>(std::strlen(text), INT32_MAX));
  const cLineLayout line = LayOut(*source_, text, count);
  const int32_t height = source_->Metrics().height;
  if (format & DT_CALCRECT) {
    rect->right = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(rect->left) + line.width, INT32_MAX));
    rect->bottom = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(rect->top) + height, INT32_MAX));
    return height;
  }
  // A line without width has nothing to blend yet still counts as drawn, so its height is
  // returned.
  if (line.width == 0) return height;
  return SUCCEEDED(device_->DrawSpriteImage(RenderLine(line, height, colour), rect->left, rect->top)) ? height : 0;
}

HRESULT D3DXCreateFontIndirectA(IDirect3DDevice9* device, const D3DXFONT_DESCA* desc, ID3DXFont** out) {
  if (device == nullptr || desc == nullptr || out == nullptr) return D3DERR_INVALIDCALL;
  // strnlen stops at the array's end because a 32-character name leaves no NUL.
  const std::string face(desc->FaceName, strnlen(desc->FaceName, sizeof desc->FaceName));
  *out = new ID3DXFont(device, OpenGlyphSource(cFontRequest{face, desc->Height, static_cast<int32_t>(desc->Width)}));
  return D3D_OK;
}

HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** out) {
  if (device == nullptr || out == nullptr) return D3DERR_INVALIDCALL;
  *out = new ID3DXSprite(device);
  return D3D_OK;
}
