/*
 * Starts, drives and shuts down the drawing library on one of two back ends. DDInit stores its
 * arguments in shared globals first, because the start-up paths read the window mode and vertical
 * sync from there, then takes the Direct3D path or one of the two DirectDraw paths. A Direct3D
 * frame draws inside a lazily opened scene and ends in DDPresent, which copies the virtual back
 * buffer if it is on, waits, closes the scene and presents. The drawing-state setters only store
 * values in the Direct3D context, which drawing code reads later. DDRelease undoes either path,
 * with surfaces going before the device and the contexts last.
 */
#include "draw/dd_backend.h"

#include <cstdio>
#include <thread>

#include "draw/dd_blit.h"
#include "draw/dd_cursor_local.h"
#include "draw/dd_dialog.h"
#include "draw/dd_palette.h"
#include "draw/dd_surface.h"
#include "platform/message_box.h"
#include "platform/video/video_output.h"
#include "platform/video/video_settings.h"
#include "support/message_box.h"
#include "support/report_log.h"

namespace {

// Frees a context left allocated at program exit.
struct cContextsAtExit {
  // Runs with the static destructors. After DDRelease both pointers are already null and the
  // deletes do nothing. They are nulled here too, so that code running later in the exit sees no
  // context.
  ~cContextsAtExit() {
    delete lpDTCon;
    lpDTCon = nullptr;
    delete lpDDCon;
    lpDDCon = nullptr;
  }
} contextsAtExit;

bool Windowed() { return DDWindowMode != 0; }

void Sleep(uint32_t ms) {
  if (DDHost.sleep)
    DDHost.sleep(ms);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Without a host hook the wait is 0, which ends the pacing loop in DDPresent at once.
uint32_t FramePaceWait(int fps, int a, int b) { return DDHost.framePaceWait ? DDHost.framePaceWait(fps, a, b) : 0; }

const char* FormatName(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_X8R8G8B8: return "X8R8G8B8";
    case D3DFMT_R5G6B5: return "R5G6B5";
    case D3DFMT_A1R5G5B5: return "A1R5G5B5";
    default: return "";
  }
}

// Window mode: without vertical sync nothing is asked of the display. With
// it, the refresh rate must be 60; another rate turns vertical sync off. No
// display mode is changed: the rate is the desktop's.
void CheckWindowRefreshRate() {
  if (!DDVSync) return;
  D3DDISPLAYMODE mode;
  lpD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
  ReportPrintf("RefreshRate : %d", mode.RefreshRate);
  // The comparison is exact: a desktop at 59 or 144 also loses vertical sync, and DDPresent then
  // paces frames through the host's wait instead.
  if (mode.RefreshRate != 60) {
    DDVSync = 0;
    ReportPrintf("%s", "リフレッシュレートの変更に失敗しました！垂直同期が無効になります！");
  }
}

// Sets the device formats together with the shifts and largest values that the pixel loops use, so
// the two must agree. A depth other than 16 or 32 returns false, and DDInitD3D gives up before it
// creates a device.
bool ChooseFormats(int32_t nBpp) {
  if (nBpp == 16) {
    const PIXELLAYOUT texture{10, 5, 0, 15, 31, 31, 31, 1};
    lpDTCon->BackFormat = Windowed() ? D3DFMT_A1R5G5B5 : D3DFMT_R5G6B5;
    lpDTCon->TexFormat = D3DFMT_A1R5G5B5;
    PixelLayout = texture;
    // At 16 bits the full-screen back buffer is 5-6-5 while textures stay 1-5-5-5, so one colour
    // has two encodings: full red is 31 << 10 = 0x7C00 in a texture but 31 << 11 = 0xF800 in that
    // back buffer. In window mode both layouts are the same.
    BackPixelLayout = Windowed() ? texture : PIXELLAYOUT{11, 5, 0, 16, 31, 63, 31, 0};
    return true;
  }
  if (nBpp == 32) {
    lpDTCon->BackFormat = D3DFMT_X8R8G8B8;
    lpDTCon->TexFormat = D3DFMT_A8R8G8B8;
    PixelLayout = PIXELLAYOUT{16, 8, 0, 24, 255, 255, 255, 255};
    return true;
  }
  return false;
}

// Wraps the device's back buffer as the BackBuffer record.
bool SetUpBackBufferRecord(int32_t nWidth, int32_t nHeight) {
  // A new record part replaces what an earlier start left. The size set here must be in place
  // before CreateWorkRenderTarget, which copies it.
  BackBuffer.lpDT = std::make_unique<DTSURFACE>();
  DTSURFACE& dt = *BackBuffer.lpDT;
  BackBuffer.nWidth = BackBuffer.nTexWidth = nWidth;
  BackBuffer.nHeight = BackBuffer.nTexHeight = nHeight;
  BackBuffer.nMemory = 0;
  dt.nMemType = DTMEMORYTYPE_VIDEO_RT;
  std::snprintf(BackBuffer.szName, sizeof BackBuffer.szName, "%s", "BackBuffer");
  dt.bColorKey = 0;
  dt.bRenderTarget = 1;
  const HRESULT hr = DDCreateQuadBuffer(&dt.lpVB);
  if (FAILED(hr)) {
    ReportPrintf("Back CreateVertexBuffer Err %x", static_cast<unsigned>(hr));
    return false;
  }
  // GetBackBuffer adds a reference to the surface, so this record has to be released before the
  // device, as DDRelease does.
  lpDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &dt.lpSurface);
  dt.nSerial = 0;
  lpDTCon->nNextSerial = 1;
  return true;
}

