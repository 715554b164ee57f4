/*
 * Writes a few small bitmaps, names them in the game's database lists, runs the three loaders over
 * those lists and checks the surface records and picture lists they fill. The fixture's
 * constructor prepares files and database; each test then starts the drawing, selects the test
 * palette and calls LoadAll. One test follows the colours and the links between mirrored records
 * and their sources, the other the linked flags under Direct3D.
 */
#include "scenes/play_bitmaps.h"

#include <string>
#include <vector>

#include "data/data_state_keeper.h"
#include "data/database.h"
#include "draw/draw_test_util.h"
#include "flow/flow_state_keeper.h"
#include "scenes/scene_state_keeper.h"
#include "world/effect.h"
#include "world/picture_choice.h"
#include "world/shot.h"

namespace {

using namespace testutil;

// The databases name bitmaps of the test's folder: "lr.bmp" (left half
// red, right half green) and "b.bmp" (blue); "gone.bmp" does not exist.
class PlayBitmapsTest : public DrawTest {
 protected:
  // Entry 0 of the character and effect lists keeps its defaults and yields no records, so the
  // expected records begin with entry 1. The sword list differs: its entry 0 is loaded.
  PlayBitmapsTest() {
    std::vector<uint32_t> halves(64 * 32, kRed);
    for (int y = 0; y < 32; ++y)
      for (int x = 32; x < 64; ++x) halves[static_cast<size_t>(y * 64 + x)] = kGreen;
    Bitmap("lr.bmp", Picture8(64, 32, halves));
    Bitmap("b.bmp", Picture8(32, 32, std::vector<uint32_t>(32 * 32, kBlue)));
    Database.CharaBmpList.resize(3);
    Database.CharaBmpList[1].file = "lr.bmp";
    Database.CharaBmpList[2].file = "gone.bmp";
    Database.SwordTypeList.resize(1);
    Database.SwordTypeList[0].fileLeft = "lr.bmp";
    Database.SwordTypeList[0].fileRight = "b.bmp";
    Database.EffectList.resize(3);
    Database.EffectList[1].file = "gone.bmp";
    Database.EffectList[2].file = "b.bmp";
  }
  void LoadAll() {
    LoadCharaSpBitmaps();
    LoadSwordBitmaps();
    LoadEffectBitmaps();
  }

  // Which record of `set` each record draws from (-1: none).
  static std::vector<int> Sources(cSurfaceVector& set) {
    // Compares addresses within the one set, so -1 also stands for a source that lies outside it.
    std::vector<int> out;
    for (int i = 0; i < set.size(); ++i) {
      int source = -1;
      for (int k = 0; k < set.size(); ++k)
        if (set[i].lpMirrorSrc == &set[k]) source = k;
      out.push_back(source);
    }
    return out;
  }

  static std::vector<std::string> Files(const cPictureVector& list) {
    std::vector<std::string> out;
    for (const PICTUREDATA& picture : list) out.push_back(picture.szFile);
    return out;
  }

 private:
  // Members are destroyed in reverse order and before the DrawTest base, so all three keepers
  // finish while the base still exists.
  DataStateKeeper dataState_;
  // It empties the sheets the loaders filled while drawing still runs.
  FlowStateKeeper flowState_;
  SceneStateKeeper sceneState_;  // and the lists of how they were made
};

TEST_F(PlayBitmapsTest, EachEntryGetsItsRecordsAndAFailedFileLeavesItsOwnEmpty) {
  ASSERT_TRUE(Start({"DD32Window", false, 32, 1}));
  UseTestPalette();
  Database.CharaBmpList[1].largeCells = 1;
  Database.CharaBmpList[1].cellSize = 2;  // mirrored cells of 64 pixels
  LoadAll();
  LoadAll();  // loading again starts afresh

  ASSERT_EQ(CharaSpSD.size(), 8);
  std::vector<std::string> files(4, "lr.bmp");
  files.insert(files.end(), 4, "gone.bmp");
  EXPECT_EQ(Files(CharaSpPicList), files);
  EXPECT_EQ(CharaSpPicList[1].nMirrorW, 64);
  EXPECT_EQ(CharaSpPicList[2].nMemory, 1);
  EXPECT_EQ(CharaSpPicList[2].nMirrorW, 0);
  // Each entry takes four records and the last three point at the first: 1 to 3 at 0, and 5 to 7
  // at 4, even though the second file is missing.
  EXPECT_EQ(Sources(CharaSpSD), (std::vector<int>{-1, 0, 0, 0, -1, 4, 4, 4}));
  // The mirrored records flip each cell in place; the missing bitmap's are
  // empty.
  EXPECT_EQ(Colours(CharaSpSD[0])[0], kTestColours[kRed]);
  // With one cell as wide as the bitmap, the flip puts column 63, green, at column 0, and column
  // 0, red, at column 63.
  EXPECT_EQ(Colours(CharaSpSD[1])[0], kTestColours[kGreen]);
  EXPECT_EQ(Colours(CharaSpSD[3])[63], kTestColours[kRed]);
  for (int i = 4; i < 8; ++i) EXPECT_EQ(CharaSpSD[i].lpDDS, nullptr) << i;

  EXPECT_EQ(Files(SwordPicList), (std::vector<std::string>{"lr.bmp", "b.bmp", "lr.bmp", "b.bmp"}));
  // The left and right files come first and their mirrored copies follow, so record 2 draws from 0
  // and record 3 from 1.
  EXPECT_EQ(Sources(SwordSD), (std::vector<int>{-1, -1, 0, 1}));
  EXPECT_EQ(Colours(SwordSD[3])[0], kTestColours[kBlue]);

  ASSERT_EQ(EffectSD.size(), 4);
  EXPECT_EQ(Sources(EffectSD), (std::vector<int>{-1, 0, -1, 2}));
  EXPECT_EQ(EffectPicList[3].bOptional, 1);
  EXPECT_EQ(Colours(EffectSD[2])[0], kTestColours[kBlue]);
  // A missing file must not ask the program to close.
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(PlayBitmapsTest, UnderDirect3DTheCopiesDrawFromTheFirstRecords) {
  ASSERT_TRUE(Start({"D3D32Window", true, 32, 1}));
  UseTestPalette();
  LoadAll();
  auto linked = [](const cPictureVector& list) {
    std::vector<int32_t> out;
    for (const PICTUREDATA& picture : list) out.push_back(picture.bLinked);
    return out;
  };
  // The flag is 1 exactly where the other test finds a source record.
  EXPECT_EQ(linked(CharaSpPicList), (std::vector<int32_t>{0, 1, 1, 1, 0, 1, 1, 1}));
  EXPECT_EQ(linked(SwordPicList), (std::vector<int32_t>{0, 0, 1, 1}));
  EXPECT_EQ(linked(EffectPicList), (std::vector<int32_t>{0, 1, 0, 1}));
  EXPECT_EQ(CharaSpSD[3].nWidth, 64);
}

}  // namespace
