#pragma once
// The game's fonts. Text is Shift-JIS laid out on a fixed grid: every
// character, one byte or two, takes one cell of the font's pitch by its
// line pitch, and "\n" starts a new line (a font with pitch 0 draws each
// line whole instead). A font draws through the back end in use: D3DX
// font and sprite objects under Direct3D, a GDI font on a work surface
// under DirectDraw. Two glyph caches per font hold pre-rendered glyphs on
// surfaces, so that most characters cost one blit: a 16 x 16 grid of the
// one-byte codes, and a grid of full-width characters that starts with a
// fixed list and grows, up to its capacity, as new characters are drawn.
// A font also draws the game's window boxes (the window picture in a
// frame) and can draw the letters a..z from a symbol sheet.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "draw/dd_surface_data.h"
#include "platform/text/gdi_text.h"
#include "platform/video/d3dx9_font.h"
#include "support/report_log.h"

constexpr int32_t kFontCount = 3;
// The three fonts by size: 10, 16 and 32-pixel cells. The 16-pixel one
// draws most texts.
inline constexpr int32_t kSmallFont = 0;
inline constexpr int32_t kTextFont = 1;
inline constexpr int32_t kLargeFont = 2;
// The cells of the text and large fonts, on which the menus and panels lay
// out their lines and characters.
inline constexpr int32_t kTextCell = 16;
inline constexpr int32_t kLargeCell = 32;
constexpr size_t kFontFaceSize = 256;

// A font's descriptor.
struct FONTDATA {
  char szFace[kFontFaceSize] = {};
  int32_t nWidth = 0;  // character width, 0 = the face's own
  int32_t nHeight = 0;
  int32_t nPitch = 0;      // cell width
  int32_t nLinePitch = 0;  // cell height
  int32_t nColor = 0;      // palette number of the text
  int32_t nWindowPicture = 0;  // picture-table entry of the window picture
  int32_t nFrame = 0;          // frame thickness of window boxes
  int32_t nFrameColor = 0;
  int32_t nSymbolPicture = 0;  // picture-table entry of the symbol sheet
  int32_t nCacheMode = 0;      // 0 no glyph caches, else caches; 2 = take the settings' value
};

// The three fonts' descriptors: 9, 16 and 30 pixels high in cells of 10,
// 16 and 32 pixels, face "ＭＳ ゴシック" until start-up puts the project's
// face in.
extern FONTDATA FontTable[kFontCount];
void InitFontTable();

// The characters the full-width cache is first filled with, in cell order.
extern const std::string_view kFullWidthCacheList;

// One cell of the full-width cache.
struct FASTFONTENTRY {
  char code[4] = {};  // the character's bytes and a terminating 0
  int32_t nCell = 0;
  int32_t nX = 0;
  int32_t nY = 0;
};

// A glyph cache: a surface of nColumns x nRows cells of nCellW x nCellH.
// The half-width cache (nKind 0) holds code c in cell c; the full-width
// cache (nKind 1) finds its characters through its list of entries.
class cFastFont {
 public:
  // Creates the cache surface (empty, colour-keyed, video memory).
  cFastFont(int32_t kind, int32_t cellW, int32_t cellH, int32_t columns, int32_t rows);
  cFastFont(const cFastFont&) = delete;
  cFastFont& operator=(const cFastFont&) = delete;

  // Gives a full-width character the next cell (without drawing it);
  // 0 when the cache is full.
  int32_t Add(const char* character);
  // Blits the cell of a one-byte code.
  int32_t DrawIndex(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t code, int32_t bTrans);
  // Blits the cell of a full-width character; 0 when it has none.
  int32_t DrawChar(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, const char* character, int32_t bTrans);

  int32_t nKind;
  int32_t nCellW;
  int32_t nCellH;
  int32_t nColumns;
  int32_t nRows;
  int32_t nCapacity;
  DDSURFACEDATA SD;
  std::vector<FASTFONTENTRY> List;
  int32_t nCount = 0;

};

class cFont {
 public:
  cFont() = default;
  ~cFont();
  cFont(const cFont&) = delete;
  cFont& operator=(const cFont&) = delete;

  // Makes the font on the back end in use, with its work surface and,
  // unless nCacheMode is 0, its glyph caches, and adds it to FontList.
  // False when the work surface or a cache cannot be made (the main window
  // has then been asked to close).
  bool Create(const char* szFace, int32_t nWidth, int32_t nHeight, int32_t nPitch, int32_t nLinePitch, int32_t nColor,
              DDSURFACEDATA* lpWindowSD, int32_t nFrame, int32_t nFrameColor, DDSURFACEDATA* lpSymbolSD,
              int32_t nCacheMode);
  // Draws a text with its top-left corner at (x, y). 0 when no scene
  // could be begun.
  int32_t Draw(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, const char* szText);
  // Draws a formatted text, cut to 255 bytes. Pass project text as an
  // argument ("%s"), never as the format.
  int32_t DrawF(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, const char* szFormat, ...) KORVANE_PRINTF(5, 6);
  // A window box: the window picture in a frame of the font's thickness
  // and colour. x (or y) 10000 centres the box on the window picture.
  void DrawWindow(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h);
  // A window box with a text nMargin pixels in from its left edge; a w or
  // h of 0 fits the box to the text.
  void DrawInBox(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, const char* szText,
                 int32_t nMargin);
  void DrawInBoxEx(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, const char* szText,
                   int32_t nMargin);
  // The same with a formatted text cut to 511 bytes and no margin.
  void DrawInBoxF(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t w, int32_t h, const char* szFormat, ...)
      KORVANE_PRINTF(7, 8);
  // Fixed-pitch size: the widest line's characters x pitch, the lines x
  // line pitch.
  SIZE GetTextSize(const char* szText) const;
  // GDI size: the widest line as the font measures it, the lines x line
  // pitch.
  SIZE GetTextExtent(HDC hdc, const char* szText) const;
  // The size of a text as this font draws it: by the grid at a fixed
  // pitch, else as the back end in use measures each line.
  SIZE MeasureText(const char* szText);
  // "0123456789" on a cleared surface: a digit strip.
  void DrawDigits(DDSURFACEDATA* lpSD);
  // Draws the caches (and restores the work surface) again after a loss.
  void Restore();
  // Releases the font objects, the caches and the work surface; the font
  // leaves FontList.
  void Release();

