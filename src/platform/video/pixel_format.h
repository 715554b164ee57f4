#pragma once
// Pixel formats of the video stand-ins and the one set of rules by which
// they convert colours. Every surface, texture, back buffer and presented
// frame is one of these formats.
//
// Conversion rules (the same everywhere in the stand-ins):
// - widening an n-bit field to 8 bits scales it to the nearest value,
//   (v x 255 + max / 2) / max, so 31 -> 255, 1 -> 8, 16 -> 132;
// - narrowing an 8-bit channel to n bits keeps its top n bits (v >> (8 - n)),
//   as display hardware does; widening then narrowing gives the field back;
// - the one alpha bit of A1R5G5B5 is set for alpha 128 and above and widens
//   to 0 or 255; X8R8G8B8 reads as opaque and is written with 0xFF in its
//   unused byte.

#include <cstdint>
#include <cstring>

enum class PixelFormat : uint8_t {
  Indexed8,  // palette indices
  R5G6B5,
  A1R5G5B5,
  X8R8G8B8,
  A8R8G8B8,
};

constexpr int BytesPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::Indexed8: return 1;
    case PixelFormat::R5G6B5:
    case PixelFormat::A1R5G5B5: return 2;
    case PixelFormat::X8R8G8B8:
    case PixelFormat::A8R8G8B8: return 4;
  }
  return 4;
}

// A field of `bits` bits (1..16) widened to 8 bits, by the rule above.
constexpr uint32_t WidenField(uint32_t value, int bits) {
  const uint32_t max = (1u << bits) - 1;
  if (bits >= 8) return value >> (bits - 8);
  return (value * 255 + max / 2) / max;
}

// An 8-bit channel narrowed to `bits` bits (1..8): its top bits.
constexpr uint32_t NarrowChannel(uint32_t value, int bits) { return value >> (8 - bits); }

constexpr uint32_t MakeArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}
constexpr uint32_t ArgbAlpha(uint32_t argb) { return argb >> 24; }
constexpr uint32_t ArgbRed(uint32_t argb) { return (argb >> 16) & 0xFF; }
constexpr uint32_t ArgbGreen(uint32_t argb) { return (argb >> 8) & 0xFF; }
constexpr uint32_t ArgbBlue(uint32_t argb) { return argb & 0xFF; }

// A raw pixel of a direct-colour format as ARGB 8888.
constexpr uint32_t PixelToArgb(PixelFormat format, uint32_t raw) {
  switch (format) {
    case PixelFormat::R5G6B5:
      return MakeArgb(255, WidenField((raw >> 11) & 31, 5), WidenField((raw >> 5) & 63, 6), WidenField(raw & 31, 5));
    case PixelFormat::A1R5G5B5:
      return MakeArgb((raw & 0x8000) ? 255 : 0, WidenField((raw >> 10) & 31, 5), WidenField((raw >> 5) & 31, 5),
                      WidenField(raw & 31, 5));
    case PixelFormat::X8R8G8B8: return raw | 0xFF000000u;
    case PixelFormat::A8R8G8B8: return raw;
    case PixelFormat::Indexed8: break;
  }
  return 0;
}

// ARGB 8888 as a raw pixel of a direct-colour format.
constexpr uint32_t ArgbToPixel(PixelFormat format, uint32_t argb) {
  const uint32_t r = ArgbRed(argb), g = ArgbGreen(argb), b = ArgbBlue(argb);
  switch (format) {
    case PixelFormat::R5G6B5: return NarrowChannel(r, 5) << 11 | NarrowChannel(g, 6) << 5 | NarrowChannel(b, 5);
    case PixelFormat::A1R5G5B5:
      return NarrowChannel(ArgbAlpha(argb), 1) << 15 | NarrowChannel(r, 5) << 10 | NarrowChannel(g, 5) << 5 |
             NarrowChannel(b, 5);
    case PixelFormat::X8R8G8B8: return argb | 0xFF000000u;
    case PixelFormat::A8R8G8B8: return argb;
    case PixelFormat::Indexed8: break;
  }
  return 0;
}

// PixelToArgb of every value of a 16-bit format, as a table of 65536.
const uint32_t* ArgbTable16(PixelFormat format);

// round(x / 255) for 0 <= x <= 65535, exactly.
constexpr uint32_t Div255Round(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Raw pixel access by byte width (1, 2 or 4); memory need not be aligned.
inline uint32_t LoadPixel(const uint8_t* p, int bytes) {
  if (bytes == 1) return *p;
  if (bytes == 2) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  }
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline void StorePixel(uint8_t* p, int bytes, uint32_t value) {
  if (bytes == 1) {
    *p = static_cast<uint8_t>(value);
  } else if (bytes == 2) {
    const uint16_t v = static_cast<uint16_t>(value);
    std::memcpy(p, &v, 2);
  } else {
    std::memcpy(p, &value, 4);
  }
}

// Copies n pixels of a row from column `first` leftwards side by side into
// `out`: pixel k of `out` is the row's pixel first - k (pixels of 2 or 4
// bytes). Sixteen bytes are reversed at once.
inline void ReversePixels(uint8_t* out, const uint8_t* row, int first, size_t n, int bytes) {
  auto reverse = [&](auto pixel, auto order) {
    constexpr size_t kSize = sizeof pixel, kLanes = 16 / kSize;
    using Lanes = decltype(order);
    const uint8_t* from = row + static_cast<size_t>(first) * kSize;
    size_t k = 0;
    for (; k + kLanes <= n; k += kLanes) {
      Lanes v;
      std::memcpy(&v, from - (k + kLanes - 1) * kSize, sizeof v);
      v = __builtin_shuffle(v, order);
      std::memcpy(out + k * kSize, &v, sizeof v);
    }
    for (; k < n; ++k) std::memcpy(out + k * kSize, from - k * kSize, kSize);
  };
  using u16x8 = uint16_t __attribute__((vector_size(16)));
  using u32x4 = uint32_t __attribute__((vector_size(16)));
  if (bytes == 2)
    reverse(uint16_t{}, u16x8{7, 6, 5, 4, 3, 2, 1, 0});
  else
    reverse(uint32_t{}, u32x4{3, 2, 1, 0});
}

// Copies the pixels at `columns` of a row, n of them, side by side into
// `out` (pixels of 1, 2 or 4 bytes).
inline void GatherPixels(uint8_t* out, const uint8_t* row, const int* columns, size_t n, int bytes) {
  auto gather = [&](auto pixel) {
    constexpr size_t kSize = sizeof pixel;
    for (size_t k = 0; k < n; ++k) std::memcpy(out + k * kSize, row + static_cast<size_t>(columns[k]) * kSize, kSize);
  };
  if (bytes == 1)
    gather(uint8_t{});
  else if (bytes == 2)
    gather(uint16_t{});
  else
    gather(uint32_t{});
}
