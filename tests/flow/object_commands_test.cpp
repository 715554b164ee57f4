/*
 * Checks four flow commands by running them in small hand-made worlds: warping an object, choosing
 * a target, switching status values and making objects vanish. The fixtures build on ExecutorTest,
 * keep the running object as a member and have a helper that fills a cFlowCmd and passes it to
 * Exec; the tests then read the result from the objects, from field_ or from globals such as
 * Stage. State carries over between the calls inside a test, so many expected numbers start from
 * where the previous command left things, and the order of the calls matters.
 */
#include <memory>
#include <vector>

#include "data/stage.h"
#include "data/system_data.h"
#include "flow/executor_test_util.h"
#include "world/block_map.h"
#include "world/block_world.h"
#include "world/direction.h"
#include "world/shot.h"
#include "world/units.h"

namespace {

using testutil::ExecutorTest;
using testutil::Mover;

// ---- "ワープ"

class WarpTest : public ExecutorTest {
 protected:
  // The fraction in the start x shows whether a warp keeps the exact position instead of rounding
  // it to whole pixels. The target's 16 by 48 size differs from the mover's 32 by 32 on both axes,
  // so centring one on the other gives a visible offset each way.
  WarpTest() : mover_(1000.25, 1000, 32, 32), target_(2000, 1200, 16, 48) {
    for (Mover* object : {&mover_, &target_}) object->InitFlows(nullptr, 0, 0, 0);
    mover_.SetTarget(0, &target_, 1);
    move_ = std::make_shared<cEdMove>();
    move_->mirrorX = 0;
  }

  // The command shares move_ instead of copying it, so a test edits move_ between calls and keeps
  // whatever fields it doesn't touch.
  void Warp() {
    cFlowCmd command = Command(kCmdWarp);
    command.move = move_;
    Exec(mover_, command);
  }

  // Returns the four edges by value, so a box taken before a warp can be compared with the one
  // after it.
  static std::vector<double> Box(const cObject& object) {
    return {object.m_Box.x1, object.m_Box.y1, object.m_Box.x2, object.m_Box.y2};
  }

  // A solid block at map pixel (x, y).
  static void WallAt(int32_t x, int32_t y) {
    cStage stage;
    stage.Width = stage.Height = 200;
    cBlockDef& block = stage.PlacedBlocks.emplace_back();
    // Block positions count from 10 blocks into the map, which is why the stage's left edge lies
    // at pixel 320. For x = 1040 the integer division gives 32, less 10 is 22, and the block spans
    // the map pixels 1024 to 1055.
    block.posX = static_cast<int16_t>(x / 32 - 10);
    block.posY = static_cast<int16_t>(y / 32 - 10);
    block.graphicNo = 1;
    block.hitType = kHitSolid;
    BlockMap.Build(stage);
  }