void CreateWorkRenderTarget(DDSURFACEDATA& record, const char* name) {
  DDCreateSurface(&record, BackBuffer.nWidth, BackBuffer.nHeight, 0, 0, 0, 0, 0);
  std::snprintf(record.szName, sizeof record.szName, "%s", name);
}

// The palettes DirectDraw starts with: a grey-to-yellow ramp.
void FillStartPalette(PALETTEENTRY* entries, bool window) {
  for (int i = 0; i < 256; ++i) {
    const BYTE v = static_cast<BYTE>(i);
    // In a window the first and last ten entries (0 to 9 and 246 to 255) belong to the system.
    // PC_EXPLICIT makes the red byte a hardware palette index, so entry 250 simply stands for
    // hardware colour 250. The others are PC_RESERVED, which keeps other programs from matching
    // their colours to entries that may change.
    const bool systemEntry = window && (i < 10 || i > 245);
    entries[i] = systemEntry ? PALETTEENTRY{v, 0, 0, PC_EXPLICIT} : PALETTEENTRY{v, v, 0, PC_RESERVED};
  }
  // In full screen entry 0 would be black by the ramp; this turns it into pure blue (0, 0, 255).
  if (!window) entries[0].peBlue = 255;
}

int32_t CreatePaletteFor(int desktopBits, bool window) {
  PALETTEENTRY entries[256];
  FillStartPalette(entries, window);
  if (FAILED(lpDD->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &lpDDPal, nullptr))) {
    ReportPrintf("%s", "CreatePalette Err");
    return DDINIT_CREATEPALETTE_ERR;
  }
  // Only a display of at most 8 bits has the palette attached to its primary surface. Deeper
  // displays have their field shifts worked out instead, so PrimarySD must already hold its
  // surface when this runs.
  if (desktopBits <= 8) {
    if (FAILED(PrimarySD.lpDDS->lpSurface->SetPalette(lpDDPal))) {
      ReportPrintf("%s", "SetPalette Err");
      return DDINIT_SETPALETTE_ERR;
    }
  } else {
    DDMaskToShift(&PixelLayout);
  }
  return DDINIT_OK;
}

int32_t CreateDirectDraw(DWORD cooperation, HWND hWnd) {
  if (FAILED(DirectDrawCreateEx(&lpDD))) {
    ReportPrintf("%s", "DirectDrawCreateEx Err");
    return DDINIT_CREATEEX_ERR;
  }
  // The cooperative level has to be set before the display mode or any surface: DirectDraw refuses
  // to create surfaces without one, and a flipping primary needs the exclusive level.
  if (FAILED(lpDD->SetCooperativeLevel(hWnd, cooperation))) {
    ReportPrintf("%s", "SetCooperativeLevel Err");
    return DDINIT_SETCOOPLEVEL_ERR;
  }
  return DDINIT_OK;
}

void SetRecordSize(DDSURFACEDATA& record, int32_t width, int32_t height, int32_t memory) {
  record.nWidth = width;
  record.nHeight = height;
  record.nMemory = memory;
}

}  // namespace

