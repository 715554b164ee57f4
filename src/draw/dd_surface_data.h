#pragma once
// The drawing library's surface record, DDSURFACEDATA: every picture,
// bitmap, text cache and off-screen buffer is one. The library attaches a
// Direct3D part (DTSURFACE) or a DirectDraw part (DDRAWSURFACE) to it and
// releases them again.
//
// Records never move: the list of textures that the device restore walks
// points at them. They cannot be copied, and the record containers below
// keep every record at one address for its whole life.

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "platform/video/direct3d9.h"
#include "platform/video/direct_draw.h"
#include "support/checked_vector.h"

// Direct3D memory types of a surface.
constexpr int32_t DTMEMORYTYPE_VIDEO_RT = 0;    // render-target texture in video memory
constexpr int32_t DTMEMORYTYPE_SYSTEM = 1;      // texture in system memory
constexpr int32_t DTMEMORYTYPE_VIDEO_NORT = 2;  // video memory without render target (taken as 0)

constexpr size_t kSurfaceNameSize = 260;

// The Direct3D part of a record. It holds one reference on each object it
// names and releases what it still holds when it is freed.
struct DTSURFACE {
  DTSURFACE() = default;
  DTSURFACE(const DTSURFACE&) = delete;
  DTSURFACE& operator=(const DTSURFACE&) = delete;
  ~DTSURFACE();

  int32_t nSerial = 0;                              // identifies the record in TextureList
  IDirect3DSurface9* lpSurface = nullptr;           // level 0 of the texture, or the device's back buffer
  IDirect3DSurface9* lpSystemSurface = nullptr;     // system-memory copy of a render target
  IDirect3DVertexBuffer9* lpVB = nullptr;           // made with the record; without it the record draws no quads
  IDirect3DTexture9* lpTexture = nullptr;
  D3DSURFACE_DESC Desc{};                           // level 0 of the texture
  int32_t nMemType = DTMEMORYTYPE_VIDEO_RT;
  int32_t bColorKey = 0;                            // the picture uses the transparent colour
  int32_t bRenderTarget = 0;
  std::unique_ptr<BYTE[]> lpPalIndex;               // palette index map, or null
};

// The DirectDraw part of a record.
struct DDRAWSURFACE {
  DDRAWSURFACE() = default;
  DDRAWSURFACE(const DDRAWSURFACE&) = delete;
  DDRAWSURFACE& operator=(const DDRAWSURFACE&) = delete;
  ~DDRAWSURFACE();

  IDirectDrawSurface7* lpSurface = nullptr;
  std::unique_ptr<BYTE[]> lpPalIndex;  // palette index map, or null
};

struct DDSURFACEDATA {
  DDSURFACEDATA() = default;
  DDSURFACEDATA(const DDSURFACEDATA&) = delete;
  DDSURFACEDATA& operator=(const DDSURFACEDATA&) = delete;
  // Releases what the record still holds (see DDReleaseSurfaceData).
  ~DDSURFACEDATA();

  // Releases the parts, then empties every field.
  void Clear();

  std::unique_ptr<DTSURFACE> lpDT;
  std::unique_ptr<DDRAWSURFACE> lpDDS;
  char szName[kSurfaceNameSize] = {};  // "BackBuffer", "OffScreen", "OffScreenFromFile", ...
  int32_t nWidth = 0;                  // logical size: what callers draw
  int32_t nHeight = 0;
  int32_t nTexWidth = 0;               // the size actually allocated
  int32_t nTexHeight = 0;
  char szFile[kSurfaceNameSize] = {};  // source bitmap; "E" or empty: an empty surface
  int32_t nMemory = 0;                 // DirectDraw memory: 0 video, 1 system
  int32_t nMirrorW = 0;                // mirror cell size, 0 = none on that axis
  int32_t nMirrorH = 0;
  DDSURFACEDATA* lpMirrorSrc = nullptr;  // Direct3D: draws with this record's texture, cell by cell flipped
  int32_t bLost = 0;                   // recreated empty after a loss: the owner must draw it again
};

// True when the record names no bitmap file ("E" or an empty name).
bool DDIsEmptySurfaceFile(const DDSURFACEDATA& sd);

// How a picture-table entry (or a record of a caller's container) makes its
// surface.
struct PICTUREDATA {
  // Copies the name (cut on a character boundary to fit) and the numbers.
  void Set(const char* szFile, int32_t bColorKey, int32_t nMemory, int32_t nD3DMemType, int32_t bLinked,
           int32_t bPalMap, int32_t bOptional, int32_t nMirrorW, int32_t nMirrorH, int32_t nWidth, int32_t nHeight);
  // Copies a file name, cut on a character boundary to fit: names come
  // from stage and world-map files.
  void SetFile(const char* szFile);

  char szFile[kSurfaceNameSize] = {};  // bitmap path, or "E" for an empty surface
  int32_t bColorKey = 0;
  int32_t nMemory = 0;
  int32_t nD3DMemType = 0;
  int32_t bLinked = 0;    // Direct3D: draws from another entry's record (no device objects of its own)
  int32_t bPalMap = 0;    // build the palette index map
  int32_t bOptional = 0;  // a file that cannot be loaded is no error
  int32_t nMirrorW = 0;
  int32_t nMirrorH = 0;
  int32_t nWidth = 0;     // size of an empty surface
  int32_t nHeight = 0;
};

// A vector of surface records that never moves them: growing it keeps every
// record where it is. Indexing is guarded as cCheckedVector's.
class cSurfaceVector {
 public:
  DDSURFACEDATA& operator[](int index) { return *items_[index]; }
  int size() const { return static_cast<int>(items_.size()); }
  bool empty() const { return items_.empty(); }
  // A new, cleared record at the end.
  DDSURFACEDATA& Append();
  // Removes every record (each releases what it holds).
  void clear() { items_.clear(); }

 private:
  cCheckedVector<std::unique_ptr<DDSURFACEDATA>> items_;
};

// Lists keep their elements in place already.
using cSurfaceList = cCheckedList<DDSURFACEDATA>;
using cPictureVector = cCheckedVector<PICTUREDATA>;
using cPictureList = cCheckedList<PICTUREDATA>;
