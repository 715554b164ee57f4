#pragma once
// The drawing library's two back ends, Direct3D 9 and DirectDraw 7: the
// library state, the back-end contexts, start-up (DDInit) with its three
// paths, scenes and render targets, the virtual back buffer, the end of a
// frame, release and the drawing-state setters. Every operation of the
// library tests `lpDTCon` first: set, the Direct3D path runs; null, the
// DirectDraw path runs.

#include <cstdint>
#include <functional>
#include <string>

#include "draw/dd_surface_data.h"
#include "platform/video/direct3d9.h"
#include "platform/video/direct_draw.h"
#include "platform/win_types.h"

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
  // CheckFramePace(fps, a, b): true when the frame may be shown. Unset: always.
  std::function<bool(int fps, int a, int b)> checkFramePace;
  // Sleep(ms). Unset: this thread sleeps.
  std::function<void(uint32_t ms)> sleep;
};
extern DDHostServices DDHost;

// Init results of the DirectDraw paths.
constexpr int DDINIT_OK = 0;
constexpr int DDINIT_CREATEEX_ERR = 1;
constexpr int DDINIT_SETCOOPLEVEL_ERR = 2;
constexpr int DDINIT_SETDISPLAYMODE_ERR = 3;
constexpr int DDINIT_CREATESURFACE_ERR = 4;
constexpr int DDINIT_GETATTACHEDSURFACE_ERR = 5;
constexpr int DDINIT_CREATEPALETTE_ERR = 6;
constexpr int DDINIT_SETPALETTE_ERR = 7;
constexpr int DDINIT_CLIPPER_ERR = 10;
constexpr int DDINIT_SETHWND_ERR = 11;
constexpr int DDINIT_SETCLIPPER_ERR = 12;

bool DDInit(int32_t bUseD3D, HWND hWnd, int32_t nWidth, int32_t nHeight, int32_t nBpp, int32_t bVSync,
            int32_t nWindowMode, int32_t nBackBufferCount, int32_t nRefreshRate, int32_t bVSyncRefresh,
            DDSURFACEDATA* lpSurfaceArray, PICTUREDATA* lpPictureTable, int32_t nPictureCount, int32_t nUnused);
int32_t DDInitD3D(HWND hWnd, int32_t nWidth, int32_t nHeight, int32_t nBpp, int32_t nBackBufferCount);
int32_t DDInitFull(HWND hWnd, int32_t nWidth, int32_t nHeight, int32_t nBpp, int32_t nBackBufferCount);
int32_t DDInitWindow(HWND hWnd);
bool DDCheckInitResult(int32_t nCode);

void DDRelease();
void DDEnd();

// Direct3D end of frame; 0 when the device is lost.
int32_t DDPresent(int32_t nFps, int32_t a, int32_t b);

void DDSetDefaultRenderState();
int32_t DDBeginScene();
void DDEndScene();
int32_t DDSetRenderTarget(int32_t nIndex, DDSURFACEDATA* lpSD);

void DDSetVirBackBuffer(int32_t bOn);
int32_t DDRedirectBackBuffer(DDSURFACEDATA** pp);
void DDCopyVirBackBuffer(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc);
void DDResolveMirrorSrc(DDSURFACEDATA** pp);

// Drawing states of textured quads (Direct3D only).
void DDSetDiffuse(uint32_t dwARGB);
void DDResetDiffuse();
void DDSetColorOp(int32_t nOp);
void DDResetColorOp();
void DDSetAlphaOp(int32_t nOp);
void DDResetAlphaOp();
