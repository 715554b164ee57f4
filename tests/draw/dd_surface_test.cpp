/*
 * Checks how surfaces are made, filled, listed and released on both Direct3D and DirectDraw. A
 * test typically sets the limits of the simulated video card, starts a back end, writes small
 * bitmaps to disk, creates surfaces from them and reads the pixels back, either as colours or as
 * raw stored values. TextureList is the state most easily broken: it holds the addresses of
 * Direct3D surface records, so a record must stay where it is while listed and leave the list when
 * released. The later tests cover the containers that own such records and the loading of pictures
 * from a table.
 */
#include "draw/dd_surface.h"

#include <gtest/gtest.h>

#include "draw/dd_blit.h"
#include "draw/draw_test_util.h"
#include "platform/message_box.h"

namespace {

using testutil::Backend;
using testutil::BmpImage;
using testutil::Colours;
using testutil::DrawTest;

class SurfaceTest : public testutil::DrawBackendTest {};
using testutil::Memory;
using testutil::RawPixels;
using testutil::SamePixels;

// Every channel is 0 or 255, values that survive 5 and 6 bits exactly, so one expected list serves
// every depth.
const std::vector<uint32_t> kSixColours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFF00FF};

// A 3 x 2 palette picture of the six colours, its table also the game's
// palette.
BmpImage SixColourPicture() {
  BmpImage image;
  image.width = 3;
  image.height = 2;
  image.bitCount = 8;
  image.pixels = {0, 1, 2, 3, 4, 5};
  // RGBQUAD stores blue first and PALETTEENTRY red first, hence the opposite byte order in the two
  // loops.
  for (uint32_t c : kSixColours) image.colors.push_back(RGBQUAD{BYTE(c), BYTE(c >> 8), BYTE(c >> 16), 0});
  for (size_t i = 0; i < kSixColours.size(); ++i)
    DDPalette[i] = PALETTEENTRY{BYTE(kSixColours[i] >> 16), BYTE(kSixColours[i] >> 8), BYTE(kSixColours[i]), 0};
  return image;
}

