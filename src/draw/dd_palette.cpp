/*
 * Reads palettes and the transparent colour out of bitmaps, turns palette entries into pixel
 * values and maps a surface's pixels back to palette numbers. A non-null lpDTCon selects the
 * Direct3D rules, otherwise the DirectDraw ones apply, and DDColorBits selects the pixel format
 * within each. The 16-bit conversions take their shifts and maxima from PixelLayout, which has to
 * be filled before they run. PalNumToRGB and DDMakePalIndexMap work from DDPalette as it is when
 * they are called, so an index map does not follow later palette changes.
 */
#include "draw/dd_palette.h"

#include <algorithm>
#include <unordered_map>

#include "draw/dd_state.h"
#include "draw/dd_blit.h"
#include "draw/dd_surface.h"
#include "support/message_box.h"
#include "support/report_log.h"

namespace {

// Packed as 0x00RRGGBB with the flags left out: red 255, green 128, blue 0 gives 0xFF8000.
uint32_t Rgb(const PALETTEENTRY& e) { return static_cast<uint32_t>(e.peRed) << 16 | e.peGreen << 8 | e.peBlue; }

// Each 8-bit channel masked with its field's largest value and shifted in.
uint32_t MaskedPixel(const PALETTEENTRY& e) {
  const PIXELLAYOUT& p = PixelLayout;
  // Expects channels already in the width of their fields, as PaletteEntryOf stores them for
  // DirectDraw at 16 bits. With a maximum of 31 a value of 20 stays 20, but an 8-bit 200 becomes
  // 200 & 31 = 8, not its scaled value 25.
  return static_cast<uint32_t>((e.peBlue & p.nMaxB) << p.nShiftB | (e.peGreen & p.nMaxG) << p.nShiftG |
                               (e.peRed & p.nMaxR) << p.nShiftR);
}

// The first palette entry of every colour, keyed as `key` forms it.
template <typename KeyOf>
std::unordered_map<uint32_t, BYTE> FirstEntries(KeyOf key) {
  std::unordered_map<uint32_t, BYTE> first;
  // emplace leaves an existing key alone, so counting upwards makes the lowest number win: if
  // entries 3 and 40 have the same colour, the map holds 3.
  for (int k = 0; k < 256; ++k) first.emplace(key(DDPalette[k]), static_cast<BYTE>(k));
  return first;
}

// The flags of a DirectDraw palette entry read from a bitmap: the first and
// last ten entries belong to the system.
BYTE SystemEntryFlags(int i) { return i < 10 || i > 245 ? PC_EXPLICIT : PC_RESERVED; }

// The 256 entries from an 8-bit bitmap's colour table; entries past a
// shorter table are black.
template <typename FlagsOf>
void ReadColorTable(const cDib& dib, PALETTEENTRY* pPal, FlagsOf flagsOf) {
  const std::vector<RGBQUAD>& table = dib.ColorTable();
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD c = static_cast<size_t>(i) < table.size() ? table[static_cast<size_t>(i)] : RGBQUAD{};
    // The flags are set for the black padding entries too, so all 256 entries are fully written.
    pPal[i] = PALETTEENTRY{c.rgbRed, c.rgbGreen, c.rgbBlue, flagsOf(i)};
  }
}

// Loads a bitmap into a temporary system-memory surface, as the palette
// and transparent-colour readers do.
int32_t LoadTemporarySurface(DDSURFACEDATA* lpSD, const char* szFile) {
  return DDCreateSurfaceFromFile(lpSD, szFile, 0, DDColorBits, 1, DTMEMORYTYPE_SYSTEM, 0, 0, 0, 0, 0);
}

