#include "draw/dd_surface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "draw/dd_backend.h"
#include "draw/dd_state.h"
#include "draw/dd_batch.h"
#include "draw/dd_blit.h"
#include "draw/dd_palette.h"
#include "platform/host_path.h"
#include "platform/video/d3dx9.h"
#include "platform/video/video_settings.h"
#include "support/main_window_handle.h"
#include "support/message_box.h"
#include "support/report_log.h"
#include "support/text_format.h"

namespace {

// Copies a name into a record field, cut on a character boundary.
void SetName(char* field, const char* text) {
  const size_t length = SjisCutLength(text, kSurfaceNameSize - 1);
  std::memmove(field, text, length);
  field[length] = '\0';
}

// Where a bitmap named by the game is found on this machine; an empty
// path, which no loader opens, when it is not there.
std::string BitmapHostPath(const char* szFile) { return ResolveHostPath(szFile); }

// Gives the record the part of the back end in use, unless it has one.
void DDNewSurfaceData(DDSURFACEDATA* lpSD) {
  if (DDUseD3D) {
    if (lpSD->lpDT == nullptr) lpSD->lpDT = std::make_unique<DTSURFACE>();
  } else if (lpSD->lpDDS == nullptr) {
    lpSD->lpDDS = std::make_unique<DDRAWSURFACE>();
  }
}

void ReleaseTexture(DTSURFACE& dt) {
  SafeRelease(dt.lpSurface);
  SafeRelease(dt.lpSystemSurface);
  SafeRelease(dt.lpTexture);
}

// A serial number and a vertex buffer of its own for a record that owns a
// texture.
HRESULT NumberAndBuffer(DTSURFACE& dt) {
  dt.nSerial = lpDTCon->nNextSerial++;
  SafeRelease(dt.lpVB);
  return DDCreateQuadBuffer(&dt.lpVB);
}

// A texture that cannot be made even in system memory ends the game.
void TextureCreationFailed() {
  if (!lpDTCon->strTexFailMessage.empty()) ErrorBox(lpDTCon->strTexFailMessage.c_str());
  PostCloseMessage(hWndMain);
}

bool TakeLevelSurface(DDSURFACEDATA* lpSD) {
  DTSURFACE& dt = *lpSD->lpDT;
  SafeRelease(dt.lpSurface);
  const HRESULT hr = dt.lpTexture->GetSurfaceLevel(0, &dt.lpSurface);
  if (FAILED(hr)) {
    ReportPrintf("GetSurfaceLevel Err hr = %x", static_cast<unsigned>(hr));
    return false;
  }
  dt.lpTexture->GetLevelDesc(0, &dt.Desc);
  lpSD->nTexWidth = static_cast<int32_t>(dt.Desc.Width);
  lpSD->nTexHeight = static_cast<int32_t>(dt.Desc.Height);
  return true;
}

void SetSizes(DDSURFACEDATA* lpSD, int32_t width, int32_t height) {
  lpSD->nWidth = lpSD->nTexWidth = width;
  lpSD->nHeight = lpSD->nTexHeight = height;
}

bool CreateSurfaceD3D(DDSURFACEDATA* lpSD, int32_t nWidth, int32_t nHeight, int32_t bColorKey, int32_t nMemory,
                      int32_t nMemType, int32_t bMirrorSrc, int32_t bRestore) {
  DTSURFACE& dt = *lpSD->lpDT;
  if (!bRestore) {
    SetName(lpSD->szName, "OffScreen");
    SetName(lpSD->szFile, "E");
    ReleaseTexture(dt);
    dt.nMemType = nMemType;
    dt.bColorKey = bColorKey == 1;
    if (!bMirrorSrc && FAILED(NumberAndBuffer(dt))) {
      ReportPrintf("%s", "CreateVertexBuffer Err");
      return false;
    }
  }
  if (bMirrorSrc) {
    SetSizes(lpSD, nWidth, nHeight);
    lpSD->nMemory = nMemory;
    return true;
  }
  int32_t tw = nWidth, th = nHeight;
  DDRoundTextureSize(&tw, &th);
  if (!DDCheckTextureSize(static_cast<uint32_t>(tw), static_cast<uint32_t>(th)))
    ReportPrintf("%s", "上記の理由でテクスチャの描画が失敗する可能性があります。(空)");

  int32_t memType = nMemType == DTMEMORYTYPE_VIDEO_NORT ? DTMEMORYTYPE_VIDEO_RT : nMemType;
  if (memType == DTMEMORYTYPE_VIDEO_RT) {
    dt.bRenderTarget = 1;
    SafeRelease(dt.lpTexture);
    const HRESULT hr = D3DXCreateTexture(lpDevice, static_cast<UINT>(tw), static_cast<UINT>(th), 1,
                                         D3DUSAGE_RENDERTARGET, lpDTCon->TexFormat, D3DPOOL_DEFAULT, &dt.lpTexture);
    if (hr == D3DERR_OUTOFVIDEOMEMORY) {
      ReportPrintf("%s", "VRAM不足のためシステムメモリにテクスチャを作成します。(空)");
      memType = DTMEMORYTYPE_SYSTEM;
    } else if (FAILED(hr)) {
      return false;
    }
  }
  // A system-memory texture survives a device reset; one is made only when
  // the record has none (also when a restore runs out of video memory).
  if (memType == DTMEMORYTYPE_SYSTEM && dt.lpTexture == nullptr) {
    dt.bRenderTarget = 0;
    const HRESULT hr = D3DXCreateTexture(lpDevice, static_cast<UINT>(tw), static_cast<UINT>(th), 1, D3DUSAGE_DYNAMIC,
                                         lpDTCon->TexFormat, D3DPOOL_SYSTEMMEM, &dt.lpTexture);
    if (FAILED(hr)) {
      ReportPrintf("D3DXCreateTexture Err hr = %x", static_cast<unsigned>(hr));
      TextureCreationFailed();
      return false;
    }
  }
  dt.nMemType = memType;
  if (!TakeLevelSurface(lpSD)) return false;
  if (memType == DTMEMORYTYPE_VIDEO_RT && !bRestore) {
    const HRESULT hr = lpDevice->CreateOffscreenPlainSurface(dt.Desc.Width, dt.Desc.Height, dt.Desc.Format,
                                                             D3DPOOL_SYSTEMMEM, &dt.lpSystemSurface, nullptr);
    if (FAILED(hr)) {
      ReportPrintf("CreateOffscreenPlainSurface Err hr = %x", static_cast<unsigned>(hr));
      TextureCreationFailed();
      return false;
    }
  }
  lpSD->nWidth = nWidth;
  lpSD->nHeight = nHeight;
  if (DDSetRenderTarget(0, lpSD)) {
    lpDevice->Clear(0, nullptr, D3DCLEAR_TARGET, lpDTCon->dwTransmitOpaque, 1.0f, 0);
    DDSetRenderTarget(0, lpDTCon->lpRenderTarget);
  }
  if (!bRestore) TextureList.push_back(lpSD);
  return true;
}

bool CreateSurfaceDD(DDSURFACEDATA* lpSD, int32_t nWidth, int32_t nHeight, int32_t bColorKey, int32_t nMemory) {
  DDRAWSURFACE& dds = *lpSD->lpDDS;
  SetName(lpSD->szName, "OffScreen");
  SetName(lpSD->szFile, "E");
  SafeRelease(dds.lpSurface);
  DDSURFACEDESC2 desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = static_cast<DWORD>(nWidth);
  desc.dwHeight = static_cast<DWORD>(nHeight);
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (nMemory == 1 ? DDSCAPS_SYSTEMMEMORY : 0);
  int32_t memoryUsed = nMemory;
  if (FAILED(lpDD->CreateSurface(&desc, &dds.lpSurface, nullptr))) {
    if (nMemory == 1) {
      ReportPrintf("%s", "CreateSurface System Err");
      return false;
    }
    desc.ddsCaps.dwCaps |= DDSCAPS_SYSTEMMEMORY;
    if (FAILED(lpDD->CreateSurface(&desc, &dds.lpSurface, nullptr))) {
      ReportPrintf("%s", "CreateSurface Video -> System Err");
      return false;
    }
    memoryUsed = 1;
  }
  if (bColorKey == 1) {
    DDCOLORKEY key;
    key.dwColorSpaceLowValue = key.dwColorSpaceHighValue = DDColorKey;
    if (FAILED(dds.lpSurface->SetColorKey(DDCKEY_SRCBLT, &key))) ReportPrintf("%s", "SetColorKey Err");
  }
  SetSizes(lpSD, nWidth, nHeight);
  lpSD->nMemory = memoryUsed;
  DDFillRect(lpSD, 0, 0, nWidth, nHeight, 0);
  return true;
}

uint32_t Rgb(const RGBTRIPLE& c) { return static_cast<uint32_t>(c.rgbtRed) << 16 | c.rgbtGreen << 8 | c.rgbtBlue; }

// Loads the same file unmirrored and copies its cells into lpSD flipped.
int32_t MirrorFileCells(DDSURFACEDATA* lpSD, const char* szFile, int32_t bColorKey, int32_t nBpp, int32_t nMemory,
                        int32_t nMemType, int32_t bPalIndex, int32_t nMirrorW, int32_t nMirrorH) {
  DDSURFACEDATA original;
  DDCreateSurfaceFromFile(&original, szFile, bColorKey, nBpp, nMemory, nMemType, 0, bPalIndex, 0, 0, 0);
  if (!DDCreateMirror(lpSD, &original, nMirrorW, nMirrorH)) {
    ReportPrintf("%s", "CreateMirror Err");
    return DDSURFACE_MIRROR_ERR;
  }
  return 0;
}

int32_t CreateSurfaceFromFileD3D(DDSURFACEDATA* lpSD, const char* szFile, int32_t bColorKey, int32_t nBpp,
                                 int32_t nMemory, int32_t nMemType, int32_t bMirrorSrc, int32_t bPalIndex,
                                 int32_t nMirrorW, int32_t nMirrorH, int32_t bRestore) {
  DTSURFACE& dt = *lpSD->lpDT;
  if (!bRestore) {
    SetName(lpSD->szName, "OffScreenFromFile");
    SetName(lpSD->szFile, szFile);
    dt.nMemType = nMemType;
    ReleaseTexture(dt);
    dt.bColorKey = bColorKey == 1;
    if (!bMirrorSrc) {
      if (const HRESULT hr = NumberAndBuffer(dt); FAILED(hr)) {
        ReportPrintf("CreateVertexBuffer Err %x", static_cast<unsigned>(hr));
        return DDSURFACE_CREATE_ERR;
      }
    }
  }
  cDib dib;
  if (!DDLoadBitmap(szFile, dib)) {
    if (szFile[0] != '\0') ReportPrintf("LoadImage Err %s", szFile);
    return DDSURFACE_LOADIMAGE_ERR;
  }
  if (bMirrorSrc) {
    SetSizes(lpSD, dib.Width(), dib.Height());
  } else {
    int32_t tw = dib.Width(), th = dib.Height();
    DDRoundTextureSize(&tw, &th);
    if (!DDCheckTextureSize(static_cast<uint32_t>(tw), static_cast<uint32_t>(th)))
      ReportPrintf("上記の理由でテクスチャの描画が失敗する可能性があります。(%s)", szFile);
    // Every file texture takes the transparent colour as its image key.
    const D3DCOLOR key = 0xFF000000u | Rgb(nBpp == 16 ? lpDTCon->rgbTransmit16 : lpDTCon->rgbTransmit);
    int32_t memType = nMemType;
    if (memType == DTMEMORYTYPE_VIDEO_NORT) {
      ECLogPrintf("%s",
                  "DDCreateSurfaceFromFile Err DTMEMORYTYPE_VIDEO_NORTの指定は未対応です。"
                  "DTMEMORYTYPE_VIDEO_RTでテクスチャを作成します。");
      memType = DTMEMORYTYPE_VIDEO_RT;
    }
    // The texture is made from the bitmap just read: the file is read and
    // decoded once, not again for the texture.
    auto load = [&](DWORD usage, D3DPOOL pool) {
      SafeRelease(dt.lpTexture);
      return D3DXCreateTextureFromBitmap(lpDevice, dib, static_cast<UINT>(tw), static_cast<UINT>(th), usage,
                                         lpDTCon->TexFormat, pool, key, &dt.lpTexture);
    };
    if (memType == DTMEMORYTYPE_VIDEO_RT) {
      dt.bRenderTarget = 0;
      const HRESULT hr = load(0, D3DPOOL_MANAGED);
      if (hr == D3DERR_OUTOFVIDEOMEMORY) {
        ReportPrintf("VRAM不足のためシステムメモリにテクスチャを作成します。(%s)", szFile);
        memType = DTMEMORYTYPE_SYSTEM;
      } else if (FAILED(hr)) {
        ReportPrintf("テクスチャの作成に失敗。(%s)", szFile);
        return hr;
      }
    }
    if (memType == DTMEMORYTYPE_SYSTEM && dt.lpTexture == nullptr) {
      dt.bRenderTarget = 0;
      const HRESULT hr = load(D3DUSAGE_DYNAMIC, D3DPOOL_SYSTEMMEM);
      if (FAILED(hr)) {
        ReportPrintf("D3DXCreateTextureFromFileEx Err %x %s", static_cast<unsigned>(hr), szFile);
        TextureCreationFailed();
        return hr;
      }
    }
    dt.nMemType = memType;
    if (!TakeLevelSurface(lpSD)) return DDSURFACE_CREATE_ERR;
    lpSD->nWidth = dib.Width();
    lpSD->nHeight = dib.Height();
    if (nMirrorW != 0 || nMirrorH != 0) {
      if (const int32_t code =
              MirrorFileCells(lpSD, szFile, bColorKey, nBpp, nMemory, memType, bPalIndex, nMirrorW, nMirrorH);
          code != 0)
        return code;
    }
    if (!bRestore) TextureList.push_back(lpSD);
  }
  lpSD->nMirrorW = nMirrorW;
  lpSD->nMirrorH = nMirrorH;
  lpSD->nMemory = nMemory;
  if (bPalIndex && nBpp != 8) {
    DDMakePalIndexMap(nullptr, lpSD);
  } else {
    dt.lpPalIndex.reset();
  }
  return 0;
}

int32_t CreateSurfaceFromFileDD(DDSURFACEDATA* lpSD, const char* szFile, int32_t bColorKey, int32_t nBpp,
                                int32_t nMemory, int32_t bPalIndex, int32_t nMirrorW, int32_t nMirrorH) {
  cDib dib;
  if (!DDLoadBitmap(szFile, dib)) {
    ECLogPrintf("%s", szFile);
    return DDSURFACE_LOADIMAGE_ERR;
  }
  if (!DDCreateSurface(lpSD, dib.Width(), dib.Height(), bColorKey, nMemory, 0, 0, 0)) return DDSURFACE_CREATE_ERR;
  if (!CopyBitmap(lpSD, szFile, nBpp, bPalIndex, nMirrorW, nMirrorH)) return DDSURFACE_LOADIMAGE_ERR;
  SetName(lpSD->szName, "OffScreenFromFile");
  lpSD->nMemory = nMemory;
  return 0;
}

// Where picture position v lands: its mirror image inside its cell of
// `cell` pixels, or itself for a cell of 0 or less (no mirroring: a negative
// cell would land before the surface).
int32_t MirroredPosition(int32_t v, int32_t cell) { return cell > 0 ? cell * (v / cell + 1) - v % cell - 1 : v; }

// How one bitmap pixel becomes a surface pixel at the display depth.
class cBitmapPixelSource {
 public:
  // The layout, key and match colour are copied in, so that the pixel loop
  // need not read them again after every store.
  cBitmapPixelSource(const cDib& dib, int32_t nBpp, const DDPIXELFORMAT& surfaceFormat)
      : dib_(dib),
        nBpp_(nBpp),
        surfaceBits_(static_cast<int>(surfaceFormat.dwRGBBitCount)),
        layout_(PixelLayout),
        key_(DDColorKey),
        match_(lpDDCon->rgbSourceMatch) {}

