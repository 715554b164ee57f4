/*
 * Emulates a small part of Direct3D 9 in software: pre-transformed triangle strips are drawn into
 * pixel buffers in memory, and Present hands the back buffer to the video output. Set calls only
 * check and store state; a draw call checks that state, gathers its vertices and passes everything
 * to the rasterizer. A scene must be open and a vertex format set before primitives are drawn. The
 * device holds its bound target, texture and stream without references, and each resource unbinds
 * itself on destruction. Device loss moves through Lost and NotReset back to Operational, the last
 * step by Reset.
 */
#include "platform/video/direct3d9.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/video/soft_rasterizer_local.h"
#include "platform/video/video_output.h"
#include "platform/video/video_settings.h"

namespace {

// The one accepted vertex layout: x, y, z and rhw, a diffuse colour and one pair of texture
// co-ordinates, 28 bytes in all. SetFVF takes no other value and CheckDrawable wants it set.
constexpr DWORD kVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// The rasterizer has one texture stage and reads one vertex stream.
constexpr DWORD kTextureStages = 1;
constexpr DWORD kStreams = 1;
// The most triangles one strip may hold: its vertex count stays an int32.
constexpr UINT kMaxPrimitiveCount = INT32_MAX - 2;
// What the adapter identifier names as its driver: this program's renderer.
constexpr char kDriverName[] = "korvane4 software renderer";
constexpr LARGE_INTEGER kDriverVersion{0, 1 << 16};  // 1.00.0000.0000

// Usages a surface or texture may be asked for; the others belong to vertex
// and index buffers. Of them, textures made here honour kTextureUsages.
constexpr DWORD kResourceUsages =
    D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_DYNAMIC | D3DUSAGE_AUTOGENMIPMAP | D3DUSAGE_DMAP;
constexpr DWORD kTextureUsages = D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC;

// v & (v - 1) clears the lowest set bit: 64 & 63 is 0, while 96 & 95 leaves 64. Zero would pass
// that test, so it is ruled out first.
bool IsPowerOfTwo(UINT v) { return v != 0 && (v & (v - 1)) == 0; }

bool IsTextureFormat(D3DFORMAT format) { return format == D3DFMT_A8R8G8B8 || format == D3DFMT_A1R5G5B5; }

bool IsBackBufferFormat(D3DFORMAT format) {
  return format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5 || format == D3DFMT_A1R5G5B5;
}

bool IsPlainSurfaceFormat(D3DFORMAT format) { return IsTextureFormat(format) || IsBackBufferFormat(format); }

D3DFORMAT DesktopFormat() {
  return VideoOutput().DesktopMode().bitsPerPixel == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
}

bool ValidBlend(DWORD blend) {
  return blend == D3DBLEND_ZERO || blend == D3DBLEND_ONE || blend == D3DBLEND_SRCCOLOR ||
         blend == D3DBLEND_SRCALPHA || blend == D3DBLEND_INVSRCALPHA;
}

bool ValidOp(DWORD op) {
  return op == D3DTOP_DISABLE || op == D3DTOP_SELECTARG1 || op == D3DTOP_SELECTARG2 || op == D3DTOP_MODULATE ||
         op == D3DTOP_ADD || op == D3DTOP_SUBTRACT || op == D3DTOP_BLENDFACTORALPHA;
}

bool ValidArg(DWORD arg) { return arg <= D3DTA_TFACTOR; }

bool ValidCull(DWORD cull) { return cull >= D3DCULL_NONE && cull <= D3DCULL_CCW; }

// The caps bits of the values that `valid` accepts: value v has the bit
// firstBit << (v - 1).
DWORD CapsBits(bool (*valid)(DWORD), DWORD firstBit = 1) {
  // The shift is done in 64 bits and then cut to a DWORD, so a bit beyond the 32nd is dropped. For
  // ValidBlend the accepted values 1, 2, 3, 5 and 6 give 0x37.
  DWORD bits = 0;
  for (DWORD v = 1; v <= 32; ++v)
    if (valid(v)) bits |= static_cast<DWORD>(uint64_t{firstBit} << (v - 1));
  return bits;
}

cPixelBuffer MakePixels(const D3DSURFACE_DESC& desc) {
  PixelFormat format = PixelFormat::X8R8G8B8;
  PixelFormatOf(desc.Format, format);
  return cPixelBuffer(static_cast<int>(desc.Width), static_cast<int>(desc.Height), format);
}

// The caller must have checked that both buffers share one format and that the rectangle lies
// inside both. Rows are copied one at a time because the pitches may differ, and by memcpy, so
// source and destination must not overlap.
void CopyPixels(const cPixelBuffer& src, const RECT& from, cPixelBuffer& dst, POINT to) {
  const int bytes = src.BytesPerPixel();
  const size_t rowBytes = static_cast<size_t>(from.right - from.left) * static_cast<size_t>(bytes);
  for (int y = from.top; y < from.bottom; ++y)
    std::memcpy(dst.Row(to.y + y - from.top) + to.x * bytes, src.Row(y) + from.left * bytes, rowBytes);
}

}  // namespace

