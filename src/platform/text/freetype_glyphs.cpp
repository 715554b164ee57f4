// The FreeType glyph source: the face found for the requested name, sized
// as GDI sizes a font by its cell height, with IPA Gothic drawing what the
// face lacks.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SIZES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/cp932.h"
#include "platform/text/font_face.h"
#include "platform/text/glyph_source.h"

namespace {

// FreeType's library object is shared by every face. No two threads draw
// at once in this program, but a lock keeps a stray overlap harmless.
std::mutex& FreeTypeMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return library;
}

// The face's cell in font units. GDI's cell runs from the Windows ascent
// to the Windows descent. A stand-in's cell is its em box, as the Windows
// Japanese faces' cell is theirs: the baseline lies where the em box puts
// it, at the em's ascender share of the cell. (The IPA faces' Windows
// descent reaches well below their em box; a baseline placed by the
// Windows metrics in a cell the em fills sits a pixel or two high, and the
// tall glyphs reach the cell's top row, which no Windows face's glyph does.)
struct cCellUnits {
  double ascent = 0;
  double descent = 0;
  double aveCharWidth = 0;
};

cCellUnits CellUnits(FT_Face face, bool standIn) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const double em = face->units_per_EM;
  cCellUnits cell;
  if (standIn) {
    const double emAscender = os2 != nullptr && os2->sTypoAscender > 0 ? os2->sTypoAscender : face->ascender;
    cell.ascent = std::clamp(emAscender, 0.0, em);
    cell.descent = em - cell.ascent;
  } else if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
    cell.ascent = os2->usWinAscent;
    cell.descent = os2->usWinDescent;
  } else {
    cell.ascent = face->ascender;
    cell.descent = -face->descender;
  }
  if (cell.ascent + cell.descent <= 0) cell.ascent = em;
  cell.aveCharWidth = os2 != nullptr && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : em / 2.0;
  return cell;
}

// One opened face file, shared by every source that draws with it: opening
// reads and checks the file's tables, which for the large Japanese faces
// costs more than drawing a screen of text, and the fonts of a game mostly
// use one file at several sizes. Made, used and done with FreeTypeMutex
// held.
class cOpenFace {
 public:
  explicit cOpenFace(FT_Face face) : face_(face) {}
  cOpenFace(const cOpenFace&) = delete;
  cOpenFace& operator=(const cOpenFace&) = delete;
  ~cOpenFace() { FT_Done_Face(face_); }

  FT_Face Face() const { return face_; }

  // The face of a file, opened by a source that uses it already or opened
  // now; null when FreeType cannot open it.
  static std::shared_ptr<cOpenFace> Share(const cFaceFile& file) {
    static auto* const opened = new std::map<std::pair<std::string, int>, std::weak_ptr<cOpenFace>>;
    std::weak_ptr<cOpenFace>& entry = (*opened)[{file.path, file.index}];
    if (auto face = entry.lock()) return face;
    FT_Face face = nullptr;
    if (Library() == nullptr || FT_New_Face(Library(), file.path.c_str(), file.index, &face) != 0) return nullptr;
    auto shared = std::make_shared<cOpenFace>(face);
    entry = shared;
    return shared;
  }

 private:
  FT_Face face_;
};

// A shared face at a size of its own.
class cSizedFace {
 public:
  cSizedFace() = default;
  cSizedFace(const cSizedFace&) = delete;
  cSizedFace& operator=(const cSizedFace&) = delete;
  ~cSizedFace() {
    if (face_ == nullptr) return;
    std::lock_guard lock(FreeTypeMutex());
    FT_Done_Size(size_);
    face_.reset();
  }

  // Opens the file and sizes it for the cell height; a stand-in's em fills
  // the cell. A non-zero width scales it across to that average width.
  // Called with FreeTypeMutex held.
  bool Open(const cFaceFile& file, int32_t height, int32_t width) {
    auto face = cOpenFace::Share(file);
    if (face == nullptr || FT_New_Size(face->Face(), &size_) != 0) return false;
    face_ = std::move(face);
    FT_Activate_Size(size_);
    standIn_ = file.standIn;
    const cCellUnits cell = CellUnits(Face(), file.standIn);
    const double unitsPerEm = Face()->units_per_EM;
    emY_ = height * unitsPerEm / (cell.ascent + cell.descent);
    ascent_ = static_cast<int32_t>(std::lround(height * cell.ascent / (cell.ascent + cell.descent)));
    aveCharWidth_ = static_cast<int32_t>(std::lround(cell.aveCharWidth * emY_ / unitsPerEm));
    double emX = emY_;
    if (width > 0 && aveCharWidth_ > 0) {
      emX = emY_ * width / aveCharWidth_;
      aveCharWidth_ = width;
    }
    const auto to26Dot6 = [](double v) { return static_cast<FT_F26Dot6>(std::lround(std::max(v, 1.0) * 64)); };
    return FT_Set_Char_Size(Face(), to26Dot6(emX), to26Dot6(emY_), 72, 72) == 0;
  }

  // The face, null when none was opened; Activate makes this size the one
  // its glyphs load at (FreeTypeMutex held).
  FT_Face Face() const { return face_ != nullptr ? face_->Face() : nullptr; }
  void Activate() const { FT_Activate_Size(size_); }
  int32_t Ascent() const { return ascent_; }
  int32_t AveCharWidth() const { return aveCharWidth_; }
  bool StandIn() const { return standIn_; }