  uint32_t At(int32_t x, int32_t y) const {
    if (nBpp_ == 8) {
      // Palette indices are copied as they are.
      return dib_.BitCount() <= 8 ? dib_.ColorIndex(x, y) : dib_.Row(y)[x];
    }
    if (nBpp_ == 16 && (dib_.BitCount() == 24 || dib_.BitCount() == 32)) return Narrow16(x, y);
    // Any other pair converts colours as a plain copy between bitmaps does.
    const uint32_t rgb = dib_.PixelRgb(x, y);
    return surfaceBits_ == 16 ? ArgbToPixel(PixelFormat::R5G6B5, rgb) : rgb;
  }

 private:
  // The bitmap's colour as a 16-bit pixel: the source-match colour becomes
  // the colour key, and no other colour may become it.
  uint32_t Narrow16(int32_t x, int32_t y) const {
    const uint8_t* p = dib_.Row(y) + x * (dib_.BitCount() / 8);
    if (p[0] == match_.rgbtBlue && p[1] == match_.rgbtGreen && p[2] == match_.rgbtRed) return key_;
    const PIXELLAYOUT& l = layout_;
    uint32_t v = DDNarrowChannel(p[0], l.nShiftB, l.nMaxB) | DDNarrowChannel(p[1], l.nShiftG, l.nMaxG) |
                 DDNarrowChannel(p[2], l.nShiftR, l.nMaxR);
    if (v == key_) v = ((v >> l.nShiftB) & static_cast<uint32_t>(l.nMaxB)) == static_cast<uint32_t>(l.nMaxB) ? v - 1 : v + 1;
    return v;
  }