bool PixelFormatOf(D3DFORMAT format, PixelFormat& out) {
  switch (format) {
    case D3DFMT_A8R8G8B8: out = PixelFormat::A8R8G8B8; return true;
    case D3DFMT_X8R8G8B8: out = PixelFormat::X8R8G8B8; return true;
    case D3DFMT_R5G6B5: out = PixelFormat::R5G6B5; return true;
    case D3DFMT_A1R5G5B5: out = PixelFormat::A1R5G5B5; return true;
    default: return false;
  }
}

// ---- resources ----

cD3DResource::cD3DResource(IDirect3DDevice9* device, D3DPOOL pool, bool listed)
    : device_(device), pool_(pool), listed_(listed) {
  // Texture levels and the back buffer are not listed: their owner deletes them. A reference from
  // the back buffer to the device that owns it would keep the device from ever being destroyed.
  if (!listed_) return;
  device_->AddRef();
  device_->resources_.push_back(this);
}

cD3DResource::~cD3DResource() {
  // The device's plain pointers to this object go first, listed or not, since a texture level or
  // the back buffer may be the render target. The reference is given back last because it may be
  // the one that keeps the device, and with it the list, alive.
  device_->Unbind(this);
  if (!listed_) return;
  auto& list = device_->resources_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  device_->Release();
}

IDirect3DSurface9::IDirect3DSurface9(IDirect3DDevice9* device, const D3DSURFACE_DESC& desc, eKind kind,
                                     IDirect3DTexture9* container, bool lockable)
    : cD3DResource(device, desc.Pool, kind == eKind::Plain),
      desc_(desc),
      kind_(kind),
      container_(container),
      lockable_(lockable),
      pixels_(MakePixels(desc)) {}

IDirect3DSurface9::~IDirect3DSurface9() = default;

// A texture level lives and dies with its texture; a reference to the back
// buffer is a reference to the device that owns it.
ULONG IDirect3DSurface9::AddRef() {
  if (kind_ == eKind::TextureLevel) return container_->AddRef();
  if (kind_ == eKind::BackBuffer) {
    // The count tells Reset how many references to the back buffer callers hold; it refuses to
    // replace the surface until there are none.
    ++device_->backBufferRefs_;
    return device_->AddRef();
  }
  return cSoftObject::AddRef();
}

ULONG IDirect3DSurface9::Release() {
  if (kind_ == eKind::TextureLevel) return container_->Release();
  if (kind_ == eKind::BackBuffer) {
    // The count must drop before the device's Release, which may destroy the device and this
    // surface with it.
    --device_->backBufferRefs_;
    return device_->Release();
  }
  return cSoftObject::Release();
}

void IDirect3DSurface9::LoseContent() {
  if (pool_ == D3DPOOL_DEFAULT) pixels_.Zero();
}

HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  // A render target is read in place while the device holds its content.
  const bool readsRenderTarget = (flags & D3DLOCK_READONLY) != 0 && IsRenderTarget();
  // A second lock before UnlockRect is refused. A surface made unlockable can still be locked if
  // it is a render target and the caller only reads.
  if (locked == nullptr || !(lockable_ || readsRenderTarget) || locked_) return D3DERR_INVALIDCALL;
  if (readsRenderTarget && device_->state_ != IDirect3DDevice9::eState::Operational) return D3DERR_DEVICELOST;
  RECT area = rect != nullptr ? *rect : pixels_.Bounds();
  if (IsRectEmpty(area) || area.left < 0 || area.top < 0 || area.right > pixels_.Width() ||
      area.bottom > pixels_.Height())
    return D3DERR_INVALIDCALL;
  locked->Pitch = pixels_.Pitch();
  // The pointer aims at the rectangle's corner, but the pitch stays that of the whole surface. In
  // a 32-bit format a corner at (10, 5) lies five rows down and 40 bytes in.
  locked->pBits = pixels_.Row(area.top) + area.left * pixels_.BytesPerPixel();
  locked_ = true;
  return D3D_OK;
}

HRESULT IDirect3DSurface9::UnlockRect() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return D3D_OK;
}

HRESULT IDirect3DSurface9::GetDesc(D3DSURFACE_DESC* desc) const {
  if (desc == nullptr) return D3DERR_INVALIDCALL;
  *desc = desc_;
  return D3D_OK;
}

IDirect3DTexture9::IDirect3DTexture9(IDirect3DDevice9* device, const D3DSURFACE_DESC& desc)
    : cD3DResource(device, desc.Pool) {
  // Default-pool textures are locked only when dynamic (never render targets).
  const bool lockable = desc.Pool != D3DPOOL_DEFAULT || (desc.Usage & D3DUSAGE_DYNAMIC) != 0;
  // The level gets the texture as its container, so its AddRef and Release count on the texture;
  // the destructor can then delete it outright.
  level_ = new IDirect3DSurface9(device, desc, IDirect3DSurface9::eKind::TextureLevel, this, lockable);
}

IDirect3DTexture9::~IDirect3DTexture9() { delete level_; }

void IDirect3DTexture9::LoseContent() { level_->LoseContent(); }

HRESULT IDirect3DTexture9::GetSurfaceLevel(UINT level, IDirect3DSurface9** out) {
  if (level != 0 || out == nullptr) return D3DERR_INVALIDCALL;
  *out = level_;
  AddRef();
  return D3D_OK;
}

HRESULT IDirect3DTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const {
  if (level != 0) return D3DERR_INVALIDCALL;
  return level_->GetDesc(desc);
}

