/*
 * Simulates the loss of the Direct3D device and of the DirectDraw surfaces, restores them, and
 * checks what each kind of surface holds afterwards. Both sides follow one rule: a surface made
 * from a file gets its picture again, an empty one comes back with bLost set, and one in system
 * memory keeps its pixels. Direct3D restores through DDRestoreSurface and DirectDraw through
 * DDRestore, and each call reports success under the other back end.
 */
#include "draw/dd_restore.h"

#include <gtest/gtest.h>

#include "draw/dd_blit.h"
#include "draw/draw_test_util.h"

namespace {

using testutil::Backend;
using testutil::Colours;
using testutil::SamePixels;

// Every channel is a multiple of 16, so cutting it to 5 bits loses nothing and the four colours
// stay distinct at either depth.
const std::vector<uint32_t> kPicture = {0x102030, 0x405060, 0x708090, 0xA0B0C0};

class Direct3DRestoreTest : public testutil::DrawBackendTest {
 protected:
  // Colours as the back end keeps them (16 bits keep 5 bits a channel).
  uint32_t Kept(uint32_t rgb) const {
    if (DDColorBits == 32) return rgb;
    // The alpha byte is set before packing, so that the 1-bit alpha counts as opaque, and masked
    // off again afterwards.
    return PixelToArgb(PixelFormat::A1R5G5B5, ArgbToPixel(PixelFormat::A1R5G5B5, 0xFF000000 | rgb)) & 0xFFFFFF;
  }
  // A colour as the palette index map sees a texel: at 16 bits each 5-bit
  // field expanded by x 255 / 31.
  PALETTEENTRY MapEntry(uint32_t rgb) const {
    auto channel = [&](int shift) {
      const uint32_t c = (rgb >> shift) & 0xFF;
      // For example 0x40 becomes 8 at 5 bits, and 8 * 255 / 31 gives 65, not 64; an entry of 64
      // would not match the texel.
      return BYTE(DDColorBits == 32 ? c : (c >> 3) * 255 / 31);
    };
    return PALETTEENTRY{channel(16), channel(8), channel(0), 0};
  }
  std::vector<uint32_t> Kept(const std::vector<uint32_t>& colours) const {
    std::vector<uint32_t> out;
    for (uint32_t c : colours) out.push_back(Kept(c));
    return out;
  }
};

TEST_P(Direct3DRestoreTest, TheDeviceComesBackWithEveryTexture) {
  const Backend& b = GetParam();
  ASSERT_TRUE(Start(b));
  // A colour the picture does not contain, so that no pixel turns transparent.
  lpDTCon->rgbTransmit = lpDTCon->rgbTransmit16 = RGBTRIPLE{1, 2, 3};
  // The colours go into entries 1 to 4. Entry 0 stays out of it because the map also holds 0 where
  // no entry matches.
  for (size_t i = 0; i < kPicture.size(); ++i) DDPalette[i + 1] = MapEntry(kPicture[i]);
  const std::string file = Bitmap("p.bmp", testutil::Picture24(4, 1, kPicture));
  DDSURFACEDATA picture, mirrored, mapped, empty, system;
  ASSERT_EQ(DDCreateSurfaceFromFile(&picture, file.c_str(), 0, b.bits, 0, 0, 0, 0, 0, 0, 0), 0);
  ASSERT_EQ(DDCreateSurfaceFromFile(&mirrored, file.c_str(), 0, b.bits, 0, 0, 0, 0, 2, 0, 0), 0);
  ASSERT_EQ(DDCreateSurfaceFromFile(&mapped, file.c_str(), 0, b.bits, 0, 0, 0, 1, 0, 0, 0), 0);
  ASSERT_TRUE(DDCreateSurface(&empty, 4, 1, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
  ASSERT_TRUE(DDCreateSurface(&system, 4, 1, 0, 0, DTMEMORYTYPE_SYSTEM, 0, 0));
  DDClearD3D(&empty, 0xFFFF0000);
  DDClearD3D(&system, 0xFF00FF00);
  // A copy, taken before the loss, so that both membership and order can be compared after the
  // restore.
  const std::list<DDSURFACEDATA*> listed = TextureList;

  // A restore asked for while the device was never lost (the first
  // activation of a full screen) keeps every texture and its pixels.
  ASSERT_EQ(DDRestoreSurface(), 1);
  EXPECT_NE(picture.lpDT->lpTexture, nullptr);
  EXPECT_EQ(Colours(empty)[0], 0xFF0000u);
  EXPECT_EQ(empty.bLost, 0);

  // While the device is lost neither presenting nor restoring succeeds; the restore has to be
  // asked for again once the device can be reset.
  lpDevice->SimulateDeviceLoss();
  EXPECT_EQ(DDPresent(60, 0, 0), 0);
  EXPECT_EQ(DDRestoreSurface(), 0);  // not resettable yet
  lpDevice->SimulateDeviceRegained();
  ASSERT_EQ(DDRestoreSurface(), 1);

  EXPECT_EQ(TextureList, listed);
  EXPECT_TRUE(SamePixels(Colours(picture), Kept(kPicture), 4, 1));
  // Cells of 2 columns are flipped again on reload: columns 1, 0, 3, 2 of the picture.
  EXPECT_TRUE(SamePixels(Colours(mirrored), Kept({0x405060, 0x102030, 0xA0B0C0, 0x708090}), 4, 1));
  ASSERT_NE(mapped.lpDT->lpPalIndex, nullptr);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(mapped.lpDT->lpPalIndex[static_cast<size_t>(x)], x + 1);
  EXPECT_EQ(empty.bLost, 1);
  EXPECT_EQ(Colours(empty)[0], 0u);  // back empty
  EXPECT_EQ(picture.bLost, 0);
  EXPECT_EQ(Colours(system)[0], 0x00FF00u);  // system memory kept it
  EXPECT_FALSE(output_.Minimized());

  // Drawing and presenting once more proves that the back buffer also works after the reset.
  DDClearD3D(&BackBuffer, 0xFF0000FF);
  ASSERT_EQ(DDPresent(60, 0, 0), 1);
  EXPECT_EQ(output_.LastFrame()[0], 0xFF0000FFu);
}

INSTANTIATE_TEST_SUITE_P(Direct3D, Direct3DRestoreTest, ::testing::ValuesIn(testutil::kDirect3DBackends),
                         testutil::BackendName);

class DirectDrawRestoreTest : public testutil::DrawBackendTest {};

TEST_P(DirectDrawRestoreTest, LostPicturesAreReloadedOrFlagged) {
  const Backend& b = GetParam();
  ASSERT_TRUE(Start(b));
  // Red equals the index, so an entry read back later shows both that it came from the fade
  // palette and that it sits in its place.
  for (int i = 0; i < 256; ++i) DDFadePalette[i] = PALETTEENTRY{BYTE(i), 7, 9, 0};
  testutil::BmpImage image;
  image.width = 2;
  image.height = 1;
  image.bitCount = 8;
  image.pixels = {1, 2};
  // The bitmap's table stores blue first, so entry 1 is red and entry 2 blue, the same as the two
  // DDPalette entries below.
  image.colors = {{0, 0, 0, 0}, {0, 0, 255, 0}, {255, 0, 0, 0}};
  DDPalette[1] = PALETTEENTRY{255, 0, 0, 0};
  DDPalette[2] = PALETTEENTRY{0, 0, 255, 0};
  const std::string file = Bitmap("p.bmp", image);
  ASSERT_EQ(DDCreateSurfaceFromFile(&pictures_[0], file.c_str(), 0, b.bits, 0, 0, 0, 0, 0, 0, 0), 0);
  ASSERT_TRUE(DDCreateSurface(&pictures_[1], 2, 1, 0, 0, 0, 0, 0));
  ASSERT_TRUE(DDCreateSurface(&pictures_[2], 2, 1, 0, 1, 0, 0, 0));
  // The fill colour is a palette entry number: 2 comes out as blue at every depth.
  DDFillRect(&pictures_[2], 0, 0, 2, 1, 2);

  EXPECT_TRUE(DDRestore());  // nothing lost: nothing done
  EXPECT_EQ(pictures_[1].bLost, 0);

  lpDD->SimulateSurfaceLoss();
  EXPECT_TRUE(DDRestore());
  EXPECT_EQ(PrimarySD.lpDDS->lpSurface->IsLost(), DD_OK);
  EXPECT_EQ(BackBuffer.lpDDS->lpSurface->IsLost(), DD_OK);
  EXPECT_TRUE(SamePixels(Colours(pictures_[0]), {0xFF0000, 0x0000FF}, 2, 1));
  EXPECT_EQ(pictures_[0].bLost, 0);
  EXPECT_EQ(pictures_[1].bLost, 1);
  EXPECT_TRUE(SamePixels(Colours(pictures_[2]), {0x0000FF, 0x0000FF}, 2, 1));
  // Only 8-bit screens have a palette to restore, and it comes back from DDFadePalette, not
  // DDPalette.
  if (b.bits == 8) {
    PALETTEENTRY entries[256];
    lpDDPal->GetEntries(0, 0, 256, entries);
    EXPECT_EQ(entries[200].peRed, 200);
    EXPECT_EQ(entries[200].peGreen, 7);
  }
}

INSTANTIATE_TEST_SUITE_P(DirectDraw, DirectDrawRestoreTest, ::testing::ValuesIn(testutil::kDirectDrawBackends),
                         testutil::BackendName);

using RestoreTest = testutil::DrawTest;

TEST_F(RestoreTest, EachBackEndLeavesTheOthersRestoreAlone) {
  ASSERT_TRUE(Start(Backend{"", true, 32, 1}));
  EXPECT_TRUE(DDRestore());
  DDRelease();
  ASSERT_TRUE(Start(Backend{"", false, 32, 1}));
  EXPECT_EQ(DDRestoreSurface(), 1);
}

}  // namespace