  const cDib& dib_;
  const int32_t nBpp_;
  const int surfaceBits_;
  const PIXELLAYOUT layout_;
  const uint32_t key_;
  const RGBTRIPLE match_;
};

// Copies the picture into the locked surface, mirrored per cell. A row stops
// at the first pixel that would land past the picture's width, the copy at
// the first row past its height (a partial last cell keeps what it had);
// nothing is written outside the surface.
void CopyPicture(const cDib& dib, const DDSURFACEDESC2& desc, BYTE* bits, int32_t nBpp, int32_t nMirrorW,
                 int32_t nMirrorH) {
  const cBitmapPixelSource source(dib, nBpp, desc.ddpfPixelFormat);
  const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount) / 8;
  const int32_t w = dib.Width(), h = dib.Height();
  const int32_t surfaceW = static_cast<int32_t>(desc.dwWidth), surfaceH = static_cast<int32_t>(desc.dwHeight);
  for (int32_t y = 0; y < h; ++y) {
    const int32_t dy = MirroredPosition(y, nMirrorH);
    if (dy >= h) break;
    if (dy >= surfaceH) continue;
    BYTE* row = bits + static_cast<ptrdiff_t>(dy) * desc.lPitch;
    for (int32_t x = 0; x < w; ++x) {
      const int32_t dx = MirroredPosition(x, nMirrorW);
      if (dx >= w) break;
      if (dx < surfaceW) StorePixel(row + dx * bytes, bytes, source.At(x, y));
    }
  }
}

}  // namespace

