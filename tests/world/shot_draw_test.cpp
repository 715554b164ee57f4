// Which cell of which picture shots, swings and effects are drawn from:
// DirectDraw at 32 bits, pictures that are red but for one cell of their
// own colour, drawn into three 16 x 16 squares.

#include "data/data_state_keeper.h"
#include "data/database.h"
#include "data/stage.h"
#include "flow/flow_state_keeper.h"
#include "picture_table_test_util.h"
#include "world/chara.h"
#include "world/effect.h"
#include "world/play_field.h"
#include "world/shot.h"
#include "world/shot_fire.h"

namespace {

using namespace testutil;

// Sets up a 48 x 16 view with a firer and a play field. A test loads sheets, launches shots and
// compares the whole target with three expected squares, so a wrong cell shows up as red.
class ShotDrawTest : public PictureTableTest {
 protected:
  void SetUp() override {
    StartDrawing(48, 16);
    field_.m_ScrollX.m_nEdgeExtent = field_.m_ScrollY.m_nEdgeExtent = 10000;
    PlayScene = &field_;
    Stage.SetHitLevel(1);
    firer_.Init(1, kKindChara, 0, 0, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, 0, 0);
    firer_.InitFlows(nullptr, 0, 0, 0);
  }
  // The shots leave the field first, then the base class releases the pictures.
  void TearDown() override {
    ShotList::Clear(field_);
    PictureTableTest::TearDown();
  }

  // A shot or swing of `params` with its picture at (16, 0) of the view.
  cShot& Launch(cEdShot& params, int32_t kind) {
    // At x 16 and 16 pixels wide, the shot covers exactly the middle square.
    ShotLaunch launch;
    launch.x = 16;
    launch.width = launch.height = 16;
    cShot shot;
    shot.Init(1, firer_, kind, params, launch);
    // Insert returns the shot as it stands in the field's list; the local one is only a pattern
    // and ends with this call.
    cShot& placed = ShotList::Insert(field_, shot);
    // Sets the screen rectangle now, so a test can draw the shot without running StepShots first.
    placed.UpdateScreenRect();
    return placed;
  }

  // Members are destroyed in reverse order, so this one outlives the field and the firer.
  DataStateKeeper dataState_;
  cPlayField field_;
  cChara firer_;
  // After the field; it empties the sword and effect sheets while drawing
  // still runs.
  FlowStateKeeper flowState_;
};

TEST_F(ShotDrawTest, AShotIsDrawnFromItsGraphicsCellOfThePictureOfItsFacing) {
  // Graphic 31: the second column pair, row 1.
  Sheet(20, 64, 64, 32, 16, 16, 16, kGreen);
  // Both sheets have their cell in the same place, so the colour alone tells which was used: 20
  // for facing 0, 21 for facing 1.
  Sheet(21, 64, 64, 32, 16, 16, 16, kBlue);
  cEdShot params;
  params.graphic = 31;
  cShot& shot = Launch(params, kCmdShot);
  shot.StepLook(0);
  shot.Draw(&target_);
  shot.m_nFacing = 1;
  // Moves the same shot to the right square by hand, leaving the first drawing visible beside it.
  shot.m_rcScreen.left = 32;
  shot.StepLook(1);
  shot.Draw(&target_);
  EXPECT_EQ(Colours(target_), Squares(kWhite, kGreen, kBlue));
  params.invisible = 1;
  DDClear(&target_, kWhite);
  cShot& invisible = Launch(params, kCmdShot);
  invisible.StepLook(0);
  invisible.Draw(&target_);
  EXPECT_EQ(Colours(target_), Squares(kWhite, kWhite, kWhite));
}

TEST_F(ShotDrawTest, ASwingIsDrawnFromItsFramesCellOfTheSwordPictureOfItsFacing) {
  cSwordTypeDef sword;
  sword.frames[0].width = sword.frames[0].height = 16;
  // The frame's source is the 16 x 16 cell at x 16, where the sheets below have their own colour.
  sword.frames[0].sourceX = 16;
  Database.SwordTypeList.resize(1);
  Database.SwordTypeList[0] = sword;
  // The facing picks the surface within a sword type: the first for facing 0, the second for
  // facing 1.
  for (int i = 0; i < 4; ++i) SwordSD.Append();
  Sheet(SwordSD[0], 32, 16, 16, 0, 16, 16, kGreen);
  Sheet(SwordSD[1], 32, 16, 16, 0, 16, 16, kBlue);
  cEdShot params;
  cShot& swing = Launch(params, kCmdSword);
  swing.StepLook(0);
  swing.Draw(&target_);
  swing.m_nFacing = 1;
  swing.m_rcScreen.left = 32;
  swing.StepLook(0);
  swing.Draw(&target_);
  EXPECT_EQ(Colours(target_), Squares(kWhite, kGreen, kBlue));
}

TEST_F(ShotDrawTest, AnEffectIsDrawnFromItsPatternsCellOfItsStrip) {
  Database.EffectList.resize(2);
  cAnimEffectDef& entry = Database.EffectList[1];
  entry.width = entry.height = 16;
  entry.frames.resize(1);
  // Patterns are 16 pixels wide here, so pattern 2 starts at 2 * 16 = 32, the yellow cell.
  entry.frames[0].pattern = 2;
  BuildEffectStepTable(EffectStepTable);
  EffectSD.Append();
  EffectSD.Append();
  Sheet(EffectSD[0], 48, 16, 32, 0, 16, 16, kYellow);
  cEffect effect;
  effect.InitPos(1, 16, 0, 16, 16, 0);
  EXPECT_EQ(effect.StepLook(0), 0);
  effect.Draw(&target_);
  EXPECT_EQ(Colours(target_), Squares(kWhite, kYellow, kWhite));
}

}  // namespace

namespace {

TEST_F(ShotDrawTest, OnlyShotsOnScreenAreDrawnAndByZPassWhenAsked) {
  Sheet(20, 32, 16, 0, 0, 16, 16, kGreen);
  cEdShot params;
  cShot& near = Launch(params, kCmdShot);
  // Changed after the first launch: the near shot has to keep z order 0 for the passes below to
  // tell the two apart.
  params.zOrder = 1;
  cShot& far = Launch(params, kCmdShot);
  // Only the box moves here. The screen rectangle stays at 16 until StepShots works it out again.
  far.m_Box.x1 = 32;
  far.ClampX();
  cShot& off = Launch(params, kCmdShot);
  // 700 lies outside the view, so StepShots passes this shot over.
  off.m_Box.x1 = 700;
  off.ClampX();
  StepShots(field_, 0, 1);
  DrawShots(field_, &target_, 1);
  // Pass 1 leaves out the near shot of z order 0, so the middle stays white.
  EXPECT_EQ(Colours(target_), Squares(kWhite, kWhite, kGreen));
  StepShots(field_, 0, -1);
  DrawShots(field_, &target_, -1);
  // The target isn't cleared between the passes: the right square is green already, and what this
  // pass must add is the middle one.
  EXPECT_EQ(Colours(target_), Squares(kWhite, kGreen, kGreen));
  EXPECT_EQ(near.m_rcScreen.left, 16);
  EXPECT_EQ(off.m_rcScreen.left, 16) << "a shot off screen keeps its old rectangle";
}

}  // namespace