TEST_P(SurfaceTest, AFileSurfaceHoldsItsPicture) {
  ASSERT_TRUE(Start(GetParam()));
  const std::string file = Bitmap("six.bmp", SixColourPicture());
  DDSURFACEDATA sd;
  ASSERT_EQ(DDCreateSurfaceFromFile(&sd, file.c_str(), 0, DDColorBits, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_STREQ(sd.szName, "OffScreenFromFile");
  EXPECT_EQ(std::string(sd.szFile), file);
  EXPECT_EQ(sd.nWidth, 3);
  EXPECT_EQ(sd.nHeight, 2);
  EXPECT_TRUE(SamePixels(Colours(sd), kSixColours, 3, 2));
}

TEST_P(SurfaceTest, AnEmptySurfaceStartsTransparent) {
  const Backend& b = GetParam();
  ASSERT_TRUE(Start(b));
  // With entry 0 black, colour 0 is raw 0 on every back end, whether or not it is looked up in the
  // palette.
  DDPalette[0] = PALETTEENTRY{0, 0, 0, 0};
  DDSURFACEDATA sd;
  ASSERT_TRUE(DDCreateSurface(&sd, 100, 60, 1, 0, 0, 0, 0));
  EXPECT_STREQ(sd.szName, "OffScreen");
  EXPECT_STREQ(sd.szFile, "E");
  EXPECT_EQ(sd.nWidth, 100);
  EXPECT_EQ(sd.nTexWidth, 100);
  for (uint32_t raw : RawPixels(sd)) ASSERT_EQ(raw, 0u);
  // Only Direct3D surfaces enter the texture list; under DirectDraw the count is 0 even before the
  // release.
  EXPECT_EQ(std::count(TextureList.begin(), TextureList.end(), &sd), b.d3d ? 1 : 0);
  DDReleaseSurface(&sd);
  EXPECT_EQ(std::count(TextureList.begin(), TextureList.end(), &sd), 0);
  EXPECT_EQ(sd.nWidth, 100);  // other fields stay
}

// Cells of 32 across a picture 100 wide: each whole cell is flipped; the
// last 4 columns make no whole cell.
class MirrorTest : public testutil::DrawBackendTest {};

TEST_P(MirrorTest, MirroredCellsFlipWholeCellsOnly) {
  const Backend& b = GetParam();
  ASSERT_TRUE(Start(b));
  std::vector<uint32_t> columns;
  // Each column has its own red, from 0 to 198, so the red read back tells which column a pixel
  // came from. Blue is 255 throughout, which keeps every column apart from the key colours set
  // below.
  for (uint32_t x = 0; x < 100; ++x) columns.push_back((x * 2) << 16 | 0x0000FF);  // red = 2 x column
  const std::string file = Bitmap("cells.bmp", testutil::Picture24(100, 1, columns));
  if (lpDTCon) lpDTCon->rgbTransmit = lpDTCon->rgbTransmit16 = RGBTRIPLE{3, 2, 1};  // nothing transparent
  if (lpDDCon) lpDDCon->rgbSourceMatch = RGBTRIPLE{3, 2, 1};
  DDSURFACEDATA sd;
  ASSERT_EQ(DDCreateSurfaceFromFile(&sd, file.c_str(), 0, DDColorBits, 0, 0, 0, 0, 32, 0, 0), 0);
  const std::vector<uint32_t> got = Colours(sd);
  auto red = [](uint32_t c) { return static_cast<int>(c >> 16); };
  // Cutting red to 5 bits can move it by up to 7, just under one step of 8.
  const int tolerance = b.bits == 16 ? 8 : 0;  // 5-bit red
  for (int x = 0; x < 96; ++x) {
    // The source column counts back from the end of the cell that x lies in: x = 0 reads column
    // 31, and x = 33, in the second cell, reads 64 - 1 - 1 = 62.
    const int from = 32 * (x / 32 + 1) - x % 32 - 1;
    ASSERT_NEAR(red(got[static_cast<size_t>(x)]), 2 * from, tolerance) << x;
  }
  for (int x = 96; x < 100; ++x) {
    // Direct3D keeps the loaded picture there; DirectDraw the fill colour 0.
    const int expected = b.d3d ? 2 * x : 0;
    EXPECT_NEAR(red(got[static_cast<size_t>(x)]), expected, tolerance) << x;
  }
}

INSTANTIATE_TEST_SUITE_P(AllBackEnds, SurfaceTest, ::testing::ValuesIn(testutil::AllBackends()),
                         testutil::BackendName);

// At 8 bits pictures are palette indices; the file test covers them.
std::vector<Backend> DirectColourBackends() {
  std::vector<Backend> all = testutil::AllBackends();
  std::erase_if(all, [](const Backend& b) { return b.bits == 8; });
  return all;
}
INSTANTIATE_TEST_SUITE_P(DirectColour, MirrorTest, ::testing::ValuesIn(DirectColourBackends()), testutil::BackendName);

// A negative cell size (damaged game data) mirrors nothing and writes
// nothing before the surface.
TEST_F(DrawTest, NegativeMirrorCellsLoadThePictureUnmirrored) {
  ASSERT_TRUE(Start(Backend{"", false, 32, 0}));
  if (lpDDCon) lpDDCon->rgbSourceMatch = RGBTRIPLE{3, 2, 1};
  const std::vector<uint32_t> picture = {0x100000, 0x200000, 0x300000, 0x400000};
  const std::string file = Bitmap("negative.bmp", testutil::Picture24(4, 1, picture));
  DDSURFACEDATA sd;
  ASSERT_EQ(DDCreateSurfaceFromFile(&sd, file.c_str(), 0, DDColorBits, 0, 0, 0, 0, -2, -3, 0), 0);
  EXPECT_TRUE(SamePixels(Colours(sd), picture, 4, 1));
}

// A bitmap file that grew on disk after its surface was made (an author
// editing it while the game runs) reloads only as far as the surface goes.
TEST_F(DrawTest, ABitmapThatGrewOnDiskReloadsInsideItsSurface) {
  ASSERT_TRUE(Start(Backend{"", false, 32, 0}));
  const std::string file = Bitmap("grow.bmp", testutil::Picture24(2, 1, {0x112233, 0x445566}));
  DDSURFACEDATA sd;
  // The eighth argument also asks for a palette index map, so the surface has a map made for 2 x 1
  // pixels when the larger bitmap is reloaded.
  ASSERT_EQ(DDCreateSurfaceFromFile(&sd, file.c_str(), 0, DDColorBits, 0, 0, 0, 1, 0, 0, 0), 0);
  // Writing under the same name replaces the file that sd.szFile names, and that is where the
  // reload finds the 64 x 64 picture.
  Bitmap("grow.bmp", testutil::Picture24(64, 64, std::vector<uint32_t>(64 * 64, 0x778899)));
  ASSERT_TRUE(DDReloadBitmap(&sd, DDColorBits));
  EXPECT_EQ(sd.nWidth, 2);
  EXPECT_EQ(sd.nHeight, 1);
  EXPECT_TRUE(SamePixels(Colours(sd), {0x778899, 0x778899}, 2, 1));
  DDReleaseSurface(&sd);
}

TEST_F(DrawTest, PowerOfTwoSquareTexturesKeepTheLogicalSize) {
  // The card's limits are set before Start, because the context already has to show them right
  // after it.
  VideoSettings().texturesPow2 = true;
  VideoSettings().texturesSquareOnly = true;
  ASSERT_TRUE(Start(Backend{"", true, 32, 1}));
  EXPECT_EQ(lpDTCon->bPow2, 1);
  EXPECT_EQ(lpDTCon->bSquareOnly, 1);
  const std::string file = Bitmap("p.bmp", testutil::Picture24(100, 60, std::vector<uint32_t>(6000, 0x336699)));
  DDSURFACEDATA empty, picture;
  ASSERT_TRUE(DDCreateSurface(&empty, 100, 60, 0, 0, 0, 0, 0));
  ASSERT_EQ(DDCreateSurfaceFromFile(&picture, file.c_str(), 0, 32, 0, 0, 0, 0, 0, 0, 0), 0);
  for (const DDSURFACEDATA* sd : {&empty, &picture}) {
    EXPECT_EQ(sd->nWidth, 100);
    EXPECT_EQ(sd->nHeight, 60);
    // Powers of two alone would give 128 x 64; the square rule then raises the height to the
    // width.
    EXPECT_EQ(sd->nTexWidth, 128);
    EXPECT_EQ(sd->nTexHeight, 128);
  }
  // The picture lies at the top left; the rest of the texture is transparent.
  EXPECT_EQ(Memory(picture).Pixel(99, 59), 0xFF336699u);
  // Column 100 is the first one past the picture but still inside the 128 texels of the texture.
  EXPECT_EQ(Memory(picture).Pixel(100, 0), 0u);
  int32_t w = 0, h = 0;
  // Zero stays zero; it is not rounded up to the smallest power of two.
  DDRoundTextureSize(&w, &h);
  EXPECT_EQ(w, 0);
}

TEST_F(DrawTest, OversizeTexturesAreLoggedAndStillTried) {
  VideoSettings().maxTextureWidth = 64;
  ASSERT_TRUE(Start(Backend{"", true, 32, 1}));
  DDSURFACEDATA sd;
  // 65 is one over the limit. The excess is only logged and the creation goes ahead, so the false
  // comes from the failed attempt itself. The two messages name the limit and warn that drawing
  // may fail.
  EXPECT_FALSE(DDCreateSurface(&sd, 65, 8, 0, 0, 0, 0, 0));
  EXPECT_NE(ReportText().find("このビデオカードでは横幅64を超える画像はサポートされていません！"), std::string::npos);
  EXPECT_NE(ReportText().find("上記の理由でテクスチャの描画が失敗する可能性があります。(空)"), std::string::npos);
}

TEST_F(DrawTest, FileTexturesTakeTheTransparentColourAsTheirKey) {
  for (int bits : {16, 32}) {
    SCOPED_TRACE(bits);
    ASSERT_TRUE(Start(Backend{"", true, bits, 1}));
    // Both forms are set because at 16 bits the image key is taken from rgbTransmit16 and at 32
    // bits from rgbTransmit.
    lpDTCon->rgbTransmit = lpDTCon->rgbTransmit16 = RGBTRIPLE{255, 0, 255};  // magenta
    const std::string file = Bitmap("k.bmp", testutil::Picture24(2, 1, {0xFF00FF, 0x00FF00}));
    DDSURFACEDATA sd;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, file.c_str(), 1, bits, 0, 0, 0, 0, 0, 0, 0), 0);
    // A key pixel becomes 0 in every bit, alpha included. Green stays opaque: at 16 bits that is
    // the alpha bit 0x8000 plus 31 << 5, or 0x03E0, giving 0x83E0.
    const std::vector<uint32_t> expected =
        bits == 32 ? std::vector<uint32_t>{0, 0xFF00FF00} : std::vector<uint32_t>{0, 0x83E0};
    EXPECT_TRUE(SamePixels(RawPixels(sd), expected, 2, 1));
    DDReleaseSurface(&sd);
    DDRelease();
  }
}