DTSURFACE::~DTSURFACE() {
  ReleaseTexture(*this);
  SafeRelease(lpVB);
}

DDRAWSURFACE::~DDRAWSURFACE() { SafeRelease(lpSurface); }

DDSURFACEDATA::~DDSURFACEDATA() { DDReleaseSurfaceData(this); }

void DDSURFACEDATA::Clear() {
  DDReleaseSurfaceData(this);
  szName[0] = '\0';
  nWidth = nHeight = nTexWidth = nTexHeight = 0;
  szFile[0] = '\0';
  nMemory = nMirrorW = nMirrorH = 0;
  lpMirrorSrc = nullptr;
  bLost = 0;
}

bool DDIsEmptySurfaceFile(const DDSURFACEDATA& sd) { return sd.szFile[0] == '\0' || std::strcmp(sd.szFile, "E") == 0; }

DDSURFACEDATA& cSurfaceVector::Append() {
  items_.push_back(std::make_unique<DDSURFACEDATA>());
  return *items_.back();
}

bool DDLoadBitmap(const char* szFile, cDib& out) {
  BmpLimits limits{kMaxSurfaceDimension, kMaxSurfaceDimension};
  if (lpDTCon != nullptr)
    limits = BmpLimits{static_cast<int32_t>(lpDTCon->Caps.MaxTextureWidth),
                       static_cast<int32_t>(lpDTCon->Caps.MaxTextureHeight)};
  const BmpError error = LoadBmpFile(BitmapHostPath(szFile), limits, out);
  // A file that is not there is the caller's to report; any other refusal
  // (a damaged file, a pipe named as a bitmap) says why here.
  if (error != BmpError::None && error != BmpError::CannotOpen) ReportPrintf("%s: %s", szFile, BmpErrorText(error));
  return error == BmpError::None;
}