HRESULT IDirect3DTexture9::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (level != 0) return D3DERR_INVALIDCALL;
  // The lock flag sits in the level, so a lock taken through the texture also blocks one through
  // the surface from GetSurfaceLevel, and the other way round.
  return level_->LockRect(locked, rect, flags);
}

HRESULT IDirect3DTexture9::UnlockRect(UINT level) {
  if (level != 0) return D3DERR_INVALIDCALL;
  return level_->UnlockRect();
}

cD3DBuffer::cD3DBuffer(IDirect3DDevice9* device, UINT length, D3DPOOL pool)
    : cD3DResource(device, pool), bytes_(length) {}

void cD3DBuffer::LoseContent() {
  if (pool_ == D3DPOOL_DEFAULT) std::fill(bytes_.begin(), bytes_.end(), uint8_t{0});
}

HRESULT cD3DBuffer::Lock(UINT offset, UINT size, void** data, DWORD /*flags*/) {
  if (data == nullptr || locked_ || offset > bytes_.size()) return D3DERR_INVALIDCALL;
  // Size 0 skips the length check and leaves the extent to the caller. Subtracting after the
  // offset check keeps the unsigned difference from wrapping: with 280 bytes and offset 100, a
  // size up to 180 passes.
  if (size != 0 && size > bytes_.size() - offset) return D3DERR_INVALIDCALL;
  *data = bytes_.data() + offset;
  locked_ = true;
  return D3D_OK;
}

HRESULT cD3DBuffer::Unlock() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return D3D_OK;
}

// ---- the device ----

IDirect3DDevice9::IDirect3DDevice9(IDirect3D9* parent, const D3DPRESENT_PARAMETERS& params) : parent_(parent) {
  parent_->AddRef();
  params_ = params;
}

IDirect3DDevice9::~IDirect3DDevice9() {
  if (!params_.Windowed) VideoOutput().SetFullScreen(false);
  delete backBuffer_;
  parent_->Release();
}

