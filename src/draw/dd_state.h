#pragma once
// The drawing library's shared state: the back-end contexts, the library
// state live from DDInit to DDRelease, the global surface records, the
// texture list, the pixel layouts and palettes, and the host services.
// Surfaces, blits, palettes and the back ends all read and write it here,
// through the DD* calls' own files, never by reaching into one another.

#include <cstdint>
#include <functional>
#include <list>
#include <string>

#include "draw/dd_surface_data.h"
#include "platform/video/direct3d9.h"
#include "platform/video/direct_draw.h"
#include "platform/video/video_types.h"
#include "platform/win_types.h"

// Shifts and largest values of red, green, blue and alpha in a pixel.
struct PIXELLAYOUT {
  int32_t nShiftR = 0;
  int32_t nShiftG = 0;
  int32_t nShiftB = 0;
  int32_t nShiftA = 0;
  int32_t nMaxR = 0;
  int32_t nMaxG = 0;
  int32_t nMaxB = 0;
  int32_t nMaxA = 0;
};

// The Direct3D context.
struct DTCONTEXT {
  D3DFORMAT BackFormat = D3DFMT_UNKNOWN;
  D3DFORMAT TexFormat = D3DFMT_UNKNOWN;  // format of every texture the library makes
  D3DPRESENT_PARAMETERS PresentParams{};  // reused by Reset
  uint32_t nAdapter = 0;
  D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
  D3DFORMAT DisplayFormat = D3DFMT_UNKNOWN;
  D3DCAPS9 Caps{};
  int32_t bPow2 = 0;           // textures need power-of-two sizes
  int32_t bSquareOnly = 0;     // textures must be square
  int32_t bDynamicTextures = 0;
  int32_t bVirBackBuffer = 0;  // the virtual back buffer is on
  DDSURFACEDATA* lpRenderTarget = nullptr;  // the resting render target
  int32_t bVirCopy = 0;        // DDCopyVirBackBuffer runs
  RGBTRIPLE rgbTransmit{};     // transparent colour, 8 bits per channel
  RGBTRIPLE rgbTransmit16{};   // transparent colour of images at 16 bpp
  uint32_t dwTransmit = 0;     // transparent device colour (alpha 0)
  uint32_t dwTransmitOpaque = 0;
  uint16_t wTransmit_16 = 0;
  uint16_t wTransmitOpaque16 = 0;
  int32_t bInScene = 0;
  uint32_t dwDiffuse = 0xFFFFFFFF;  // vertex colour of textured quads
  int32_t nColorOp = D3DTOP_MODULATE;
  int32_t nAlphaOp = D3DTOP_MODULATE;
  int32_t nNextSerial = 0;
  std::string strTexFailMessage;  // boxed when a texture cannot be made; empty: no box
};

// The DirectDraw context: the transparent colour's two triples.
struct DDCONTEXT {
  RGBTRIPLE rgbKey{};          // the key colour at 32 bpp (DDSetTransmit)
  RGBTRIPLE rgbSourceMatch{};  // the bitmap colour CopyBitmap turns into DDColorKey at 16 bpp
};

// Library state, live from DDInit to DDRelease.
extern int32_t DDUseD3D;
extern HWND DDhWnd;
extern int32_t DDWidth;
extern int32_t DDHeight;
extern int32_t DDColorBits;    // 8, 16, 24 or 32
extern int32_t DDWindowMode;   // 0 full screen; any other value is a window
extern int32_t DDVSync;
extern int32_t DDRefreshRate;
extern int32_t DDVSyncRefresh;
extern DDSURFACEDATA* DDSurfaceArray;  // the picture surfaces
extern PICTUREDATA* DDPictureTable;
extern int32_t DDPictureCount;
extern int32_t DDReady;
extern IDirect3D9* lpD3D;
extern IDirect3DDevice9* lpDevice;
extern DTCONTEXT* lpDTCon;
extern IDirectDraw7* lpDD;
extern DDCONTEXT* lpDDCon;
extern IDirectDrawPalette* lpDDPal;
extern IDirectDrawClipper* lpDDClipper;
extern RECT rcClient;
extern uint32_t DDColorKey;  // transparent pixel value in the surface format

// The global surface records.
extern DDSURFACEDATA BackBuffer;     // the frame being drawn
extern DDSURFACEDATA VirBackBuffer;  // Direct3D: the virtual back buffer
extern DDSURFACEDATA WorkSD;         // Direct3D: work render target
extern DDSURFACEDATA PrimarySD;      // DirectDraw: the primary surface
extern DDSURFACEDATA DDWorkSD;       // DirectDraw: work surface in system memory

// What the back ends need of neighbouring subsystems. The frame step fills
// in its pacing check at start-up; tests fill in their own.
struct DDHostServices {
  // The frame pacing check (fps, a, b): 0 when the frame may be shown now,
  // else the milliseconds until it is due; the present sleeps that long and
  // asks again. Unset: always shown at once.
  std::function<uint32_t(int fps, int a, int b)> framePaceWait;
  // Sleep(ms). Unset: this thread sleeps.
  std::function<void(uint32_t ms)> sleep;
};
extern DDHostServices DDHost;

// The records that own a Direct3D texture, in creation order; the device
// restore walks it.
extern std::list<DDSURFACEDATA*>& TextureList;

// The drawing format: the texture format on Direct3D, the display format
// on DirectDraw.
extern PIXELLAYOUT PixelLayout;
// The Direct3D 16-bit back buffer.
extern PIXELLAYOUT BackPixelLayout;

// The game's 256 colours, and the copy the screen fades work on.
extern PALETTEENTRY DDPalette[256];
extern PALETTEENTRY DDFadePalette[256];

// The 8-bit mode's mixes of two palette colours: entry [a x 256 + b] is the
// index to draw for the mix of indices a and b (DDLoadBlendTable).
extern BYTE BlendTable[65536];
