#include "draw/font.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "draw/dd_backend.h"
#include "draw/dd_batch.h"
#include "draw/dd_blit.h"
#include "draw/dd_helpers.h"
#include "draw/dd_palette.h"
#include "draw/dd_state.h"
#include "draw/dd_surface.h"
#include "draw/picture_table.h"
#include "platform/cp932.h"
#include "support/main_window_handle.h"
#include "support/text_format.h"

const std::string_view kFullWidthCacheList =
    "０１２３４５６７８９ー～、。．！？「」（）・…※→↑↓←＋－＝○●×ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ"
    "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚあいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめも"
    "やゆよらりるれろわをんがぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽぁぃぅぇぉっゃゅょアイウエオカキクケコサシスセソ"
    "タチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲンガギグゲゴザジズゼゾダヂヅデトバビブベボヴパピプペポァィゥェォ"
    "ッャュョ□■☆★％＆＜＞：";

// Never destroyed, so that fonts released at program exit still find it.
std::vector<cFont*>& FontList = *new std::vector<cFont*>;

namespace {

constexpr DWORD kSpriteFlags = D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE;
constexpr int32_t kCentred = 10000;  // a window position that means "centred"
constexpr size_t kFaceNameBytes = 31;  // what a D3DX font keeps of a face name

bool HasSurface(const DDSURFACEDATA* sd) {
  if (sd == nullptr) return false;
  if (sd->lpDT != nullptr) return sd->lpDT->lpSurface != nullptr || sd->lpMirrorSrc != nullptr;
  return sd->lpDDS != nullptr && sd->lpDDS->lpSurface != nullptr;
}

bool IsLostDirectDrawSurface(const DDSURFACEDATA& sd) {
  return sd.lpDDS != nullptr && sd.lpDDS->lpSurface != nullptr && sd.lpDDS->lpSurface->IsLost() == DDERR_SURFACELOST;
}

bool IsFullWidthSpace(const char* p) { return p[0] == '\x81' && p[1] == '\x40'; }

// Calls visit(line, bytes, index) for each line of the text; a text
// without "\n" is one line, and so is an empty text.
template <typename Visit>
void ForEachLine(const char* text, Visit visit) {
  for (int32_t index = 0;; ++index) {
    const int32_t length = LineLength(text);
    visit(text, length, index);
    if (text[length] == '\0') return;
    text += length + 1;
  }
}

int32_t CountLineChars(const char* line, int32_t length) { return CountChars(std::string(line, static_cast<size_t>(length)).c_str()); }

void RemoveFromFontList(const cFont* font) { std::erase(FontList, font); }

// What start-up holds back: a font's caches (no strip) or its digit strip.
struct cHeldGlyphs {
  cFont* font;
  DDSURFACEDATA* strip;
};
bool GlyphDrawingHeld = false;
std::vector<cHeldGlyphs>& HeldGlyphs() {
  static auto* held = new std::vector<cHeldGlyphs>;
  return *held;
}

void ForgetHeldGlyphs(const cFont* font) {
  std::erase_if(HeldGlyphs(), [font](const cHeldGlyphs& held) { return held.font == font; });
}

}  // namespace

void HoldGlyphDrawing() { GlyphDrawingHeld = true; }

void DrawHeldGlyphs() {
  GlyphDrawingHeld = false;
  const std::vector<cHeldGlyphs> held = std::exchange(HeldGlyphs(), {});
  for (const cHeldGlyphs& work : held) {
    if (work.strip != nullptr) {
      work.font->DrawDigits(work.strip);
    } else {
      work.font->FillHalfCache();
      work.font->FillFullCache(1);
    }
  }
}

void DropHeldGlyphs() {
  GlyphDrawingHeld = false;
  HeldGlyphs().clear();
}

