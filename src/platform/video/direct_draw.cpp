/*
 * Emulates DirectDraw surfaces, palettes and clippers in ordinary memory and hands the primary
 * surface's pixels to the video output. Surfaces are made through CreateSurface, which charges
 * video memory to a budget that Forget gives back when a surface dies. Blt and BltFast both end in
 * CopyRect, which clips, stretches and applies the colour key; a blit to the primary, or a Flip,
 * then presents it. Surfaces, palettes and clippers each hold a reference on their IDirectDraw7,
 * so it outlives them. The lost and locked flags of a surface gate its locking, DC, blits and
 * flips through CheckUsable.
 */
#include "platform/video/direct_draw.h"

#include <algorithm>
#include <cstring>

#include "platform/simd_clones.h"
#include "platform/video/blend_rows.h"
#include "platform/video/video_output.h"
#include "platform/video/video_settings.h"

namespace {

// Depths other than 8 and 16 fall through to 32-bit pixels, so a 24-bit desktop also gives
// X8R8G8B8 surfaces.
PixelFormat FormatOfDepth(int bits) {
  if (bits == 8) return PixelFormat::Indexed8;
  if (bits == 16) return PixelFormat::R5G6B5;
  return PixelFormat::X8R8G8B8;
}

// The bits of a pixel that a colour key compares.
uint32_t KeyBits(PixelFormat format, uint32_t raw) {
  // The top byte of an X8R8G8B8 pixel carries no colour, so 0xFF00FF00 and 0x0000FF00 must count
  // as the same key. In the other formats every bit counts.
  return format == PixelFormat::X8R8G8B8 ? raw & 0x00FFFFFFu : raw;
}

// An empty rectangle counts as not inside, which also keeps a zero source width or height out of
// the stretch arithmetic.
bool RectInside(const RECT& r, const RECT& bounds) {
  return !IsRectEmpty(r) && r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right &&
         r.bottom <= bounds.bottom;
}

// Nearest-centre sampling: the source offset that destination offset `d` of
// `dstSize` pixels reads from a run of `srcSize` pixels.
int NearestSource(int d, int dstSize, int srcSize) {
  // Computes floor((d + 0.5) * srcSize / dstSize) in integers. Doubling 2 pixels to 4 reads
  // offsets 0, 0, 1, 1; halving 4 to 2 reads 1 and 3. For d from 0 to dstSize - 1 the result stays
  // below srcSize, so no clamp is needed. The 64-bit product keeps large sizes from overflowing.
  return static_cast<int>((2 * static_cast<int64_t>(d) + 1) * srcSize / (2 * static_cast<int64_t>(dstSize)));
}

// Pixels of a row whose colour bits (keyMask) differ from the key replace
// the target's; the others leave it. Branch-free, so that the compiler
// vectorises it (for wider vector units too, chosen when the program
// starts).
template <typename T>
__attribute__((always_inline)) inline void CopyKeyedPixels(uint8_t* out, const uint8_t* src, size_t n, uint32_t key,
                                                          uint32_t keyMask) {
  // The key is compared with masked pixels, so it must hold no bit outside keyMask; otherwise no
  // pixel would match and all would be drawn. SetColorKey sees to that with KeyBits.
  const auto k = static_cast<T>(key), mask = static_cast<T>(keyMask);
  for (size_t i = 0; i < n; ++i) {
    T s, d;
    // memcpy reads and writes a whole pixel without asking for alignment or breaking the aliasing
    // rules on the byte buffers.
    std::memcpy(&s, src + i * sizeof(T), sizeof(T));
    std::memcpy(&d, out + i * sizeof(T), sizeof(T));
    // All ones when the pixel is to be drawn, zero when it matches the key. With key 5, a source
    // pixel 5 gives take = 0 and the target stays; a 7 gives 0xFF in 8 bits and replaces it. The
    // cast is needed because ~ on a small type yields an int.
    const T take = (s & mask) != k ? static_cast<T>(~T{0}) : T{0};
    d = static_cast<T>((s & take) | (d & ~take));
    std::memcpy(out + i * sizeof(T), &d, sizeof(T));
  }
}

// `rows` keyed rows of 8-bit pixels in one call: the vector unit is chosen
// once per blit, not once per row.
KORVANE_SIMD_CLONES void CopyKeyedRows8(uint8_t* out, size_t outPitch, const uint8_t* src, size_t srcPitch, size_t n,
                                        size_t rows, uint32_t key, uint32_t keyMask) {
  for (size_t row = 0; row < rows; ++row, out += outPitch, src += srcPitch)
    CopyKeyedPixels<uint8_t>(out, src, n, key, keyMask);
}

// `rows` keyed rows of `n` pixels of `bytes` bytes, each row a pitch below
// the last. The 16- and 32-bit kernels choose their vector unit themselves,
// so a sprite's blit reaches them without a second choice on the way.
void CopyKeyedRows(uint8_t* out, size_t outPitch, const uint8_t* src, size_t srcPitch, size_t n, size_t rows,
                   int bytes, uint32_t key, uint32_t keyMask) {
  // The pitches become signed for cRows. Note that the 16- and 32-bit kernels take the mask before
  // the key, while CopyKeyedRows8 takes the key first.
  const cRows r{out, static_cast<ptrdiff_t>(outPitch), src, static_cast<ptrdiff_t>(srcPitch), n, rows};
  if (bytes == 4)
    CopyKeyedRows32(r, keyMask, key);
  else if (bytes == 2)
    CopyKeyedRows16(r, static_cast<uint16_t>(keyMask), static_cast<uint16_t>(key), false);
  else
    CopyKeyedRows8(out, outPitch, src, srcPitch, n, rows, key, keyMask);
}

}  // namespace