void DDHideCursor() {
  // ShowCursor changes a counter and returns its new value; the cursor is hidden below 0. From a
  // counter of 1 the calls return 0 and then -1, and the loop stops.
  while (VideoOutput().ShowCursor(false) >= 0) {
  }
}

void DDShowCursor() {
  // The reverse of DDHideCursor: from -3 the calls return -2, -1 and 0, and the cursor is visible
  // again.
  while (VideoOutput().ShowCursor(true) < 0) {
  }
}

bool DDInit(int32_t bUseD3D, HWND hWnd, int32_t nWidth, int32_t nHeight, int32_t nBpp, int32_t bVSync,
            int32_t nWindowMode, int32_t nBackBufferCount, int32_t nRefreshRate, int32_t bVSyncRefresh,
            DDSURFACEDATA* lpSurfaceArray, PICTUREDATA* lpPictureTable, int32_t nPictureCount, int32_t /*nUnused*/) {
  DDUseD3D = bUseD3D;
  DDhWnd = hWnd;
  DDWidth = nWidth;
  DDHeight = nHeight;
  DDColorBits = nBpp;
  DDVSync = bVSync;
  DDWindowMode = nWindowMode;
  DDRefreshRate = nRefreshRate;
  DDVSyncRefresh = bVSyncRefresh;
  DDSurfaceArray = lpSurfaceArray;
  DDPictureTable = lpPictureTable;
  DDPictureCount = nPictureCount;
  ReportPrintf("VSync : %d", bVSync);

  if (bUseD3D) {
    if (!DDInitD3D(hWnd, nWidth, nHeight, nBpp, nBackBufferCount)) return false;
  } else {
    lpDDCon = new DDCONTEXT();
    int32_t code;
    if (!Windowed()) {
      code = DDInitFull(hWnd, nWidth, nHeight, nBpp, nBackBufferCount);
    } else {
      // A DirectDraw object still held from before may have changed the display mode. It is
      // restored first because DDInitWindow measures the client area and the desktop depth.
      if (lpDD != nullptr) lpDD->RestoreDisplayMode();
      code = DDInitWindow(hWnd);
    }
    // The DirectDraw paths return 0 for success, the opposite of DDInitD3D, so their code is
    // turned into a bool here.
    if (!DDCheckInitResult(code)) return false;
  }
  DDReady = 1;
  // Boxes over a full-screen display go through the library from now on.
  if (!Windowed()) SetFullScreenMesBox(DDMesBox);
  return true;
}