void InitFontTable() {
  struct Row {
    int32_t height, pitch, linePitch, cacheMode;
  };
  const Row rows[kFontCount] = {{9, 10, 10, 2}, {16, 16, 16, 2}, {30, 32, 32, 0}};
  for (int32_t i = 0; i < kFontCount; ++i) {
    FONTDATA& font = FontTable[i];
    std::snprintf(font.szFace, sizeof font.szFace, "%s", "ＭＳ ゴシック");
    font.nWidth = 0;
    font.nHeight = rows[i].height;
    font.nPitch = rows[i].pitch;
    font.nLinePitch = rows[i].linePitch;
    font.nColor = 241;
    font.nWindowPicture = kPictureWindow;
    font.nFrame = 1;
    font.nFrameColor = 240;
    font.nSymbolPicture = kPictureSymbol;
    font.nCacheMode = rows[i].cacheMode;
  }
}

int32_t LineLength(const char* szText) {
  const char* end = std::strchr(szText, '\n');
  return static_cast<int32_t>(end != nullptr ? end - szText : static_cast<ptrdiff_t>(std::strlen(szText)));
}

// ---- cFastFont ----

cFastFont::cFastFont(int32_t kind, int32_t cellW, int32_t cellH, int32_t columns, int32_t rows)
    : nKind(kind), nCellW(cellW), nCellH(cellH), nColumns(columns), nRows(rows), nCapacity(columns * rows) {
  DDCreateSurface(&SD, columns * cellW, rows * cellH, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0);
}

int32_t cFastFont::Add(const char* character) {
  if (nCount >= nCapacity) return 0;
  FASTFONTENTRY entry;
  entry.code[0] = character[0];
  entry.code[1] = character[1];
  entry.nCell = nCount;
  entry.nX = nCount % nColumns * nCellW;
  entry.nY = nCount / nColumns * nCellH;
  List.push_back(entry);
  ++nCount;
  return 1;
}

int32_t cFastFont::DrawIndex(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t code, int32_t bTrans) {
  return DDBlt(lpDstSD, x, y, nCellW, nCellH, &SD, code % nColumns * nCellW, code / nColumns * nCellH, bTrans);
}

int32_t cFastFont::DrawChar(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, const char* character, int32_t bTrans) {
  for (const FASTFONTENTRY& entry : List) {
    if (entry.code[0] == character[0] && entry.code[1] == character[1]) {
      DDBlt(lpDstSD, x, y, nCellW, nCellH, &SD, entry.nX, entry.nY, bTrans);
      return 1;
    }
  }
  return 0;
}

// ---- cFont: making and releasing ----

cFont::~cFont() { Release(); }

bool cFont::Create(const char* szFace, int32_t nWidth, int32_t nHeight, int32_t nPitch, int32_t nLinePitch,
                   int32_t nColor, DDSURFACEDATA* lpWindowSD, int32_t nFrame, int32_t nFrameColor,
                   DDSURFACEDATA* lpSymbolSD, int32_t nCacheMode) {
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  m_nPitch = nPitch;
  m_nLinePitch = nLinePitch;
  SetColor(nColor);
  m_lpWindowSD = lpWindowSD;
  m_nFrame = nFrame;
  m_nFrameColor = nFrameColor;
  m_lpSymbolSD = lpSymbolSD;
  m_bSymbol = lpSymbolSD != nullptr ? 1 : 0;
  if (!CreateObjects(szFace)) return false;
  if (std::find(FontList.begin(), FontList.end(), this) == FontList.end()) FontList.push_back(this);
  m_nCacheMode = nCacheMode;
  return CreateCaches();
}

void cFont::SetColor(int32_t nColor) {
  m_nColor = nColor;
  if (DDColorBits == 0 || nColor < 0 || nColor > 255) return;
  const PALETTEENTRY& e = DDPalette[nColor];
  if (lpDTCon != nullptr) {
    m_dwColor = MakeArgb(255, e.peRed, e.peGreen, e.peBlue);
    return;
  }
  // The 16-bit DirectDraw palette holds each colour in its field's range.
  if (DDColorBits == 16) {
    const PIXELLAYOUT& p = PixelLayout;
    m_dwColor = RGB(static_cast<BYTE>(DDExpandField(e.peRed, 0, p.nMaxR)),
                    static_cast<BYTE>(DDExpandField(e.peGreen, 0, p.nMaxG)),
                    static_cast<BYTE>(DDExpandField(e.peBlue, 0, p.nMaxB)));
    return;
  }
  m_dwColor = RGB(e.peRed, e.peGreen, e.peBlue);
}

