#pragma once
// A fixture that starts the drawing library on a chosen back end over a
// null video output, and reads back the pixels of any surface record.

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "draw/dd_backend.h"
#include "draw/dd_blit.h"
#include "draw/dd_palette.h"
#include "draw/dd_surface.h"
#include "draw/draw_state_keeper.h"
#include "platform/video/soft_object.h"
#include "test_util.h"
#include "video_test_util.h"

namespace testutil {

struct Backend {
  const char* name;
  bool d3d;
  int bits;
  int windowMode;
};

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) { return info.param.name; }

inline const std::vector<Backend> kDirect3DBackends = {
    {"D3D16Window", true, 16, 1}, {"D3D16Full", true, 16, 0}, {"D3D32Window", true, 32, 1}, {"D3D32Full", true, 32, 0}};
inline const std::vector<Backend> kDirectDrawBackends = {{"DD8Full", false, 8, 0},     {"DD16Full", false, 16, 0},
                                                         {"DD16Window", false, 16, 1}, {"DD32Full", false, 32, 0},
                                                         {"DD32Window", false, 32, 1}};

inline std::vector<Backend> AllBackends() {
  std::vector<Backend> all = kDirect3DBackends;
  all.insert(all.end(), kDirectDrawBackends.begin(), kDirectDrawBackends.end());
  return all;
}

// The back end of that name.
inline Backend FindBackend(const std::string& name) {
  for (const Backend& b : AllBackends())
    if (name == b.name) return b;
  ADD_FAILURE() << "no back end " << name;
  return Backend{};
}

// The memory behind a record: its texture level or back buffer, or its
// DirectDraw surface.
inline const cPixelBuffer& Memory(const DDSURFACEDATA& sd) {
  return sd.lpDT != nullptr ? sd.lpDT->lpSurface->Pixels() : sd.lpDDS->lpSurface->Pixels();
}

// Raw values of the record's logical area, row by row.
inline std::vector<uint32_t> RawPixels(const DDSURFACEDATA& sd) {
  const cPixelBuffer& memory = Memory(sd);
  std::vector<uint32_t> out;
  for (int y = 0; y < sd.nHeight; ++y)
    for (int x = 0; x < sd.nWidth; ++x) out.push_back(memory.Pixel(x, y));
  return out;
}

// Colours (0xRRGGBB) of the record's logical area; palette indices through
// DDPalette.
inline std::vector<uint32_t> Colours(const DDSURFACEDATA& sd) {
  const cPixelBuffer& memory = Memory(sd);
  std::vector<uint32_t> out;
  for (uint32_t raw : RawPixels(sd)) {
    if (memory.Format() == PixelFormat::Indexed8) {
      const PALETTEENTRY& e = DDPalette[raw];
      out.push_back(MakeArgb(0, e.peRed, e.peGreen, e.peBlue));
    } else {
      out.push_back(PixelToArgb(memory.Format(), raw) & 0xFFFFFF);
    }
  }
  return out;
}

// The colours of the test palette. Index 0, magenta, is the transparent
// colour; every colour survives each pixel format of the back ends
// unchanged (green is 0 or 255, red and blue 0, 132 or 255).
enum TestColour : uint32_t { kKey, kRed, kGreen, kBlue, kYellow, kCyan, kWhite, kDarkRed, kDarkBlue, kLime, kSea, kPlum, kBlack };
inline const std::vector<uint32_t> kTestColours = {0xFF00FF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFFFFFF,
                                                   0x840000, 0x000084, 0x84FF00, 0x00FF84, 0x840084, 0x000000};

// An 8-bit picture of test-palette indices, row by row from the top.
inline BmpImage Picture8(int width, int height, std::vector<uint32_t> indices) {
  BmpImage image;
  image.width = width;
  image.height = height;
  image.bitCount = 8;
  image.pixels = std::move(indices);
  for (int i = 0; i < 256; ++i) {
    const uint32_t c = static_cast<size_t>(i) < kTestColours.size() ? kTestColours[static_cast<size_t>(i)] : 0;
    image.colors.push_back(RGBQUAD{BYTE(c), BYTE(c >> 8), BYTE(c >> 16), 0});
  }
  return image;
}

