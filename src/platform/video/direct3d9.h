#pragma once
// A software stand-in for the part of Direct3D 9 the drawing library uses:
// one adapter with settable capabilities (see video_settings.h), a device
// with a lockable back buffer (X8R8G8B8, R5G6B5 or A1R5G5B5), one-level
// textures (A8R8G8B8, A1R5G5B5) in the default, managed and system-memory
// pools, render targets with read-back and upload, vertex buffers, Clear,
// pre-transformed triangle strips (soft_rasterizer.h) from a vertex buffer
// or from memory, the first texture stage, source-alpha blending, Present
// to the video output, and device loss with Reset.
//
// Rules that real drivers enforce and the library must respect are enforced
// here too: drawing only between BeginScene and EndScene, render targets only
// from render-target textures or the back buffer, textures in system memory
// never drawn from, default-pool textures never locked, Reset refused while a
// default-pool resource or a reference to the back buffer is still held.
// Only the states the library sets are accepted; any other value of them is
// refused with D3DERR_INVALIDCALL.
//
// Device loss happens only when a test asks for it (SimulateDeviceLoss):
// the contents of the back buffer and of default-pool resources are lost
// (zeroed), Present reports D3DERR_DEVICELOST, drawing does nothing, and
// once SimulateDeviceRegained has been called TestCooperativeLevel reports
// D3DERR_DEVICENOTRESET and Reset brings the device back.

#include <cstdint>
#include <vector>

#include "platform/video/d3d9_types.h"
#include "platform/video/pixel_buffer.h"
#include "platform/video/soft_object.h"
#include "platform/video/soft_rasterizer.h"

class IDirect3DDevice9;
class IDirect3DTexture9;

// What every device-made object shares: a reference on its device, which
// keeps a list of them for Reset and device loss.
class cD3DResource : public cSoftObject {
 protected:
  // An unlisted resource (the back buffer, a texture's level) lives inside
  // another object and holds no reference of its own.
  cD3DResource(IDirect3DDevice9* device, D3DPOOL pool, bool listed = true);
  ~cD3DResource() override;

  IDirect3DDevice9* device_;
  D3DPOOL pool_;
  bool listed_;

 private:
  friend class IDirect3DDevice9;
  // The memory whose content a device loss destroys (default pool only).
  virtual void LoseContent() {}
};

class IDirect3DSurface9 : public cD3DResource {
 public:
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT UnlockRect();
  HRESULT GetDesc(D3DSURFACE_DESC* desc) const;

  // The surface's memory, for tests and for presenting.
  const cPixelBuffer& Pixels() const { return pixels_; }

 private:
  friend class IDirect3DDevice9;
  friend class IDirect3DTexture9;
  enum class eKind { Plain, TextureLevel, BackBuffer };
  IDirect3DSurface9(IDirect3DDevice9* device, const D3DSURFACE_DESC& desc, eKind kind, IDirect3DTexture9* container,
                    bool lockable);
  ~IDirect3DSurface9() override;
  void LoseContent() override;
  bool IsRenderTarget() const { return (desc_.Usage & D3DUSAGE_RENDERTARGET) != 0; }

  D3DSURFACE_DESC desc_;
  eKind kind_;
  IDirect3DTexture9* container_;  // the texture of a texture level
  bool lockable_;
  bool locked_ = false;
  cPixelBuffer pixels_;
};

class IDirect3DTexture9 : public cD3DResource {
 public:
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** out);
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const;
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT UnlockRect(UINT level);

  const cPixelBuffer& Pixels() const { return level_->pixels_; }

 private:
  friend class IDirect3DDevice9;
  friend class IDirect3DSurface9;
  IDirect3DTexture9(IDirect3DDevice9* device, const D3DSURFACE_DESC& desc);
  ~IDirect3DTexture9() override;
  void LoseContent() override;

  IDirect3DSurface9* level_;
};

// The bytes of a vertex buffer.
class cD3DBuffer : public cD3DResource {
 public:
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
  HRESULT Unlock();

 protected:
  cD3DBuffer(IDirect3DDevice9* device, UINT length, D3DPOOL pool);

 private:
  friend class IDirect3DDevice9;
  void LoseContent() override;

  std::vector<uint8_t> bytes_;
  bool locked_ = false;
};

class IDirect3DVertexBuffer9 : public cD3DBuffer {
 private:
  friend class IDirect3DDevice9;
  using cD3DBuffer::cD3DBuffer;
};

class IDirect3D9;

