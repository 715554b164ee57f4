/*
 * Checks which picture and which cell are chosen for a block, character, item or shot, and which
 * of two picture variants is then used. The fixture points the global picture table at its own
 * records, so a chosen pointer can be turned back into a number and compared. Select fills a
 * source with both variants; SelectObjectSheets, called afterwards, decides from the global
 * drawing state which of them Main returns.
 */
#include "world/picture_choice.h"

#include <memory>
#include <vector>

#include "data/database.h"
#include "draw/dd_state.h"
#include "draw/draw_state_keeper.h"
#include "world/chara.h"
#include "world_test_util.h"

namespace {

constexpr int kPictures = 71;

// A picture table of 71 sized (unloaded) records, dedicated bitmaps 1 (small
// cells) and 2 (cells of 2 x 2 blocks) with their four surfaces each, and
// no back end.
class PictureChoiceTest : public testutil::WorldTest {
 protected:
  // The size matters: 480 pixels make 15 rows of 32. The eight dedicated records are four for each
  // of bitmaps 1 and 2; entry 0 of the bitmap list is not a valid graphic.
  PictureChoiceTest() {
    for (DDSURFACEDATA& picture : pictures_) {
      picture.nWidth = 640;
      picture.nHeight = 480;
    }
    DDSurfaceArray = pictures_;
    DDPictureCount = kPictures;
    Database.CharaBmpList.resize(3);
    Database.CharaBmpList[2].largeCells = 1;
    Database.CharaBmpList[2].cellSize = 2;
    for (int i = 0; i < 8; ++i) CharaSpSD.Append();
  }
  ~PictureChoiceTest() override { lpDDCon = nullptr; }  // the context is the fixture's own

  // Picture-table entries of a chosen pair.
  int32_t Entry(const DDSURFACEDATA* picture) const {
    if (picture == nullptr) return -1;
    for (int i = 0; i < CharaSpSD.size(); ++i)
      if (picture == &CharaSpSD[i]) return 1000 + i;  // dedicated surfaces from 1000
    return static_cast<int32_t>(picture - pictures_);
  }

  // An entry counts as loaded once it owns a surface; an empty one is enough.
  void MarkLoaded(int n) { pictures_[n].lpDDS = std::make_unique<DDRAWSURFACE>(); }