bool cFont::CreateObjects(const char* szFace) {
  if (lpDTCon != nullptr) {
    SafeRelease(m_lpD3DXFont);
    SafeRelease(m_lpSprite);
    D3DXFONT_DESCA desc;
    desc.Height = m_nHeight;
    desc.Weight = 400;
    desc.CharSet = static_cast<BYTE>(SHIFTJIS_CHARSET);
    std::memcpy(desc.FaceName, szFace, SjisCutLength(szFace, kFaceNameBytes));
    D3DXCreateFontIndirectA(lpDevice, &desc, &m_lpD3DXFont);
    D3DXCreateSprite(lpDevice, &m_lpSprite);
    if (m_WorkSD.lpDT == nullptr)
      DDCreateSurface(&m_WorkSD, BackBuffer.nWidth, BackBuffer.nHeight, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0);
    return true;
  }
  if (m_hFont != nullptr) DeleteObject(m_hFont);
  m_hFont = CreateFontA(m_nHeight, m_nWidth, 0, 0, 400, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, szFace);
  if (m_WorkSD.lpDDS == nullptr && !DDCreateSurface(&m_WorkSD, BackBuffer.nWidth, BackBuffer.nHeight, 1, 0, 0, 0, 0)) {
    ECLogPrintf("%s", "DDCreateSurface Font::Work");
    PostCloseMessage(hWndMain);
    return false;
  }
  return true;
}

bool cFont::CreateCaches() {
  DeleteCaches();
  if (m_nCacheMode == 0) return true;
  if (m_nPitch == 0 || m_nLinePitch == 0) {
    ECLogPrintf("%s", "※フォントクラスで文字間が未設定！");
    return true;
  }
  const bool d3d = lpDTCon != nullptr;
  const int32_t columns = std::min(d3d ? 1024 / m_nPitch : BackBuffer.nWidth / m_nPitch, 32);
  const int32_t rows = std::min(d3d ? 1024 / m_nLinePitch : BackBuffer.nHeight / m_nLinePitch, d3d ? 32 : 30);
  auto make = [this](std::unique_ptr<cFastFont>& cache, int32_t kind, int32_t cacheColumns, int32_t cacheRows,
                     const char* error) {
    cache = std::make_unique<cFastFont>(kind, m_nPitch, m_nLinePitch, cacheColumns, cacheRows);
    if (HasSurface(&cache->SD)) return true;
    ECLogPrintf("%s", error);
    PostCloseMessage(hWndMain);
    DeleteCaches();
    return false;
  };
  if (!make(m_lpFastFont_Half, 0, 16, 16, "m_lpFastFont_Half Err") ||
      !make(m_lpFastFont_FullAdd, 1, columns, rows, "m_lpFastFont_FullAdd Err"))
    return false;
  if (GlyphDrawingHeld) {
    AddListedCharacters();
    HeldGlyphs().push_back({this, nullptr});
    return true;
  }
  FillHalfCache();
  FillFullCache(0);
  return true;
}

void cFont::DeleteCaches() {
  m_lpFastFont_Half.reset();
  m_lpFastFont_FullAdd.reset();
}

void cFont::Release() {
  SafeRelease(m_lpD3DXFont);
  SafeRelease(m_lpSprite);
  if (m_hFont != nullptr) DeleteObject(m_hFont);
  m_hFont = nullptr;
  DeleteCaches();
  DDReleaseSurfaceData(&m_WorkSD);
  RemoveFromFontList(this);
  ForgetHeldGlyphs(this);
}