HRESULT IDirect3DDevice9::CreateSwapChain(const D3DPRESENT_PARAMETERS& params) {
  // The defaults are filled into a copy, and nothing of the device changes until every check has
  // passed, so a refused Reset leaves the old back buffer and parameters in place.
  D3DPRESENT_PARAMETERS p = params;
  if (p.Windowed) {
    // Only a windowed device may leave size and format open: zeros in an 800 x 600 client area
    // become 800 x 600. In full screen they stay as they are and are refused below, as is a window
    // with an empty client area.
    const RECT client = VideoOutput().ClientRectOnScreen();
    if (p.BackBufferWidth == 0) p.BackBufferWidth = static_cast<UINT>(client.right - client.left);
    if (p.BackBufferHeight == 0) p.BackBufferHeight = static_cast<UINT>(client.bottom - client.top);
    if (p.BackBufferFormat == D3DFMT_UNKNOWN) p.BackBufferFormat = DesktopFormat();
  }
  if (p.BackBufferCount == 0) p.BackBufferCount = 1;
  if (!IsBackBufferFormat(p.BackBufferFormat) || p.BackBufferCount != 1 || p.MultiSampleType != D3DMULTISAMPLE_NONE ||
      p.EnableAutoDepthStencil || p.BackBufferWidth == 0 || p.BackBufferHeight == 0 ||
      p.BackBufferWidth > kMaxSurfaceDimension || p.BackBufferHeight > kMaxSurfaceDimension)
    return D3DERR_INVALIDCALL;

  D3DSURFACE_DESC desc;
  desc.Format = p.BackBufferFormat;
  desc.Type = D3DRTYPE_SURFACE;
  desc.Usage = D3DUSAGE_RENDERTARGET;
  desc.Pool = D3DPOOL_DEFAULT;
  desc.Width = p.BackBufferWidth;
  desc.Height = p.BackBufferHeight;
  // Deleting the old back buffer clears the render target if it was bound, so ResetStates must run
  // once the new one exists to bind it.
  delete backBuffer_;
  backBuffer_ = new IDirect3DSurface9(this, desc, IDirect3DSurface9::eKind::BackBuffer, nullptr,
                                      (p.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0);
  params_ = p;
  ResetStates();
  // A full-screen device takes the display: the window covers the desktop.
  VideoOutput().SetFullScreen(!p.Windowed);
  return D3D_OK;
}

// Puts the device into its state after creation or Reset, with the back buffer as target. The
// vertex format, texture and stream are gone too, so a caller has to set them again, and an open
// scene counts as ended.
void IDirect3DDevice9::ResetStates() {
  raster_ = cRasterState{};
  renderTarget_ = backBuffer_;
  texture_ = nullptr;
  stream_ = nullptr;
  streamOffset_ = 0;
  streamStride_ = 0;
  fvf_ = 0;
  inScene_ = false;
}

HRESULT IDirect3DDevice9::TestCooperativeLevel() const {
  switch (state_) {
    case eState::Lost: return D3DERR_DEVICELOST;
    case eState::NotReset: return D3DERR_DEVICENOTRESET;
    case eState::Operational: break;
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* params) {
  if (params == nullptr) return D3DERR_INVALIDCALL;
  if (state_ == eState::Lost) return D3DERR_DEVICELOST;
  // Each listed default-pool resource blocks the reset, bound or not, as does an outstanding back
  // buffer reference. Managed and system-memory resources may stay.
  const bool defaultPoolHeld = std::any_of(resources_.begin(), resources_.end(), [](const cD3DResource* r) {
    return r->pool_ == D3DPOOL_DEFAULT;
  });
  if (defaultPoolHeld || backBufferRefs_ != 0) return D3DERR_INVALIDCALL;
  if (const HRESULT hr = CreateSwapChain(*params); FAILED(hr)) return hr;
  *params = params_;
  state_ = eState::Operational;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::Present(const RECT* /*srcRect*/, const RECT* /*dstRect*/, HWND /*window*/,
                                  const void* /*dirtyRegion*/) {
  if (state_ != eState::Operational) return D3DERR_DEVICELOST;
  if (inScene_) return D3DERR_INVALIDCALL;
  const cPixelBuffer& pixels = backBuffer_->pixels_;
  const cFrameView frame{pixels.Bits(), pixels.Width(), pixels.Height(), pixels.Pitch(), pixels.Format(), nullptr};
  int syncRate = 0;
  // An immediate present passes rate 0. Otherwise a full-screen device passes the rate it was set
  // up with, and a window, or a full-screen rate left at 0, takes the desktop's: asking for 60 on
  // a 75 Hz desktop gives 60 in full screen and 75 in a window.
  if (params_.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE) {
    syncRate = static_cast<int>(params_.FullScreen_RefreshRateInHz);
    if (params_.Windowed || syncRate == 0) syncRate = VideoOutput().DesktopMode().refreshRate;
  }
  VideoOutput().Present(frame, syncRate);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE /*type*/,
                                        IDirect3DSurface9** out) {
  if (swapChain != 0 || index != 0 || out == nullptr) return D3DERR_INVALIDCALL;
  *out = backBuffer_;
  backBuffer_->AddRef();
  return D3D_OK;
}

uint64_t IDirect3DDevice9::VideoMemoryUsed() const {
  uint64_t used = 0;
  // The sum is taken afresh from the resource list, so no running total has to be kept. It counts
  // textures outside system memory, managed ones included; plain surfaces, vertex buffers and the
  // back buffer do not count.
  for (const cD3DResource* r : resources_) {
    if (r->pool_ == D3DPOOL_SYSTEMMEM) continue;
    if (const auto* texture = dynamic_cast<const IDirect3DTexture9*>(r)) used += texture->Pixels().SizeInBytes();
  }
  return used;
}

UINT IDirect3DDevice9::GetAvailableTextureMem() const {
  const uint64_t budget = VideoSettings().videoMemoryBytes;
  return static_cast<UINT>(budget - std::min(budget, VideoMemoryUsed()));
}

HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture9** out, void* /*shared*/) {
  if (out == nullptr) return D3DERR_INVALIDCALL;
  *out = nullptr;
  const cVideoSettings& settings = VideoSettings();
  // A level count of 0 or 1 gives one level here; 0 does not ask for a full mipmap chain.
  if (levels > 1 || !IsTextureFormat(format) || (usage & ~kTextureUsages) != 0 || width == 0 || height == 0 ||
      width > settings.maxTextureWidth || height > settings.maxTextureHeight)
    return D3DERR_INVALIDCALL;
  if (settings.texturesPow2 && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))) return D3DERR_INVALIDCALL;
  // With both limits on, 256 x 256 passes, 256 x 128 fails as not square and 200 x 200 as no power
  // of two.
  if (settings.texturesSquareOnly && width != height) return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  if (pool != D3DPOOL_SYSTEMMEM) {
    PixelFormat pixelFormat = PixelFormat::A8R8G8B8;
    PixelFormatOf(format, pixelFormat);
    const uint64_t bytes = cPixelBuffer::SizeFor(static_cast<int>(width), static_cast<int>(height), pixelFormat);
    // A texture that fills the budget exactly still fits: with 900 of 1000 bytes used, 100 more
    // pass and 101 are refused. System-memory textures skip the check, as VideoMemoryUsed does not
    // count them.
    if (VideoMemoryUsed() + bytes > settings.videoMemoryBytes) return D3DERR_OUTOFVIDEOMEMORY;
  }
  D3DSURFACE_DESC desc;
  desc.Format = format;
  desc.Type = D3DRTYPE_TEXTURE;
  desc.Usage = usage;
  desc.Pool = pool;
  desc.Width = width;
  desc.Height = height;
  *out = new IDirect3DTexture9(this, desc);
  return D3D_OK;
}