// Returns 1 on success and 0 on failure. The context is allocated before the device, so wherever
// lpDevice is set, lpDTCon is too; DDBeginScene and DDEndScene rely on that.
int32_t DDInitD3D(HWND hWnd, int32_t nWidth, int32_t nHeight, int32_t nBpp, int32_t /*nBackBufferCount*/) {
  const int ddi = GetDDIVersion();
  if (ddi < 9) {
    ReportPrintf("ビデオカードのドライバがDirectX9をサポートしていません！ %d", ddi);
    return 0;
  }
  lpD3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (lpD3D == nullptr) {
    ReportPrintf("%s", "ビデオカードがDirectX9をサポートしていません！");
    return 0;
  }
  lpDTCon = new DTCONTEXT();

  D3DPRESENT_PARAMETERS pp{};
  if (Windowed()) {
    pp.Windowed = TRUE;
    // Must run before the presentation interval is chosen below, since it may clear DDVSync.
    CheckWindowRefreshRate();
  } else {
    pp.Windowed = FALSE;
    pp.BackBufferWidth = static_cast<UINT>(nWidth);
    pp.BackBufferHeight = static_cast<UINT>(nHeight);
    pp.FullScreen_RefreshRateInHz = 60;
  }
  pp.PresentationInterval = DDVSync ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;

  lpDTCon->nAdapter = D3DADAPTER_DEFAULT;
  lpDTCon->DeviceType = D3DDEVTYPE_HAL;
  if (FAILED(lpD3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &lpDTCon->Caps))) ECLogPrintf("%s", "GetDeviceCaps Err");
  const D3DCAPS9& caps = lpDTCon->Caps;
  // The copy swap effect allows exactly one back buffer, which the count of 1 below satisfies in
  // either case.
  pp.SwapEffect =
      (caps.Caps3 & D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD) ? D3DSWAPEFFECT_DISCARD : D3DSWAPEFFECT_COPY;
  lpDTCon->bPow2 = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) ? 1 : 0;
  lpDTCon->bSquareOnly = (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) ? 1 : 0;
  lpDTCon->bDynamicTextures = (caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) ? 1 : 0;

  if (!ChooseFormats(nBpp)) return 0;

  pp.BackBufferFormat = lpDTCon->BackFormat;
  pp.BackBufferCount = 1;
  pp.MultiSampleType = D3DMULTISAMPLE_NONE;
  pp.hDeviceWindow = nullptr;
  pp.EnableAutoDepthStencil = FALSE;
  pp.AutoDepthStencilFormat = lpDTCon->BackFormat;
  // Without this flag Direct3D refuses to lock the back buffer for direct pixel access.
  pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;

  HRESULT hr = lpD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hWnd, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                   &lpDevice);
  const char* kind = "Device HAL-HARD";
  // A device that cannot process vertices in hardware is tried again with software processing;
  // only when both attempts fail does start-up fail.
  if (FAILED(hr)) {
    hr = lpD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hWnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp,
                             &lpDevice);
    kind = "Device HAL-SOFT";
  }
  if (SUCCEEDED(hr)) {
    ReportPrintf("%s", kind);
    ReportPrintf("%s", FormatName(pp.BackBufferFormat));
  }
  // Saved after CreateDevice on purpose: in window mode the back buffer size goes in as 0 and the
  // call fills in the size it took from the window.
  lpDTCon->PresentParams = pp;
  lpDTCon->DisplayFormat = pp.BackBufferFormat;
  if (FAILED(hr)) {
    ECLogPrintf("%s", "CreateDevice Err");
    return 0;
  }

  DDSetDefaultRenderState();
  DDResetDiffuse();
  DDResetColorOp();
  DDResetAlphaOp();
  if (!SetUpBackBufferRecord(nWidth, nHeight)) return 0;

  VirBackBuffer.lpDT = std::make_unique<DTSURFACE>();
  // VirBackBuffer has no device surface yet, so this only records the switch and the resting
  // target and leaves the device's own target alone.
  DDSetVirBackBuffer(0);
  lpDTCon->bVirCopy = 0;
  // Both work targets take their size from BackBuffer, whose record was set up just above.
  CreateWorkRenderTarget(VirBackBuffer, "VirBackBuffer");
  CreateWorkRenderTarget(WorkSD, "WorkSD");

  if (!Windowed()) DDHideCursor();
  return 1;
}

int32_t DDInitFull(HWND hWnd, int32_t nWidth, int32_t nHeight, int32_t nBpp, int32_t nBackBufferCount) {
  SetRecordSize(PrimarySD, nWidth, nHeight, 0);
  SetRecordSize(BackBuffer, nWidth, nHeight, 0);
  SetRecordSize(DDWorkSD, nWidth, nHeight, 1);
  // A full-screen exclusive level is required before the mode change and the flipping primary
  // below.
  if (const int32_t code = CreateDirectDraw(DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE, hWnd); code != 0)
    return code;

  const DWORD w = static_cast<DWORD>(nWidth), h = static_cast<DWORD>(nHeight), bpp = static_cast<DWORD>(nBpp);
  HRESULT hr;
  if (DDVSyncRefresh) {
    hr = lpDD->SetDisplayMode(w, h, bpp, static_cast<DWORD>(DDRefreshRate), 0);
    // When the display refuses the requested rate, the same mode is tried with rate 0, which
    // leaves the choice to the driver.
    if (FAILED(hr)) hr = lpDD->SetDisplayMode(w, h, bpp, 0, 0);
  } else {
    hr = lpDD->SetDisplayMode(w, h, bpp, 0, 0);
  }
  if (FAILED(hr)) {
    ReportPrintf("%s", "SetDisplayMode Err");
    return DDINIT_SETDISPLAYMODE_ERR;
  }

  DDSURFACEDESC2 desc;
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  // Only 1 gives a single back buffer; any other count, such as 0 or 3, gives two.
  desc.dwBackBufferCount = nBackBufferCount == 1 ? 1 : 2;
  PrimarySD.lpDDS = std::make_unique<DDRAWSURFACE>();
  if (FAILED(lpDD->CreateSurface(&desc, &PrimarySD.lpDDS->lpSurface, nullptr))) {
    ReportPrintf("%s", "Primary CreateSurface Err");
    return DDINIT_CREATESURFACE_ERR;
  }
  DDSCAPS2 caps;
  caps.dwCaps = DDSCAPS_BACKBUFFER;
  BackBuffer.lpDDS = std::make_unique<DDRAWSURFACE>();
  // The back buffer was created as part of the primary's flipping chain, so it is fetched from
  // there rather than created.
  if (FAILED(PrimarySD.lpDDS->lpSurface->GetAttachedSurface(&caps, &BackBuffer.lpDDS->lpSurface))) {
    ReportPrintf("%s", "GetAttachedSurface Err");
    return DDINIT_GETATTACHEDSURFACE_ERR;
  }
  if (!DDCreateSurface(&DDWorkSD, nWidth, nHeight, 0, 1, 0, 0, 0)) return DDINIT_CREATESURFACE_ERR;
  if (const int32_t code = CreatePaletteFor(nBpp, false); code != 0) return code;
  DDHideCursor();
  return DDINIT_OK;
}