// Direct3D at 16 bits: the transparent colour from the first pixel's fields
// as they stand (0..31), and the image key from an 8-bit bitmap's first
// colour-table entry.
bool SetTransmitFrom16BitPixel(uint32_t pixel, const char* szFile) {
  // This raw pixel stays the key, since the three-byte DDSetTransmit called below does not touch
  // DDColorKey for Direct3D at 16 bits. It is already set if the bitmap then fails to load.
  DDColorKey = pixel;
  cDib dib;
  if (!DDLoadBitmap(szFile, dib)) return false;
  if (dib.BitCount() == 8 && !dib.ColorTable().empty()) {
    const RGBQUAD& c = dib.ColorTable()[0];
    lpDTCon->rgbTransmit16 = RGBTRIPLE{c.rgbBlue, c.rgbGreen, c.rgbRed};
  }
  const PIXELLAYOUT& p = PixelLayout;
  auto field = [pixel](int32_t shift, int32_t max) { return static_cast<BYTE>((pixel >> shift) & static_cast<uint32_t>(max)); };
  // The fields are already within their maxima, so the masking in DDSetTransmit keeps them
  // unchanged when it forms wTransmitOpaque16.
  DDSetTransmit(field(p.nShiftR, p.nMaxR), field(p.nShiftG, p.nMaxG), field(p.nShiftB, p.nMaxB));
  ECLogPrintf("SetTrans(filename) lpDTCon->wTransmit_16 = (%x)", lpDTCon->wTransmit_16);
  return true;
}

// One palette entry from a pixel of the grid; false when the pixel leaves
// the entry as it was.
bool PaletteEntryOf(const BYTE* px, bool d3d, PALETTEENTRY& e) {
  const PIXELLAYOUT& p = PixelLayout;
  if (DDColorBits == 16) {
    const uint32_t pixel = LoadPixel(px, 2);
    // A clear alpha field marks a transparent pixel, which must not overwrite the caller's entry.
    if (d3d && ((pixel >> p.nShiftA) & static_cast<uint32_t>(p.nMaxA)) == 0) return false;
    // Direct3D expands the fields to 8 bits; the DirectDraw 16-bit palette
    // holds them in the device's own width.
    auto field = [&](int32_t shift, int32_t max) {
      return static_cast<BYTE>(d3d ? DDExpandField(pixel, shift, max) : (pixel >> shift) & static_cast<uint32_t>(max));
    };
    e.peRed = field(p.nShiftR, p.nMaxR);
    e.peGreen = field(p.nShiftG, p.nMaxG);
    e.peBlue = field(p.nShiftB, p.nMaxB);
    return true;
  }
  if (d3d && px[3] == 0) return false;
  // The pixel's bytes lie blue, green, red, alpha. The fourth goes into peFlags, whereas the
  // 16-bit branch above leaves the flags alone.
  e = PALETTEENTRY{px[2], px[1], px[0], px[3]};
  return true;
}

}  // namespace

// False only when the bitmap itself cannot be loaded. Colours come from the file's colour table,
// from a grid of pixels in the picture, or from the table first and then the grid, depending on
// the back end and depth.
bool DDLoadPaletteFromFile(PALETTEENTRY* pPal, const char* szFile, int32_t /*nUnused*/) {
  cDib dib;
  if (!DDLoadBitmap(szFile, dib)) return false;
  const bool d3d = lpDTCon != nullptr;
  bool tableRead = false;
  if (dib.BitCount() == 8 && d3d) {
    // At 16 and 32 bits these entries are a base: the grid read further down replaces them
    // wherever its pixel is not transparent. The 0xFF stands where PaletteEntryOf puts a 32-bit
    // pixel's alpha.
    ReadColorTable(dib, pPal, [](int) -> BYTE { return 0xFF; });
  } else if (dib.BitCount() == 8 && DDColorBits == 8) {
    ReadColorTable(dib, pPal, SystemEntryFlags);
    tableRead = true;
  }
  if (DDColorBits == 8) {
    // Passes all 256 entries on to the DirectDraw palette object; if the bitmap was not 8-bit,
    // they are the ones the caller had in pPal.
    if (!d3d && lpDDPal != nullptr) lpDDPal->SetEntries(0, 0, 256, pPal);
  } else if (!tableRead && (DDColorBits == 16 || DDColorBits == 24 || DDColorBits == 32)) {
    DDSURFACEDATA picture;
    if (LoadTemporarySurface(&picture, szFile) == 0) DDSetPalette_UnPal(pPal, &picture);
  }
  return true;
}