 private:
  std::shared_ptr<cOpenFace> face_;
  FT_Size size_ = nullptr;
  bool standIn_ = false;
  double emY_ = 0;
  int32_t ascent_ = 0;
  int32_t aveCharWidth_ = 0;
};

// The face is found and opened when the source is first asked for its
// metrics or a glyph (or beforehand, beside fontconfig's load), so that a
// font can be made before fontconfig is ready.
class cFreeTypeGlyphSource : public cGlyphSource {
 public:
  explicit cFreeTypeGlyphSource(const cFontRequest& request) : request_(request) {}

  const cTextMetrics& Metrics() const override {
    Realize();
    return metrics_;
  }

  const cGlyph& Glyph(uint16_t code, GlyphMode mode) override {
    Realize();
    std::lock_guard lock(FreeTypeMutex());
    const uint32_t key = static_cast<uint32_t>(mode) << 16 | code;
    auto [it, added] = glyphs_.try_emplace(key);
    if (added) it->second = Render(code, mode);
    return it->second;
  }

  // Finds and opens the face and sizes it, once.
  void Realize() const {
    std::call_once(realized_, [this] {
      const int32_t height = std::max(request_.height, 1);
      const auto file = FindFaceFile(Cp932ToUtf8Replacing(request_.face));
      const auto fallback = FallbackFaceFile();
      std::lock_guard lock(FreeTypeMutex());
      if (file) primary_.Open(*file, height, request_.width);
      if (fallback && (!file || file->path != fallback->path)) fallback_.Open(*fallback, height, request_.width);
      metrics_.height = height;
      metrics_.ascent = primary_.Face() != nullptr ? primary_.Ascent() : height - height / 8;
      metrics_.descent = height - metrics_.ascent;
      metrics_.aveCharWidth = primary_.Face() != nullptr ? primary_.AveCharWidth() : height / 2;
    });
  }

 private:
  cGlyph Render(uint16_t code, GlyphMode mode) const {
    cGlyph glyph;
    glyph.SetAdvance(IsFullWidthCode(code) ? 2 * metrics_.aveCharWidth : metrics_.aveCharWidth);
    const char32_t unicode = Cp932CodeToUnicode(code);
    if (unicode < U' ') return glyph;
    const cSizedFace* drawing = nullptr;
    FT_UInt index = 0;
    for (const cSizedFace* sized : {&primary_, &fallback_}) {
      if (sized->Face() == nullptr) continue;
      index = FT_Get_Char_Index(sized->Face(), unicode);
      if (index != 0) {
        drawing = sized;
        break;
      }
    }
    if (drawing == nullptr) return glyph;
    drawing->Activate();
    FT_Face face = drawing->Face();
    const bool mono = mode == GlyphMode::Mono;
    if (FT_Load_Glyph(face, index, mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL) != 0 ||
        FT_Render_Glyph(face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
      return glyph;
    const FT_GlyphSlot slot = face->glyph;
    glyph.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    glyph.advance64 = static_cast<int32_t>((slot->linearHoriAdvance + 512) >> 10);  // 16.16 to 26.6
    CopyBitmap(slot->bitmap, glyph);
    glyph.left = slot->bitmap_left;
    glyph.top = metrics_.ascent - slot->bitmap_top;
    if (drawing->StandIn()) KeepCellTopClear(glyph, metrics_.height);
    return glyph;
  }

  // A stand-in's glyph leaves the cell's top eighth empty, as far as the
  // cell's bottom allows: the IPA faces' voiced-sound marks and tallest
  // kanji reach higher in the em than the Windows faces' glyphs do, and a
  // line set right under a frame (a panel's heading) would touch it. Such a
  // glyph moves down; the others stay on the baseline.
  static void KeepCellTopClear(cGlyph& glyph, int32_t cellHeight) {
    const int32_t wanted = cellHeight / 8 - glyph.top;
    const int32_t room = cellHeight - (glyph.top + glyph.height);
    if (glyph.height > 0 && wanted > 0 && room > 0) glyph.top += std::min(wanted, room);
  }

  static void CopyBitmap(const FT_Bitmap& bitmap, cGlyph& glyph) {
    glyph.width = static_cast<int32_t>(bitmap.width);
    glyph.height = static_cast<int32_t>(bitmap.rows);
    glyph.coverage.assign(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height), 0);
    for (int32_t y = 0; y < glyph.height; ++y) {
      const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
      for (int32_t x = 0; x < glyph.width; ++x) {
        const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
        const uint8_t value = mono ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : row[x];
        glyph.coverage[static_cast<size_t>(y * glyph.width + x)] = value;
      }
    }
  }

  const cFontRequest request_;
  mutable std::once_flag realized_;
  mutable cSizedFace primary_;
  mutable cSizedFace fallback_;
  mutable cTextMetrics metrics_;
  std::unordered_map<uint32_t, cGlyph> glyphs_;
};

}  // namespace

std::shared_ptr<cGlyphSource> OpenFreeTypeGlyphSource(const cFontRequest& request) {
  auto source = std::make_shared<cFreeTypeGlyphSource>(request);
  // A source let go of before the loader comes to it is not opened there.
  RunBesideFontConfiguration([weak = std::weak_ptr(source)] {
    if (const auto held = weak.lock()) held->Realize();
  });
  return source;
}