  Mover mover_;
  Mover target_;
  std::shared_ptr<cEdMove> move_;
};

TEST_F(WarpTest, ADirectionWarpGoesItsHalfBlocksAndMoreForEachClone) {
  move_->direction = kDirCodeRight;
  move_->distance = 3;
  Warp();
  // 3 half blocks of 16 pixels make 48, added to 1000.25. The box counts its last pixel, so x2 is
  // x1 + 31 for a width of 32.
  EXPECT_EQ(mover_.m_Box.x1, 1048.25);
  EXPECT_EQ(mover_.m_Box.x2, 1079.25) << "the move's follow-up refreshes the box";
  mover_.m_Box.x1 = 1000;
  mover_.m_nClone = 2;
  // Two clones at one more half block each: 3 + 2 * 1 = 5 half blocks, or 80 pixels.
  move_->distancePerClone = 1;
  Warp();
  EXPECT_EQ(mover_.m_Box.x1, 1080);

  mover_.m_Box.x1 = 1000;
  move_->direction = kDirCodeUpLeft;
  mover_.m_nClone = 0;
  Warp();
  // With the clone number back at 0 the distance is 48 pixels again; a diagonal moves each axis by
  // that distance times DiagonalFactor.
  EXPECT_DOUBLE_EQ(mover_.m_Box.x1, 1000 - 48 * DiagonalFactor);
  EXPECT_DOUBLE_EQ(mover_.m_Box.y1, 1000 - 48 * DiagonalFactor);
}

TEST_F(WarpTest, WalkersFoldInputDiagonalsOnlyUnderTheOldRule) {
  cFlowRun run;
  run.m_nInputDir = 7;  // up-right
  field_.m_pCurFlowRun = &run;
  move_->direction = kDirCodeInput;
  move_->distance = 2;
  SystemData.Compat721 = 1;
  Warp();
  // Under the old rule up-right becomes plain right: 2 half blocks are 32 pixels on x, and y
  // stays.
  EXPECT_EQ(mover_.m_Box.x1, 1032.25);
  EXPECT_EQ(mover_.m_Box.y1, 1000);
  SystemData.Compat721 = 0;
  Warp();
  // The second warp starts at 1032.25, where the first one ended, and now moves on both axes.
  EXPECT_DOUBLE_EQ(mover_.m_Box.x1, 1032.25 + 32 * DiagonalFactor);
  EXPECT_DOUBLE_EQ(mover_.m_Box.y1, 1000 - 32 * DiagonalFactor);
}

TEST_F(WarpTest, APointWarpOfARightFacingMoverMirrorsItsOffset) {
  move_->destMode = 5;
  move_->pointMode = 0;  // relative
  move_->targetXBlocks = 1;
  move_->targetXDots = 5;
  move_->targetYDots = -4;
  move_->mirrorX = 1;
  mover_.m_nFacing = 1;
  Warp();
  // 1 block and 5 dots are 32 + 5 = 37 pixels, taken off instead of added because the mover faces
  // right and mirrorX is set. The y offset of -4 isn't mirrored.
  EXPECT_EQ(mover_.m_Box.x1, 1000.25 - 37);
  EXPECT_EQ(mover_.m_Box.y1, 996);
  mover_.m_nFacing = 0;
  Warp();
  // Facing left, the same offset is added as it stands and undoes the first warp on x.
  EXPECT_EQ(mover_.m_Box.x1, 1000.25);
}

TEST_F(WarpTest, AScreenPointWarpPutsThePictureOnTheViewPointAndHoldsItThere) {
  field_.m_ScrollX.m_dPos = 700;
  field_.m_ScrollY.m_dPos = 800;
  mover_.m_nPicOfsX = 4;
  mover_.m_nPicOfsY = 6;
  move_->destMode = 5;
  move_->pointMode = 2;  // screen
  move_->targetXBlocks = 3;
  move_->targetYDots = 50;
  Warp();
  // The view point (96, 50) becomes a map position by adding the scroll position. The picture
  // offset is added too, because it is the picture's corner, not the box's, that has to land on
  // the point: 800 - 4 - 700 = 96 on screen.
  EXPECT_EQ(mover_.m_Box.x1, 4 + 700 + 96);
  EXPECT_EQ(mover_.m_Box.y1, 6 + 800 + 50);
  EXPECT_EQ(mover_.m_rcScreen.left, 96);
  EXPECT_EQ(mover_.m_bHoldScreenX, 1);
  EXPECT_EQ(mover_.m_bHoldScreenY, 1);
  EXPECT_EQ(mover_.m_nHeldScreenX, 96);
  EXPECT_EQ(mover_.m_nHeldScreenY, 50);

  move_->pointMode = 0;
  Warp();
  EXPECT_EQ(mover_.m_bHoldScreenX, 0) << "every warp lets go of the held position first";
}

TEST_F(WarpTest, ATargetWarpCentresOnTheTargetAndGoesOnAsTheTargetFaces) {
  move_->destMode = 1;
  move_->direction = kDirCodeFront;
  move_->distance = 2;
  // The front is taken from the target's facing, so the direction of the warp changes with target_
  // and not with the mover.
  target_.m_nFacing = 0;
  Warp();
  // Centred: 2000 + 8 - 16, then 32 to the target's front (its left).
  EXPECT_EQ(mover_.m_Box.x1, 1992 - 32);
  EXPECT_EQ(mover_.m_Box.y1, 1200 + 24 - 16);

  mover_.SetTarget(0, nullptr, 1);
  // Set by hand to show that the hold is released even when there is no target and the mover stays
  // put.
  mover_.m_bHoldScreenX = 1;
  Warp();
  EXPECT_EQ(mover_.m_Box.x1, 1960) << "an empty slot: no warp";
  EXPECT_EQ(mover_.m_bHoldScreenX, 0);
}

TEST_F(WarpTest, AWarpIntoAWallOrOutOfTheStageLeavesTheMoverExactlyWhereItWas) {
  // The warp of 48 pixels would put the mover's left edge at 1048.25, inside this block.
  WallAt(1040, 1000);
  mover_.m_dVY = 3;
  const std::vector<double> box = Box(mover_);
  move_->direction = kDirCodeRight;
  move_->distance = 3;
  Warp();
  EXPECT_EQ(Box(mover_), box);
  EXPECT_EQ(mover_.m_dVY, 3);

  move_->direction = kDirCodeLeft;
  move_->distance = 45;  // 720 pixels: beyond the stage's left edge at 320
  Warp();
  EXPECT_EQ(Box(mover_), box);

  // The same direction with a shorter way goes through: 1000.25 - 32 = 968.25 lies within the
  // stage and left of the wall, so the refusals above came from the landing place alone.
  move_->distance = 2;
  Warp();
  EXPECT_EQ(mover_.m_Box.x1, 968.25);
  EXPECT_EQ(mover_.m_dVY, 0) << "a walker that warped stops falling";
}

// ---- "ターゲットの設定"

class SetTargetTest : public ExecutorTest {
 protected:
  // Member() counts up lastId_, so lastId_ has to be declared before self_: members are
  // initialised in the order of their declaration, and the running object gets id 1.
  SetTargetTest() : self_(Member(1000, 1000, 1)) {}

