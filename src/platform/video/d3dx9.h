#pragma once
// The two texture helpers of the Direct3D extension library the drawing
// library calls, over the Direct3D stand-in and the bitmap reader.

#include <string>

#include "platform/video/direct3d9.h"

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr DWORD D3DX_FILTER_NONE = 1;

// A one-level texture whose size is first rounded up as the device's
// capabilities ask (power of two, square); a size beyond the device's
// maximum is refused with D3DERR_INVALIDCALL.
HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** out);

// A texture made from the bitmap file at a host path. A width or height of
// D3DX_DEFAULT takes the bitmap's, rounded as D3DXCreateTexture does. Only
// D3DX_FILTER_NONE is supported: the picture lies unscaled at the texture's
// top left and the texels beyond it are transparent black. Every pixel
// becomes opaque ARGB; one equal to a non-zero `colorKey` (an opaque ARGB
// value) becomes transparent black, then the colour narrows to the texture
// format by the pixel-format rules. An unreadable or damaged bitmap, or one
// larger than the device's maximum texture size, gives D3DXERR_INVALIDDATA.
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, const std::string& hostPath, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, void* sourceInfo, PALETTEENTRY* palette,
                                     IDirect3DTexture9** out);
