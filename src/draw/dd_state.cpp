/*
 * Holds the single definition of the drawing library's shared globals, with handles null and
 * settings zero until other code fills them in.
 */
#include "draw/dd_state.h"

int32_t DDUseD3D = 0;
HWND DDhWnd = nullptr;
int32_t DDWidth = 0;
int32_t DDHeight = 0;
int32_t DDColorBits = 0;
int32_t DDWindowMode = 0;
int32_t DDVSync = 0;
int32_t DDRefreshRate = 0;
int32_t DDVSyncRefresh = 0;
DDSURFACEDATA* DDSurfaceArray = nullptr;
PICTUREDATA* DDPictureTable = nullptr;
int32_t DDPictureCount = 0;
int32_t DDReady = 0;
IDirect3D9* lpD3D = nullptr;
IDirect3DDevice9* lpDevice = nullptr;
// The restore calls pick their back end by this pointer: while it is null, DDRestoreSurface does
// nothing and DDRestore does the work.
DTCONTEXT* lpDTCon = nullptr;
IDirectDraw7* lpDD = nullptr;
DDCONTEXT* lpDDCon = nullptr;
IDirectDrawPalette* lpDDPal = nullptr;
IDirectDrawClipper* lpDDClipper = nullptr;
RECT rcClient{};
uint32_t DDColorKey = 0;

DDSURFACEDATA BackBuffer;
DDSURFACEDATA VirBackBuffer;
DDSURFACEDATA WorkSD;
DDSURFACEDATA PrimarySD;
DDSURFACEDATA DDWorkSD;

DDHostServices DDHost;

PIXELLAYOUT PixelLayout;
PIXELLAYOUT BackPixelLayout;
PALETTEENTRY DDPalette[256];
PALETTEENTRY DDFadePalette[256];
// Indices 2 and 3 read entry 2 x 256 + 3 = 515; 255 and 255 read the last, 65535.
BYTE BlendTable[65536];

// Never destroyed, so that records released at program exit still find it.
std::list<DDSURFACEDATA*>& TextureList = *new std::list<DDSURFACEDATA*>;
