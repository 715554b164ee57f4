#pragma once
// A software stand-in for the part of DirectDraw 7 the drawing library
// uses: a display mode without a real mode switch, a primary surface with a
// flip chain (full screen) or a window primary with a clipper, off-screen
// surfaces in video or system memory, a 256-entry palette, source colour
// keys, Lock, Blt and BltFast, lost surfaces and Restore. All pixels live in
// memory; a frame reaches the screen through the video output when the
// primary is flipped or blitted to.
//
// Surfaces take the display format: 8-bit palette indices, R5G6B5 or
// X8R8G8B8. Every write is clipped to its surface; rectangles that are empty
// or reach outside their source are refused with DDERR_INVALIDRECT.
//
// Stretched blits sample the nearest source pixel to each destination
// pixel's centre: destination column d of a blit from [sl, sl + sw) onto
// [dl, dl + dw) reads source column sl + ((2 (d - dl) + 1) sw) / (2 dw), and
// rows likewise.
//
// A colour key compares the bits that carry colour (the low 24 bits of a
// 32-bit pixel); a colour-keyed blit from a surface without a key copies
// every pixel.

#include <cstdint>
#include <vector>

#include "platform/text/gdi_text.h"
#include "platform/video/pixel_buffer.h"
#include "platform/video/soft_object.h"
#include "platform/win_types.h"

constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_INVALIDMODE = MakeHresult(0x88760078);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MakeHresult(0x88760091);
constexpr HRESULT DDERR_INVALIDRECT = MakeHresult(0x88760096);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MakeHresult(0x887600E1);
constexpr HRESULT DDERR_NOTFOUND = MakeHresult(0x887600FF);
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = MakeHresult(0x8876017C);
constexpr HRESULT DDERR_SURFACEBUSY = MakeHresult(0x887601AE);
constexpr HRESULT DDERR_SURFACELOST = MakeHresult(0x887601C2);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MakeHresult(0x88760234);
constexpr HRESULT DDERR_NOTFLIPPABLE = MakeHresult(0x88760246);
constexpr HRESULT DDERR_NOTLOCKED = MakeHresult(0x88760248);

constexpr DWORD DDSCL_FULLSCREEN = 0x1;
constexpr DWORD DDSCL_ALLOWREBOOT = 0x2;
constexpr DWORD DDSCL_NORMAL = 0x8;
constexpr DWORD DDSCL_EXCLUSIVE = 0x10;

constexpr DWORD DDSD_CAPS = 0x1;
constexpr DWORD DDSD_HEIGHT = 0x2;
constexpr DWORD DDSD_WIDTH = 0x4;
constexpr DWORD DDSD_PITCH = 0x8;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x20;
constexpr DWORD DDSD_LPSURFACE = 0x800;
constexpr DWORD DDSD_PIXELFORMAT = 0x1000;

constexpr DWORD DDSCAPS_BACKBUFFER = 0x4;
constexpr DWORD DDSCAPS_COMPLEX = 0x8;
constexpr DWORD DDSCAPS_FLIP = 0x10;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x20;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;

constexpr DWORD DDCKEY_SRCBLT = 0x8;

constexpr DWORD DDBLT_COLORFILL = 0x400;
constexpr DWORD DDBLT_KEYSRC = 0x8000;
constexpr DWORD DDBLT_WAIT = 0x1000000;
constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x0;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x1;
constexpr DWORD DDBLTFAST_WAIT = 0x10;

constexpr DWORD DDFLIP_WAIT = 0x1;
constexpr DWORD DDLOCK_WAIT = 0x1;

constexpr DWORD DDPCAPS_8BIT = 0x4;
constexpr DWORD DDPCAPS_ALLOW256 = 0x40;

constexpr DWORD DDPF_PALETTEINDEXED8 = 0x20;
constexpr DWORD DDPF_RGB = 0x40;

struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue = 0;
  DWORD dwColorSpaceHighValue = 0;
};

struct DDPIXELFORMAT {
  DWORD dwSize = sizeof(DDPIXELFORMAT);
  DWORD dwFlags = 0;
  DWORD dwRGBBitCount = 0;
  DWORD dwRBitMask = 0;
  DWORD dwGBitMask = 0;
  DWORD dwBBitMask = 0;
  DWORD dwRGBAlphaBitMask = 0;
};

struct DDSCAPS2 {
  DWORD dwCaps = 0;
};

struct DDSURFACEDESC2 {
  DWORD dwSize = sizeof(DDSURFACEDESC2);
  DWORD dwFlags = 0;
  DWORD dwHeight = 0;
  DWORD dwWidth = 0;
  int32_t lPitch = 0;
  DWORD dwBackBufferCount = 0;
  void* lpSurface = nullptr;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS2 ddsCaps;
};

struct DDBLTFX {
  DWORD dwSize = sizeof(DDBLTFX);
  DWORD dwFillColor = 0;
};

class IDirectDraw7;

class IDirectDrawPalette : public cSoftObject {
 public:
  HRESULT GetEntries(DWORD flags, DWORD start, DWORD count, PALETTEENTRY* entries) const;
  HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries);
  const PALETTEENTRY* Entries() const { return entries_; }

 private:
  friend class IDirectDraw7;
  IDirectDrawPalette(IDirectDraw7* owner, const PALETTEENTRY* entries);
  ~IDirectDrawPalette() override;

  IDirectDraw7* owner_;
  PALETTEENTRY entries_[256];
};