// Sizes come from the window's client area and the depth from the desktop, not from the arguments
// of DDInit, because a window cannot choose its own display mode.
int32_t DDInitWindow(HWND hWnd) {
  rcClient = VideoOutput().ClientRectOnScreen();
  const int32_t width = rcClient.right - rcClient.left, height = rcClient.bottom - rcClient.top;
  SetRecordSize(PrimarySD, width, height, 0);
  SetRecordSize(BackBuffer, width, height, 0);
  SetRecordSize(DDWorkSD, width, height, 1);
  const int desktopBits = VideoOutput().DesktopMode().bitsPerPixel;
  if (const int32_t code = CreateDirectDraw(DDSCL_NORMAL, hWnd); code != 0) return code;

  DDSURFACEDESC2 desc;
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  PrimarySD.lpDDS = std::make_unique<DDRAWSURFACE>();
  if (FAILED(lpDD->CreateSurface(&desc, &PrimarySD.lpDDS->lpSurface, nullptr))) {
    ReportPrintf("%s", "Primary CreateSurface Err");
    return DDINIT_CREATESURFACE_ERR;
  }
  // A windowed primary surface is the desktop itself and cannot flip, so the back buffer is a
  // separate surface of the client area's size.
  if (!DDCreateSurface(&BackBuffer, width, height, 0, 0, 0, 0, 0) ||
      !DDCreateSurface(&DDWorkSD, width, height, 0, 1, 0, 0, 0))
    return DDINIT_CREATESURFACE_ERR;
  if (const int32_t code = CreatePaletteFor(desktopBits, true); code != 0) return code;

  if (FAILED(lpDD->CreateClipper(0, &lpDDClipper, nullptr))) {
    ReportPrintf("%s", "CreateClipper Err");
    return DDINIT_CLIPPER_ERR;
  }
  if (FAILED(lpDDClipper->SetHWnd(0, hWnd))) {
    ReportPrintf("%s", "SetHWnd Err");
    return DDINIT_SETHWND_ERR;
  }
  // The clipper limits blits to the visible part of the window; without it they would paint over
  // other windows.
  if (FAILED(PrimarySD.lpDDS->lpSurface->SetClipper(lpDDClipper))) {
    ReportPrintf("%s", "SetClipper Err");
    return DDINIT_SETCLIPPER_ERR;
  }
  DDShowCursor();
  return DDINIT_OK;
}

// Logs the name of a failed step. Codes without a case, DDINIT_OK among them, count as success.
bool DDCheckInitResult(int32_t nCode) {
  const char* name = nullptr;
  switch (nCode) {
    case DDINIT_CREATEEX_ERR: name = "CREATEEX_ERR"; break;
    case DDINIT_SETCOOPLEVEL_ERR: name = "SETCOOPLEVEL_ERR"; break;
    case DDINIT_SETDISPLAYMODE_ERR: name = "SETDISPLAYMODE_ERR"; break;
    case DDINIT_CREATESURFACE_ERR: name = "CREATESURFACE_ERR"; break;
    case DDINIT_GETATTACHEDSURFACE_ERR: name = "GETATTACHEDSURFACE_ERR"; break;
    case DDINIT_CREATEPALETTE_ERR: name = "CREATEPALETTE_ERR"; break;
    case DDINIT_SETPALETTE_ERR: name = "SETPALETTE_ERR"; break;
    case DDINIT_CLIPPER_ERR: name = "CLIPPER_ERR"; break;
    case DDINIT_SETHWND_ERR: name = "SETHWND_ERR"; break;
    case DDINIT_SETCLIPPER_ERR: name = "SETCLIPPER_ERR"; break;
    default: return true;
  }
  ECLogPrintf("%s", name);
  return false;
}