// A system-memory surface can be locked; one in the default pool is filled through UpdateSurface
// instead. Neither counts towards the video memory budget.
HRESULT IDirect3DDevice9::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                      IDirect3DSurface9** out, void* /*shared*/) {
  if (out == nullptr) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (!IsPlainSurfaceFormat(format)) return D3DERR_INVALIDCALL;
  if (width == 0 || height == 0 || width > kMaxSurfaceDimension || height > kMaxSurfaceDimension)
    return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC desc;
  desc.Format = format;
  desc.Type = D3DRTYPE_SURFACE;
  desc.Pool = pool;
  desc.Width = width;
  desc.Height = height;
  *out = new IDirect3DSurface9(this, desc, IDirect3DSurface9::eKind::Plain, nullptr, pool == D3DPOOL_SYSTEMMEM);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT length, DWORD /*usage*/, DWORD /*fvf*/, D3DPOOL pool,
                                             IDirect3DVertexBuffer9** out, void* /*shared*/) {
  if (out == nullptr || length == 0) return D3DERR_INVALIDCALL;
  *out = new IDirect3DVertexBuffer9(this, length, pool);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
  if (index != 0 || surface == nullptr || !surface->IsRenderTarget()) return D3DERR_INVALIDCALL;
  // No reference is taken. If the surface is destroyed while bound, Unbind leaves no target, and
  // Clear and the draw calls fail until another is set.
  renderTarget_ = surface;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderTarget(DWORD index, IDirect3DSurface9** out) {
  if (index != 0 || out == nullptr || renderTarget_ == nullptr) return D3DERR_INVALIDCALL;
  *out = renderTarget_;
  renderTarget_->AddRef();
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) {
  // The surfaces must match in format and size because the copy neither converts nor scales. A
  // wrong call is reported as such even while the device is lost.
  if (renderTarget == nullptr || destination == nullptr || !renderTarget->IsRenderTarget() ||
      destination->pool_ != D3DPOOL_SYSTEMMEM || renderTarget->desc_.Format != destination->desc_.Format ||
      renderTarget->desc_.Width != destination->desc_.Width || renderTarget->desc_.Height != destination->desc_.Height)
    return D3DERR_INVALIDCALL;
  if (state_ != eState::Operational) return D3DERR_DEVICELOST;
  CopyPixels(renderTarget->pixels_, renderTarget->pixels_.Bounds(), destination->pixels_, POINT{0, 0});
  return D3D_OK;
}

HRESULT IDirect3DDevice9::UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect,
                                        IDirect3DSurface9* destination, const POINT* destinationPoint) {
  if (source == nullptr || destination == nullptr || source->pool_ != D3DPOOL_SYSTEMMEM ||
      destination->pool_ != D3DPOOL_DEFAULT || source->desc_.Format != destination->desc_.Format)
    return D3DERR_INVALIDCALL;
  const RECT from = sourceRect != nullptr ? *sourceRect : source->pixels_.Bounds();
  const POINT to = destinationPoint != nullptr ? *destinationPoint : POINT{0, 0};
  // A 32 x 16 source rectangle placed at (100, 50) gives the target (100, 50, 132, 66), which must
  // lie wholly inside the destination.
  const RECT target{to.x, to.y, to.x + (from.right - from.left), to.y + (from.bottom - from.top)};
  // An empty or inverted rectangle has to be refused here: CopyPixels would turn a negative width
  // into a huge byte count.
  if (IsRectEmpty(from) || from.left < 0 || from.top < 0 || from.right > source->pixels_.Width() ||
      from.bottom > source->pixels_.Height() || to.x < 0 || to.y < 0 ||
      target.right > destination->pixels_.Width() || target.bottom > destination->pixels_.Height())
    return D3DERR_INVALIDCALL;
  CopyPixels(source->pixels_, from, destination->pixels_, to);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::BeginScene() {
  if (inScene_) return D3DERR_INVALIDCALL;
  inScene_ = true;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene() {
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float /*z*/,
                                DWORD /*stencil*/) {
  if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) || (count != 0 && rects == nullptr) || renderTarget_ == nullptr)
    return D3DERR_INVALIDCALL;
  // On a lost device the call succeeds without touching the target, as the draw calls do.
  if (state_ != eState::Operational || !(flags & D3DCLEAR_TARGET)) return D3D_OK;
  cPixelBuffer& target = renderTarget_->pixels_;
  if (count == 0) {
    ClearRect(target, target.Bounds(), color);
    return D3D_OK;
  }
  for (DWORD i = 0; i < count; ++i) ClearRect(target, RECT{rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2}, color);
  return D3D_OK;
}