  DDSURFACEDATA pictures_[kPictures];
  DDCONTEXT directDraw_;
  // After the table, so that the library stops pointing at it first.
  testutil::DrawStateKeeper drawState_;
};

TEST_F(PictureChoiceTest, SelectsThePicturesAndTheCellOfEachKind) {
  struct Case {
    const char* name;
    int32_t drawType, kind, n, pattern, facing, second;
    std::vector<int32_t> main, mirror;  // both variants
    int32_t x, y, largeCells, cellSize;
  };
  // For kind 1, the graphic number divided by 15 gives the sheet pair and the remainder the row:
  // 20 is row 5 (y 160) of pair 6 and 7, 119 is row 14 (y 448) of pair 18 and 19. The second
  // variant lies 18 entries further on. Facing right takes the odd sheet as main and the even one
  // as mirror. Patterns from 20 lead an item to the right sheet, column 22 - 20 = 2, but send a
  // character back to sheet 4, cell 0, 0.
  const std::vector<Case> cases = {
      {"block", kDrawBlock, 0, 17, 0, 0, 0, {2, 3}, {2, 3}, 32, 64, 0, 1},
      {"character facing right", kDrawChara, 1, 20, 3, 1, 1, {7, 25}, {6, 24}, 128, 160, 0, 1},
      {"character facing left", kDrawChara, 1, 20, 3, 0, 1, {6, 24}, {7, 25}, 128, 160, 0, 1},
      {"item from the right sheet", kDrawItem, 1, 20, 22, 1, 1, {7, 25}, {6, 24}, 64, 160, 0, 1},
      {"block from the left sheet", kDrawBlock, 1, 119, 19, 0, 0, {18, 36}, {19, 37}, 608, 448, 0, 1},
      {"character cell beyond its sheet", kDrawChara, 1, 20, 20, 1, 0, {4, 22}, {4, 22}, 0, 0, 0, 1},
      {"item sheet", kDrawItem, 2, 16, 0, 0, 1, {40, 41}, {40, 41}, 96, 32, 0, 1},
      {"item sheet for a character", kDrawChara, 2, 16, 0, 0, 1, {40, 41}, {40, 41}, 64, 32, 0, 1},
      {"third sheet for a character", kDrawChara, 3, 31, 0, 1, 0, {64, 64}, {63, 63}, 64, 32, 0, 1},
      {"third sheet for a block", kDrawBlock, 3, 31, 0, 1, 0, {63, 63}, {63, 63}, 64, 32, 0, 1},
      {"dedicated small cells", kDrawChara, 4, 1, 17, 1, 1, {1001, 1003}, {1000, 1002}, 64, 32, 0, 1},
      {"dedicated small cells for an item", kDrawItem, 4, 1, 17, 1, 1, {1000, 1002}, {1000, 1002}, 32, 32, 0, 1},
      {"dedicated large cells", kDrawChara, 4, 2, 9, 0, 0, {1004, 1006}, {1005, 1007}, 64, 64, 1, 2},
  };
  for (const Case& c : cases) {
    cChara object;
    object.m_nFacing = c.facing;
    cPictureSource source;
    ASSERT_TRUE(source.Select(c.drawType, c.kind, c.n, c.pattern, &object, c.second)) << c.name;
    EXPECT_EQ((std::vector<int32_t>{Entry(source.lpMain[0]), Entry(source.lpMain[1])}), c.main) << c.name;
    EXPECT_EQ((std::vector<int32_t>{Entry(source.lpMirror[0]), Entry(source.lpMirror[1])}), c.mirror) << c.name;
    EXPECT_EQ(source.nSrcX, c.x) << c.name;
    EXPECT_EQ(source.nSrcY, c.y) << c.name;
    EXPECT_EQ(source.bLargeCells, c.largeCells) << c.name;
    EXPECT_EQ(source.nCellSize, c.cellSize) << c.name;
  }
}

TEST_F(PictureChoiceTest, NothingToDrawForGraphicsBeyondTheirLists) {
  struct Case {
    int32_t kind, n;
  };
  // Each list is tried just past its ends: eight pairs of 15 make 119 the last graphic of kind 1,
  // and dedicated bitmaps run from 1 to 2. The null object is never needed, as the choice is
  // refused.
  for (const Case& c : {Case{1, 120}, Case{1, -1}, Case{4, 0}, Case{4, 3}, Case{4, -2}, Case{5, 0}, Case{-1, 0}}) {
    cPictureSource source;
    EXPECT_FALSE(source.Select(kDrawChara, c.kind, c.n, 0, nullptr, 0)) << c.kind << " " << c.n;
  }
  CharaSpSD.clear();  // bitmap 1 exists but its surfaces do not
  cPictureSource source;
  EXPECT_FALSE(source.Select(kDrawChara, 4, 1, 0, nullptr, 0));
  // A graphic that does not exist is skipped quietly: no message and no request to close.
  EXPECT_EQ(ReportText(), "");
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(PictureChoiceTest, DirectDrawWithVideoStretchingDrawsTheFirstVariants) {
  cPictureSource source;
  // Selected once for the whole test, so the later changes in Main come from SelectObjectSheets
  // alone.
  source.Select(kDrawBlock, 0, 0, 0, nullptr, 0);
  SelectObjectSheets();
  EXPECT_EQ(Entry(source.Main()), 3);
  EXPECT_EQ(Entry(ObjectSheets.lpMark), 44);
  EXPECT_EQ(Entry(ObjectSheets.lpWork), 68);
  EXPECT_EQ(Entry(ObjectSheets.lpSecondWork), 70);
  lpDDCon = &directDraw_;
  SelectObjectSheets();
  EXPECT_EQ(Entry(source.Main()), 3);
  EXPECT_EQ(Entry(ObjectSheets.lpMark), 44);
  EXPECT_EQ(Entry(ObjectSheets.lpSecondWork), 68);
  // Stretching moves the block, mark and work pictures to the entry one lower, 3 to 2, 44 to 43
  // and 68 to 67. The second work picture stays at 68, the value it took when DirectDraw came on.
  VideoStretch = 1;
  SelectObjectSheets();
  EXPECT_EQ(Entry(source.Main()), 2);
  EXPECT_EQ(Entry(ObjectSheets.lpMark), 43);
  EXPECT_EQ(Entry(ObjectSheets.lpWork), 67);
  EXPECT_EQ(Entry(ObjectSheets.lpSecondWork), 68);
}

TEST_F(PictureChoiceTest, ShotPictureVariantFollowsWhatIsLoaded) {
  EXPECT_EQ(SelectPictureVariant(20, 0), 20);  // Direct3D: always the entry itself
  EXPECT_EQ(SelectPictureVariant(21, 1), 21);
  lpDDCon = &directDraw_;
  // A non-zero second argument asks for the entry 18 further on. If the wanted one is not loaded,
  // the other is returned without a test of its own: here neither 20 nor 38 is loaded, and the
  // answer is still 38.
  EXPECT_EQ(SelectPictureVariant(20, 0), 38);  // 20 not loaded
  EXPECT_EQ(SelectPictureVariant(20, 1), 20);  // 38 not loaded
  MarkLoaded(20);
  MarkLoaded(38);
  EXPECT_EQ(SelectPictureVariant(20, 0), 20);
  EXPECT_EQ(SelectPictureVariant(20, 1), 38);
}

}  // namespace