  // An active character of `group` at (x, y), listed in its group.
  cChara& Member(double x, double y, int32_t group) {
    cChara& chara = AddChara();
    chara.m_nId = ++lastId_;
    chara.m_bActive = chara.m_bOnScreen = 1;
    chara.m_nGroup = group;
    Place(chara, x, y);
    field_.m_GroupList[group].push_back(&chara);
    return chara;
  }

  // "ターゲットの設定" of slot 0 by `mode` with the filters and the miss
  // rule given (parameters from 2 on).
  cGameObj* Find(int32_t mode, std::initializer_list<int32_t> rest = {}) {
    // `rest` is written over parameters that Command() has already laid out; the copy doesn't grow
    // the vector, so it must fit behind the first two. Its first entry is the group. Entries 7 and
    // 8 (counted from 0) switch on and give the character id, 9 to 12 the variable test, and 13
    // the miss rule.
    cFlowCmd command = Command(kCmdSetTarget, {0, mode});
    std::copy(rest.begin(), rest.end(), command.parameters.begin() + 2);
    Exec(self_, command);
    return self_.m_Targets[0];
  }

  int32_t lastId_ = 0;
  cChara& self_;
};

TEST_F(SetTargetTest, TheNearestTieGoesToTheEarlierCharacterOfTheGroup) {
  cChara& right = Member(1100, 1000, 2);
  cChara& left = Member(900, 1000, 2);
  // Both stand 100 pixels from the running object, so only their order in the group list decides,
  // and reversing the list turns the answer round.
  EXPECT_EQ(Find(2, {2, 0, 1}), &right);
  field_.m_GroupList[2].reverse();
  EXPECT_EQ(Find(2, {2, 0, 1}), &left);
}

TEST_F(SetTargetTest, TheNearestOfEveryGroupIsTheNearestOfEachGroupsNearest) {
  Member(1300, 1000, 2);
  cChara& near = Member(1000, 1100, 4);
  cChara& third = Member(800, 1000, 3);
  // The distances are 300, 100 and 200 in groups 2, 4 and 3. The running object is at distance 0
  // from itself, so it wins as soon as it isn't left out.
  EXPECT_EQ(Find(2, {0, 1, 1, 1}), &near) << "every group, the running object left out";
  EXPECT_EQ(Find(2, {0, 1, 1}), &self_) << "every group, the running object too";
  EXPECT_EQ(Find(2, {3, 0, 1}), &third) << "group 3 alone";
}

TEST_F(SetTargetTest, TheFiltersAndTheMissRule) {
  cChara& first = Member(1200, 1000, 2);
  cChara& second = Member(1300, 1000, 2);
  second.m_Def.charaId = 5;
  second.m_Vars[2] = 9;
  EXPECT_EQ(Find(3, {2}), &first) << "the first of the group";
  EXPECT_EQ(Find(3, {2, 0, 0, 0, 0, 0, 0, 1, 5}), &second) << "by character id";
  // The variable is given by its index, 2 for v3, followed by the value and the comparison: 4 is
  // "greater than" and 0 is "equal". With v3 at 9, 9 > 8 passes and 9 == 7 fails.
  EXPECT_EQ(Find(3, {2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 8, 4}), &second) << "v3 > 8";
  EXPECT_EQ(Find(3, {2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 7, 0}), nullptr) << "v3 == 7: none, and cleared";
  // The miss before this cleared the slot, so it is filled again to have something to keep.
  self_.SetTarget(0, &second, 1);
  EXPECT_EQ(Find(3, {2, 0, 0, 0, 0, 0, 0, 1, 7, 0, 0, 0, 0, 1}), &second) << "kept on a miss";
  // No filter is on, so `first` would be a hit; that the slot still holds `second` shows that miss
  // rule 2 leaves it alone even then.
  EXPECT_EQ(Find(3, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}), &second) << "an unknown miss rule";
  second.m_bDefeated = 1;
  EXPECT_EQ(Find(3, {2, 0, 0, 0, 0, 0, 0, 1, 5}), nullptr) << "a defeated character is never chosen";
}