bool cFont::UsesCaches() const {
  return m_nCacheMode != 0 && m_lpFastFont_Half != nullptr && m_lpFastFont_FullAdd != nullptr;
}

// ---- measuring ----

SIZE cFont::GetTextSize(const char* szText) const {
  int32_t widest = 0, lines = 0;
  ForEachLine(szText, [&](const char* line, int32_t length, int32_t) {
    widest = std::max(widest, CountLineChars(line, length));
    ++lines;
  });
  return SIZE{widest * m_nPitch, lines * m_nLinePitch};
}

SIZE cFont::GetTextExtent(HDC hdc, const char* szText) const {
  const HFONT previous = SelectObject(hdc, m_hFont);
  int32_t widest = 0, lines = 0;
  ForEachLine(szText, [&](const char* line, int32_t length, int32_t) {
    SIZE size;
    if (GetTextExtentPoint32A(hdc, line, length, &size)) widest = std::max(widest, size.cx);
    ++lines;
  });
  SelectObject(hdc, previous);
  return SIZE{widest, lines * m_nLinePitch};
}

// Fixed pitch: by the grid. Proportional: as the font measures each line,
// through the D3DX font or on a DC of the work surface.
SIZE cFont::MeasureText(const char* szText) {
  if (m_nPitch != 0) return GetTextSize(szText);
  if (lpDTCon == nullptr) {
    HDC dc = nullptr;
    if (!HasSurface(&m_WorkSD) || FAILED(m_WorkSD.lpDDS->lpSurface->GetDC(&dc))) return SIZE{};
    const SIZE size = GetTextExtent(dc, szText);
    m_WorkSD.lpDDS->lpSurface->ReleaseDC(dc);
    return size;
  }
  int32_t widest = 0, lines = 0;
  ForEachLine(szText, [&](const char* line, int32_t length, int32_t) {
    RECT rect{};
    if (m_lpD3DXFont != nullptr) m_lpD3DXFont->DrawTextA(m_lpSprite, line, length, &rect, DT_CALCRECT, m_dwColor);
    widest = std::max(widest, rect.right);
    ++lines;
  });
  return SIZE{widest, lines * m_nLinePitch};
}

// ---- drawing ----

int32_t cFont::Draw(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, const char* szText) {
  if (lpDstSD == nullptr || szText == nullptr) return 0;
  return lpDTCon != nullptr ? DrawDirect3D(lpDstSD, x, y, szText) : DrawDirectDraw(lpDstSD, x, y, szText);
}

int32_t cFont::DrawF(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, const char* szFormat, ...) {
  va_list args;
  va_start(args, szFormat);
  const std::string text = FormatLimited(256, szFormat, args);
  va_end(args);
  return Draw(lpDstSD, x, y, text.c_str());
}

bool cFont::BeginFontScene(DDSURFACEDATA* lpTarget) {
  if (!DDBeginScene()) return false;
  DDSetRenderTarget(0, lpTarget);
  if (m_lpSprite != nullptr) m_lpSprite->Begin(kSpriteFlags);
  return true;
}

void cFont::EndFontScene() {
  if (m_lpSprite != nullptr) m_lpSprite->End();
}

