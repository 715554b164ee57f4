/*
 * Drives the DirectDraw 7 interfaces as a game would and checks two results: the raw pixels left
 * in each surface and the frames that reach output_. The fixture creates the DirectDraw object,
 * and its helpers set the mode, make surfaces and fill them. A test sets the cooperative level
 * before the display mode, and the mode before the surfaces, because surfaces made without a size
 * or format follow the display. Surfaces come back as plain counted pointers, so a test must
 * release what it obtained before the fixture goes. The two table-driven tests replace the
 * DirectDraw object for every case, so no mode or surface carries over.
 */
#include "platform/video/direct_draw.h"

#include <gtest/gtest.h>

#include "platform/text/glyph_source.h"
#include "video_test_util.h"

namespace {

// Owns one DirectDraw object per test. The destructor is also a leak check: Release must bring the
// count to 0, so a surface that a test forgets to release fails that test.
class DirectDrawTest : public testutil::VideoTest {
 protected:
  // ASSERT macros return from the function and do not compile in a constructor, so a failure here
  // is recorded and the test body still runs.
  DirectDrawTest() { EXPECT_EQ(DirectDrawCreateEx(&dd_), DD_OK); }
  ~DirectDrawTest() override {
    // A test that releases the object itself sets dd_ to null to skip this check.
    if (dd_ != nullptr) {
      EXPECT_EQ(dd_->Release(), 0u) << "surfaces left alive";
    }
  }

  // Uses a tiny 8 x 4 screen, so a frame is 32 pixels and a row can be written out in full. An
  // ASSERT failing in here leaves only this helper, and the calling test carries on.
  void FullScreen(DWORD bits) {
    // Exclusive mode has to come first: SetDisplayMode answers DDERR_NOEXCLUSIVEMODE without it.
    ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_ALLOWREBOOT), DD_OK);
    ASSERT_EQ(dd_->SetDisplayMode(8, 4, bits, 0, 0), DD_OK);
  }

  // Returns a surface the caller must release, or null if creation failed, since EXPECT does not
  // stop the test. No pixel format is given, so the surface takes that of the display: after
  // FullScreen(16) its red mask is 0xF800.
  IDirectDrawSurface7* Offscreen(DWORD width, DWORD height, DWORD caps = DDSCAPS_OFFSCREENPLAIN) {
    DDSURFACEDESC2 desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddsCaps.dwCaps = caps;
    IDirectDrawSurface7* surface = nullptr;
    EXPECT_EQ(dd_->CreateSurface(&desc, &surface, nullptr), DD_OK);
    return surface;
  }

  // A single CreateSurface call makes the whole chain, the primary and its back buffers, at the
  // size of the display mode. The caller releases the primary; the back buffers belong to it.
  IDirectDrawSurface7* FlippingPrimary(DWORD backBuffers) {
    DDSURFACEDESC2 desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = backBuffers;
    IDirectDrawSurface7* primary = nullptr;
    EXPECT_EQ(dd_->CreateSurface(&desc, &primary, nullptr), DD_OK);
    return primary;
  }

  // A palette of these entries on the primary, which keeps it.
  void AttachPalette(IDirectDrawSurface7* primary, const PALETTEENTRY* entries) {
    IDirectDrawPalette* palette = nullptr;
    ASSERT_EQ(dd_->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr), DD_OK);
    ASSERT_EQ(primary->SetPalette(palette), DD_OK);
    // Gives up the reference from CreatePalette, leaving the primary's own as the one that holds
    // the palette.
    palette->Release();
  }

  // GetAttachedSurface adds a reference, so the caller releases the back buffer as well as the
  // primary.
  static IDirectDrawSurface7* BackBufferOf(IDirectDrawSurface7* primary) {
    IDirectDrawSurface7* back = nullptr;
    DDSCAPS2 caps;
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    EXPECT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
    return back;
  }

  // Takes a raw value in the surface's own format: a palette index at 8 bits, a 5-6-5 word at 16.
  // A null rect fills the whole surface. Filling the primary also presents a frame, which tests
  // counting frames must allow for.
  static void Fill(IDirectDrawSurface7* surface, DWORD color, const RECT* rect = nullptr) {
    DDBLTFX fx;
    fx.dwFillColor = color;
    EXPECT_EQ(surface->Blt(rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  }

  // Reads raw stored values, not colours looked up in a palette.
  static std::vector<uint32_t> Row(IDirectDrawSurface7* surface, int y) {
    std::vector<uint32_t> row;
    for (int x = 0; x < surface->Pixels().Width(); ++x) row.push_back(surface->Pixels().Pixel(x, y));
    return row;
  }

  IDirectDraw7* dd_ = nullptr;
};

TEST_F(DirectDrawTest, DisplayModesAreEmulatedAtTheDesktopsRate) {
  // No cooperative level is set yet, so even a mode that is accepted below is refused here.
  EXPECT_EQ(dd_->SetDisplayMode(640, 480, 16, 0, 0), DDERR_NOEXCLUSIVEMODE);
  ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  EXPECT_EQ(dd_->SetDisplayMode(640, 480, 24, 0, 0), DDERR_INVALIDMODE);
  // A rate other than the desktop's 60 Hz is refused, while naming 60 outright is accepted.
  EXPECT_EQ(dd_->SetDisplayMode(640, 480, 16, 75, 0), DDERR_INVALIDMODE);
  EXPECT_EQ(dd_->SetDisplayMode(640, 480, 16, 60, 0), DD_OK);
  // Full screen is only valid together with exclusive.
  EXPECT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN), DDERR_INVALIDPARAMS);
}

