#pragma once
// Surface records: creating empty surfaces and surfaces from bitmap files on
// either back end, the texture-size rules, mirrored cells, the picture
// table loader, reloading, releasing and the record containers of callers.

#include <cstdint>

#include "draw/dd_surface_data.h"
#include "platform/video/bmp_reader.h"

// DDCreateSurfaceFromFile results besides 0 (and a failed texture's HRESULT).
constexpr int32_t DDSURFACE_MIRROR_ERR = 1;
constexpr int32_t DDSURFACE_CREATE_ERR = 4;
constexpr int32_t DDSURFACE_LOADIMAGE_ERR = 8;

// bColorKey counts only when it is 1. A non-zero bMirrorSrc makes a record
// that draws from another record's texture and has no device objects.
// bRestore recreates the device objects of an existing record after a
// device loss. Callers outside the library pass 0 for the last two.
bool DDCreateSurface(DDSURFACEDATA* lpSD, int32_t nWidth, int32_t nHeight, int32_t bColorKey, int32_t nMemory,
                     int32_t nMemType, int32_t bMirrorSrc, int32_t bRestore);
int32_t DDCreateSurfaceFromFile(DDSURFACEDATA* lpSD, const char* szFile, int32_t bColorKey, int32_t nBpp,
                                int32_t nMemory, int32_t nMemType, int32_t bMirrorSrc, int32_t bPalIndex,
                                int32_t nMirrorW, int32_t nMirrorH, int32_t bRestore);
// False for the codes 4, 8 and 9; true for every other.
bool DDCheckResult(int32_t nCode);
// DirectDraw: *pbLarger = 1 when the bitmap is wider or taller than w x h.
int32_t DDCheckBitmapSize(int32_t* pbLarger, const char* szFile, int32_t nWidth, int32_t nHeight);
bool DDLoadPictures(DDSURFACEDATA* lpSurfaces, const int32_t* pIndices, int32_t nCount);
bool DDReloadBitmap(DDSURFACEDATA* lpSD, int32_t nBpp);

void DDReleaseSurfaceData(DDSURFACEDATA* lpSD);
void DDReleaseSurface(DDSURFACEDATA* lpSD);
void DDReleaseSurfaces(cSurfaceVector& surfaces);
void DDReleaseSurfaceList(cSurfaceList& surfaces);

bool DDAddSurface(cSurfaceVector& surfaces, cPictureVector& pictures, int32_t nWidth, int32_t nHeight,
                  int32_t bColorKey, int32_t nMemory, int32_t nMemType, int32_t bMirrorSrc);
bool DDAddSurfaceList(cSurfaceList& surfaces, cPictureList& pictures, int32_t nWidth, int32_t nHeight,
                      int32_t bColorKey, int32_t nMemory, int32_t nMemType, int32_t bMirrorSrc);
bool DDInsertSurfaceList(cSurfaceList& surfaces, cPictureList& pictures, int32_t nIndex, int32_t nWidth,
                         int32_t nHeight, int32_t bColorKey, int32_t nMemory, int32_t nMemType, int32_t bMirrorSrc);
int32_t DDEraseSurfaceList(cSurfaceList& surfaces, cPictureList& pictures, DDSURFACEDATA* lpSD);

void DDRoundTextureSize(int32_t* pW, int32_t* pH);
int32_t DDCheckTextureSize(uint32_t nWidth, uint32_t nHeight);

// DirectDraw: copies the bitmap into the record's surface.
bool CopyBitmap(DDSURFACEDATA* lpSD, const char* szFile, int32_t nBpp, int32_t bPalIndex, int32_t nMirrorW,
                int32_t nMirrorH);
// Direct3D: fills lpSD with lpSrc's cells, each flipped horizontally.
bool DDCreateMirror(DDSURFACEDATA* lpSD, DDSURFACEDATA* lpSrc, int32_t nMirrorW, int32_t nMirrorH);

// Loads a bitmap file as the library does everywhere (the largest size the
// back end can hold); false when it cannot be read. Why a file that is there
// was refused (damaged, a pipe, too large) goes to the report log.
bool DDLoadBitmap(const char* szFile, cDib& out);
