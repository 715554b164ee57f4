#pragma once
// Pixel rules that the drawing library's per-pixel routines share (blits
// through locks, blends, lens, rotation, blur and mosaic). Internal to
// draw/: other folders never include it.

#include <cstdint>

#include "draw/dd_palette.h"
#include "draw/dd_state.h"
#include "platform/video/blend_rows.h"

// A 16-bit texel of the texture layout in the full-screen back buffer's
// layout: red and blue moved, green doubled into its wider field, alpha
// dropped.
inline uint32_t DDTextureToBackPixel(uint32_t texel) {
  const PIXELLAYOUT& t = PixelLayout;
  const PIXELLAYOUT& b = BackPixelLayout;
  const uint32_t r = (texel >> t.nShiftR) & static_cast<uint32_t>(t.nMaxR);
  const uint32_t g = (texel >> t.nShiftG) & static_cast<uint32_t>(t.nMaxG);
  const uint32_t bl = (texel >> t.nShiftB) & static_cast<uint32_t>(t.nMaxB);
  return r << b.nShiftR | (g * 2) << b.nShiftG | bl << b.nShiftB;
}

// Direct3D: a texel that takes no part. At 16 bits it has neither bit 15
// nor bit 13 (0xA000, as the textures' transparent form leaves both clear);
// at 32 bits its alpha byte is 0.
inline bool DDIsTransparentTexel(uint32_t texel, int32_t nBits) {
  return nBits == 16 ? (texel & 0xA000) == 0 : (texel >> 24) == 0;
}

// DirectDraw: the test for a pixel of the transparent colour, taken once per
// operation. At 32 bits only the three colour bytes are compared, as the
// surfaces' colour key does.
class cColorKey {
 public:
  explicit cColorKey(int32_t nBytes) : m_mask(nBytes == 4 ? 0xFFFFFFu : 0xFFFFFFFFu), m_key(DDColorKey & m_mask) {}
  bool operator()(uint32_t pixel) const { return (pixel & m_mask) == m_key; }
  uint32_t Mask() const { return m_mask; }
  uint32_t Key() const { return m_key; }

 private:
  uint32_t m_mask, m_key;
};

// A field of a pixel as it stands, and a value put into a field's place.
inline uint32_t DDField(uint32_t pixel, int32_t shift, int32_t max) {
  return (pixel >> shift) & static_cast<uint32_t>(max);
}
inline uint32_t DDPlaceField(uint32_t value, int32_t shift, int32_t max) {
  return (value & static_cast<uint32_t>(max)) << shift;
}

// The lowest bit of the texture layout's alpha field, set: opaque.
inline uint32_t DDOpaqueAlphaBit() { return static_cast<uint32_t>(PixelLayout.nMaxA & 1) << PixelLayout.nShiftA; }

// A co-ordinate computed in 64 bits, brought into the int32 range that the
// blits take. Values that far out are clipped away whichever they become.
inline int32_t DDClampToInt32(int64_t v) {
  return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// A 16-bit field changed through its 8-bit value: for each value of the
// field, expanded to 8 bits, passed through map (0..255 to 0..255),
// narrowed and put in its place.
class cFieldMap {
 public:
  template <typename Map>
  cFieldMap(int32_t shift, int32_t max, Map map) : m_shift(shift), m_max(max) {
    for (int32_t v = 0; v <= max; ++v)
      m_placed[v] =
          static_cast<uint16_t>(DDNarrowChannel(map(DDExpandField(static_cast<uint32_t>(v), 0, max)), shift, max));
  }
  // The changed field of a pixel, in its place.
  uint32_t operator()(uint32_t pixel) const { return m_placed[DDField(pixel, m_shift, m_max)]; }
  // The changed field for a field value, in its place.
  uint16_t Placed(uint32_t value) const { return m_placed[value]; }

 private:
  int32_t m_shift, m_max;
  uint16_t m_placed[256] = {};
};

// The row kernel's tables for three field maps of the DirectDraw layout,
// which must be 5-6-5 or 5-5-5 (false otherwise: the caller maps each
// pixel). With `keyed`, source pixels of the colour key are left out.
inline bool DDFieldTables(const cFieldMap& red, const cFieldMap& green, const cFieldMap& blue, bool keyed,
                          cFieldTables16& tables) {
  const PIXELLAYOUT& p = PixelLayout;
  const bool is565 = p.nShiftR == 11 && p.nMaxG == 63;
  const bool is555 = p.nShiftR == 10 && p.nMaxG == 31;
  if ((!is565 && !is555) || p.nShiftG != 5 || p.nShiftB != 0 || p.nMaxR != 31 || p.nMaxB != 31) return false;
  tables = cFieldTables16{};
  for (uint32_t v = 0; v < 32; ++v) {
    tables.red[v] = red.Placed(v);
    tables.blue[v] = blue.Placed(v);
    tables.greenLow[v] = green.Placed(v);
    if (is565) tables.greenHigh[v] = green.Placed(v + 32);
  }
  tables.is565 = is565;
  // A 16-bit pixel never equals a key beyond 16 bits.
  tables.keyed = keyed && DDColorKey <= 0xFFFF;
  tables.keyMask = 0xFFFF;
  tables.key = static_cast<uint16_t>(DDColorKey);
  return true;
}