TEST_F(DirectDrawTest, FlipShowsTheBackBufferAndSwapsItWithTheFront) {
  FullScreen(32);
  IDirectDrawSurface7* primary = FlippingPrimary(1);
  IDirectDrawSurface7* back = BackBufferOf(primary);
  Fill(primary, 0x111111);
  Fill(back, 0x00FF00);
  // Only the primary's fill and this flip present anything; filling the back buffer does not,
  // which gives the count of 2 below.
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(output_.FrameCount(), 2);  // the colour fill of the primary showed first
  EXPECT_EQ(output_.LastSyncRate(), 60);
  // Frames are presented with an opaque top byte, so the raw 0x00FF00 arrives as 0xFF00FF00.
  EXPECT_EQ(output_.LastFrame()[0], 0xFF00FF00u);
  EXPECT_EQ(back->Pixels().Pixel(0, 0), 0x111111u);
  back->Release();
  primary->Release();
}

TEST_F(DirectDrawTest, TripleBufferingRotatesTheChain) {
  FullScreen(16);
  IDirectDrawSurface7* primary = FlippingPrimary(2);
  // Fetched once and used for every flip: the pixels move round the chain while each surface
  // pointer keeps its place, so back is the next buffer to draw each time.
  IDirectDrawSurface7* back = BackBufferOf(primary);
  for (DWORD colour : {0xF800u, 0x07E0u, 0x001Fu}) {
    Fill(back, colour);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(primary->Pixels().Pixel(0, 0), colour);
  }
  back->Release();
  primary->Release();
}

TEST_F(DirectDrawTest, EightBitFramesAreShownThroughThePrimarysPalette) {
  FullScreen(8);
  IDirectDrawSurface7* primary = FlippingPrimary(1);
  PALETTEENTRY entries[256] = {};
  // The entry is red, green, blue, flags: 10, 20, 30 is 0x0A, 0x14, 0x1E, which gives the opaque
  // 0xFF0A141E expected below.
  entries[7] = PALETTEENTRY{10, 20, 30, 0};
  AttachPalette(primary, entries);
  Fill(primary, 7);
  EXPECT_EQ(output_.LastFrame()[0], 0xFF0A141Eu);
  primary->Release();
}

