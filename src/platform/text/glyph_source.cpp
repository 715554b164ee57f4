/*
 * Cuts Shift-JIS text into characters and opens the glyph source for a font request, through the
 * maker set last or through FreeType when none is set. One mutex guards the maker, so it can be
 * replaced while other threads open fonts. The box source builds a glyph the first time its code
 * is asked for and keeps it.
 */
#include "platform/text/glyph_source.h"

#include <mutex>
#include <unordered_map>

#include "platform/cp932.h"

namespace {

std::mutex& MakerMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

GlyphSourceMaker& Maker() {
  static GlyphSourceMaker* maker = new GlyphSourceMaker;
  return *maker;
}

class cBoxGlyphSource : public cGlyphSource {
 public:
  explicit cBoxGlyphSource(const cFontRequest& request) {
    const int32_t height = request.height > 0 ? request.height : 1;
    // For height 20, descent is 20 / 8 = 2 and ascent the remaining 18, so the two add up to the
    // height whatever the rounding.
    metrics_.height = height;
    metrics_.descent = height / 8;
    metrics_.ascent = height - metrics_.descent;
    metrics_.aveCharWidth = request.width > 0 ? request.width : height / 2;
  }

  const cTextMetrics& Metrics() const override { return metrics_; }

  const cGlyph& Glyph(uint16_t code, GlyphMode /*mode*/) override {
    // The reference outlives the lock: entries are never erased, and an unordered_map does not
    // move its elements when it grows.
    std::lock_guard lock(mutex_);
    auto [it, added] = glyphs_.try_emplace(code);
    if (added) it->second = MakeBox(code);
    return it->second;
  }

 private:
  cGlyph MakeBox(uint16_t code) const {
    cGlyph glyph;
    glyph.SetAdvance(IsFullWidthCode(code) ? 2 * metrics_.aveCharWidth : metrics_.aveCharWidth);
    const char32_t unicode = Cp932CodeToUnicode(code);
    if (unicode <= U' ' || unicode == U'\u3000') return glyph;
    glyph.width = glyph.advance;
    glyph.height = metrics_.height;
    glyph.coverage.assign(static_cast<size_t>(glyph.width * glyph.height), 255);
    return glyph;
  }

  cTextMetrics metrics_;
  std::mutex mutex_;
  std::unordered_map<uint16_t, cGlyph> glyphs_;
};

}  // namespace

cSjisChar NextSjisChar(const char* text, int32_t length) {
  if (length <= 0) return {};
  const auto lead = static_cast<unsigned char>(text[0]);
  if (length >= 2 && IsSjisDoubleByte(text)) {
    return {static_cast<uint16_t>(lead << 8 | static_cast<unsigned char>(text[1])), 2};
  }
  return {lead, 1};
}

std::shared_ptr<cGlyphSource> OpenGlyphSource(const cFontRequest& request) {
  GlyphSourceMaker maker;
  {
    // Copied under the lock but called outside it, so a maker may itself call SetGlyphSourceMaker
    // without deadlock.
    std::lock_guard lock(MakerMutex());
    maker = Maker();
  }
  return maker ? maker(request) : OpenFreeTypeGlyphSource(request);
}

void SetGlyphSourceMaker(GlyphSourceMaker maker) {
  std::lock_guard lock(MakerMutex());
  Maker() = std::move(maker);
}

std::shared_ptr<cGlyphSource> MakeBoxGlyphSource(const cFontRequest& request) {
  return std::make_shared<cBoxGlyphSource>(request);
}
