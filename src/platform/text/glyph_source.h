#pragma once
// Where the glyphs of a font come from: a face found by name and drawn with
// FreeType, or, for layout tests, a fake source of box glyphs. A source
// answers the font's metrics in the manner of GDI (cell height, ascent,
// descent, average character width) and the glyph of each Shift-JIS
// character as a coverage bitmap placed relative to the character's cell.
//
// Characters are Shift-JIS codes: one byte (0x00..0xFF) or a lead byte and
// a trail byte as lead << 8 | trail. A code that code page 932 leaves
// undefined, or that the face cannot draw, has an empty glyph that still
// advances by the width of its kind (half or full).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What a font asks for, as CreateFontA and D3DXCreateFontIndirect take it.
struct cFontRequest {
  std::string face;    // face name, Shift-JIS
  int32_t height = 0;  // cell height in pixels
  int32_t width = 0;   // average character width; 0 = the face's own
};

// Metrics in the manner of GDI's TEXTMETRIC.
struct cTextMetrics {
  int32_t height = 0;  // cell height: ascent + descent
  int32_t ascent = 0;  // cell top to baseline
  int32_t descent = 0;
  int32_t aveCharWidth = 0;  // the advance of a half-width character
};

enum class GlyphMode : uint8_t {
  Mono,  // coverage 0 or 255: for colour-keyed and 8-bit targets
  Grey,  // coverage 0..255: where the target blends
};

// One rendered glyph. Its bitmap's top-left pixel lies at (left, top)
// from the character's pen position at the top of the cell.
struct cGlyph {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t advance = 0;            // pen movement in pixels
  // The face's own pen movement, in 64ths of a pixel: a line laid out by
  // it is as wide as the face makes it, without the rounding of every
  // letter's advance to whole pixels.
  int32_t advance64 = 0;
  std::vector<uint8_t> coverage;  // width x height, row by row

  uint8_t At(int32_t x, int32_t y) const { return coverage[static_cast<size_t>(y * width + x)]; }
  // An advance of whole pixels, the face's own as well.
  void SetAdvance(int32_t pixels) {
    advance = pixels;
    advance64 = pixels * 64;
  }
};

class cGlyphSource {
 public:
  virtual ~cGlyphSource() = default;
  virtual const cTextMetrics& Metrics() const = 0;
  // The glyph of a Shift-JIS code. The reference stays valid as long as
  // the source lives.
  virtual const cGlyph& Glyph(uint16_t code, GlyphMode mode) = 0;
};

// Splits off the first character of `text` (`length` bytes): its code and
// its byte count (2 for a lead byte followed by a trail byte, else 1; a
// lead byte at the end is one byte).
struct cSjisChar {
  uint16_t code = 0;
  int32_t bytes = 0;
};
cSjisChar NextSjisChar(const char* text, int32_t length);

// True for a code of two bytes.
constexpr bool IsFullWidthCode(uint16_t code) { return code > 0xFF; }

// Opens the glyph source of a font request: through fontconfig and
// FreeType, unless a test has put another maker in place.
std::shared_ptr<cGlyphSource> OpenGlyphSource(const cFontRequest& request);

// Replaces the maker OpenGlyphSource uses; an empty one restores FreeType.
using GlyphSourceMaker = std::function<std::shared_ptr<cGlyphSource>(const cFontRequest&)>;
void SetGlyphSourceMaker(GlyphSourceMaker maker);

// The FreeType source itself, whatever maker is in place.
std::shared_ptr<cGlyphSource> OpenFreeTypeGlyphSource(const cFontRequest& request);

// A fake source for layout tests: ascent = height - height / 8, a
// half-width character is height / 2 wide and a full-width one height;
// every character that draws is a solid box of its advance by the cell
// height at the pen; spaces (" " and "　"), control codes and undefined
// codes draw nothing.
std::shared_ptr<cGlyphSource> MakeBoxGlyphSource(const cFontRequest& request);