// ---- palette and clipper ----

IDirectDrawPalette::IDirectDrawPalette(IDirectDraw7* owner, const PALETTEENTRY* entries) : owner_(owner) {
  // The reference keeps the owner alive while the palette exists; the destructor returns it. The
  // entries pointer must give 256 entries, which are copied.
  owner_->AddRef();
  std::copy(entries, entries + 256, entries_);
}

IDirectDrawPalette::~IDirectDrawPalette() { owner_->Release(); }

HRESULT IDirectDrawPalette::GetEntries(DWORD /*flags*/, DWORD start, DWORD count, PALETTEENTRY* entries) const {
  // Testing start first keeps the unsigned 256 - start from wrapping. Start 250 with count 7 is
  // refused because only 6 entries remain; start 256 with count 0 passes and copies nothing.
  if (entries == nullptr || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
  std::copy(entries_ + start, entries_ + start + count, entries);
  return DD_OK;
}

HRESULT IDirectDrawPalette::SetEntries(DWORD /*flags*/, DWORD start, DWORD count, const PALETTEENTRY* entries) {
  // The same range test as in GetEntries, here guarding the write into entries_.
  if (entries == nullptr || start > 256 || count > 256 - start) return DDERR_INVALIDPARAMS;
  std::copy(entries, entries + count, entries_ + start);
  return DD_OK;
}

IDirectDrawClipper::IDirectDrawClipper(IDirectDraw7* owner) : owner_(owner) { owner_->AddRef(); }

IDirectDrawClipper::~IDirectDrawClipper() { owner_->Release(); }

HRESULT IDirectDrawClipper::SetHWnd(DWORD /*flags*/, HWND window) {
  window_ = window;
  return DD_OK;
}

// ---- surfaces ----

IDirectDrawSurface7::IDirectDrawSurface7(IDirectDraw7* owner, int width, int height, PixelFormat format, DWORD caps)
    : owner_(owner), pixels_(width, height, format), caps_(caps) {
  owner_->AddRef();
  // The owner's list is not a counted reference: it lets SimulateSurfaceLoss reach the surface,
  // and Forget must take the entry out before the surface is gone.
  owner_->surfaces_.push_back(this);
}

IDirectDrawSurface7::~IDirectDrawSurface7() {
  DeleteDC(dc_);
  // Drops the references CreatePrimary put in the chain. A back buffer the caller still holds from
  // GetAttachedSurface lives on.
  for (IDirectDrawSurface7* back : backBuffers_) back->Release();
  if (palette_ != nullptr) palette_->Release();
  if (clipper_ != nullptr) clipper_->Release();
  // Forget has to run before Release, since Release may drop the last reference and destroy the
  // owner. It also reads pixels_, which still exists while the destructor's body runs.
  owner_->Forget(this);
  owner_->Release();
}

HRESULT IDirectDrawSurface7::CheckUsable() const {
  // Loss is tested before the lock, so a caller learns that it must Restore rather than wait.
  if (lost_) return DDERR_SURFACELOST;
  if (locked_) return DDERR_SURFACEBUSY;
  return DD_OK;
}

// Where the surface's pixel (0, 0) lies in the coordinates callers use for destinations. For a
// windowed primary these are screen coordinates: with the client area at (100, 50), a blit to
// (110, 60) lands on pixel (10, 10). In exclusive mode, and for other surfaces, the two systems
// coincide.
POINT IDirectDrawSurface7::Origin() const {
  if (!IsPrimary() || owner_->exclusive_) return POINT{0, 0};
  const RECT client = VideoOutput().ClientRectOnScreen();
  return POINT{client.left, client.top};
}

HRESULT IDirectDrawSurface7::Lock(const RECT* /*rect*/, DDSURFACEDESC2* desc, DWORD /*flags*/, void* /*event*/) {
  if (desc == nullptr) return DDERR_INVALIDPARAMS;
  if (const HRESULT hr = CheckUsable(); FAILED(hr)) return hr;
  // GetSurfaceDesc clears the whole structure first, so the pointer and its flag have to be added
  // after it. The rectangle argument is not used: lpSurface is the start of the whole surface, and
  // lPitch is the step between rows.
  GetSurfaceDesc(desc);
  desc->dwFlags |= DDSD_LPSURFACE;
  desc->lpSurface = pixels_.Bits();
  locked_ = true;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::Unlock(const RECT* /*rect*/) {
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetDC(HDC* dc) {
  if (dc == nullptr) return DDERR_INVALIDPARAMS;
  if (const HRESULT hr = CheckUsable(); FAILED(hr)) return hr;
  // A DC on any surface takes its colours from the primary's palette, not from one set on the
  // surface itself. Without a primary or a palette on it, the DC is made with null.
  const IDirectDrawPalette* palette = owner_->primary_ != nullptr ? owner_->primary_->palette_ : nullptr;
  dc_ = CreatePixelDC(&pixels_, palette != nullptr ? palette->Entries() : nullptr);
  // The same flag that Lock sets, so Lock, Blt, Flip and a second GetDC report DDERR_SURFACEBUSY
  // while it is set.
  locked_ = true;
  *dc = dc_;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::ReleaseDC(HDC dc) {
  // The null test is needed on its own: with no DC handed out dc_ is null too, and the comparison
  // alone would let a null handle pass.
  if (dc == nullptr || dc != dc_) return DDERR_INVALIDPARAMS;
  DeleteDC(dc_);
  dc_ = nullptr;
  locked_ = false;
  return DD_OK;
}

// Copies srcRect of src onto dst, stretching when the sizes differ. Only dst is clipped here; the
// caller, Blt, has made sure that both buffers share a format, that srcRect lies inside src and
// that src is not this surface's own buffer.
void IDirectDrawSurface7::CopyRect(const RECT& dst, const cPixelBuffer& src, const RECT& srcRect, bool keyed,
                                   uint32_t key) {
  const RECT visible = IntersectRect(dst, pixels_.Bounds());
  if (IsRectEmpty(visible)) return;
  const int dstW = dst.right - dst.left, dstH = dst.bottom - dst.top;
  const int srcW = srcRect.right - srcRect.left, srcH = srcRect.bottom - srcRect.top;
  const auto bpp = static_cast<size_t>(pixels_.BytesPerPixel());
  const auto width = static_cast<size_t>(visible.right - visible.left);
  const auto rows = static_cast<size_t>(visible.bottom - visible.top);
  const auto outPitch = static_cast<size_t>(pixels_.Pitch());
  const uint32_t keyMask = KeyBits(pixels_.Format(), 0xFFFFFFFFu);
  uint8_t* const firstOut = pixels_.Row(visible.top) + static_cast<size_t>(visible.left) * bpp;
  // A blit of the same width reads the source columns side by side.
  const bool sameWidth = srcW == dstW;
  // Columns clipped off the left of dst are skipped in the source too. A 64-pixel copy to dst.left
  // = -10 has visible.left = 0, so it starts at source column 10 and copies 54 pixels. This holds
  // only for equal widths; a stretched row uses the columns table instead.
  const size_t firstColumn = static_cast<size_t>(srcRect.left + visible.left - dst.left);
  if (sameWidth && srcH == dstH) {
    // Unscaled: the source rows follow each other at the source's pitch.
    const uint8_t* from = src.Row(srcRect.top + visible.top - dst.top) + firstColumn * bpp;
    const auto srcPitch = static_cast<size_t>(src.Pitch());
    if (keyed) {
      CopyKeyedRows(firstOut, outPitch, from, srcPitch, width, rows, static_cast<int>(bpp), key, keyMask);
      return;
    }
    uint8_t* out = firstOut;
    for (size_t row = 0; row < rows; ++row, out += outPitch, from += srcPitch) std::memmove(out, from, width * bpp);
    return;
  }
  // Stretched: each row and column reads its nearest source pixel.
  thread_local std::vector<uint8_t> gathered;
  // Both vectors are kept per thread so that repeated stretches reuse their memory. That is why
  // columns must be cleared: it still holds the last blit's table.
  thread_local std::vector<int> columns;
  columns.clear();
  // The table is built once, since each row reads the same columns. Offsets are measured from the
  // unclipped dst, so a partly hidden blit samples the same pixels as a fully visible one.
  // srcRect.left is already added, so entries count from the start of the source row.
  if (!sameWidth)
    for (int x = visible.left; x < visible.right; ++x) columns.push_back(srcRect.left + NearestSource(x - dst.left, dstW, srcW));
  uint8_t* out = firstOut;
  for (int y = visible.top; y < visible.bottom; ++y, out += outPitch) {
    const uint8_t* srcRow = src.Row(srcRect.top + NearestSource(y - dst.top, dstH, srcH));
    const uint8_t* from = srcRow + firstColumn * bpp;
    if (!sameWidth) {
      gathered.resize(width * bpp);
      // Gathers from srcRow and not from `from`, because the table's columns already include the
      // rectangle's left edge.
      GatherPixels(gathered.data(), srcRow, columns.data(), width, static_cast<int>(bpp));
      from = gathered.data();
    }
    // Rows go one at a time because the next source row may repeat or skip. With a single row the
    // source pitch is never stepped, so 0 will do.
    if (keyed)
      CopyKeyedRows(out, outPitch, from, 0, width, 1, static_cast<int>(bpp), key, keyMask);
    else
      std::memmove(out, from, width * bpp);
  }
}

HRESULT IDirectDrawSurface7::Blt(const RECT* dstRect, IDirectDrawSurface7* src, const RECT* srcRect, DWORD flags,
                                 const DDBLTFX* fx) {
  if (const HRESULT hr = CheckUsable(); FAILED(hr)) return hr;
  const POINT origin = Origin();
  // The default rectangle is built in the caller's coordinates, so the shift below brings it back
  // to (0, 0) like an explicit one.
  RECT dst = dstRect != nullptr ? *dstRect
                                : RECT{origin.x, origin.y, origin.x + pixels_.Width(), origin.y + pixels_.Height()};
  if (IsRectEmpty(dst)) return DDERR_INVALIDRECT;
  dst = RECT{dst.left - origin.x, dst.top - origin.y, dst.right - origin.x, dst.bottom - origin.y};

  if (flags & DDBLT_COLORFILL) {
    if (fx == nullptr) return DDERR_INVALIDPARAMS;
    pixels_.Fill(dst, fx->dwFillColor);
  } else {
    if (src == nullptr) return DDERR_INVALIDPARAMS;
    if (const HRESULT hr = src->CheckUsable(); FAILED(hr)) return hr;
    if (src->pixels_.Format() != pixels_.Format()) return DDERR_INVALIDPIXELFORMAT;
    const RECT from = srcRect != nullptr ? *srcRect : src->pixels_.Bounds();
    if (!RectInside(from, src->pixels_.Bounds())) return DDERR_INVALIDRECT;
    // Asking for keying on a source without a colour key is no error: the blit becomes a plain
    // copy.
    const bool keyed = (flags & DDBLT_KEYSRC) && src->hasColorKey_;
    if (src == this) {
      // Copy the source first so that overlapping rectangles read old pixels.
      const cPixelBuffer copy = pixels_;
      CopyRect(dst, copy, from, keyed, src->colorKey_);
    } else {
      CopyRect(dst, src->pixels_, from, keyed, src->colorKey_);
    }
  }
  // A blit to the primary is shown at once with sync rate 0; Flip passes the display's refresh
  // rate instead.
  PresentIfPrimary(0);
  return DD_OK;
}

HRESULT IDirectDrawSurface7::BltFast(DWORD x, DWORD y, IDirectDrawSurface7* src, const RECT* srcRect, DWORD flags) {
  if (src == nullptr) return DDERR_INVALIDPARAMS;
  // Reads the source's bounds, hence the null test before it. All other checks are left to Blt: an
  // empty source rectangle gives an empty destination, which Blt refuses. Equal sizes mean that
  // CopyRect takes its unscaled path.
  const RECT from = srcRect != nullptr ? *srcRect : src->pixels_.Bounds();
  const int left = static_cast<int>(x), top = static_cast<int>(y);
  const RECT dst{left, top, left + (from.right - from.left), top + (from.bottom - from.top)};
  return Blt(&dst, src, &from, (flags & DDBLTFAST_SRCCOLORKEY) ? DDBLT_KEYSRC : 0, nullptr);
}

void IDirectDrawSurface7::PresentIfPrimary(int syncRate) {
  if (!IsPrimary()) return;
  const cFrameView frame{pixels_.Bits(), pixels_.Width(), pixels_.Height(), pixels_.Pitch(), pixels_.Format(),
                         palette_ != nullptr ? palette_->Entries() : nullptr};
  VideoOutput().Present(frame, syncRate);
}

HRESULT IDirectDrawSurface7::Flip(IDirectDrawSurface7* /*target*/, DWORD /*flags*/) {
  if (!IsPrimary() || backBuffers_.empty()) return DDERR_NOTFLIPPABLE;
  if (const HRESULT hr = CheckUsable(); FAILED(hr)) return hr;
  // Every buffer is checked before any pixels move, so a refused flip leaves the chain as it was.
  for (IDirectDrawSurface7* back : backBuffers_)
    if (const HRESULT hr = back->CheckUsable(); FAILED(hr)) return hr;
  // The front takes the first back buffer's pixels, each back buffer the
  // next one's, and the last the old front's.
  pixels_.Swap(backBuffers_[0]->pixels_);
  // Only pixels move; the surface objects keep their places, so a pointer from GetAttachedSurface
  // stays the next buffer to draw. With front A and back buffers B, C, the first swap gives B, A,
  // C and this loop gives B, C, A.
  for (size_t i = 1; i < backBuffers_.size(); ++i) backBuffers_[i - 1]->pixels_.Swap(backBuffers_[i]->pixels_);
  PresentIfPrimary(owner_->DisplayRefreshRate());
  return DD_OK;
}

// Gives the first back buffer only, with a reference the caller must release.
HRESULT IDirectDrawSurface7::GetAttachedSurface(const DDSCAPS2* caps, IDirectDrawSurface7** out) {
  if (caps == nullptr || out == nullptr) return DDERR_INVALIDPARAMS;
  if (!(caps->dwCaps & DDSCAPS_BACKBUFFER) || backBuffers_.empty()) return DDERR_NOTFOUND;
  *out = backBuffers_[0];
  (*out)->AddRef();
  return DD_OK;
}

HRESULT IDirectDrawSurface7::SetColorKey(DWORD flags, const DDCOLORKEY* key) {
  if (flags != DDCKEY_SRCBLT) return DDERR_INVALIDPARAMS;
  // A null key removes the colour key, after which keyed blits from this surface copy every pixel.
  hasColorKey_ = key != nullptr;
  // Only the low value is used, so the key is one colour and not a range. KeyBits drops the unused
  // byte to match the mask in CopyRect: 0xFF00FF00 is stored as 0x0000FF00.
  colorKey_ = key != nullptr ? KeyBits(pixels_.Format(), key->dwColorSpaceLowValue) : 0;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetSurfaceDesc(DDSURFACEDESC2* desc) const {
  if (desc == nullptr) return DDERR_INVALIDPARAMS;
  *desc = DDSURFACEDESC2{};
  desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc->dwWidth = static_cast<DWORD>(pixels_.Width());
  desc->dwHeight = static_cast<DWORD>(pixels_.Height());
  desc->lPitch = pixels_.Pitch();
  desc->ddsCaps.dwCaps = caps_;
  GetPixelFormat(&desc->ddpfPixelFormat);
  // Only the front surface of a flip chain holds back buffers, so the others leave the count and
  // its flag unset.
  if (!backBuffers_.empty()) {
    desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
    desc->dwBackBufferCount = static_cast<DWORD>(backBuffers_.size());
  }
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetPixelFormat(DDPIXELFORMAT* format) const {
  if (format == nullptr) return DDERR_INVALIDPARAMS;
  *format = DDPIXELFORMAT{};
  switch (pixels_.Format()) {
    case PixelFormat::Indexed8:
      // Palette indices have no channel masks; these stay zero from the reset above.
      format->dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
      format->dwRGBBitCount = 8;
      break;
    case PixelFormat::R5G6B5:
      format->dwFlags = DDPF_RGB;
      format->dwRGBBitCount = 16;
      format->dwRBitMask = 0xF800, format->dwGBitMask = 0x07E0, format->dwBBitMask = 0x001F;
      break;
    default:
      format->dwFlags = DDPF_RGB;
      format->dwRGBBitCount = 32;
      format->dwRBitMask = 0xFF0000, format->dwGBitMask = 0x00FF00, format->dwBBitMask = 0x0000FF;
      break;
  }
  return DD_OK;
}

HRESULT IDirectDrawSurface7::IsLost() const { return lost_ ? DDERR_SURFACELOST : DD_OK; }

// Makes the surface and its back buffers usable again but brings no pixels back: they stay zeroed
// from MakeLost until the caller redraws them.
HRESULT IDirectDrawSurface7::Restore() {
  lost_ = false;
  for (IDirectDrawSurface7* back : backBuffers_) back->lost_ = false;
  return DD_OK;
}

void IDirectDrawSurface7::MakeLost() {
  lost_ = true;
  // A loss ends a lock, so the surface is not still busy after Restore.
  locked_ = false;
  pixels_.Zero();
}

HRESULT IDirectDrawSurface7::SetPalette(IDirectDrawPalette* palette) {
  // Taking the new reference first matters when the same palette is set again: releasing first
  // could destroy it if this surface held the last reference. Null just detaches the palette.
  if (palette != nullptr) palette->AddRef();
  if (palette_ != nullptr) palette_->Release();
  palette_ = palette;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::SetClipper(IDirectDrawClipper* clipper) {
  // The new reference comes first for the same reason as in SetPalette.
  if (clipper != nullptr) clipper->AddRef();
  if (clipper_ != nullptr) clipper_->Release();
  clipper_ = clipper;
  return DD_OK;
}

// ---- the DirectDraw object ----

IDirectDraw7::~IDirectDraw7() {
  // Leaves full screen only if this object is still in exclusive mode.
  if (exclusive_) VideoOutput().SetFullScreen(false);
}

HRESULT DirectDrawCreateEx(IDirectDraw7** out) {
  if (out == nullptr) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (!VideoSettings().directDrawAvailable) return DDERR_GENERIC;
  *out = new IDirectDraw7();
  return DD_OK;
}

HRESULT IDirectDraw7::SetCooperativeLevel(HWND /*window*/, DWORD flags) {
  const bool fullScreen = (flags & DDSCL_FULLSCREEN) != 0;
  // Full screen and exclusive must be asked for together or not at all; without them DDSCL_NORMAL
  // is required. A refused call changes nothing.
  if (fullScreen != ((flags & DDSCL_EXCLUSIVE) != 0)) return DDERR_INVALIDPARAMS;
  if (!fullScreen && !(flags & DDSCL_NORMAL)) return DDERR_INVALIDPARAMS;
  exclusive_ = fullScreen;
  // Exclusive mode takes the display: the window covers the desktop.
  VideoOutput().SetFullScreen(fullScreen);
  return DD_OK;
}

// No real mode switch happens: the mode is emulated at the desktop's own
// refresh rate, so only that rate (or 0, "any") is accepted.
HRESULT IDirectDraw7::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate,
                                     DWORD /*flags*/) {
  if (!exclusive_) return DDERR_NOEXCLUSIVEMODE;
  if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 32) return DDERR_INVALIDMODE;
  if (width == 0 || height == 0 || width > kMaxSurfaceDimension || height > kMaxSurfaceDimension)
    return DDERR_INVALIDMODE;
  const int desktopRefresh = VideoOutput().DesktopMode().refreshRate;
  if (refreshRate != 0 && static_cast<int>(refreshRate) != desktopRefresh) return DDERR_INVALIDMODE;
  // Stored only after all checks, so a refused mode leaves the previous one in force. Surfaces
  // that already exist keep their size and format.
  modeSet_ = true;
  modeWidth_ = static_cast<int>(width);
  modeHeight_ = static_cast<int>(height);
  modeBits_ = static_cast<int>(bitsPerPixel);
  modeRefresh_ = desktopRefresh;
  return DD_OK;
}

HRESULT IDirectDraw7::RestoreDisplayMode() {
  modeSet_ = false;
  return DD_OK;
}

PixelFormat IDirectDraw7::DisplayFormat() const {
  // Both flags are tested because modeSet_ survives a return to normal mode, where the desktop's
  // depth must count again.
  return FormatOfDepth(modeSet_ && exclusive_ ? modeBits_ : VideoOutput().DesktopMode().bitsPerPixel);
}

int IDirectDraw7::DisplayRefreshRate() const {
  return modeSet_ && exclusive_ ? modeRefresh_ : VideoOutput().DesktopMode().refreshRate;
}

HRESULT IDirectDraw7::NewSurface(int width, int height, DWORD caps, IDirectDrawSurface7** out) {
  const PixelFormat format = DisplayFormat();
  // Whatever is not explicitly in system memory is charged to the budget, and the added flag
  // records that in the surface's caps. A surface that fills the budget exactly still fits.
  if (!(caps & DDSCAPS_SYSTEMMEMORY)) {
    const uint64_t bytes = cPixelBuffer::SizeFor(width, height, format);
    if (videoMemoryUsed_ + bytes > VideoSettings().videoMemoryBytes) return DDERR_OUTOFVIDEOMEMORY;
    videoMemoryUsed_ += bytes;
    caps |= DDSCAPS_VIDEOMEMORY;
  }
  *out = new IDirectDrawSurface7(this, width, height, format, caps);
  return DD_OK;
}

HRESULT IDirectDraw7::CreatePrimary(const DDSURFACEDESC2& desc, IDirectDrawSurface7** out) {
  if (primary_ != nullptr) return DDERR_PRIMARYSURFACEALREADYEXISTS;
  const DWORD caps = desc.ddsCaps.dwCaps;
  int width, height;
  if (exclusive_) {
    // In exclusive mode the primary takes the size of the set mode, so SetDisplayMode must come
    // first. In a window it takes the client area's size at this moment, and flipping is refused.
    if (!modeSet_) return DDERR_NOEXCLUSIVEMODE;
    width = modeWidth_, height = modeHeight_;
  } else {
    if (caps & DDSCAPS_FLIP) return DDERR_NOEXCLUSIVEMODE;
    const RECT client = VideoOutput().ClientRectOnScreen();
    width = client.right - client.left, height = client.bottom - client.top;
  }
  const int backCount = (caps & DDSCAPS_FLIP) && (desc.dwFlags & DDSD_BACKBUFFERCOUNT)
                            ? static_cast<int>(desc.dwBackBufferCount)
                            : 0;
  // A flip chain needs 1 to 3 back buffers. Leaving out DDSD_BACKBUFFERCOUNT makes the count 0 and
  // is refused here.
  if ((caps & DDSCAPS_FLIP) && (backCount < 1 || backCount > 3)) return DDERR_INVALIDPARAMS;
  IDirectDrawSurface7* primary = nullptr;
  if (const HRESULT hr = NewSurface(width, height, caps | (backCount ? DDSCAPS_FRONTBUFFER : 0), &primary);
      FAILED(hr))
    return hr;
  for (int i = 0; i < backCount; ++i) {
    IDirectDrawSurface7* back = nullptr;
    if (const HRESULT hr = NewSurface(width, height, DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX, &back);
        FAILED(hr)) {
      // Releasing the primary also releases the back buffers made so far, and Forget returns the
      // memory of each.
      primary->Release();
      return hr;
    }
    // The list takes over the reference the back buffer was created with, so there is no AddRef.
    primary->backBuffers_.push_back(back);
  }
  // Set last, so a failed chain does not block a later attempt. It is not a counted reference;
  // Forget clears it when the surface dies.
  primary_ = primary;
  *out = primary;
  return DD_OK;
}

HRESULT IDirectDraw7::CreateSurface(const DDSURFACEDESC2* desc, IDirectDrawSurface7** out, void* /*outer*/) {
  if (desc == nullptr || out == nullptr || !(desc->dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // A primary's size comes from the mode or the window, so the description's width and height are
  // not looked at.
  if (desc->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE) return CreatePrimary(*desc, out);
  if (!(desc->dwFlags & DDSD_WIDTH) || !(desc->dwFlags & DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
  if (desc->dwWidth == 0 || desc->dwHeight == 0 || desc->dwWidth > kMaxSurfaceDimension ||
      desc->dwHeight > kMaxSurfaceDimension)
    return DDERR_INVALIDPARAMS;
  return NewSurface(static_cast<int>(desc->dwWidth), static_cast<int>(desc->dwHeight), desc->ddsCaps.dwCaps, out);
}

HRESULT IDirectDraw7::CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** out,
                                    void* /*outer*/) {
  // The entries must number 256, as the palette's constructor copies that many.
  if (entries == nullptr || out == nullptr || !(flags & DDPCAPS_8BIT)) return DDERR_INVALIDPARAMS;
  *out = new IDirectDrawPalette(this, entries);
  return DD_OK;
}

HRESULT IDirectDraw7::CreateClipper(DWORD /*flags*/, IDirectDrawClipper** out, void* /*outer*/) {
  if (out == nullptr) return DDERR_INVALIDPARAMS;
  *out = new IDirectDrawClipper(this);
  return DD_OK;
}

HRESULT IDirectDraw7::GetAvailableVidMem(const DDSCAPS2* /*caps*/, DWORD* total, DWORD* free) const {
  const uint64_t budget = VideoSettings().videoMemoryBytes;
  if (total != nullptr) *total = static_cast<DWORD>(budget);
  // The min keeps the unsigned difference from wrapping if the budget is set below what is already
  // in use; free memory is then 0. Either pointer may be null.
  if (free != nullptr) *free = static_cast<DWORD>(budget - std::min(budget, videoMemoryUsed_));
  return DD_OK;
}

HRESULT IDirectDraw7::GetMonitorFrequency(DWORD* frequency) const {
  if (frequency == nullptr) return DDERR_INVALIDPARAMS;
  *frequency = static_cast<DWORD>(DisplayRefreshRate());
  return DD_OK;
}

void IDirectDraw7::SimulateSurfaceLoss() {
  // Surfaces in system memory keep their pixels and stay usable.
  for (IDirectDrawSurface7* surface : surfaces_)
    if (surface->InVideoMemory()) surface->MakeLost();
}

void IDirectDraw7::Forget(IDirectDrawSurface7* surface) {
  if (surface->InVideoMemory()) {
    // Must equal what NewSurface charged. Flip keeps this true, since it swaps pixels only between
    // surfaces of one size and format.
    const uint64_t bytes = surface->pixels_.SizeInBytes();
    videoMemoryUsed_ -= std::min(videoMemoryUsed_, bytes);
  }
  if (surface == primary_) primary_ = nullptr;
  surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), surface), surfaces_.end());
}