// Takes the first pixel of the picture as the transparent colour. Returns 1 when done and 0 when
// the surface cannot be made or locked, or when the 16-bit Direct3D path cannot load the bitmap
// for its colour table.
int32_t DDSetTransmit(const char* szFile) {
  DDSURFACEDATA picture;
  if (!DDCheckResult(LoadTemporarySurface(&picture, szFile))) {
    ECLogPrintf("%s 作成失敗！", szFile);
    return 0;
  }
  cSurfaceLock lock;
  if (!lock.Lock(&picture)) {
    ECLogPrintf("%s", "Lock 失敗！");
    return 0;
  }
  const BYTE* first = lock.m_lpBits;
  if (lpDTCon != nullptr) {
    if (DDColorBits == 16) return SetTransmitFrom16BitPixel(LoadPixel(first, 2), szFile) ? 1 : 0;
    if (DDColorBits == 32) DDSetTransmit(first[2], first[1], first[0]);
    return 1;
  }
  // The key is the pixel value as stored, which at 8 bits is a palette number and not a colour.
  if (DDColorBits == 8 || DDColorBits == 16) DDColorKey = LoadPixel(first, DDColorBits / 8);
  if (DDColorBits == 32) {
    DDColorKey = LoadPixel(first, 4);
    lpDDCon->rgbKey = RGBTRIPLE{first[0], first[1], first[2]};
  }
  return 1;
}

void DDSetTransmit(BYTE cbRed, BYTE cbGreen, BYTE cbBlue) {
  const uint32_t rgb = static_cast<uint32_t>(cbRed) << 16 | cbGreen << 8 | cbBlue;
  const PIXELLAYOUT& p = PixelLayout;
  if (lpDTCon != nullptr) {
    lpDTCon->rgbTransmit = RGBTRIPLE{cbBlue, cbGreen, cbRed};
    ECLogPrintf("SetTrans lpDTCon->rgbTransmit.rgbtRed = %d,lpDTCon->rgbTransmit.rgbtGreen = %d,"
                "lpDTCon->rgbTransmit.rgbtBlue = %d",
                cbRed, cbGreen, cbBlue);
    if (DDColorBits != 16 && DDColorBits != 32) return;
    // A transparent pixel is all zero bits, while an opaque one of the same colour carries alpha,
    // so the two stay distinct: (255, 0, 255) gives dwTransmit 0 and dwTransmitOpaque 0xFFFF00FF.
    lpDTCon->dwTransmit = 0;
    lpDTCon->dwTransmitOpaque = 0xFF000000u | rgb;
    lpDTCon->wTransmit_16 = 0;
    lpDTCon->wTransmitOpaque16 = 0;
    if (DDColorBits == 32) {
      DDColorKey = lpDTCon->dwTransmit;
    } else {
      // Each channel masked, not narrowed, into its field, plus the alpha bit.
      lpDTCon->wTransmitOpaque16 = static_cast<uint16_t>(
          (cbBlue & p.nMaxB) << p.nShiftB | (cbGreen & p.nMaxG) << p.nShiftG | (cbRed & p.nMaxR) << p.nShiftR |
          (p.nMaxA & 1) << p.nShiftA);
    }
    return;
  }
  if (DDColorBits == 32) {
    DDColorKey = rgb;
    lpDDCon->rgbKey = RGBTRIPLE{cbBlue, cbGreen, cbRed};
  } else if (DDColorBits == 16) {
    ECLogPrintf("%s", "※16bit色で　DDSetTransmit(BYTE cbRed,BYTE cbGreen,BYTE cbBlue)　は未対応！");
    DDColorKey = DDNarrowChannel(cbRed, p.nShiftR, p.nMaxR) | DDNarrowChannel(cbGreen, p.nShiftG, p.nMaxG) |
                 DDNarrowChannel(cbBlue, p.nShiftB, p.nMaxB);
    ErrorBoxPrintfEC("Tr %d RGB32(%d,%d,%d) -> RGB16(%d,%d,%d)", static_cast<int>(DDColorKey), cbRed, cbGreen, cbBlue,
                     static_cast<int>(DDExpandField(DDColorKey, p.nShiftR, p.nMaxR)),
                     static_cast<int>(DDExpandField(DDColorKey, p.nShiftG, p.nMaxG)),
                     static_cast<int>(DDExpandField(DDColorKey, p.nShiftB, p.nMaxB)));
  }
}