class IDirect3DDevice9 : public cSoftObject {
 public:
  HRESULT TestCooperativeLevel() const;
  HRESULT Reset(D3DPRESENT_PARAMETERS* params);
  HRESULT Present(const RECT* srcRect, const RECT* dstRect, HWND window, const void* dirtyRegion);
  HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** out);
  UINT GetAvailableTextureMem() const;

  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                        IDirect3DTexture9** out, void* shared);
  HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DSurface9** out, void* shared);
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** out,
                             void* shared);

  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface);
  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** out);
  HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination);
  HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                        const POINT* destinationPoint);

  HRESULT BeginScene();
  HRESULT EndScene();
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
  HRESULT SetTexture(DWORD stage, IDirect3DTexture9* texture);
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
  HRESULT SetFVF(DWORD fvf);
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);
  // A strip read from the caller's memory (cTLVertex vertices) in place of
  // a vertex buffer: nothing is locked or copied. Stream 0 is unset after.
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData, UINT vertexStride);

  // Stand-in only: what a D3DX sprite draws, an A8R8G8B8 image at (x, y) on
  // the render target, blended by its alpha (source alpha over inverse
  // source alpha, alpha included) whatever the device's states. Refused
  // outside a scene; nothing is drawn while the device is lost.
  HRESULT DrawSpriteImage(const cPixelBuffer& image, int32_t x, int32_t y);

  // Stand-in only: the device becomes lost, as when a full-screen window
  // loses the display; SimulateDeviceRegained makes it resettable.
  void SimulateDeviceLoss();
  void SimulateDeviceRegained();
  // The states drawing uses.
  const cRasterState& RasterState() const { return raster_; }
  // The present parameters in effect.
  const D3DPRESENT_PARAMETERS& PresentParameters() const { return params_; }

 private:
  friend class IDirect3D9;
  friend class cD3DResource;
  friend class IDirect3DSurface9;
  enum class eState { Operational, Lost, NotReset };

  IDirect3DDevice9(IDirect3D9* parent, const D3DPRESENT_PARAMETERS& params);
  ~IDirect3DDevice9() override;

  HRESULT CreateSwapChain(const D3DPRESENT_PARAMETERS& params);
  void ResetStates();
  uint64_t VideoMemoryUsed() const;
  // Whether the stream holds `count` vertices from vertex `first`.
  bool StreamHolds(uint64_t first, uint64_t count) const;
  // `count` vertices from vertex `first` of the stream into `out`; false
  // when the stream is shorter.
  bool ReadVertices(UINT first, UINT count, cTLVertex* out) const;
  // The states every draw needs, the stream aside.
  HRESULT CheckDrawable(D3DPRIMITIVETYPE type) const;
  // Draws a strip with the current states unless the device is lost.
  void DrawStrip(const cTLVertex* vertices, int count);
  void Unbind(cD3DResource* resource);

  IDirect3D9* parent_;
  eState state_ = eState::Operational;
  D3DPRESENT_PARAMETERS params_;
  IDirect3DSurface9* backBuffer_ = nullptr;  // owned by the device
  int backBufferRefs_ = 0;                   // references handed out
  std::vector<cD3DResource*> resources_;
  bool inScene_ = false;

  cRasterState raster_;
  IDirect3DSurface9* renderTarget_ = nullptr;
  IDirect3DTexture9* texture_ = nullptr;
  IDirect3DVertexBuffer9* stream_ = nullptr;
  UINT streamOffset_ = 0;
  UINT streamStride_ = 0;
  DWORD fvf_ = 0;
};

class IDirect3D9 : public cSoftObject {
 public:
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) const;
  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) const;
  HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) const;
  // D3D_OK when the device can make a resource of `resourceType` in
  // `checkFormat` with `usage` while the display is in `adapterFormat`;
  // D3DERR_NOTAVAILABLE when it cannot; D3DERR_INVALIDCALL for a usage that
  // is no usage of that kind of resource.
  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                            D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) const;
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND window, DWORD behavior, D3DPRESENT_PARAMETERS* params,
                       IDirect3DDevice9** out);

 private:
  friend IDirect3D9* Direct3DCreate9(UINT sdkVersion);
  IDirect3D9() = default;
  ~IDirect3D9() override = default;
};

// Null when the machine has no Direct3D 9 (VideoSettings) or the SDK
// version is not D3D_SDK_VERSION.
IDirect3D9* Direct3DCreate9(UINT sdkVersion);

// The pixel format of a Direct3D format the stand-in supports, or false.
bool PixelFormatOf(D3DFORMAT format, PixelFormat& out);
