#pragma once
// The two texture helpers of the Direct3D extension library the drawing
// library calls, over the Direct3D stand-in and the bitmap reader.

#include "platform/video/bmp_reader.h"
#include "platform/video/direct3d9.h"

// A one-level texture whose size is first rounded up as the device's
// capabilities ask (power of two, square); a size beyond the device's
// maximum is refused with D3DERR_INVALIDCALL.
HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** out);

// A one-level texture of width x height (rounded as D3DXCreateTexture does)
// made from a bitmap the caller has read from its file, as the extension
// library's texture-from-file call makes one without filtering: the
// picture lies unscaled at the texture's top left, cut to the texture, and
// the texels beyond it are transparent black. Every pixel becomes opaque
// ARGB; one equal to a non-zero `colorKey` (an opaque ARGB value) becomes
// transparent black, then the colour narrows to the texture format by the
// pixel-format rules.
HRESULT D3DXCreateTextureFromBitmap(IDirect3DDevice9* device, const cDib& bitmap, UINT width, UINT height,
                                    DWORD usage, D3DFORMAT format, D3DPOOL pool, D3DCOLOR colorKey,
                                    IDirect3DTexture9** out);