TEST_F(DrawTest, SixteenBitDirectDrawTurnsTheSourceMatchIntoTheKey) {
  ASSERT_TRUE(Start(Backend{"", false, 16, 0}));
  // Magenta would narrow to 0xF81F by itself, so finding 0x001F in the first pixel shows that it
  // was replaced by the key.
  lpDDCon->rgbSourceMatch = RGBTRIPLE{255, 0, 255};  // blue, green, red: (255, 0, 255)
  DDColorKey = 0x001F;                                // what pure blue narrows to
  const std::string file = Bitmap("m.bmp", testutil::Picture24(3, 1, {0xFF00FF, 0x0000FF, 0x00FF00}));
  DDSURFACEDATA sd;
  ASSERT_EQ(DDCreateSurfaceFromFile(&sd, file.c_str(), 1, 16, 0, 0, 0, 0, 0, 0, 0), 0);
  // The match becomes the key; pure blue, which would become the key too,
  // moves one step off it; green narrows by x 63 / 255.
  EXPECT_TRUE(SamePixels(RawPixels(sd), {0x001F, 0x001E, 0x07E0}, 3, 1));
}

TEST_F(DrawTest, EightBitDirectDrawCopiesIndicesOfEveryPaletteDepth) {
  ASSERT_TRUE(Start(Backend{"", false, 8, 0}));
  BmpImage four;
  four.width = 3;
  four.height = 1;
  four.bitCount = 4;
  // Three 4-bit pixels end in the middle of a byte, which tests the unpacking of an odd width. The
  // colour table is all zeros, so the expected values can only be the indices themselves.
  four.pixels = {9, 3, 15};
  four.colors.resize(16);
  DDSURFACEDATA sd;
  ASSERT_EQ(DDCreateSurfaceFromFile(&sd, Bitmap("f.bmp", four).c_str(), 0, 8, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_TRUE(SamePixels(RawPixels(sd), {9, 3, 15}, 3, 1));
}

TEST_F(DrawTest, DamagedOrMissingBitmapsFailWithTheLoadCode) {
  std::string huge = testutil::BuildBmp(testutil::Picture24(1, 1, {0}));
  // Bytes 18 and 19 are the low half of the width in the bitmap header, low byte first: 9000 is
  // 0x2328, stored as 0x28, 0x23. The pixel data still belongs to a 1 x 1 picture.
  huge[18] = static_cast<char>(9000 & 0xFF);  // a width larger than any surface
  huge[19] = static_cast<char>(9000 >> 8);
  std::string truncated = testutil::BuildBmp(testutil::Picture24(4, 4, std::vector<uint32_t>(16, 1)));
  // The header now promises more pixel data than the file contains.
  truncated.resize(truncated.size() - 5);
  testutil::WriteFileBytes(scratch_ / "cut.bmp", truncated);
  testutil::WriteFileBytes(scratch_ / "huge.bmp", huge);
  for (const Backend& b : {Backend{"", true, 32, 1}, Backend{"", false, 32, 1}}) {
    ASSERT_TRUE(Start(b));
    // Counted after Start, since the library's own textures may already be listed. Each sd below
    // dies at the end of its loop pass, so an entry left by a failed load would point at a dead
    // record.
    const size_t listed = TextureList.size();
    for (const char* name : {"cut.bmp", "huge.bmp", "none.bmp"}) {
      DDSURFACEDATA sd;
      const std::string file = (scratch_ / name).string();
      EXPECT_EQ(DDCreateSurfaceFromFile(&sd, file.c_str(), 0, 32, 0, 0, 0, 0, 0, 0, 0), DDSURFACE_LOADIMAGE_ERR)
          << name;
      EXPECT_FALSE(DDCheckResult(DDSURFACE_LOADIMAGE_ERR));
    }
    EXPECT_EQ(TextureList.size(), listed);
    DDRelease();
  }
}

TEST_F(DrawTest, ReleasingAMirrorRecordKeepsItsSourcesTexture) {
  ASSERT_TRUE(Start(Backend{"", true, 32, 1}));
  const std::string file = Bitmap("s.bmp", testutil::Picture24(64, 8, std::vector<uint32_t>(512, 0x445566)));
  DDSURFACEDATA source, mirror;
  ASSERT_EQ(DDCreateSurfaceFromFile(&source, file.c_str(), 1, 32, 0, 0, 0, 0, 0, 0, 0), 0);
  // The seventh argument makes a mirror record: it takes the size of the bitmap but gets no
  // texture of its own, and draws on its source through lpMirrorSrc.
  ASSERT_EQ(DDCreateSurfaceFromFile(&mirror, file.c_str(), 1, 32, 0, 0, 1, 0, 32, 0, 0), 0);
  mirror.lpMirrorSrc = &source;
  EXPECT_EQ(mirror.lpDT->lpTexture, nullptr);
  EXPECT_EQ(mirror.nWidth, 64);
  DDReleaseSurface(&mirror);
  EXPECT_EQ(mirror.lpDT, nullptr);
  ASSERT_NE(source.lpDT->lpTexture, nullptr);
  EXPECT_EQ(std::count(TextureList.begin(), TextureList.end(), &source), 1);
  EXPECT_EQ(Memory(source).Pixel(0, 0), 0xFF445566u);

  // A record loaded on its own and linked to a source afterwards leaves the
  // list too when released.
  DDSURFACEDATA linkedLate;
  // Unlike mirror, this record has its own texture and list entry, so a set lpMirrorSrc alone must
  // not make the release skip the list.
  ASSERT_EQ(DDCreateSurfaceFromFile(&linkedLate, file.c_str(), 1, 32, 0, 0, 0, 0, 0, 0, 0), 0);
  linkedLate.lpMirrorSrc = &source;
  DDReleaseSurface(&linkedLate);
  EXPECT_EQ(std::count(TextureList.begin(), TextureList.end(), &linkedLate), 0);
  EXPECT_EQ(std::count(TextureList.begin(), TextureList.end(), &source), 1);
}

TEST_F(DrawTest, AMirrorHeightAloneMakesNoMirroredCopyOnDirect3D) {
  ASSERT_TRUE(Start(Backend{"", true, 32, 1}));
  const std::string file = Bitmap("v.bmp", testutil::Picture24(2, 2, {0x010101, 0x020202, 0x030303, 0x040404}));
  DDSURFACEDATA sd;
  // Only a cell height is given, with no width. The four pixels differ, so any that moved would
  // show, while nMirrorH still records the value asked for.
  ASSERT_EQ(DDCreateSurfaceFromFile(&sd, file.c_str(), 0, 32, 0, 0, 0, 0, 0, 1, 0), 0);
  EXPECT_TRUE(SamePixels(Colours(sd), {0x010101, 0x020202, 0x030303, 0x040404}, 2, 2));
  EXPECT_EQ(sd.nMirrorH, 1);
}

TEST_F(DrawTest, VideoMemoryRunsOutIntoSystemMemory) {
  VideoSettings().videoMemoryBytes = 64 * 1024;
  ASSERT_TRUE(Start(Backend{"", true, 16, 1}));  // the work targets take what there is
  DDSURFACEDATA d3d;
  // At 2 bytes a pixel the texture needs 131072 bytes, twice the whole video memory of 65536, so
  // it lands in system memory and is no render target.
  ASSERT_TRUE(DDCreateSurface(&d3d, 256, 256, 0, 0, 0, 0, 0));
  EXPECT_EQ(d3d.lpDT->nMemType, DTMEMORYTYPE_SYSTEM);
  EXPECT_EQ(d3d.lpDT->bRenderTarget, 0);
  EXPECT_NE(ReportText().find("VRAM不足のためシステムメモリにテクスチャを作成します。(空)"), std::string::npos);
  DDReleaseSurface(&d3d);
  DDRelease();

  VideoSettings().videoMemoryBytes = 2 * 640 * 480 * 2 + 50000;  // primary and back buffer fit, little more
  ASSERT_TRUE(Start(Backend{"", false, 16, 0}));
  DDSURFACEDATA dd;
  // The same 131072 bytes do not fit in the 50000 left beside the two screens; nMemory 1 marks the
  // system memory copy.
  ASSERT_TRUE(DDCreateSurface(&dd, 256, 256, 0, 0, 0, 0, 0));
  EXPECT_EQ(dd.nMemory, 1);
}

TEST_F(DrawTest, ATextureThatCannotBeMadeShowsTheMessageAndClosesTheGame) {
  VideoSettings().maxTextureWidth = 64;
  ASSERT_TRUE(Start(Backend{"", true, 32, 1}));
  // Set after Start, because the text lives in the context that exists only while the back end
  // runs.
  lpDTCon->strTexFailMessage = "テクスチャの作成に失敗しました！";
  DDSURFACEDATA sd;
  // System memory is where creation falls back to when video memory runs out, so a failure here
  // leaves nothing else to try: the message appears and the game is asked to close.
  EXPECT_FALSE(DDCreateSurface(&sd, 100, 8, 0, 0, DTMEMORYTYPE_SYSTEM, 0, 0));
  const auto boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "テクスチャの作成に失敗しました！");
  EXPECT_EQ(CloseRequestCount(), 1);
}

// Records of a growing vector stay where they are, so the texture list
// never points at freed memory.
TEST_F(DrawTest, ContainersGrowWithoutMovingListedRecords) {
  ASSERT_TRUE(Start(Backend{"", true, 32, 1}));
  const size_t base = TextureList.size();
  cSurfaceVector surfaces;
  cPictureVector pictures;
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(DDAddSurface(surfaces, pictures, 4, 4, 1, 0, 0, 0));
  ASSERT_EQ(TextureList.size(), base + 40);
  // New textures join at the end of the list, so the forty records follow the entries that were
  // there before, in the order they were added.
  auto listed = std::next(TextureList.begin(), static_cast<ptrdiff_t>(base));
  for (int i = 0; i < 40; ++i, ++listed) EXPECT_EQ(*listed, &surfaces[i]);
  EXPECT_EQ(pictures[39].bColorKey, 1);
  // Released before clear, so that the list can be checked while the records it pointed at still
  // exist.
  DDReleaseSurfaces(surfaces);
  EXPECT_EQ(TextureList.size(), base);
  surfaces.clear();
}

TEST_F(DrawTest, InsertingIntoSurfaceListsKeepsThePicturesInStep) {
  ASSERT_TRUE(Start(Backend{"", false, 32, 1}));
  cSurfaceList surfaces;
  cPictureList pictures;
  ASSERT_TRUE(DDAddSurfaceList(surfaces, pictures, 1, 1, 0, 1, 0, 0));
  struct Case {
    int32_t index;
    int32_t width;  // marks the record
    std::vector<int32_t> widths;
  };
  // Index 0 inserts at the front and 1 before the second record. An index below zero, such as -5,
  // appends, as does one equal to the size, such as 3.
  for (const Case& c : {Case{0, 2, {2, 1}}, Case{-5, 3, {2, 1, 3}}, Case{3, 4, {2, 1, 3, 4}}, Case{1, 5, {2, 5, 1, 3, 4}}}) {
    ASSERT_TRUE(DDInsertSurfaceList(surfaces, pictures, c.index, c.width, 1, 0, 1, 0, 0));
    std::vector<int32_t> widths;
    for (const DDSURFACEDATA& sd : surfaces) widths.push_back(sd.nWidth);
    EXPECT_EQ(widths, c.widths) << c.index;
    EXPECT_EQ(pictures.size(), surfaces.size());
  }
  DDSURFACEDATA* second = &surfaces[1];
  // The record to erase is found by its address, and its picture goes with it. The pointer must
  // not be used afterwards; a record from outside the list gives 0 and changes nothing.
  EXPECT_EQ(DDEraseSurfaceList(surfaces, pictures, second), 1);
  EXPECT_EQ(surfaces.size(), 4u);
  EXPECT_EQ(pictures.size(), 4u);
  DDSURFACEDATA stranger;
  EXPECT_EQ(DDEraseSurfaceList(surfaces, pictures, &stranger), 0);
  DDReleaseSurfaceList(surfaces);
  // Releasing frees the surfaces but leaves the records in the list.
  for (const DDSURFACEDATA& sd : surfaces) EXPECT_EQ(sd.lpDDS, nullptr);
}

TEST_F(DrawTest, LoadingPicturesStopsOnlyAtARequiredOne) {
  ASSERT_TRUE(Start(Backend{"", true, 32, 1}));
  // "E" is the file name an empty surface carries, so this entry is created from its width and
  // height and no file is read.
  std::snprintf(table_[0].szFile, sizeof table_[0].szFile, "%s", "E");
  table_[0].nWidth = 16;
  table_[0].nHeight = 8;
  const std::string missing = (scratch_ / "missing.bmp").string();
  std::snprintf(table_[1].szFile, sizeof table_[1].szFile, "%s", missing.c_str());
  table_[1].bOptional = 1;
  std::snprintf(table_[2].szFile, sizeof table_[2].szFile, "%s", missing.c_str());
  const int32_t optional[] = {0, 1};
  EXPECT_TRUE(DDLoadPictures(pictures_, optional, 2));
  EXPECT_EQ(pictures_[0].nWidth, 16);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  // The missing entry without bOptional comes first: its failure shows one message with the file
  // name and makes the call return false.
  const int32_t required[] = {2, 0};
  EXPECT_FALSE(DDLoadPictures(pictures_, required, 2));
  const auto boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, missing + " の読み込みに失敗！");
}

TEST_F(DrawTest, CheckBitmapSizeComparesWithTheBitmap) {
  ASSERT_TRUE(Start(Backend{"", false, 32, 1}));
  const std::string file = Bitmap("b.bmp", testutil::Picture24(4, 3, std::vector<uint32_t>(12, 0)));
  // Starts at -1 so that the 0 below proves the call wrote it.
  int32_t larger = -1;
  EXPECT_EQ(DDCheckBitmapSize(&larger, file.c_str(), 4, 3), 1);
  EXPECT_EQ(larger, 0);
  // The bitmap is 3 high, one more than the 2 asked about, so it counts as larger; an exact fit
  // did not.
  EXPECT_EQ(DDCheckBitmapSize(&larger, file.c_str(), 4, 2), 1);
  EXPECT_EQ(larger, 1);
  // A missing file returns 0 and also clears the 1 left by the call before.
  EXPECT_EQ(DDCheckBitmapSize(&larger, (scratch_ / "none.bmp").string().c_str(), 4, 2), 0);
  EXPECT_EQ(larger, 0);
}

}  // namespace
