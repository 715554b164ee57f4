#pragma once
// The drawing library's two back ends, Direct3D 9 and DirectDraw 7: the
// library state, the back-end contexts, start-up (DDInit) with its three
// paths, scenes and render targets, the virtual back buffer, the end of a
// frame, release and the drawing-state setters. Every operation of the
// library tests `lpDTCon` first: set, the Direct3D path runs; null, the
// DirectDraw path runs.

#include <cstdint>

#include "draw/dd_state.h"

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