// Reads the palette from a block of 16 x 16 pixels that starts at row 8 of the picture, one pixel
// per entry. Entries whose pixel lies outside a smaller picture, or is transparent under Direct3D,
// keep their values. The result is 1 on every path.
int32_t DDSetPalette_UnPal(PALETTEENTRY* lpPal, DDSURFACEDATA* lpSD) {
  cSurfaceLock lock;
  if (!lock.Lock(lpSD)) {
    ECLogPrintf("%s", "DDSetPalette_UnPal Lock Err");
    return 1;
  }
  if (DDColorBits != 16 && DDColorBits != 32) return 1;
  const bool d3d = lpDTCon != nullptr;
  // The grid is read only where it lies inside the picture.
  const int32_t rows = std::min(lock.m_lpSD->nHeight, 24), columns = std::min(lock.m_lpSD->nWidth, 16);
  for (int32_t y = 8; y < rows; ++y) {
    const BYTE* row = lock.m_lpBits + static_cast<ptrdiff_t>(y) * lock.m_nPitch;
    for (int32_t x = 0; x < columns; ++x) {
      // The pixel in column 3 of row 10 belongs to entry 16 x 2 + 3 = 35. Starting from the
      // present entry keeps its flags at 16 bits, where only the three colours are replaced.
      PALETTEENTRY e = lpPal[16 * (y - 8) + x];
      if (PaletteEntryOf(row + x * lock.m_nBytes, d3d, e)) lpPal[16 * (y - 8) + x] = e;
    }
  }
  return 1;
}

uint32_t PalNumToRGB(DWORD dwPalNum) {
  // DDPalette is indexed directly below, so larger numbers are logged and give 0.
  if (dwPalNum > 255) {
    ECLogPrintf("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = %d", static_cast<int>(dwPalNum));
    return 0;
  }
  const PALETTEENTRY& e = DDPalette[dwPalNum];
  if (lpDTCon != nullptr) {
    switch (DDColorBits) {
      case 8: return dwPalNum;
      case 16:
      // Direct3D gets a 32-bit value with full alpha even at 16 bits: (255, 128, 0) gives
      // 0xFFFF8000. Entry 0 is the transparent one and takes the value set by DDSetTransmit.
      case 32: return dwPalNum == 0 ? lpDTCon->dwTransmit : 0xFF000000u | Rgb(e);
      // Red and blue change places here compared with Rgb: (255, 128, 0) gives 0x0080FF.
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
      // The lowest set bit gives the shift, and the mask moved down by it gives the field's
      // largest value: 0x07E0 has shift 5 and maximum 63. A channel with an empty mask keeps its
      // old maximum and gets the bit count as its shift.
      if (masks[c] & (1u << bit)) {
        *maxima[c] = static_cast<int32_t>(masks[c] >> shift);
        break;
      }
      ++shift;
    }
    *shifts[c] = shift;
  }
}

// Builds one byte per pixel holding the number of the first palette entry with that pixel's
// colour, and hands the map to the surface. A colour that is not in the palette gets 0.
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
  // Rows are as long as the surface's pitch in pixels, not its width, and readers must step the
  // same way: with a pitch of 256 bytes at 16 bits a row has 128 entries, and pixel (5, 2) is at 2
  // x 128 + 5 = 261. make_unique zeroes the array, which gives unmatched pixels their 0.
  auto map = std::make_unique<BYTE[]>(static_cast<size_t>(lpSD->nHeight) * static_cast<size_t>(pitchPixels));

  std::unordered_map<uint32_t, BYTE> first;
  if (DDColorBits == 16 && d3d) {
    // Keys must be formed like the pixels looked up below. Direct3D pixels are expanded to 8 bits
    // a channel, as PaletteEntryOf does for the palette; DirectDraw pixels are compared raw with
    // MaskedPixel, so a bit set outside the three fields prevents a match.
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
        // The alpha byte is left out because the keys made by Rgb have none.
        key = static_cast<uint32_t>(px[2]) << 16 | px[1] << 8 | px[0];
      }
      if (const auto found = first.find(key); found != first.end())
        map[static_cast<size_t>(y) * static_cast<size_t>(pitchPixels) + static_cast<size_t>(x)] = found->second;
    }
  }
  if (d3d) {
    // The surface takes ownership of the map. The pixels have been read by now, so the lock can
    // go; the DirectDraw branch took its lock through DDLock and releases it on the surface
    // itself.
    lpSD->lpDT->lpPalIndex = std::move(map);
    lock.Unlock();
  } else {
    lpSD->lpDDS->lpPalIndex = std::move(map);
    lpSD->lpDDS->lpSurface->Unlock(nullptr);
  }
  return 1;
}