// The text of a device context lands in the surface, in the primary's
// palette at 8 bits; the surface is busy while the context is out.
TEST_F(DirectDrawTest, GetDCDrawsTextThroughThePrimarysPaletteWhileTheSurfaceIsBusy) {
  // The glyph source maker is shared beyond this test, so it is reset at the end. Box glyphs make
  // the text's pixels predictable without a real font.
  SetGlyphSourceMaker(MakeBoxGlyphSource);
  FullScreen(8);
  IDirectDrawSurface7* primary = FlippingPrimary(1);
  PALETTEENTRY entries[256] = {};
  entries[9] = PALETTEENTRY{0, 255, 0, 0};
  AttachPalette(primary, entries);
  // Has no palette of its own, so the text colour can only be matched through the primary's.
  IDirectDrawSurface7* surface = Offscreen(8, 4);
  HDC dc = nullptr;
  ASSERT_EQ(surface->GetDC(&dc), DD_OK);
  DDSURFACEDESC2 desc;
  EXPECT_EQ(surface->Lock(nullptr, &desc, 0, nullptr), DDERR_SURFACEBUSY);
  const HFONT font = CreateFontA(4, 0, 0, 0, 400, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "");
  SelectObject(dc, font);
  // 250 green is not in the palette, whose other entries are black. The nearest is entry 9 with
  // 255 green, so the text is stored as index 9.
  SetTextColor(dc, RGB(0, 250, 0));
  EXPECT_TRUE(TextOutA(dc, 1, 0, "A", 1));
  EXPECT_EQ(surface->ReleaseDC(dc), DD_OK);
  // Deleted only after the context is given back, as GDI does not delete a font still selected
  // into a context.
  DeleteObject(font);
  EXPECT_EQ(Row(surface, 0), (std::vector<uint32_t>{0, 9, 9, 0, 0, 0, 0, 0}));
  EXPECT_EQ(surface->Lock(nullptr, &desc, 0, nullptr), DD_OK);
  surface->Unlock(nullptr);
  for (auto* s : {surface, primary}) s->Release();
  SetGlyphSourceMaker(nullptr);
}