// Each block runs only if its back end was started, so this also cleans up after a start that
// failed halfway. The message box hook goes first, before the display it draws on disappears.
void DDRelease() {
  SetFullScreenMesBox(nullptr);
  if (lpDD != nullptr) {
    for (int32_t i = 0; i < DDPictureCount; ++i) DDReleaseSurface(&DDSurfaceArray[i]);
    SafeRelease(lpDDClipper);
    SafeRelease(lpDDPal);
    DDReleaseSurface(&BackBuffer);
    DDReleaseSurface(&PrimarySD);
    DDReleaseSurface(&DDWorkSD);
    // Release returns the references still held. Once the surfaces, palette and clipper are gone
    // it should be 0; anything above means an object was leaked, and a box says so.
    if (lpDD->Release() > 0) MessageBox(nullptr, "解放漏れがあります", "DirectDraw", MB_ICONERROR);
    lpDD = nullptr;
  }
  if (lpD3D != nullptr) {
    for (int32_t i = 0; i < DDPictureCount; ++i) DDReleaseSurface(&DDSurfaceArray[i]);
    // Surfaces belong to the device, so they are released before it, and the device before the
    // Direct3D object that made it.
    DDReleaseSurface(&WorkSD);
    DDReleaseSurface(&VirBackBuffer);
    DDReleaseSurface(&BackBuffer);
    SafeRelease(lpDevice);
    SafeRelease(lpD3D);
  }
  // The contexts go last because lpDTCon decides which back end the library's operations use, and
  // the surface releases above still need that answer.
  delete lpDDCon;
  lpDDCon = nullptr;
  delete lpDTCon;
  lpDTCon = nullptr;
  DDReady = 0;
}

void DDEnd() { DDRelease(); }

// The order matters: the copy of the virtual back buffer is still drawing, so it comes before the
// scene is closed, and the scene must be closed before Present. Without a Direct3D context nothing
// is done and 1 is returned.
int32_t DDPresent(int32_t nFps, int32_t a, int32_t b) {
  if (lpDTCon == nullptr) return 1;
  if (lpDTCon->bVirBackBuffer) DDCopyVirBackBuffer(&BackBuffer, &VirBackBuffer);
  // Without vertical sync the host is asked repeatedly how many milliseconds remain, and the loop
  // sleeps that long until the answer is 0.
  if (!DDVSync)
    while (const uint32_t wait = FramePaceWait(nFps, a, b)) Sleep(wait);
  DDEndScene();
  // Only a lost device returns 0; a full-screen window is also minimised then. Other errors of
  // Present are not reported to the caller.
  if (lpDevice->Present(nullptr, nullptr, nullptr, nullptr) == D3DERR_DEVICELOST) {
    if (!Windowed()) VideoOutput().SetMinimized(true);
    return 0;
  }
  return 1;
}

void DDSetDefaultRenderState() {
  lpDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  lpDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
  lpDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  // Ordinary alpha blending: source x alpha + destination x (1 - alpha). White at alpha 128 over
  // black gives 255 x 128 / 255 = 128.
  lpDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  lpDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  lpDevice->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
  lpDevice->SetRenderState(D3DRS_COLORVERTEX, TRUE);
  for (DWORD sampler = 0; sampler < 2; ++sampler) {
    lpDevice->SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    lpDevice->SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    // Point sampling takes single texels without mixing neighbours, so pictures drawn at their own
    // size stay sharp.
    lpDevice->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    lpDevice->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  }
}

int32_t DDBeginScene() {
  if (lpDevice == nullptr) return 0;
  // Direct3D rejects a second BeginScene inside a scene. The flag lets each drawing operation call
  // this freely; the scene then stays open until DDEndScene.
  if (lpDTCon->bInScene) return 1;
  const HRESULT hr = lpDevice->BeginScene();
  if (FAILED(hr)) {
    ReportPrintf("BeginScene Err %x", static_cast<unsigned>(hr));
    return 0;
  }
  lpDTCon->bInScene = 1;
  return 1;
}

