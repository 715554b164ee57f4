#include "platform/video/d3dx9.h"

#include <algorithm>
#include <vector>

#include "platform/video/video_settings.h"

namespace {

UINT NextPowerOfTwo(UINT v) {
  UINT p = 1;
  while (p < v && p != 0) p <<= 1;
  return p;
}

// The size a texture of width x height must have on this device; false when
// it exceeds the maximum.
bool RoundToCaps(UINT& width, UINT& height) {
  const cVideoSettings& caps = VideoSettings();
  if (caps.texturesPow2) width = NextPowerOfTwo(width), height = NextPowerOfTwo(height);
  if (caps.texturesSquareOnly) width = height = std::max(width, height);
  return width != 0 && height != 0 && width <= caps.maxTextureWidth && height <= caps.maxTextureHeight;
}

// The texel a picture colour (0xRRGGBB) becomes: opaque, or transparent
// black when it is the colour key.
uint32_t Texel(uint32_t rgb, D3DCOLOR colorKey, PixelFormat format) {
  uint32_t argb = 0xFF000000u | rgb;
  if (colorKey != 0 && argb == colorKey) argb = 0;
  return ArgbToPixel(format, argb);
}

// The texel of every colour index of a bitmap of 8 bits or less; an index
// past the colour table's end reads as black.
std::vector<uint32_t> IndexTexels(const cDib& dib, D3DCOLOR colorKey, PixelFormat format) {
  std::vector<uint32_t> texels(size_t{1} << dib.BitCount());
  const std::vector<RGBQUAD>& colors = dib.ColorTable();
  for (size_t i = 0; i < texels.size(); ++i) {
    const uint32_t rgb = i < colors.size() ? MakeArgb(0, colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue) : 0;
    texels[i] = Texel(rgb, colorKey, format);
  }
  return texels;
}

// Writes the picture into the top left of a texture just made. Its other
// texels stay as the device made them, 0: transparent black in both
// texture formats (A8R8G8B8, A1R5G5B5). A colour table is converted once,
// not once a pixel.
template <typename Texel16or32>
void WritePicture(const cDib& dib, D3DCOLOR colorKey, const D3DLOCKED_RECT& locked, UINT width, UINT height,
                  PixelFormat format) {
  static_assert(ArgbToPixel(PixelFormat::A8R8G8B8, 0) == 0 && ArgbToPixel(PixelFormat::A1R5G5B5, 0) == 0);
  const int pictureWidth = std::min(dib.Width(), static_cast<int>(width));
  const int pictureHeight = std::min(dib.Height(), static_cast<int>(height));
  const std::vector<uint32_t> indexTexels =
      dib.BitCount() <= 8 ? IndexTexels(dib, colorKey, format) : std::vector<uint32_t>();
  auto* texels = static_cast<uint8_t*>(locked.pBits);
  for (int y = 0; y < pictureHeight; ++y) {
    auto* row = reinterpret_cast<Texel16or32*>(texels + static_cast<size_t>(y) * static_cast<size_t>(locked.Pitch));
    const uint8_t* from = dib.Row(y);
    if (dib.BitCount() == 8) {
      for (int x = 0; x < pictureWidth; ++x) row[x] = static_cast<Texel16or32>(indexTexels[from[x]]);
    } else if (dib.BitCount() < 8) {
      for (int x = 0; x < pictureWidth; ++x) row[x] = static_cast<Texel16or32>(indexTexels[dib.ColorIndex(x, y)]);
    } else if (dib.BitCount() == 24) {
      for (int x = 0; x < pictureWidth; ++x, from += 3)
        row[x] = static_cast<Texel16or32>(Texel(MakeArgb(0, from[2], from[1], from[0]), colorKey, format));
    } else {
      for (int x = 0; x < pictureWidth; ++x)
        row[x] = static_cast<Texel16or32>(Texel(dib.PixelRgb(x, y), colorKey, format));
    }
  }
}

}  // namespace

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** out) {
  if (device == nullptr || out == nullptr || mipLevels > 1 || !RoundToCaps(width, height)) return D3DERR_INVALIDCALL;
  return device->CreateTexture(width, height, 1, usage, format, pool, out, nullptr);
}

HRESULT D3DXCreateTextureFromBitmap(IDirect3DDevice9* device, const cDib& bitmap, UINT width, UINT height,
                                    DWORD usage, D3DFORMAT format, D3DPOOL pool, D3DCOLOR colorKey,
                                    IDirect3DTexture9** out) {
  if (device == nullptr || out == nullptr) return D3DERR_INVALIDCALL;
  *out = nullptr;
  PixelFormat pixelFormat;
  if (!PixelFormatOf(format, pixelFormat)) return D3DERR_INVALIDCALL;
  IDirect3DTexture9* texture = nullptr;
  if (const HRESULT hr = D3DXCreateTexture(device, width, height, 1, usage, format, pool, &texture); FAILED(hr))
    return hr;
  D3DSURFACE_DESC desc;
  texture->GetLevelDesc(0, &desc);
  D3DLOCKED_RECT locked;
  if (const HRESULT hr = texture->LockRect(0, &locked, nullptr, 0); FAILED(hr)) {
    texture->Release();
    return hr;
  }
  if (BytesPerPixel(pixelFormat) == 2)
    WritePicture<uint16_t>(bitmap, colorKey, locked, desc.Width, desc.Height, pixelFormat);
  else
    WritePicture<uint32_t>(bitmap, colorKey, locked, desc.Width, desc.Height, pixelFormat);
  texture->UnlockRect(0);
  *out = texture;
  return D3D_OK;
}