bool DDCreateSurface(DDSURFACEDATA* lpSD, int32_t nWidth, int32_t nHeight, int32_t bColorKey, int32_t nMemory,
                     int32_t nMemType, int32_t bMirrorSrc, int32_t bRestore) {
  DDNewSurfaceData(lpSD);
  if (lpDTCon != nullptr) return CreateSurfaceD3D(lpSD, nWidth, nHeight, bColorKey, nMemory, nMemType, bMirrorSrc, bRestore);
  return CreateSurfaceDD(lpSD, nWidth, nHeight, bColorKey, nMemory);
}

int32_t DDCreateSurfaceFromFile(DDSURFACEDATA* lpSD, const char* szFile, int32_t bColorKey, int32_t nBpp,
                                int32_t nMemory, int32_t nMemType, int32_t bMirrorSrc, int32_t bPalIndex,
                                int32_t nMirrorW, int32_t nMirrorH, int32_t bRestore) {
  if (szFile == nullptr) szFile = "";
  if (lpDTCon != nullptr) {
    DDNewSurfaceData(lpSD);
    return CreateSurfaceFromFileD3D(lpSD, szFile, bColorKey, nBpp, nMemory, nMemType, bMirrorSrc, bPalIndex,
                                    nMirrorW, nMirrorH, bRestore);
  }
  return CreateSurfaceFromFileDD(lpSD, szFile, bColorKey, nBpp, nMemory, bPalIndex, nMirrorW, nMirrorH);
}