TEST_F(SetTargetTest, FamilyAndSlotModes) {
  cChara& parent = Member(1200, 1000, 2);
  cChara& older = Member(1300, 1000, 2);
  cChara& newer = Member(1400, 1000, 2);
  self_.SetParent(&parent);
  for (cChara* child : {&older, &newer}) child->SetParent(&self_);
  older.m_Def.charaId = 3;
  EXPECT_EQ(Find(0), &hero());
  EXPECT_EQ(Find(1), &self_);
  EXPECT_EQ(Find(4), &parent);
  EXPECT_EQ(Find(5), &newer) << "the newest child";
  EXPECT_EQ(Find(6, {0, 0, 0, 0, 0, 0, 0, 1, 3}), &older) << "the newest child that passes";
  // Find() writes slot 0 only, so slot 2 keeps `older` for mode 9 to copy.
  self_.SetTarget(2, &older, 1);
  EXPECT_EQ(Find(9), &older) << "a copy of target 3";
  EXPECT_EQ(Find(11), nullptr);
}

TEST_F(SetTargetTest, ASlotOutsideTheFourIsReportedAndChangesNothing) {
  // One slot past the end and one before the start. The report counts targets from 1, so slot 4
  // appears there as target 5.
  for (const int32_t slot : {4, -1}) {
    cFlowCmd command = Command(kCmdSetTarget, {slot, 1});
    Exec(self_, command);
  }
  for (const cGameObj* target : self_.m_Targets) EXPECT_EQ(target, nullptr);
  EXPECT_NE(ReportText().find("ターゲット5 はありません"), std::string::npos);
  EXPECT_EQ(CloseRequestCount(), 0);
}

// ---- "ステータスの操作2"

class StatusOp2Test : public ExecutorTest {
 protected:
  // Subject 0 is the running object, and subjects 2, 3 and 4 stand for its target slots 1, 2 and
  // 3. Slot 3 is left empty for the case of a subject that isn't there.
  StatusOp2Test() : self_(AddChara()), other_(AddChara()) {
    self_.SetTarget(1, &other_, 1);
    self_.SetTarget(2, &hero(), 1);
  }
  void Switch(int32_t subject, int32_t which, int32_t value) {
    cFlowCmd command = Command(kCmdStatusOp2, {subject, which, value});
    Exec(self_, command);
  }

  cChara& self_;
  cChara& other_;
};

TEST_F(StatusOp2Test, VanishingMarksTheCheckForDefeatsOnlyForAnotherObject) {
  Switch(0, 0, 0);
  EXPECT_EQ(self_.m_bRemove, 1);
  EXPECT_EQ(field_.m_bCheckDefeat, 0);
  Switch(2, 0, 0);
  EXPECT_EQ(other_.m_bRemove, 1);
  EXPECT_EQ(field_.m_bCheckDefeat, 1);
  field_.m_bCheckDefeat = 0;
  Switch(3, 0, 0);
  EXPECT_EQ(hero().m_nHP, 0) << "a hero is defeated";
  EXPECT_EQ(hero().m_bRemove, 0);
  EXPECT_EQ(field_.m_bCheckDefeat, 1);
  field_.m_bCheckDefeat = 0;
  Switch(4, 0, 0);  // an empty slot
  EXPECT_EQ(field_.m_bCheckDefeat, 0);
}