// A render target takes the glyphs directly; any other destination gets
// them through the work surface. Without caches the scene and the sprite
// are set up here for the whole text; with them each glyph drawn through
// the font sets up its own.
int32_t cFont::DrawDirect3D(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, const char* szText) {
  DDResolveMirrorSrc(&lpDstSD);
  DDRedirectBackBuffer(&lpDstSD);
  if (lpDstSD->lpDT == nullptr) return 0;
  const bool caches = UsesCaches();
  if (lpDstSD->lpDT->nMemType == DTMEMORYTYPE_VIDEO_RT) {
    if (!caches && !BeginFontScene(lpDstSD)) return 0;
    DrawChars(lpDstSD, nullptr, x, y, lpDstSD, x, y, szText, m_bSymbol);
    if (!caches) EndFontScene();
    DrawSymbols(lpDstSD, x, y, szText);
    if (!caches) DDSetRenderTarget(0, lpDTCon->lpRenderTarget);
    return 1;
  }
  const SIZE size = MeasureText(szText);
  DDFillRect(&m_WorkSD, 0, 0, size.cx, size.cy, 0);
  if (!caches && !BeginFontScene(&m_WorkSD)) return 0;
  DrawChars(&m_WorkSD, nullptr, 0, 0, lpDstSD, x, y, szText, m_bSymbol);
  if (!caches) EndFontScene();
  DrawSymbols(&m_WorkSD, 0, 0, szText);
  DDSetRenderTarget(0, lpDTCon->lpRenderTarget);
  DDBlt(lpDstSD, x, y, size.cx, size.cy, &m_WorkSD, 0, 0, 1);
  return 1;
}

// The text is drawn on the work surface, cleared to the transparent colour,
// and blitted keyed, so only the glyphs reach the destination.
int32_t cFont::DrawDirectDraw(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, const char* szText) {
  if (!HasSurface(&m_WorkSD)) return 0;
  const SIZE size = MeasureText(szText);
  DDFillRect(&m_WorkSD, 0, 0, size.cx, size.cy, 0);
  HDC dc = nullptr;
  if (FAILED(m_WorkSD.lpDDS->lpSurface->GetDC(&dc))) return 0;
  const HFONT previous = SelectObject(dc, m_hFont);
  SetTextColor(dc, m_dwColor);
  DrawChars(&m_WorkSD, dc, 0, 0, lpDstSD, x, y, szText, m_bSymbol);
  SelectObject(dc, previous);
  m_WorkSD.lpDDS->lpSurface->ReleaseDC(dc);
  DDBlt(lpDstSD, x, y, size.cx, size.cy, &m_WorkSD, 0, 0, 1);
  DrawSymbols(lpDstSD, x, y, szText);
  return 1;
}

// Glyphs drawn through the font go to lpTarget at (tx, ty) plus the cell's
// place; glyphs from the caches are blitted to lpFinal at (fx, fy) plus
// the cell's place (no lpFinal: no caches). Every character takes one cell.
void cFont::DrawChars(DDSURFACEDATA* lpTarget, HDC hdc, int32_t tx, int32_t ty, DDSURFACEDATA* lpFinal, int32_t fx,
                      int32_t fy, const char* szText, int32_t bSymbols) {
  DDBeginSprite(1);
  if (m_nPitch == 0) {
    DrawLines(hdc, tx, ty, szText);
    DDEndSprite();
    return;
  }
  const bool caches = UsesCaches() && lpFinal != nullptr;
  const bool symbols = bSymbols && HasSurface(m_lpSymbolSD);
  int32_t px = 0, py = 0;
  for (const char* p = szText; *p != '\0';) {
    if (IsSjisDoubleByte(p)) {
      if (!IsFullWidthSpace(p)) {
        if (caches)
          DrawFullWidth(lpTarget, hdc, tx + px, ty + py, lpFinal, fx + px, fy + py, p);
        else
          DrawGlyph(lpTarget, hdc, tx + px, ty + py, p, 2);
      }
      px += m_nPitch;
      p += 2;
      continue;
    }
    const auto c = static_cast<unsigned char>(*p);
    if (c == '\n') {
      py += m_nLinePitch;
      px = 0;
    } else {
      // A space, a letter of the symbol sheet and a lead byte without its
      // trail byte take their cell and draw nothing here.
      const bool blank = c == ' ' || (symbols && c >= 'a' && c <= 'z') || IsSjisLeadByte(c);
      if (!blank && caches)
        m_lpFastFont_Half->DrawIndex(lpFinal, fx + px, fy + py, c, 1);
      else if (!blank)
        DrawGlyph(lpTarget, hdc, tx + px, ty + py, p, 1);
      px += m_nPitch;
    }
    ++p;
  }
  DDEndSprite();
}