bool DDCheckResult(int32_t nCode) {
  const char* name = nullptr;
  switch (nCode) {
    case 4: name = "CREATESURFACE_ERR"; break;
    case 8: name = "LOADIMAGE_ERR"; break;
    case 9: name = "SETCOLORKEY_ERR"; break;
    default: return true;
  }
  ECLogPrintf("%s", name);
  return false;
}

int32_t DDCheckBitmapSize(int32_t* pbLarger, const char* szFile, int32_t nWidth, int32_t nHeight) {
  if (lpDTCon != nullptr) return 1;
  cDib dib;
  if (!DDLoadBitmap(szFile, dib)) {
    *pbLarger = 0;
    return 0;
  }
  *pbLarger = nWidth < dib.Width() || nHeight < dib.Height();
  return 1;
}

namespace {

// Makes picture `k` of the picture table in `surface`; false, said, when it
// cannot be made and is not optional.
bool LoadPicture(DDSURFACEDATA* surface, int32_t k) {
  DDReleaseSurface(surface);
  const PICTUREDATA& picture = DDPictureTable[k];
  if (std::strcmp(picture.szFile, "E") == 0) {
    if (!DDCreateSurface(surface, picture.nWidth, picture.nHeight, picture.bColorKey, picture.nMemory,
                         picture.nD3DMemType, picture.bLinked, 0) &&
        !picture.bOptional) {
      OutOfMemoryClose();
      return false;
    }
  } else if (!DDCheckResult(DDCreateSurfaceFromFile(surface, picture.szFile, picture.bColorKey, DDColorBits,
                                                    picture.nMemory, picture.nD3DMemType, picture.bLinked,
                                                    picture.bPalMap, picture.nMirrorW, picture.nMirrorH, 0)) &&
             !picture.bOptional) {
    ErrorBoxPrintf("%s の読み込みに失敗！", picture.szFile);
    return false;
  }
  return true;
}

// What the out-of-memory box names for picture `k`: its file, or its size
// for an empty surface.
void NamePicture(int32_t k, char (&name)[kSurfaceNameSize + 32]) {
  const PICTUREDATA& picture = DDPictureTable[k];
  if (std::strcmp(picture.szFile, "E") == 0)
    std::snprintf(name, sizeof name, "画像 %d (%d x %d)", k, picture.nWidth, picture.nHeight);
  else
    std::snprintf(name, sizeof name, "%s", picture.szFile);
}

}  // namespace

// Memory that runs out while a picture is made is said naming the picture,
// whether or not the picture is optional: the program cannot go on.
bool DDLoadPictures(DDSURFACEDATA* lpSurfaces, const int32_t* pIndices, int32_t nCount) {
  for (int32_t i = 0; i < nCount; ++i) {
    const int32_t k = pIndices[i];
    try {
      if (!LoadPicture(&lpSurfaces[k], k)) return false;
    } catch (const std::bad_alloc&) {
      DDReleaseSurface(&lpSurfaces[k]);
      char name[kSurfaceNameSize + 32];
      NamePicture(k, name);
      OutOfMemoryClose(name);
      return false;
    }
  }
  return true;
}

bool DDReloadBitmap(DDSURFACEDATA* lpSD, int32_t nBpp) {
  if (lpDTCon != nullptr) return true;
  if (lpSD->lpDDS == nullptr) return false;
  return CopyBitmap(lpSD, lpSD->szFile, nBpp, lpSD->lpDDS->lpPalIndex != nullptr, lpSD->nMirrorW, lpSD->nMirrorH);
}