TEST_F(DirectDrawTest, AWindowPrimaryTakesScreenCoordinatesOfTheClientArea) {
  // The client area is 8 x 4 pixels with its corner at 100, 50 on the screen; the primary takes
  // its size from it.
  output_.SetClientRect(RECT{100, 50, 108, 54});
  ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  DDSURFACEDESC2 desc;
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface7* primary = nullptr;
  ASSERT_EQ(dd_->CreateSurface(&desc, &primary, nullptr), DD_OK);
  EXPECT_EQ(primary->Pixels().Width(), 8);
  EXPECT_EQ(primary->Pixels().Format(), PixelFormat::X8R8G8B8);
  IDirectDrawSurface7* frame = Offscreen(8, 4);
  Fill(frame, 0x123456);
  // Screen coordinates: 100, 50 lands on pixel 0, 0 of the primary. Taken as surface coordinates,
  // this rectangle would lie wholly outside the 8 x 4 pixels.
  const RECT client{100, 50, 108, 54};
  ASSERT_EQ(primary->Blt(&client, frame, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  // A blit to a window is presented with sync rate 0, where a full-screen flip reports 60.
  EXPECT_EQ(output_.LastSyncRate(), 0);
  // Index 31 is the last of the 8 x 4 pixels, so the blit has covered the far corner.
  EXPECT_EQ(output_.LastFrame()[31], 0xFF123456u);
  frame->Release();
  primary->Release();
}

TEST_F(DirectDrawTest, LockGivesThePitchAndRefusesWhileLocked) {
  FullScreen(16);
  IDirectDrawSurface7* surface = Offscreen(3, 2);
  DDSURFACEDESC2 desc;
  ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  // Three 16-bit pixels need 6 bytes, yet rows lie 16 bytes apart. Code writing through lpSurface
  // must step by lPitch, not by the width.
  EXPECT_EQ(desc.lPitch, 16);
  EXPECT_EQ(desc.dwWidth, 3u);
  EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, 0xF800u);
  static_cast<uint16_t*>(desc.lpSurface)[8] = 0x1234;  // row 1, column 0
  EXPECT_EQ(surface->BltFast(0, 0, surface, nullptr, 0), DDERR_SURFACEBUSY);
  EXPECT_EQ(surface->Lock(nullptr, &desc, 0, nullptr), DDERR_SURFACEBUSY);
  EXPECT_EQ(surface->Unlock(nullptr), DD_OK);
  EXPECT_EQ(surface->Unlock(nullptr), DDERR_NOTLOCKED);
  EXPECT_EQ(surface->Pixels().Pixel(0, 1), 0x1234u);
  surface->Release();
}

// Each depth draws the same case table: copies, colour keys, stretches and
// clipping, with the colours expressed in that depth.
struct BlitCase {
  const char* name;
  // Called with an 8 x 1 destination full of background and a 4 x 1 source whose colour key is
  // set.
  std::function<HRESULT(IDirectDrawSurface7* dst, IDirectDrawSurface7* src)> blit;
  HRESULT result;
  // A refused blit has -1 throughout, as it must leave the destination alone.
  std::vector<int> row0;  // destination row 0 as source column numbers, -1 = untouched
};

TEST_F(DirectDrawTest, BlitsCopyKeyStretchAndClipAtEveryDepth) {
  const std::vector<BlitCase> cases = {
      {"same size", [](auto* d, auto* s) { return d->BltFast(1, 0, s, nullptr, DDBLTFAST_WAIT); }, DD_OK,
       {-1, 0, 1, 2, 3, -1, -1, -1}},
      {"colour key", [](auto* d, auto* s) { return d->BltFast(0, 0, s, nullptr, DDBLTFAST_SRCCOLORKEY); }, DD_OK,
       {0, -1, 2, 3, -1, -1, -1, -1}},
      {"colour key by Blt",
       [](auto* d, auto* s) {
         const RECT to{4, 0, 8, 1};
         const RECT from{0, 0, 4, 1};
         return d->Blt(&to, s, &from, DDBLT_KEYSRC, nullptr);
       },
       DD_OK, {-1, -1, -1, -1, 0, -1, 2, 3}},
      {"doubled",
       [](auto* d, auto* s) {
         const RECT to{0, 0, 8, 1};
         const RECT from{0, 0, 4, 1};
         return d->Blt(&to, s, &from, DDBLT_WAIT, nullptr);
       },
       DD_OK, {0, 0, 1, 1, 2, 2, 3, 3}},
      {"halved",
       [](auto* d, auto* s) {
         // Each destination pixel samples the source at its centre: (2x + 1) * 4 / (2 * 2) gives 1
         // for x = 0 and 3 for x = 1.
         const RECT to{0, 0, 2, 1};
         const RECT from{0, 0, 4, 1};
         return d->Blt(&to, s, &from, DDBLT_WAIT, nullptr);
       },
       DD_OK, {1, 3, -1, -1, -1, -1, -1, -1}},
      {"cut at the right edge", [](auto* d, auto* s) { return d->BltFast(6, 0, s, nullptr, 0); }, DD_OK,
       {-1, -1, -1, -1, -1, -1, 0, 1}},
      {"cut at the left edge",
       [](auto* d, auto* s) {
         // The two columns left of the surface are cut along with the source columns they would
         // show, so column 2 lands at x = 0 rather than column 0.
         const RECT to{-2, 0, 2, 1};
         return d->Blt(&to, s, nullptr, 0, nullptr);
       },
       DD_OK, {2, 3, -1, -1, -1, -1, -1, -1}},
      {"source past its surface",
       [](auto* d, auto* s) {
         // The source is 4 wide and this reaches 5. A destination past the edge is clipped, but a
         // source past its surface is an error.
         const RECT from{2, 0, 5, 1};
         return d->BltFast(0, 0, s, &from, 0);
       },
       DDERR_INVALIDRECT, {-1, -1, -1, -1, -1, -1, -1, -1}},
      {"empty destination",
       [](auto* d, auto* s) {
         const RECT to{3, 0, 3, 1};
         return d->Blt(&to, s, nullptr, 0, nullptr);
       },
       DDERR_INVALIDRECT, {-1, -1, -1, -1, -1, -1, -1, -1}},
  };
  struct Depth {
    DWORD bits;
    // The background must differ from all four source colours, or an untouched pixel could pass
    // for a copied one.
    std::vector<uint32_t> colours;  // source columns 0..3, then the background
    uint32_t key;                   // a key equal to column 1's colour
  };
  // At 32 bits the key ignores the unused top byte.
  const std::vector<Depth> depths = {{8, {1, 2, 3, 4, 9}, 2},
                                     {16, {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x1111}, 0x07E0},
                                     {32, {0xFF0000, 0xAA00FF00, 0x0000FF, 0xFFFFFF, 0x111111}, 0x0000FF00}};
  for (const Depth& depth : depths) {
    for (const BlitCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(depth.bits));
      // Frees the previous case's object before a new one replaces it; the last is left to the
      // destructor. This needs each case to have released its surfaces.
      dd_->Release();
      ASSERT_EQ(DirectDrawCreateEx(&dd_), DD_OK);
      FullScreen(depth.bits);
      IDirectDrawSurface7* src = Offscreen(4, 1);
      IDirectDrawSurface7* dst = Offscreen(8, 1);
      for (int x = 0; x < 4; ++x) {
        const RECT at{x, 0, x + 1, 1};
        Fill(src, depth.colours[static_cast<size_t>(x)], &at);
      }
      DDCOLORKEY key;
      key.dwColorSpaceLowValue = key.dwColorSpaceHighValue = depth.key;
      // The key is set for every case but applies only to blits that ask for it, so the plain
      // copies must still show column 1.
      ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
      Fill(dst, depth.colours[4]);
      EXPECT_EQ(c.blit(dst, src), c.result);
      std::vector<uint32_t> expected;
      for (int column : c.row0) expected.push_back(depth.colours[column < 0 ? 4 : static_cast<size_t>(column)]);
      EXPECT_TRUE(testutil::SamePixels(Row(dst, 0), expected, 8, 1));
      src->Release();
      dst->Release();
    }
  }
}