// The test palette as a palette bitmap: entry 16 k + i at (i, 8 + k), the
// rows above it index 0, so that its first pixel is the transparent colour.
inline BmpImage PaletteBitmap() {
  std::vector<uint32_t> indices(16 * 24, kKey);
  for (uint32_t k = 0; k < 256; ++k) indices[128 + k] = k;
  return Picture8(16, 24, std::move(indices));
}

// The test colours as the pixels of a surface show them.
inline std::vector<uint32_t> ColoursOf(const std::vector<uint32_t>& indices) {
  std::vector<uint32_t> out;
  for (uint32_t i : indices) out.push_back(kTestColours[i]);
  return out;
}

// Each test gets a fresh report log, a null video output, default machine
// settings and an empty palette; the library is released afterwards, every
// video object must be gone, and the layer's objects are put back.
class DrawTest : public LoggedTest {
 private:
  // First, so that it puts the picture table back after the release.
  DrawStateKeeper drawState_;

 protected:
  DrawTest() {
    ResetVideoSettings();
    SetVideoOutput(&output_);
    DDHost = DDHostServices{};
    std::fill(std::begin(DDPalette), std::end(DDPalette), PALETTEENTRY{});
    std::fill(std::begin(DDFadePalette), std::end(DDFadePalette), PALETTEENTRY{});
    DDColorKey = 0;
    baseline_ = LiveSoftVideoObjects();
  }
  ~DrawTest() override {
    for (DDSURFACEDATA& sd : pictures_) DDReleaseSurface(&sd);
    DDRelease();
    EXPECT_EQ(LiveSoftVideoObjects(), baseline_) << "video objects left alive";
    SetVideoOutput(nullptr);
    ResetVideoSettings();
    DDHost = DDHostServices{};
  }

  bool Start(const Backend& b, int32_t vsync = 0) {
    output_.SetDesktopMode(DisplayMode{1920, 1080, b.windowMode != 0 && b.bits == 16 ? 16 : 32, 60});
    return DDInit(b.d3d, nullptr, 640, 480, b.bits, vsync, b.windowMode, 1, 60, vsync, pictures_, table_, kPictures, 0);
  }

  // Sets the palette and the transparent colour from the test palette's
  // bitmap, as start-up does.
  void UseTestPalette() {
    const std::string file = Bitmap("palette.bmp", PaletteBitmap());
    ASSERT_TRUE(DDLoadPaletteFromFile(DDPalette, file.c_str(), 0));
    ASSERT_EQ(DDSetTransmit(file.c_str()), 1);
  }

  // A surface record holding an 8-bit picture of test-palette indices.
  void LoadPicture(DDSURFACEDATA& sd, const std::string& name, const BmpImage& image, int32_t bColorKey = 1,
                   int32_t nMemType = DTMEMORYTYPE_VIDEO_RT) {
    const std::string file = Bitmap(name, image);
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, file.c_str(), bColorKey, DDColorBits, 0, nMemType, 0, 0, 0, 0, 0), 0);
  }

  // A bitmap file in the test's folder; returns its path.
  std::string Bitmap(const std::string& name, const BmpImage& image) {
    const auto path = scratch_ / name;
    WriteBmp(path, image);
    return path.string();
  }

  static constexpr int kPictures = 4;
  cNullVideoOutput output_;
  DDSURFACEDATA pictures_[kPictures];
  PICTUREDATA table_[kPictures];
  int baseline_ = 0;
};

// The same fixture, run once per back end.
class DrawBackendTest : public DrawTest, public ::testing::WithParamInterface<Backend> {};

// Run once per back end, started with the test palette and its
// transparent colour.
class PaletteBackendTest : public DrawBackendTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start(GetParam()));
    UseTestPalette();
  }

  // An empty width x height surface (a render target on Direct3D, video
  // memory on DirectDraw, or system memory on both) filled with `colour`.
  void MakeTarget(DDSURFACEDATA& sd, int32_t width, uint32_t colour, bool system = false, int32_t height = 1) {
    ASSERT_TRUE(DDCreateSurface(&sd, width, height, 0, system ? 1 : 0, system ? DTMEMORYTYPE_SYSTEM : 0, 0, 0));
    DDClear(&sd, colour);
  }
};

}  // namespace testutil
