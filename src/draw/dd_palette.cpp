#include "draw/dd_palette.h"

#include <unordered_map>

#include "draw/dd_backend.h"
#include "draw/dd_blit.h"
#include "support/message_box.h"
#include "support/report_log.h"

PIXELLAYOUT PixelLayout;
PIXELLAYOUT BackPixelLayout;
PALETTEENTRY DDPalette[256];
PALETTEENTRY DDFadePalette[256];

namespace {

uint32_t Rgb(const PALETTEENTRY& e) { return static_cast<uint32_t>(e.peRed) << 16 | e.peGreen << 8 | e.peBlue; }

// Each 8-bit channel masked with its field's largest value and shifted in.
uint32_t MaskedPixel(const PALETTEENTRY& e) {
  const PIXELLAYOUT& p = PixelLayout;
  return static_cast<uint32_t>((e.peBlue & p.nMaxB) << p.nShiftB | (e.peGreen & p.nMaxG) << p.nShiftG |
                               (e.peRed & p.nMaxR) << p.nShiftR);
}

// The first palette entry of every colour, keyed as `key` forms it.
template <typename KeyOf>
std::unordered_map<uint32_t, BYTE> FirstEntries(KeyOf key) {
  std::unordered_map<uint32_t, BYTE> first;
  for (int k = 0; k < 256; ++k) first.emplace(key(DDPalette[k]), static_cast<BYTE>(k));
  return first;
}

}  // namespace

uint32_t PalNumToRGB(DWORD dwPalNum) {
  if (dwPalNum > 255) {
    ECLogPrintf("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = %d", static_cast<int>(dwPalNum));
    return 0;
  }
  const PALETTEENTRY& e = DDPalette[dwPalNum];
  if (lpDTCon != nullptr) {
    switch (DDColorBits) {
      case 8: return dwPalNum;
      case 16:
      case 32: return dwPalNum == 0 ? lpDTCon->dwTransmit : 0xFF000000u | Rgb(e);
      case 24: return static_cast<uint32_t>(e.peBlue) << 16 | e.peGreen << 8 | e.peRed;
      default: return 0;
    }
  }
  switch (DDColorBits) {
    case 8: return dwPalNum;
    case 16: return MaskedPixel(e);
    case 24:
    case 32: return Rgb(e);
    default: return 0;
  }
}

uint16_t DDPalToRGB16(const PALETTEENTRY* pEntry) {
  if (lpDTCon != nullptr) {
    ECLogPrintf("%s", "DDPalToRGB16はDirect3Dでは未対応");
    return 0;
  }
  return static_cast<uint16_t>(MaskedPixel(*pEntry));
}

void DDMaskToShift(PIXELLAYOUT* p) {
  DDPIXELFORMAT format;
  PrimarySD.lpDDS->lpSurface->GetPixelFormat(&format);
  const DWORD masks[3] = {format.dwRBitMask, format.dwGBitMask, format.dwBBitMask};
  int32_t* shifts[3] = {&p->nShiftR, &p->nShiftG, &p->nShiftB};
  int32_t* maxima[3] = {&p->nMaxR, &p->nMaxG, &p->nMaxB};
  for (int c = 0; c < 3; ++c) {
    int32_t shift = 0;
    for (DWORD bit = 0; bit < format.dwRGBBitCount; ++bit) {
      if (masks[c] & (1u << bit)) {
        *maxima[c] = static_cast<int32_t>(masks[c] >> shift);
        break;
      }
      ++shift;
    }
    *shifts[c] = shift;
  }
}

int32_t DDMakePalIndexMap(void* /*lpUnused*/, DDSURFACEDATA* lpSD) {
  cSurfaceLock lock;
  DDSURFACEDESC2 desc;
  BYTE* bits = nullptr;
  int32_t pitch = 0;
  const bool d3d = lpDTCon != nullptr;
  if (d3d ? lock.Lock(lpSD) : DDLock(lpSD, &desc, &bits, DDColorBits)) {
    if (d3d) bits = lock.m_lpBits, pitch = lock.m_nPitch;
    else pitch = desc.lPitch;
  } else {
    OutOfMemoryClose();
    return 0;
  }
  const int32_t bytes = DDColorBits / 8;
  const int32_t pitchPixels = bytes > 0 ? pitch / bytes : 0;
  auto map = std::make_unique<BYTE[]>(static_cast<size_t>(lpSD->nHeight) * static_cast<size_t>(pitchPixels));

  std::unordered_map<uint32_t, BYTE> first;
  if (DDColorBits == 16 && d3d) {
    first = FirstEntries(Rgb);
  } else if (DDColorBits == 16) {
    first = FirstEntries(MaskedPixel);
  } else if (DDColorBits == 24 || DDColorBits == 32) {
    first = FirstEntries(Rgb);
  }
  const PIXELLAYOUT& p = PixelLayout;
  const bool keyed = d3d && lpSD->lpDT != nullptr && lpSD->lpDT->bColorKey;
  for (int32_t y = 0; y < lpSD->nHeight && !first.empty(); ++y) {
    const BYTE* row = bits + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    for (int32_t x = 0; x < lpSD->nWidth; ++x) {
      uint32_t key;
      if (DDColorBits == 16) {
        const uint32_t pixel = LoadPixel(row + 2 * x, 2);
        if (keyed && pixel == 0) continue;  // transparent: entry 0, as allocated
        key = d3d ? DDExpandField(pixel, p.nShiftR, p.nMaxR) << 16 | DDExpandField(pixel, p.nShiftG, p.nMaxG) << 8 |
                        DDExpandField(pixel, p.nShiftB, p.nMaxB)
                  : pixel;
      } else {
        const BYTE* px = row + x * bytes;
        key = static_cast<uint32_t>(px[2]) << 16 | px[1] << 8 | px[0];
      }
      if (const auto found = first.find(key); found != first.end())
        map[static_cast<size_t>(y) * static_cast<size_t>(pitchPixels) + static_cast<size_t>(x)] = found->second;
    }
  }
  if (d3d) {
    lpSD->lpDT->lpPalIndex = std::move(map);
    lock.Unlock();
  } else {
    lpSD->lpDDS->lpPalIndex = std::move(map);
    lpSD->lpDDS->lpSurface->Unlock(nullptr);
  }
  return 1;
}