// Blits of many rows, whole, clipped at each edge and stretched, against
// the nearest-source rule pixel by pixel, keyed and plain, at every depth:
// the row kernels put every pixel where the rule does.
TEST_F(DirectDrawTest, ManyRowBlitsMatchTheNearestSourceRulePixelByPixel) {
  // The odd source sizes do not divide the stretched and shrunk targets evenly, so rounding in the
  // row and column steps shows up.
  constexpr int kSrcW = 37, kSrcH = 23, kDstW = 64, kDstH = 48;
  const std::vector<std::pair<const char*, RECT>> targets = {
      {"whole", {5, 7, 5 + kSrcW, 7 + kSrcH}},          {"cut at the top", {3, -9, 3 + kSrcW, -9 + kSrcH}},
      {"cut at the bottom", {9, 40, 9 + kSrcW, 40 + kSrcH}}, {"cut at the left", {-20, 2, -20 + kSrcW, 2 + kSrcH}},
      {"cut at the right", {50, 1, 50 + kSrcW, 1 + kSrcH}}, {"stretched", {1, 2, 60, 45}},
      {"shrunk", {4, 4, 20, 11}},
  };
  const RECT from{0, 0, kSrcW, kSrcH};
  // A near-key colour differs from the key only in bits the key ignores
  // at 32 bits.
  const auto sourceColour = [](DWORD bits, int x, int y) -> uint32_t {
    const uint32_t mask = bits == 8 ? 0xFFu : bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    // Of any five neighbouring pixels in a row exactly one meets this, so keyed rows constantly
    // switch between skipping and copying.
    if ((x * 7 + y * 3) % 5 == 0) return bits == 32 ? 0xAA000040u : 0x40u;  // keyed out
    return static_cast<uint32_t>((x * 2654435761u) ^ (y * 40503u)) & mask;
  };
  for (const DWORD bits : {8u, 16u, 32u}) {
    for (const bool keyed : {true, false}) {
      for (const auto& [name, to] : targets) {
        SCOPED_TRACE(std::string(name) + (keyed ? " keyed at " : " at ") + std::to_string(bits));
        dd_->Release();
        ASSERT_EQ(DirectDrawCreateEx(&dd_), DD_OK);
        FullScreen(bits);
        IDirectDrawSurface7* src = Offscreen(kSrcW, kSrcH);
        IDirectDrawSurface7* dst = Offscreen(kDstW, kDstH);
        DDSURFACEDESC2 desc;
        ASSERT_EQ(src->Lock(nullptr, &desc, 0, nullptr), DD_OK);
        const int bytes = static_cast<int>(bits / 8);
        // Rows are found through lPitch, since 37 pixels need not fill a row's pitch.
        for (int y = 0; y < kSrcH; ++y)
          for (int x = 0; x < kSrcW; ++x)
            StorePixel(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * bytes, bytes,
                       sourceColour(bits, x, y));
        // The blit below would be refused as busy while the source is still locked.
        ASSERT_EQ(src->Unlock(nullptr), DD_OK);
        DDCOLORKEY key;
        key.dwColorSpaceLowValue = key.dwColorSpaceHighValue = 0x40;
        ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
        constexpr uint32_t kBackground = 0x11;
        Fill(dst, kBackground);
        RECT target = to;
        ASSERT_EQ(dst->Blt(&target, src, &from, keyed ? DDBLT_KEYSRC : 0, nullptr), DD_OK);
        const int dstW = to.right - to.left, dstH = to.bottom - to.top;
        int wrong = 0;
        for (int y = 0; y < kDstH; ++y)
          for (int x = 0; x < kDstW; ++x) {
            uint32_t expected = kBackground;
            if (x >= to.left && x < to.right && y >= to.top && y < to.bottom) {
              // Nearest source to the pixel's centre, in integers and measured from the unclipped
              // target. At equal size this is the plain offset: x = 0 with left = -20 gives source
              // column 20. Stretched to 59 columns, the first gives 37 / 118 = 0 and the last 117
              // * 37 / 118 = 36, so it stays in the source.
              const int sx = static_cast<int>((2 * (x - to.left) + 1) * kSrcW / (2 * dstW));
              const int sy = static_cast<int>((2 * (y - to.top) + 1) * kSrcH / (2 * dstH));
              const uint32_t colour = sourceColour(bits, sx, sy);
              // The key is tested on the colour, not on the pattern that placed it, because a
              // mixed colour can equal the key by chance: at 8 bits, source pixel 20, 12 comes to
              // 0xD4 ^ 0x94 = 0x40.
              const uint32_t keyBits = bits == 32 ? colour & 0xFFFFFFu : colour;
              if (!keyed || keyBits != 0x40) expected = colour;
            }
            // Counts every mismatch but prints only the first three, so a broken kernel does not
            // flood the log.
            if (dst->Pixels().Pixel(x, y) != expected && ++wrong <= 3)
              ADD_FAILURE() << "pixel " << x << ", " << y << ": " << dst->Pixels().Pixel(x, y) << " for " << expected;
          }
        EXPECT_EQ(wrong, 0);
        src->Release();
        dst->Release();
      }
    }
  }
}