class IDirectDrawClipper : public cSoftObject {
 public:
  HRESULT SetHWnd(DWORD flags, HWND window);

 private:
  friend class IDirectDraw7;
  explicit IDirectDrawClipper(IDirectDraw7* owner);
  ~IDirectDrawClipper() override;

  IDirectDraw7* owner_;
  HWND window_ = nullptr;
};

class IDirectDrawSurface7 : public cSoftObject {
 public:
  HRESULT Lock(const RECT* rect, DDSURFACEDESC2* desc, DWORD flags, void* event);
  HRESULT Unlock(const RECT* rect);
  // A GDI device context that draws onto the surface, which stays locked
  // until ReleaseDC. An 8-bit surface takes its colours from the primary
  // surface's palette.
  HRESULT GetDC(HDC* dc);
  HRESULT ReleaseDC(HDC dc);
  HRESULT Blt(const RECT* dstRect, IDirectDrawSurface7* src, const RECT* srcRect, DWORD flags, const DDBLTFX* fx);
  HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* src, const RECT* srcRect, DWORD flags);
  HRESULT Flip(IDirectDrawSurface7* target, DWORD flags);
  HRESULT GetAttachedSurface(const DDSCAPS2* caps, IDirectDrawSurface7** out);
  HRESULT SetColorKey(DWORD flags, const DDCOLORKEY* key);
  HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) const;
  HRESULT GetPixelFormat(DDPIXELFORMAT* format) const;
  HRESULT IsLost() const;
  HRESULT Restore();
  HRESULT SetPalette(IDirectDrawPalette* palette);
  HRESULT SetClipper(IDirectDrawClipper* clipper);

  // The surface's memory, for tests and for presenting.
  const cPixelBuffer& Pixels() const { return pixels_; }

 private:
  friend class IDirectDraw7;
  IDirectDrawSurface7(IDirectDraw7* owner, int width, int height, PixelFormat format, DWORD caps);
  ~IDirectDrawSurface7() override;

  bool IsPrimary() const { return (caps_ & DDSCAPS_PRIMARYSURFACE) != 0; }
  bool InVideoMemory() const { return (caps_ & DDSCAPS_VIDEOMEMORY) != 0; }
  HRESULT CheckUsable() const;
  // Where destination co-ordinates start: the client area's corner for a
  // window primary (whose co-ordinates are the screen's), else (0, 0).
  POINT Origin() const;
  void CopyRect(const RECT& dst, const cPixelBuffer& src, const RECT& srcRect, bool keyed, uint32_t key);
  void MakeLost();
  void PresentIfPrimary(int syncRate);

  IDirectDraw7* owner_;
  cPixelBuffer pixels_;
  DWORD caps_;
  bool lost_ = false;
  bool locked_ = false;
  HDC dc_ = nullptr;
  bool hasColorKey_ = false;
  uint32_t colorKey_ = 0;
  IDirectDrawPalette* palette_ = nullptr;
  IDirectDrawClipper* clipper_ = nullptr;
  std::vector<IDirectDrawSurface7*> backBuffers_;  // flip chain of a primary
};

class IDirectDraw7 : public cSoftObject {
 public:
  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate, DWORD flags);
  HRESULT RestoreDisplayMode();
  HRESULT CreateSurface(const DDSURFACEDESC2* desc, IDirectDrawSurface7** out, void* outer);
  HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** out, void* outer);
  HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer);
  HRESULT GetAvailableVidMem(const DDSCAPS2* caps, DWORD* total, DWORD* free) const;
  // The refresh rate of the display mode in use, in Hz.
  HRESULT GetMonitorFrequency(DWORD* frequency) const;

  // Stand-in only: every surface in video memory, the primary and its flip
  // chain included, loses its content and reports DDERR_SURFACELOST until it
  // is restored, as after another program took the display.
  void SimulateSurfaceLoss();

 private:
  friend class IDirectDrawSurface7;
  friend class IDirectDrawPalette;
  friend class IDirectDrawClipper;
  friend HRESULT DirectDrawCreateEx(IDirectDraw7** out);
  IDirectDraw7() = default;
  ~IDirectDraw7() override;

  PixelFormat DisplayFormat() const;
  int DisplayRefreshRate() const;
  HRESULT CreatePrimary(const DDSURFACEDESC2& desc, IDirectDrawSurface7** out);
  // Makes a surface, taking video memory from the budget unless `caps`
  // asks for system memory.
  HRESULT NewSurface(int width, int height, DWORD caps, IDirectDrawSurface7** out);
  void Forget(IDirectDrawSurface7* surface);

  bool exclusive_ = false;
  bool modeSet_ = false;
  int modeWidth_ = 0;
  int modeHeight_ = 0;
  int modeBits_ = 0;
  int modeRefresh_ = 0;
  uint64_t videoMemoryUsed_ = 0;
  IDirectDrawSurface7* primary_ = nullptr;
  std::vector<IDirectDrawSurface7*> surfaces_;  // every live surface
};

HRESULT DirectDrawCreateEx(IDirectDraw7** out);