// Valid values that affect drawing go into raster_, which DrawStrip hands to the rasterizer. The
// blend and cull checks are the same functions GetDeviceCaps builds its bits from, so caps and
// accepted values cannot drift apart. States without a case are refused.
HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  switch (state) {
    case D3DRS_CULLMODE:
      if (!ValidCull(value)) return D3DERR_INVALIDCALL;
      raster_.cullMode = value;
      return D3D_OK;
    case D3DRS_ALPHABLENDENABLE: raster_.alphaBlend = value != 0; return D3D_OK;
    case D3DRS_SRCBLEND:
      if (!ValidBlend(value)) return D3DERR_INVALIDCALL;
      raster_.srcBlend = value;
      return D3D_OK;
    case D3DRS_DESTBLEND:
      if (!ValidBlend(value)) return D3DERR_INVALIDCALL;
      raster_.destBlend = value;
      return D3D_OK;
    case D3DRS_TEXTUREFACTOR: raster_.textureFactor = value; return D3D_OK;
    // No depth buffer exists and pre-transformed vertices are never lit, so
    // these leave drawing as it is.
    case D3DRS_ZENABLE: return value == 0 ? D3D_OK : D3DERR_INVALIDCALL;
    case D3DRS_COLORVERTEX: return D3D_OK;
    case D3DRS_DIFFUSEMATERIALSOURCE: return value == D3DMCS_COLOR1 ? D3D_OK : D3DERR_INVALIDCALL;
  }
  return D3DERR_INVALIDCALL;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  if (stage >= kTextureStages) return D3DERR_INVALIDCALL;
  cTextureStage& s = raster_.stage;
  const bool isOp = type == D3DTSS_COLOROP || type == D3DTSS_ALPHAOP;
  // The value is checked before the type: 4 is a valid operation (modulate) but no valid argument.
  // An unknown type with a valid argument value passes here and is refused after the switch.
  if (isOp ? !ValidOp(value) : !ValidArg(value)) return D3DERR_INVALIDCALL;
  switch (type) {
    case D3DTSS_COLOROP: s.colorOp = value; return D3D_OK;
    case D3DTSS_COLORARG1: s.colorArg1 = value; return D3D_OK;
    case D3DTSS_COLORARG2: s.colorArg2 = value; return D3D_OK;
    case D3DTSS_ALPHAOP: s.alphaOp = value; return D3D_OK;
    case D3DTSS_ALPHAARG1: s.alphaArg1 = value; return D3D_OK;
    case D3DTSS_ALPHAARG2: s.alphaArg2 = value; return D3D_OK;
  }
  return D3DERR_INVALIDCALL;
}

// Sampling is always point sampling with wrapped co-ordinates: only those
// settings are accepted.
HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  if (sampler > 1) return D3DERR_INVALIDCALL;
  switch (type) {
    case D3DSAMP_ADDRESSU:
    case D3DSAMP_ADDRESSV: return value == D3DTADDRESS_WRAP ? D3D_OK : D3DERR_INVALIDCALL;
    case D3DSAMP_MAGFILTER:
    case D3DSAMP_MINFILTER: return value == D3DTEXF_POINT || value == D3DTEXF_NONE ? D3D_OK : D3DERR_INVALIDCALL;
  }
  return D3DERR_INVALIDCALL;
}

HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DTexture9* texture) {
  if (stage >= kTextureStages || (texture != nullptr && texture->pool_ == D3DPOOL_SYSTEMMEM)) return D3DERR_INVALIDCALL;
  texture_ = texture;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
  // ReadVertices copies a full cTLVertex per stride, so any other stride is refused. With a null
  // buffer the stride does not matter.
  if (stream >= kStreams || (buffer != nullptr && stride != sizeof(cTLVertex))) return D3DERR_INVALIDCALL;
  stream_ = buffer;
  streamOffset_ = offset;
  streamStride_ = stride;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetFVF(DWORD fvf) {
  if (fvf != kVertexFormat) return D3DERR_INVALIDCALL;
  fvf_ = fvf;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CheckDrawable(D3DPRIMITIVETYPE type) const {
  // fvf_ is 0 after creation and after each successful Reset, so SetFVF must have been called
  // since.
  if (type != D3DPT_TRIANGLESTRIP || !inScene_ || renderTarget_ == nullptr || fvf_ != kVertexFormat)
    return D3DERR_INVALIDCALL;
  return D3D_OK;
}

void IDirect3DDevice9::DrawStrip(const cTLVertex* vertices, int count) {
  // The caller must have passed CheckDrawable, as the target is used without a null check. The
  // draw calls still report success on a lost device; the loss shows in Present and
  // TestCooperativeLevel.
  if (state_ != eState::Operational) return;
  DrawTriangleStrip(renderTarget_->pixels_, texture_ != nullptr ? &texture_->Pixels() : nullptr, raster_, vertices,
                    count);
}

bool IDirect3DDevice9::StreamHolds(uint64_t first, uint64_t count) const {
  // stream_ must be set. The sum runs in 64 bits, so large counts do not wrap. With 280 bytes,
  // offset 0 and stride 28, vertices 6 to 9 fit exactly, while four starting at 7 need 308 bytes
  // and fail.
  return streamOffset_ + (first + count) * streamStride_ <= stream_->bytes_.size();
}

bool IDirect3DDevice9::ReadVertices(UINT first, UINT count, cTLVertex* out) const {
  if (!StreamHolds(first, count)) return false;
  // Vertex by vertex, each copy of a fixed size: a quad's four vertices are
  // copied inline, without a call into the library's copy of any size.
  const uint8_t* in = stream_->bytes_.data() + streamOffset_ + static_cast<uint64_t>(first) * streamStride_;
  for (UINT i = 0; i < count; ++i, in += streamStride_) std::memcpy(&out[i], in, sizeof(cTLVertex));
  return true;
}

HRESULT IDirect3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  if (const HRESULT hr = CheckDrawable(type); FAILED(hr) || stream_ == nullptr) return D3DERR_INVALIDCALL;
  // The stream is asked first, so that no count makes room for more
  // vertices than it holds.
  const uint64_t count = static_cast<uint64_t>(primitiveCount) + 2;
  // A strip of n triangles has n + 2 vertices, so a quad has 2 and 4. The count is 64 bits wide so
  // that adding 2 to the largest UINT does not wrap to 1.
  if (primitiveCount == 0 || primitiveCount > kMaxPrimitiveCount || !StreamHolds(startVertex, count))
    return D3DERR_INVALIDCALL;
  // A quad is read onto the stack.
  constexpr uint64_t kQuad = 4;
  cTLVertex quad[kQuad];
  // One buffer per thread, kept between calls so that longer strips need not allocate each time;
  // the vertices of an earlier strip are overwritten.
  thread_local std::vector<cTLVertex> strip;
  if (count > kQuad) strip.resize(count);
  cTLVertex* const vertices = count > kQuad ? strip.data() : quad;
  ReadVertices(startVertex, static_cast<UINT>(count), vertices);
  DrawStrip(vertices, static_cast<int>(count));
  return D3D_OK;
}

HRESULT IDirect3DDevice9::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                                          UINT vertexStride) {
  if (const HRESULT hr = CheckDrawable(type); FAILED(hr)) return hr;
  // The call cannot see how much memory stands behind vertexData: the caller must supply
  // primitiveCount + 2 vertices. They go to the rasterizer in place, without a copy.
  if (primitiveCount == 0 || primitiveCount > kMaxPrimitiveCount || vertexData == nullptr ||
      vertexStride != sizeof(cTLVertex))
    return D3DERR_INVALIDCALL;
  // As Direct3D does, the call leaves stream 0 unset.
  stream_ = nullptr;
  streamOffset_ = 0;
  streamStride_ = 0;
  DrawStrip(static_cast<const cTLVertex*>(vertexData), static_cast<int>(primitiveCount) + 2);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::DrawSpriteImage(const cPixelBuffer& image, int32_t x, int32_t y) {
  if (!inScene_ || renderTarget_ == nullptr || image.Format() != PixelFormat::A8R8G8B8) return D3DERR_INVALIDCALL;
  if (state_ != eState::Operational || image.Width() == 0 || image.Height() == 0) return D3D_OK;
  // A fresh state is used, so the device's own render and stage states neither affect the image
  // nor change. The blend factors give image * a + target * (1 - a).
  cRasterState state;
  state.cullMode = D3DCULL_NONE;
  state.alphaBlend = true;
  state.srcBlend = D3DBLEND_SRCALPHA;
  state.destBlend = D3DBLEND_INVSRCALPHA;
  state.stage.colorOp = D3DTOP_SELECTARG1;
  state.stage.alphaOp = D3DTOP_SELECTARG1;
  // Pixel centres lie on whole co-ordinates, so the quad moves half a pixel up and left to put
  // texel centres on them. At x = 10 with a width of 4 it runs from 9.5 to 13.5, and pixel 10
  // samples u = 0.125, the middle of texel 0.
  const float left = static_cast<float>(x) - 0.5f, top = static_cast<float>(y) - 0.5f;
  const float right = left + static_cast<float>(image.Width()), bottom = top + static_cast<float>(image.Height());
  const cTLVertex quad[4] = {{left, top, 0, 1, 0xFFFFFFFF, 0, 0},
                             {left, bottom, 0, 1, 0xFFFFFFFF, 0, 1},
                             {right, top, 0, 1, 0xFFFFFFFF, 1, 0},
                             {right, bottom, 0, 1, 0xFFFFFFFF, 1, 1}};
  DrawTriangleStrip(renderTarget_->pixels_, &image, state, quad, 4);
  return D3D_OK;
}

void IDirect3DDevice9::SimulateDeviceLoss() {
  state_ = eState::Lost;
  // The back buffer is not in the resource list, so it is wiped on its own.
  backBuffer_->pixels_.Zero();
  for (cD3DResource* r : resources_) r->LoseContent();
}

void IDirect3DDevice9::SimulateDeviceRegained() {
  if (state_ == eState::Lost) state_ = eState::NotReset;
}

// Runs from each resource's destructor. The three pointers hold no reference, so without this a
// later draw would use freed memory.
void IDirect3DDevice9::Unbind(cD3DResource* resource) {
  if (renderTarget_ == resource) renderTarget_ = nullptr;
  if (texture_ == resource) texture_ = nullptr;
  if (stream_ == resource) stream_ = nullptr;
}

// ---- the Direct3D object ----

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  if (sdkVersion != D3D_SDK_VERSION || !VideoSettings().direct3DAvailable) return nullptr;
  return new IDirect3D9();
}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) const {
  if (adapter != D3DADAPTER_DEFAULT || mode == nullptr) return D3DERR_INVALIDCALL;
  const DisplayMode desktop = VideoOutput().DesktopMode();
  mode->Width = static_cast<UINT>(desktop.width);
  mode->Height = static_cast<UINT>(desktop.height);
  mode->RefreshRate = static_cast<UINT>(desktop.refreshRate);
  mode->Format = DesktopFormat();
  return D3D_OK;
}