bool CopyBitmap(DDSURFACEDATA* lpSD, const char* szFile, int32_t nBpp, int32_t bPalIndex, int32_t nMirrorW,
                int32_t nMirrorH) {
  if (lpDTCon != nullptr || szFile == nullptr || szFile[0] == '\0') return true;
  cDib dib;
  if (!DDLoadBitmap(szFile, dib)) return false;
  DDSURFACEDESC2 desc;
  BYTE* bits = nullptr;
  int32_t width = dib.Width();
  int32_t height = dib.Height();
  if (DDLock(lpSD, &desc, &bits, nBpp)) {
    const bool sizeDiffers = desc.dwWidth != static_cast<DWORD>(dib.Width()) ||
                             desc.dwHeight != static_cast<DWORD>(dib.Height());
    if (nBpp == 8 && sizeDiffers)
      ECLogPrintf("CopyBitmap Err %s Surface(%d,%d) Bmp(%d,%d)", szFile, static_cast<int>(desc.dwWidth),
                  static_cast<int>(desc.dwHeight), dib.Width(), dib.Height());
    else if (bits != nullptr)
      CopyPicture(dib, desc, bits, nBpp, nMirrorW, nMirrorH);
    lpSD->lpDDS->lpSurface->Unlock(nullptr);
    // A bitmap reloaded after its file grew on disk still only fills the
    // surface made for it: the record never claims more than the surface
    // holds, so the index map and every blit stay inside it.
    width = std::min(width, static_cast<int32_t>(desc.dwWidth));
    height = std::min(height, static_cast<int32_t>(desc.dwHeight));
  }
  lpSD->nWidth = width;
  lpSD->nHeight = height;
  lpSD->nMirrorW = nMirrorW;
  lpSD->nMirrorH = nMirrorH;
  SetName(lpSD->szFile, szFile);
  if (!bPalIndex || nBpp == 8) {
    lpSD->lpDDS->lpPalIndex.reset();
    return true;
  }
  return DDMakePalIndexMap(nullptr, lpSD) != 0;
}

bool DDCreateMirror(DDSURFACEDATA* lpSD, DDSURFACEDATA* lpSrc, int32_t nMirrorW, int32_t nMirrorH) {
  if (nMirrorW == 0 || nMirrorH != 0) return true;
  if (DDSetRenderTarget(0, lpSD)) {
    lpDevice->Clear(0, nullptr, D3DCLEAR_TARGET, lpDTCon->dwTransmit, 1.0f, 0);
    DDSetRenderTarget(0, lpDTCon->lpRenderTarget);
  }
  const int32_t cells = lpSrc->nWidth / nMirrorW;
  for (int32_t k = 0; k < cells; ++k)
    DDStretchBlt(lpSD, k * nMirrorW, 0, nMirrorW, lpSrc->nHeight, lpSrc, (k + 1) * nMirrorW, 0, -nMirrorW,
                 lpSrc->nHeight, 0);
  return true;
}

void DDRoundTextureSize(int32_t* pW, int32_t* pH) {
  auto nextPow2 = [](int32_t v) {
    if (v <= 0 || (v & (v - 1)) == 0) return v;
    int32_t p = 1;
    while (p <= v / 2) p <<= 1;
    return p * 2;
  };
  if (lpDTCon->bPow2) *pW = nextPow2(*pW), *pH = nextPow2(*pH);
  if (lpDTCon->bSquareOnly) *pW = *pH = std::max(*pW, *pH);
}

int32_t DDCheckTextureSize(uint32_t nWidth, uint32_t nHeight) {
  const D3DCAPS9& caps = lpDTCon->Caps;
  int32_t ok = 1;
  if (nWidth > caps.MaxTextureWidth) {
    ReportPrintf("このビデオカードでは横幅%dを超える画像はサポートされていません！", static_cast<int>(caps.MaxTextureWidth));
    ok = 0;
  }
  if (nHeight > caps.MaxTextureHeight) {
    ReportPrintf("このビデオカードでは縦幅%dを超える画像はサポートされていません！", static_cast<int>(caps.MaxTextureHeight));
    ok = 0;
  }
  return ok;
}