// A full-width character from the cache; a new one gets a cell first, and
// once the cache is full it is drawn through the font every time.
void cFont::DrawFullWidth(DDSURFACEDATA* lpTarget, HDC hdc, int32_t tx, int32_t ty, DDSURFACEDATA* lpFinal,
                          int32_t fx, int32_t fy, const char* character) {
  cFastFont& cache = *m_lpFastFont_FullAdd;
  if (cache.DrawChar(lpFinal, fx, fy, character, 1)) return;
  if (cache.Add(character)) {
    RenderCell(cache.List.back());
    cache.DrawChar(lpFinal, fx, fy, character, 1);
    return;
  }
  DrawGlyph(lpTarget, hdc, tx, ty, character, 2);
}

// Proportional: each line whole, one line pitch below the last.
void cFont::DrawLines(HDC hdc, int32_t tx, int32_t ty, const char* szText) {
  ForEachLine(szText, [&](const char* line, int32_t length, int32_t index) {
    PutGlyphText(hdc, tx, ty + index * m_nLinePitch, line, length);
  });
}

// Bytes of text through the font at (x, y): D3DX on the current render
// target, or GDI on the DC.
void cFont::PutGlyphText(HDC hdc, int32_t x, int32_t y, const char* bytes, int32_t n) {
  if (lpDTCon == nullptr) {
    TextOutA(hdc, x, y, bytes, n);
    return;
  }
  RECT rect{x, y, x, y};
  if (m_lpD3DXFont != nullptr) m_lpD3DXFont->DrawTextA(m_lpSprite, bytes, n, &rect, DT_NOCLIP, m_dwColor);
}

void cFont::DrawGlyph(DDSURFACEDATA* lpTarget, HDC hdc, int32_t x, int32_t y, const char* bytes, int32_t n) {
  const bool ownScene = lpDTCon != nullptr && UsesCaches();
  if (ownScene && !BeginFontScene(lpTarget)) return;
  if (m_bCentre) {
    SIZE size{};
    if (lpDTCon != nullptr) {
      RECT rect{};
      if (m_lpD3DXFont != nullptr) m_lpD3DXFont->DrawTextA(m_lpSprite, bytes, n, &rect, DT_CALCRECT, m_dwColor);
      size = SIZE{rect.right, rect.bottom};
    } else {
      GetTextExtentPoint32A(hdc, bytes, n, &size);
    }
    x += (m_nPitch >> 1) - (size.cx >> 1);
    y += (m_nLinePitch >> 1) - (size.cy >> 1);
  } else if (n == 1) {
    x += m_nPitch >> 3;
    y += (m_nLinePitch >> 4) - 1;
  }
  PutGlyphText(hdc, x, y, bytes, n);
  if (ownScene) {
    EndFontScene();
    DDSetRenderTarget(0, lpDTCon->lpRenderTarget);
  }
}

// Draws a character newly added to the full-width cache into its cell.
void cFont::RenderCell(const FASTFONTENTRY& entry) {
  DDSURFACEDATA& cache = m_lpFastFont_FullAdd->SD;
  if (lpDTCon != nullptr) {
    // At the cell's corner, without the centring or offset of DrawGlyph.
    if (!BeginFontScene(&cache)) return;
    PutGlyphText(nullptr, entry.nX, entry.nY, entry.code, 2);
    EndFontScene();
    DDSetRenderTarget(0, lpDTCon->lpRenderTarget);
    return;
  }
  HDC dc = nullptr;
  if (!HasSurface(&cache) || FAILED(cache.lpDDS->lpSurface->GetDC(&dc))) return;
  // At 8 bits the text colour must match its palette entry exactly, even
  // while the screen is faded.
  const bool indexed = DDColorBits == 8 && lpDDPal != nullptr && m_nColor >= 0 && m_nColor <= 255;
  const DWORD entryIndex = static_cast<DWORD>(m_nColor);
  if (indexed) lpDDPal->SetEntries(0, entryIndex, 1, &DDPalette[m_nColor]);
  const HFONT previous = SelectObject(dc, m_hFont);
  SetTextColor(dc, m_dwColor);
  DrawGlyph(&cache, dc, entry.nX, entry.nY, entry.code, 2);
  SelectObject(dc, previous);
  cache.lpDDS->lpSurface->ReleaseDC(dc);
  if (indexed) lpDDPal->SetEntries(0, entryIndex, 1, &DDFadePalette[m_nColor]);
}