// What the device and its rasterizer do, and nothing more: pre-transformed
// triangle strips from one stream, one texture stage with point sampling
// and wrapping, Gouraud shading, the blend factors, stage operations and
// cull modes that SetRenderState and SetTextureStageState accept, no depth,
// stencil, alpha test, fog, lights or shaders.
HRESULT IDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) const {
  if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL || caps == nullptr) return D3DERR_INVALIDCALL;
  const cVideoSettings& s = VideoSettings();
  D3DCAPS9 c;
  c.DeviceType = type;
  c.AdapterOrdinal = adapter;
  c.Caps2 = s.dynamicTextures ? D3DCAPS2_DYNAMICTEXTURES : 0;
  c.Caps3 = s.alphaFullScreenFlipOrDiscard ? D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD : 0;
  c.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
  c.DevCaps = D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TLVERTEXVIDEOMEMORY | D3DDEVCAPS_TEXTUREVIDEOMEMORY |
              D3DDEVCAPS_DRAWPRIMTLVERTEX | (s.hardwareVertexProcessing ? D3DDEVCAPS_HWTRANSFORMANDLIGHT : 0);
  // Cull values 1 to 3 start at the bit for no culling, 0x10, which gives 0x70.
  c.PrimitiveMiscCaps = CapsBits(ValidCull, D3DPMISCCAPS_CULLNONE);
  c.SrcBlendCaps = CapsBits(ValidBlend);
  c.DestBlendCaps = c.SrcBlendCaps;
  c.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_ALPHAGOURAUDBLEND;
  c.TextureCaps = D3DPTEXTURECAPS_ALPHA | (s.texturesPow2 ? D3DPTEXTURECAPS_POW2 : 0) |
                  (s.texturesSquareOnly ? D3DPTEXTURECAPS_SQUAREONLY : 0);
  c.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MAGFPOINT;
  c.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP;
  c.MaxTextureWidth = s.maxTextureWidth;
  c.MaxTextureHeight = s.maxTextureHeight;
  c.MaxTextureRepeat = SoftRaster::kMaxTextureRepeat;
  // Without the square rule the extreme shape is one texel wide and as long as the larger limit,
  // so 2048 x 1024 limits give 2048.
  c.MaxTextureAspectRatio = s.texturesSquareOnly ? 1 : std::max(s.maxTextureWidth, s.maxTextureHeight);
  constexpr auto kGuardBand = static_cast<float>(SoftRaster::kGuardBand);
  c.GuardBandLeft = -kGuardBand;
  c.GuardBandTop = -kGuardBand;
  c.GuardBandRight = kGuardBand;
  c.GuardBandBottom = kGuardBand;
  c.FVFCaps = 1 & D3DFVFCAPS_TEXCOORDCOUNTMASK;  // one set of texture co-ordinates
  c.TextureOpCaps = CapsBits(ValidOp);
  c.MaxTextureBlendStages = kTextureStages;
  c.MaxSimultaneousTextures = kTextureStages;
  c.MaxPrimitiveCount = kMaxPrimitiveCount;
  c.MaxStreams = kStreams;
  c.MaxStreamStride = sizeof(cTLVertex);
  c.DevCaps2 = D3DDEVCAPS2_STREAMOFFSET;
  c.NumberOfAdaptersInGroup = 1;
  c.NumSimultaneousRTs = 1;
  *caps = c;
  return D3D_OK;
}

HRESULT IDirect3D9::GetAdapterIdentifier(UINT adapter, DWORD /*flags*/, D3DADAPTER_IDENTIFIER9* identifier) const {
  if (adapter != D3DADAPTER_DEFAULT || identifier == nullptr) return D3DERR_INVALIDCALL;
  *identifier = D3DADAPTER_IDENTIFIER9{};
  std::memcpy(identifier->Driver, kDriverName, sizeof kDriverName);
  identifier->DriverVersion = kDriverVersion;
  return D3D_OK;
}

// Answered from what the device makes: textures of the texture formats
// with the usages it honours, plain surfaces (no usage) of every format it
// knows; never depth buffers, mipmaps or displacement maps. Buffer usages
// are no usages of a surface or texture.
HRESULT IDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) const {
  // A malformed question, such as a usage that belongs to buffers, is an invalid call; a
  // well-formed one about something the device does not make is answered with D3DERR_NOTAVAILABLE.
  if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL || (usage & ~kResourceUsages) != 0 ||
      (resourceType != D3DRTYPE_SURFACE && resourceType != D3DRTYPE_TEXTURE))
    return D3DERR_INVALIDCALL;
  if (!IsBackBufferFormat(adapterFormat)) return D3DERR_NOTAVAILABLE;
  // A render-target A8R8G8B8 texture is made and an R5G6B5 texture is not. A surface asked for
  // with a usage is not either, though the back buffer is a render target.
  const bool made = resourceType == D3DRTYPE_TEXTURE ? IsTextureFormat(checkFormat) && (usage & ~kTextureUsages) == 0
                                                     : IsPlainSurfaceFormat(checkFormat) && usage == 0;
  return made ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND /*window*/, DWORD behavior,
                                 D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** out) {
  if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL || params == nullptr || out == nullptr)
    return D3DERR_INVALIDCALL;
  *out = nullptr;
  if ((behavior & D3DCREATE_HARDWARE_VERTEXPROCESSING) && !VideoSettings().hardwareVertexProcessing)
    return D3DERR_NOTAVAILABLE;
  auto* device = new IDirect3DDevice9(this, *params);
  // The constructor cannot report failure, so the back buffer is made in a second step. On failure
  // Release destroys the half-made device, which also gives back its reference on this object. The
  // caller's parameters receive the filled-in defaults only on success.
  if (const HRESULT hr = device->CreateSwapChain(*params); FAILED(hr)) {
    device->Release();
    return hr;
  }
  *params = device->params_;
  *out = device;
  return D3D_OK;
}