TEST_F(StatusOp2Test, SwitchesTakeTheirValueAsAByte) {
  // Only the low byte counts: 0x101 becomes 1, and so does 0x201 further down.
  Switch(2, 1, 0x101);
  EXPECT_EQ(other_.m_Def.transparent, 1);
  Switch(0, 2, 0);
  EXPECT_EQ(self_.m_Def.facingFixed, 0);
  // The value is kept as given and not reduced to 0 or 1.
  Switch(0, 4, 2);
  EXPECT_EQ(self_.m_Def.invincible, 2);
  Switch(0, 6, 0x201);
  EXPECT_EQ(self_.m_Def.autoScrollSync, 1);
  EXPECT_EQ(self_.m_bScrollSync, 1);
  Switch(0, 3, 1);
  EXPECT_EQ(self_.m_bFlying, 0) << "only heroes change their flying mode";
  Switch(3, 3, 1);
  EXPECT_NE(hero().m_bFlying, 0);
}

TEST_F(StatusOp2Test, AGiantFactorBelowOneIsOne) {
  Switch(0, 5, 3);
  EXPECT_EQ(self_.m_Def.giantFactor, 3);
  EXPECT_EQ(self_.m_nWidth, 96);
  // 0x100 has a low byte of 0 and so falls below one as well. The byte is signed: read as
  // unsigned, -2 would be 254 and pass as a huge factor.
  for (const int32_t value : {0, -2, 0x100}) {
    Switch(0, 5, value);
    EXPECT_EQ(self_.m_Def.giantFactor, 1) << value;
    EXPECT_EQ(self_.m_nWidth, 32) << value;
  }
}

TEST_F(StatusOp2Test, TheSystemSwitchesTheStagesAutoScroll) {
  // Without a speed in the stage, on and off could not be told apart by m_dAutoSpeed.
  Stage.AutoScrollSpeedX = 30;
  Switch(5, 0, 1);
  EXPECT_EQ(Stage.ScrollModeX, 1);
  EXPECT_NE(field_.m_ScrollX.m_dAutoSpeed, 0);
  Switch(5, 0, 0);
  EXPECT_EQ(field_.m_ScrollX.m_dAutoSpeed, 0);
  Switch(5, 2, 1);  // no such system switch
  EXPECT_EQ(Stage.ScrollModeX, 0);
}

// ---- "消滅"

class VanishTest : public ExecutorTest {
 protected:
  VanishTest() : self_(AddChara()) {}
  // Runs before the base class is destroyed, so the shots go while field_ and the characters that
  // own them still exist.
  ~VanishTest() override { ShotList::Clear(field_); }

  // A character summoned by `parent`.
  cChara& Child(cGameObj& parent) {
    cChara& child = AddChara();
    child.m_bActive = 1;
    child.SetParent(&parent);
    return child;
  }

  // A shot of `group` at (x, y), owned by `owner` when given.
  cShot& Shot(cGameObj* owner, int32_t group = 1, double x = 400, double y = 200) {
    cShot shot;
    shot.cObject::Init(0, 0, 0, group, 0, nullptr, 0, 0, 0, 8, 8, 8, 8, 0, 1, 0);
    shot.m_Box = {x, y, x + 7, y + 7};
    // The owner is linked to the shot in the list, not to the local one, which is gone when this
    // function returns.
    cShot& placed = ShotList::Insert(field_, shot);
    if (owner != nullptr) {
      placed.m_pOwner = owner;
      LinkShot(*owner, placed, 4);
    }
    return placed;
  }

  // Compares addresses only, so it may be asked about a shot that has already been taken out of
  // the list; it never reads through the reference.
  bool Has(const cShot& shot) {
    for (const cShot& s : field_.m_ShotList)
      if (&s == &shot) return true;
    return false;
  }

  void Vanish(int32_t scope, int32_t group = 0, int32_t offScreenToo = 1) {
    cFlowCmd command = Command(kCmdVanish, {scope, group, offScreenToo});
    Exec(self_, command);
  }

  cChara& self_;
};

