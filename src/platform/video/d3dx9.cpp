#include "platform/video/d3dx9.h"

#include <algorithm>

#include "platform/video/bmp_reader.h"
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

void WritePicture(const cDib& dib, D3DCOLOR colorKey, const D3DLOCKED_RECT& locked, UINT width, UINT height,
                  PixelFormat format) {
  const int bytes = BytesPerPixel(format);
  for (UINT y = 0; y < height; ++y) {
    uint8_t* row = static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * static_cast<size_t>(locked.Pitch);
    for (UINT x = 0; x < width; ++x) {
      uint32_t argb = 0;
      if (static_cast<int>(x) < dib.Width() && static_cast<int>(y) < dib.Height()) {
        argb = 0xFF000000u | dib.PixelRgb(static_cast<int>(x), static_cast<int>(y));
        if (colorKey != 0 && argb == colorKey) argb = 0;
      }
      StorePixel(row + static_cast<size_t>(x) * static_cast<size_t>(bytes), bytes, ArgbToPixel(format, argb));
    }
  }
}

}  // namespace

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** out) {
  if (device == nullptr || out == nullptr || mipLevels > 1 || !RoundToCaps(width, height)) return D3DERR_INVALIDCALL;
  return device->CreateTexture(width, height, 1, usage, format, pool, out, nullptr);
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, const std::string& hostPath, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD /*mipFilter*/, D3DCOLOR colorKey, void* /*sourceInfo*/,
                                     PALETTEENTRY* /*palette*/, IDirect3DTexture9** out) {
  if (device == nullptr || out == nullptr || filter != D3DX_FILTER_NONE) return D3DERR_INVALIDCALL;
  *out = nullptr;
  PixelFormat pixelFormat;
  if (!PixelFormatOf(format, pixelFormat)) return D3DERR_INVALIDCALL;
  const cVideoSettings& caps = VideoSettings();
  cDib dib;
  const BmpLimits limits{static_cast<int32_t>(caps.maxTextureWidth), static_cast<int32_t>(caps.maxTextureHeight)};
  if (LoadBmpFile(hostPath, limits, dib) != BmpError::None) return D3DXERR_INVALIDDATA;
  if (width == D3DX_DEFAULT) width = static_cast<UINT>(dib.Width());
  if (height == D3DX_DEFAULT) height = static_cast<UINT>(dib.Height());

  IDirect3DTexture9* texture = nullptr;
  if (const HRESULT hr = D3DXCreateTexture(device, width, height, mipLevels, usage, format, pool, &texture);
      FAILED(hr))
    return hr;
  D3DSURFACE_DESC desc;
  texture->GetLevelDesc(0, &desc);
  D3DLOCKED_RECT locked;
  if (const HRESULT hr = texture->LockRect(0, &locked, nullptr, 0); FAILED(hr)) {
    texture->Release();
    return hr;
  }
  WritePicture(dib, colorKey, locked, desc.Width, desc.Height, pixelFormat);
  texture->UnlockRect(0);
  *out = texture;
  return D3D_OK;
}