void DDEndScene() {
  if (lpDevice == nullptr || !lpDTCon->bInScene) return;
  lpDevice->EndScene();
  lpDTCon->bInScene = 0;
}

int32_t DDSetRenderTarget(int32_t /*nIndex*/, DDSURFACEDATA* lpSD) {
  // Records without a Direct3D part, or not created as render targets, are refused with 0, and the
  // target set before stays in force.
  if (lpSD == nullptr || lpSD->lpDT == nullptr || !lpSD->lpDT->bRenderTarget) return 0;
  const HRESULT hr = lpDevice->SetRenderTarget(0, lpSD->lpDT->lpSurface);
  if (FAILED(hr)) {
    ReportPrintf("SetRenderTarget Err %x (%s)", static_cast<unsigned>(hr), lpSD->szFile);
    return 0;
  }
  return 1;
}

namespace {
bool HasDeviceSurface(const DDSURFACEDATA& sd) { return sd.lpDT != nullptr && sd.lpDT->lpSurface != nullptr; }
}  // namespace

void DDSetVirBackBuffer(int32_t bOn) {
  if (lpDTCon == nullptr) return;
  // Before the virtual buffer is switched off, what was drawn on it is copied to the real one, or
  // it would be missing from the frame.
  if (lpDTCon->bVirBackBuffer && !bOn && HasDeviceSurface(VirBackBuffer))
    DDCopyVirBackBuffer(&BackBuffer, &VirBackBuffer);
  lpDTCon->bVirBackBuffer = bOn;
  // Switching on rests on BackBuffer, switching off on VirBackBuffer.
  lpDTCon->lpRenderTarget = bOn ? &BackBuffer : &VirBackBuffer;
  if (HasDeviceSurface(*lpDTCon->lpRenderTarget)) DDSetRenderTarget(0, lpDTCon->lpRenderTarget);
}

int32_t DDRedirectBackBuffer(DDSURFACEDATA** pp) {
  // Replaces the caller's pointer only when it is BackBuffer itself and the virtual buffer is on;
  // returns 1 if it did. Callers that also resolve mirrors do that first, so a mirror leading to
  // BackBuffer is redirected as well.
  if (lpDTCon == nullptr || !lpDTCon->bVirBackBuffer || *pp != &BackBuffer) return 0;
  *pp = &VirBackBuffer;
  return 1;
}

void DDCopyVirBackBuffer(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc) {
  if (lpDTCon == nullptr) return;
  lpDTCon->bVirCopy = 1;
  DDSetAlphaOp(D3DTOP_DISABLE);
  DDBlt(lpDst, 0, 0, lpSrc->nWidth, lpSrc->nHeight, lpSrc, 0, 0, 0);
  // Puts back the default alpha operation, not the one in force before, so a caller's own
  // DDSetAlphaOp does not survive a copy.
  DDResetAlphaOp();
  lpDTCon->bVirCopy = 0;
}

void DDResolveMirrorSrc(DDSURFACEDATA** pp) {
  // Follows one link only: the source's own lpMirrorSrc is not looked at.
  if (lpDTCon != nullptr && (*pp)->lpMirrorSrc != nullptr) *pp = (*pp)->lpMirrorSrc;
}

void DDSetDiffuse(uint32_t dwARGB) {
  // Nothing reaches the device here. A queued sprite copies the value when it is queued, so a
  // later change does not affect it.
  if (lpDTCon != nullptr) lpDTCon->dwDiffuse = dwARGB;
}
// White is neutral under the default modulate operation: each channel is multiplied by 255 / 255 =
// 1.
void DDResetDiffuse() { DDSetDiffuse(0xFFFFFFFF); }

void DDSetColorOp(int32_t nOp) {
  if (lpDTCon != nullptr) lpDTCon->nColorOp = nOp;
}
void DDResetColorOp() { DDSetColorOp(D3DTOP_MODULATE); }

void DDSetAlphaOp(int32_t nOp) {
  if (lpDTCon != nullptr) lpDTCon->nAlphaOp = nOp;
}
void DDResetAlphaOp() { DDSetAlphaOp(D3DTOP_SELECTARG1); }