// Letters a..z from the symbol sheet: one row of 26 cells of the font's
// cell size. A smaller sheet gives what it has.
void cFont::DrawSymbols(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, const char* szText) {
  if (!m_bSymbol || !HasSurface(m_lpSymbolSD) || m_nPitch == 0) return;
  DDBeginSprite(0);
  int32_t px = 0, py = 0;
  for (const char* p = szText; *p != '\0';) {
    const int32_t bytes = IsSjisDoubleByte(p) ? 2 : 1;
    const auto c = static_cast<unsigned char>(*p);
    if (bytes == 1 && c == '\n') {
      py += m_nLinePitch;
      px = 0;
    } else {
      if (bytes == 1 && c >= 'a' && c <= 'z')
        DDBlt(lpDstSD, x + px, y + py, m_nPitch, m_nLinePitch, m_lpSymbolSD, m_nPitch * (c - 'a'), 0, 1);
      px += m_nPitch;
    }
    p += bytes;
  }
  DDEndSprite();
}

void cFont::DrawWindow(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (m_lpWindowSD == nullptr) return;
  if (x == kCentred) x = (m_lpWindowSD->nWidth >> 1) - (w >> 1);
  if (y == kCentred) y = (m_lpWindowSD->nHeight >> 1) - (h >> 1);
  DDBltFrame(lpDstSD, x, y, w, h, m_lpWindowSD, m_nFrame, m_nFrameColor);
}

void cFont::DrawInBox(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, const char* szText,
                      int32_t nMargin) {
  DrawInBoxEx(lpDstSD, x, y, w, h, szText, nMargin);
}

void cFont::DrawInBoxEx(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, const char* szText,
                        int32_t nMargin) {
  if (m_lpWindowSD == nullptr || szText == nullptr) return;
  if (w == 0 || h == 0) {
    const SIZE size = MeasureText(szText);
    if (w == 0) w = nMargin + size.cx;
    if (h == 0) h = size.cy;
  }
  if (x == kCentred) x = (m_lpWindowSD->nWidth >> 1) - (w >> 1);
  if (y == kCentred) y = (m_lpWindowSD->nHeight >> 1) - (h >> 1);
  DrawWindow(lpDstSD, x, y, w, h);
  Draw(lpDstSD, x + nMargin, y, szText);
}

void cFont::DrawInBoxF(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, const char* szFormat,
                       ...) {
  va_list args;
  va_start(args, szFormat);
  const std::string text = FormatLimited(512, szFormat, args);
  va_end(args);
  DrawInBoxEx(lpDstSD, x, y, w, h, text.c_str(), 0);
}

void cFont::DrawDigits(DDSURFACEDATA* lpSD) {
  DDClear(lpSD, 0);
  Draw(lpSD, 0, 0, "0123456789");
}

// ---- the caches ----

// Draws a text into a cache cleared to the transparent colour, through the
// font alone (no caches, no symbols), so each character lands in its cell.
void cFont::DrawCacheText(cFastFont& cache, const std::string& text) {
  DDClear(&cache.SD, 0);
  const int32_t symbol = m_bSymbol, cacheMode = m_nCacheMode;
  m_bSymbol = 0;
  m_nCacheMode = 0;
  Draw(&cache.SD, 0, 0, text.c_str());
  m_bSymbol = symbol;
  m_nCacheMode = cacheMode;
}