  HFONT m_hFont = nullptr;
  ID3DXFont* m_lpD3DXFont = nullptr;
  ID3DXSprite* m_lpSprite = nullptr;
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  int32_t m_nPitch = 0;
  int32_t m_nLinePitch = 0;
  int32_t m_nColor = 0;
  uint32_t m_dwColor = 0;  // the text colour as the back end wants it
  int32_t m_bCentre = 0;   // centre each glyph in its cell
  DDSURFACEDATA m_WorkSD;
  DDSURFACEDATA* m_lpWindowSD = nullptr;
  int32_t m_nFrame = 0;
  int32_t m_nFrameColor = 0;
  DDSURFACEDATA* m_lpSymbolSD = nullptr;
  int32_t m_bSymbol = 0;  // letters a..z come from the symbol sheet
  int32_t m_nCacheMode = 0;
  std::unique_ptr<cFastFont> m_lpFastFont_Half;
  std::unique_ptr<cFastFont> m_lpFastFont_FullAdd;

 private:
  bool UsesCaches() const;
  void SetColor(int32_t nColor);
  bool CreateObjects(const char* szFace);
  bool CreateCaches();
  void DeleteCaches();
  int32_t DrawDirect3D(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, const char* szText);
  int32_t DrawDirectDraw(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, const char* szText);
  bool BeginFontScene(DDSURFACEDATA* lpTarget);
  void EndFontScene();
  void DrawChars(DDSURFACEDATA* lpTarget, HDC hdc, int32_t tx, int32_t ty, DDSURFACEDATA* lpFinal, int32_t fx,
                 int32_t fy, const char* szText, int32_t bSymbols);
  void DrawFullWidth(DDSURFACEDATA* lpTarget, HDC hdc, int32_t tx, int32_t ty, DDSURFACEDATA* lpFinal, int32_t fx,
                     int32_t fy, const char* character);
  void DrawLines(HDC hdc, int32_t tx, int32_t ty, const char* szText);
  void DrawGlyph(DDSURFACEDATA* lpTarget, HDC hdc, int32_t x, int32_t y, const char* bytes, int32_t n);
  void PutGlyphText(HDC hdc, int32_t x, int32_t y, const char* bytes, int32_t n);
  void RenderCell(const FASTFONTENTRY& entry);
  void DrawSymbols(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, const char* szText);
  void FillHalfCache();
  void FillFullCache(int32_t bRefill);
  void AddListedCharacters();
  friend void DrawHeldGlyphs();
  void DrawCacheText(cFastFont& cache, const std::string& text);
};

// The game's three fonts, made from FontTable at start-up; GameFont[1]
// (16 pixels) draws most texts.
extern cFont GameFont[kFontCount];
// One digit strip per font: "0123456789" in 10 cells of its pitch.
extern DDSURFACEDATA FontSD[kFontCount];
// Every font made and not yet released; device restore walks it.
extern std::vector<cFont*>& FontList;

// Start-up makes the game's fonts while fontconfig may still be loading:
// from HoldGlyphDrawing on, a font made (with caches) leaves its caches
// undrawn and CreateNumberSurfaces leaves its digit strips blank, until
// DrawHeldGlyphs draws them all, in the order they were asked for. The
// surfaces are made at once, so a failure is still reported where it was,
// and the full-width cache's listed characters take their cells at once.
// DropHeldGlyphs ends the hold without drawing (a start that stopped);
// after DrawHeldGlyphs it does nothing.
void HoldGlyphDrawing();
void DrawHeldGlyphs();
void DropHeldGlyphs();

// Bytes of the text up to its first "\n" or its end.
int32_t LineLength(const char* szText);

// Creates each font from its descriptor, with the window and symbol
// pictures the descriptor names in PictureSD. Always 1.
int32_t CreateFonts(cFont* fonts, const FONTDATA* table, int32_t n);
// Makes each font's digit strip (10 x pitch by line pitch, as the number
// picture asks) and draws the digits into it; 0 when a strip cannot be made.
int32_t CreateNumberSurfaces(DDSURFACEDATA* surfaces, const PICTUREDATA* numberPictures, int32_t n, cFont* fonts,
                             const FONTDATA* table);
