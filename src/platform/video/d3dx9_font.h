#pragma once
// The font and sprite objects of the Direct3D extension library, over the
// Direct3D stand-in and the text glyph sources. A font draws one line of
// Shift-JIS text in grey-level glyphs, blended onto the device's render
// target in the text colour; its size follows GDI (the height is the cell
// height), so a line measures as GetTextExtentPoint32A measures it. The
// sprite only marks the batch the text belongs to: each DrawTextA draws at
// once, which gives what the end of the batch would.

#include <memory>

#include "platform/video/direct3d9.h"

class cGlyphSource;

constexpr DWORD D3DXSPRITE_ALPHABLEND = 0x10;
constexpr DWORD D3DXSPRITE_SORT_TEXTURE = 0x40;

constexpr DWORD DT_CALCRECT = 0x400;
constexpr DWORD DT_NOCLIP = 0x100;

struct D3DXFONT_DESCA {
  int32_t Height = 0;
  UINT Width = 0;
  UINT Weight = 0;
  UINT MipLevels = 0;
  BOOL Italic = FALSE;
  BYTE CharSet = 0;
  BYTE OutputPrecision = 0;
  BYTE Quality = 0;
  BYTE PitchAndFamily = 0;
  char FaceName[32] = {};
};

class ID3DXSprite : public cSoftObject {
 public:
  HRESULT Begin(DWORD flags);
  HRESULT End();
  HRESULT OnLostDevice() { return D3D_OK; }
  HRESULT OnResetDevice() { return D3D_OK; }

 private:
  friend HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** out);
  explicit ID3DXSprite(IDirect3DDevice9* device);
  ~ID3DXSprite() override;

  IDirect3DDevice9* device_;
  bool begun_ = false;
};

class ID3DXFont : public cSoftObject {
 public:
  // Draws `count` bytes of text (-1: up to the NUL) with the cell's
  // top-left corner at the rectangle's top-left corner; the text is never
  // clipped. With DT_CALCRECT nothing is drawn and the rectangle's right
  // and bottom edges are set to the text's extent. Returns the text's
  // height, 0 when nothing could be drawn.
  int32_t DrawTextA(ID3DXSprite* sprite, const char* text, int32_t count, RECT* rect, DWORD format, D3DCOLOR colour);
  HRESULT OnLostDevice() { return D3D_OK; }
  HRESULT OnResetDevice() { return D3D_OK; }

 private:
  friend HRESULT D3DXCreateFontIndirectA(IDirect3DDevice9* device, const D3DXFONT_DESCA* desc, ID3DXFont** out);
  ID3DXFont(IDirect3DDevice9* device, std::shared_ptr<cGlyphSource> source);
  ~ID3DXFont() override;

  IDirect3DDevice9* device_;
  std::shared_ptr<cGlyphSource> source_;
};

// Each object holds a reference on the device.
HRESULT D3DXCreateFontIndirectA(IDirect3DDevice9* device, const D3DXFONT_DESCA* desc, ID3DXFont** out);
HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** out);