// Code c in cell c: line r holds the codes 16 r .. 16 r + 15, but line 0
// stays empty (codes 0..15 draw nothing). A lead byte followed by a trail
// byte is drawn as one character, so the cells after it in rows 8, 9, 14
// and 15 do not match their codes; as single bytes those codes draw
// nothing anyway.
void cFont::FillHalfCache() {
  std::string text;
  for (int32_t row = 0; row < 16; ++row) {
    if (row > 0)
      for (int32_t code = 16 * row; code < 16 * row + 16; ++code) text += static_cast<char>(code);
    text += '\n';
  }
  DrawCacheText(*m_lpFastFont_Half, text);
}

// The first filling gives the listed characters their cells in order, as
// far as they fit; a refill draws every cell of the list again, the cells
// added while drawing included.
void cFont::FillFullCache(int32_t bRefill) {
  cFastFont& cache = *m_lpFastFont_FullAdd;
  if (!bRefill) AddListedCharacters();
  std::string text;
  for (const FASTFONTENTRY& entry : cache.List) {
    text.append(entry.code, 2);
    if (entry.nCell % cache.nColumns == cache.nColumns - 1) text += '\n';
  }
  DrawCacheText(cache, text);
}

// The listed characters take the full-width cache's cells in order, as
// far as they fit.
void cFont::AddListedCharacters() {
  cFastFont& cache = *m_lpFastFont_FullAdd;
  for (size_t i = 0; i + 1 < kFullWidthCacheList.size(); i += 2)
    if (!cache.Add(&kFullWidthCacheList[i])) break;
}

void cFont::Restore() {
  if (lpDTCon != nullptr) {
    if (m_lpFastFont_Half != nullptr && m_lpFastFont_Half->SD.bLost) {
      FillHalfCache();
      m_lpFastFont_Half->SD.bLost = 0;
    }
    if (m_lpFastFont_FullAdd != nullptr && m_lpFastFont_FullAdd->SD.bLost) {
      FillFullCache(1);
      m_lpFastFont_FullAdd->SD.bLost = 0;
    }
    return;
  }
  if (IsLostDirectDrawSurface(m_WorkSD)) m_WorkSD.lpDDS->lpSurface->Restore();
  if (m_lpFastFont_Half != nullptr) {
    if (IsLostDirectDrawSurface(m_lpFastFont_Half->SD)) m_lpFastFont_Half->SD.lpDDS->lpSurface->Restore();
    FillHalfCache();
  }
  if (m_lpFastFont_FullAdd != nullptr) {
    if (IsLostDirectDrawSurface(m_lpFastFont_FullAdd->SD)) m_lpFastFont_FullAdd->SD.lpDDS->lpSurface->Restore();
    FillFullCache(1);
  }
}

// ---- the game's fonts ----

int32_t CreateFonts(cFont* fonts, const FONTDATA* table, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const FONTDATA& d = table[i];
    fonts[i].Create(d.szFace, d.nWidth, d.nHeight, d.nPitch, d.nLinePitch, d.nColor, &PictureSD[d.nWindowPicture],
                    d.nFrame, d.nFrameColor, &PictureSD[d.nSymbolPicture], d.nCacheMode);
  }
  return 1;
}

int32_t CreateNumberSurfaces(DDSURFACEDATA* surfaces, const PICTUREDATA* numberPictures, int32_t n, cFont* fonts,
                             const FONTDATA* table) {
  for (int32_t i = 0; i < n; ++i) {
    const PICTUREDATA& picture = numberPictures[i];
    if (!DDCreateSurface(&surfaces[i], 10 * table[i].nPitch, table[i].nLinePitch, picture.bColorKey, picture.nMemory,
                         picture.nD3DMemType, picture.bLinked, 0))
      return 0;
    if (GlyphDrawingHeld)
      HeldGlyphs().push_back({&fonts[i], &surfaces[i]});
    else
      fonts[i].DrawDigits(&surfaces[i]);
  }
  return 1;
}