void DDReleaseSurfaceData(DDSURFACEDATA* lpSD) {
  if (lpSD == nullptr) return;
  DDForgetBatchedSurface(lpSD);
  // The record itself leaves the list whatever it draws from, so a restore
  // never meets a released record.
  TextureList.remove(lpSD);
  if (lpSD->lpDT != nullptr) {
    // A record drawing from another record's texture owns nothing of it.
    if (lpSD->lpMirrorSrc == nullptr) {
      const int32_t serial = lpSD->lpDT->nSerial;
      TextureList.remove_if([serial](const DDSURFACEDATA* r) { return r->lpDT != nullptr && r->lpDT->nSerial == serial; });
    }
    lpSD->lpDT.reset();
  }
  lpSD->lpDDS.reset();
}

void DDReleaseSurface(DDSURFACEDATA* lpSD) { DDReleaseSurfaceData(lpSD); }

void DDReleaseSurfaces(cSurfaceVector& surfaces) {
  for (int i = 0; i < surfaces.size(); ++i) DDReleaseSurface(&surfaces[i]);
}

void DDReleaseSurfaceList(cSurfaceList& surfaces) {
  for (DDSURFACEDATA& surface : surfaces) DDReleaseSurface(&surface);
}

namespace {

PICTUREDATA PictureFor(int32_t bColorKey, int32_t nMemory, int32_t nMemType, int32_t bMirrorSrc) {
  PICTUREDATA picture;
  picture.bColorKey = bColorKey;
  picture.nMemory = nMemory;
  picture.nD3DMemType = nMemType;
  picture.bLinked = bMirrorSrc != 0;
  return picture;
}

}  // namespace

bool DDAddSurface(cSurfaceVector& surfaces, cPictureVector& pictures, int32_t nWidth, int32_t nHeight,
                  int32_t bColorKey, int32_t nMemory, int32_t nMemType, int32_t bMirrorSrc) {
  DDSURFACEDATA& surface = surfaces.Append();
  pictures.push_back(PictureFor(bColorKey, nMemory, nMemType, bMirrorSrc));
  return DDCreateSurface(&surface, nWidth, nHeight, bColorKey, nMemory, nMemType, bMirrorSrc, 0);
}

bool DDAddSurfaceList(cSurfaceList& surfaces, cPictureList& pictures, int32_t nWidth, int32_t nHeight,
                      int32_t bColorKey, int32_t nMemory, int32_t nMemType, int32_t bMirrorSrc) {
  DDSURFACEDATA& surface = surfaces.emplace_back();
  pictures.push_back(PictureFor(bColorKey, nMemory, nMemType, bMirrorSrc));
  return DDCreateSurface(&surface, nWidth, nHeight, bColorKey, nMemory, nMemType, bMirrorSrc, 0);
}

bool DDInsertSurfaceList(cSurfaceList& surfaces, cPictureList& pictures, int32_t nIndex, int32_t nWidth,
                         int32_t nHeight, int32_t bColorKey, int32_t nMemory, int32_t nMemType, int32_t bMirrorSrc) {
  // A negative index counts as a very large one: it appends.
  if (static_cast<uint32_t>(nIndex) >= surfaces.size())
    return DDAddSurfaceList(surfaces, pictures, nWidth, nHeight, bColorKey, nMemory, nMemType, bMirrorSrc);
  DDSURFACEDATA& surface = *surfaces.emplace(std::next(surfaces.begin(), nIndex));
  const auto pictureAt = std::next(pictures.begin(), std::min<ptrdiff_t>(nIndex, static_cast<ptrdiff_t>(pictures.size())));
  pictures.insert(pictureAt, PictureFor(bColorKey, nMemory, nMemType, bMirrorSrc));
  return DDCreateSurface(&surface, nWidth, nHeight, bColorKey, nMemory, nMemType, bMirrorSrc, 0);
}

int32_t DDEraseSurfaceList(cSurfaceList& surfaces, cPictureList& pictures, DDSURFACEDATA* lpSD) {
  ptrdiff_t index = 0;
  auto it = surfaces.begin();
  for (; it != surfaces.end() && &*it != lpSD; ++it) ++index;
  if (it == surfaces.end()) return 0;
  DDReleaseSurface(&*it);
  surfaces.erase(it);
  if (index < static_cast<ptrdiff_t>(pictures.size())) pictures.erase(std::next(pictures.begin(), index));
  return 1;
}