TEST_F(DirectDrawTest, VideoMemoryRunsOutAndSystemMemoryDoesNot) {
  // Set before any surface exists; 4096 bytes hold 64 rows of 16 pixels at 32 bits.
  VideoSettings().videoMemoryBytes = 4096;
  FullScreen(32);
  DWORD total = 0, free = 0;
  dd_->GetAvailableVidMem(nullptr, &total, &free);
  EXPECT_EQ(free, 4096u);
  IDirectDrawSurface7* first = Offscreen(16, 32);  // 64 bytes x 32 rows
  ASSERT_NE(first, nullptr);
  dd_->GetAvailableVidMem(nullptr, &total, &free);
  EXPECT_EQ(free, 2048u);
  DDSURFACEDESC2 desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = 16;
  // One row more than fits: 33 rows of 64 bytes are 2112, and 2048 are free.
  desc.dwHeight = 33;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  IDirectDrawSurface7* second = nullptr;
  EXPECT_EQ(dd_->CreateSurface(&desc, &second, nullptr), DDERR_OUTOFVIDEOMEMORY);
  desc.ddsCaps.dwCaps |= DDSCAPS_SYSTEMMEMORY;
  ASSERT_EQ(dd_->CreateSurface(&desc, &second, nullptr), DD_OK);
  DDSURFACEDESC2 got;
  second->GetSurfaceDesc(&got);
  EXPECT_TRUE(got.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY);
  first->Release();
  dd_->GetAvailableVidMem(nullptr, &total, &free);
  // Back to the full amount while second is still alive, so a system memory surface is not charged
  // to video memory.
  EXPECT_EQ(free, 4096u);
  second->Release();
}