TEST_F(VanishTest, AGroupVanishesOnScreenOnlyUnlessToldOtherwise) {
  cChara& onScreen = AddChara();
  cChara& offScreen = AddChara();
  cChara& inactive = AddChara();
  onScreen.m_bActive = onScreen.m_bOnScreen = 1;
  offScreen.m_bActive = 1;
  // A braced list in a loop needs one element type, so the characters and the hero are cast to
  // their common base.
  for (cGameObj* member : {static_cast<cGameObj*>(&onScreen), static_cast<cGameObj*>(&offScreen),
                           static_cast<cGameObj*>(&inactive), static_cast<cGameObj*>(&hero())})
    field_.m_GroupList[3].push_back(member);
  hero().m_bActive = 1;
  Vanish(0, 3, 0);
  EXPECT_EQ(onScreen.m_bRemove, 1);
  EXPECT_EQ(offScreen.m_bRemove, 0);
  EXPECT_EQ(field_.m_bCheckDefeat, 1);
  Vanish(0, 3, 1);
  EXPECT_EQ(offScreen.m_bRemove, 1);
  EXPECT_EQ(inactive.m_bRemove, 0) << "not in play";
  EXPECT_EQ(hero().m_nHP, 0);
}

TEST_F(VanishTest, GroupShotsGoAtOnceOrAreMarkedWhileTheCollisionPassWalksThem) {
  cShot& onScreen = Shot(nullptr, 2, 400, 200);
  cShot& offScreen = Shot(nullptr, 2, 4000, 200);
  cShot& otherGroup = Shot(nullptr, 1);
  Vanish(1, 2, 0);
  EXPECT_FALSE(Has(onScreen));
  EXPECT_TRUE(Has(offScreen));
  EXPECT_TRUE(Has(otherGroup));
  EXPECT_EQ(field_.m_GroupShotList[2].size(), 1u);

  // While the collision pass walks the list, taking a shot out would pull it from under the walk,
  // so the shot is only marked here and stays in the list.
  field_.m_bInCollision = 1;
  Vanish(1, 2, 1);
  EXPECT_TRUE(Has(offScreen));
  EXPECT_EQ(offScreen.m_bFinished, 1);
  EXPECT_EQ(field_.m_bShotsFinished, 1) << "the pass is told to take it out";
  field_.m_bInCollision = 0;
}

TEST_F(VanishTest, FamiliesVanishWithOrWithoutTheirShots) {
  // self -> child -> grandchild; each owns a shot.
  struct Case {
    int32_t scope;
    bool familyKilled, ownShot, familyShots;
  };
  // Scope 2 takes the descendants, 3 the running object's own shots, 4 both of these and the
  // descendants' shots, and 5 the descendants with their shots but not its own. The running object
  // itself stays in each case.
  for (const Case& c : {Case{2, true, false, false}, Case{3, false, true, false}, Case{4, true, true, true},
                        Case{5, true, false, true}}) {
    SCOPED_TRACE(c.scope);
    cChara& child = Child(self_);
    cChara& grandchild = Child(child);
    cShot& own = Shot(&self_);
    cShot& childShot = Shot(&child);
    cShot& grandchildShot = Shot(&grandchild);
    Vanish(c.scope);
    EXPECT_EQ(child.m_bRemove == 1, c.familyKilled);
    EXPECT_EQ(grandchild.m_bRemove == 1, c.familyKilled);
    EXPECT_EQ(self_.m_bRemove, 0);
    EXPECT_EQ(!Has(own), c.ownShot);
    EXPECT_EQ(!Has(childShot), c.familyShots);
    EXPECT_EQ(!Has(grandchildShot), c.familyShots);
    ShotList::Clear(field_);
    self_.RemoveRelations();  // the next case starts without this family
  }
}

TEST_F(VanishTest, AFamilyThatLinksBackIntoItselfIsWalkedOnce) {
  cChara& child = Child(self_);
  cChara& grandchild = Child(child);
  // Inactive objects are passed over anyway, so self_ is made active: it must be spared because it
  // runs the command. The walk also has to end although the links lead from the grandchild back to
  // the start.
  self_.m_bActive = 1;
  self_.SetParent(&grandchild);  // a loop
  Vanish(2);
  EXPECT_EQ(child.m_bRemove, 1);
  EXPECT_EQ(grandchild.m_bRemove, 1);
  EXPECT_EQ(self_.m_bRemove, 0);
}

}  // namespace