TEST_F(DirectDrawTest, LostSurfacesRefuseWorkUntilRestored) {
  FullScreen(32);
  IDirectDrawSurface7* primary = FlippingPrimary(1);
  IDirectDrawSurface7* back = BackBufferOf(primary);
  IDirectDrawSurface7* video = Offscreen(2, 2);
  IDirectDrawSurface7* system = Offscreen(2, 2, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
  Fill(video, 0x55);
  Fill(system, 0x66);
  // Loss clears the pixels of video memory surfaces, while the system memory surface keeps both
  // its state and its contents.
  dd_->SimulateSurfaceLoss();
  EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(back->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(video->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(system->IsLost(), DD_OK);
  EXPECT_EQ(video->Pixels().Pixel(0, 0), 0u);
  EXPECT_EQ(system->Pixels().Pixel(0, 0), 0x66u);
  EXPECT_EQ(primary->Flip(nullptr, 0), DDERR_SURFACELOST);
  // The destination alone being lost is enough to refuse the blit, as the source here is intact.
  EXPECT_EQ(video->BltFast(0, 0, system, nullptr, 0), DDERR_SURFACELOST);
  EXPECT_EQ(primary->Restore(), DD_OK);
  EXPECT_EQ(back->IsLost(), DD_OK);  // restoring the primary restores its chain
  EXPECT_EQ(video->Restore(), DD_OK);
  EXPECT_EQ(video->BltFast(0, 0, system, nullptr, 0), DD_OK);
  for (auto* s : {back, primary, video, system}) s->Release();
}

TEST_F(DirectDrawTest, ReleaseReportsTheObjectsStillAlive) {
  // Already includes the fixture's DirectDraw object, which is why the count ends at one less than
  // this.
  const int before = LiveSoftVideoObjects();
  FullScreen(16);
  IDirectDrawSurface7* surface = Offscreen(4, 4);
  IDirectDrawClipper* clipper = nullptr;
  ASSERT_EQ(dd_->CreateClipper(0, &clipper, nullptr), DD_OK);
  EXPECT_EQ(LiveSoftVideoObjects(), before + 2);
  EXPECT_EQ(dd_->Release(), 2u);  // the two objects keep it alive
  // The test has given up its reference, so the destructor must not release it again.
  dd_ = nullptr;
  surface->Release();
  clipper->Release();
  EXPECT_EQ(LiveSoftVideoObjects(), before - 1);  // the DirectDraw object went with them
}

}  // namespace
