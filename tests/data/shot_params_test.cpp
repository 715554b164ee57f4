/*
 * Checks how a cEdShot is read from and written to records of different data versions, and also
 * its volley offsets and parameter range tables. Most tests build a raw record from kShotLayout by
 * field number, load it with LoadImage and compare members, or compare the bytes SaveImage
 * returns. Records of older versions lack some fields, and the load has to derive those from
 * others or set a fixed value. The valid range of the hit effect comes from the shared
 * LoadContext, so it must be set before a load or save.
 */
#include "data/shot_params.h"

#include <span>

#include "data/flow_images.h"

namespace {

using testutil::EveryFieldNumbered;
using testutil::LoadImage;
using testutil::RawRecord;
using testutil::SaveImage;
using testutil::kShotLayout;

// These are file numbers from kShotLayout, not positions in the class. They key both the stored
// and the expected values, so they must agree with the numbers listed in
// CurrentImageFillsEveryFieldInFileOrder.
enum ShotField {
  kRefObject = 4, kAngleMirror = 10, kMovement = 28, kScrollSync = 31, kAccelOn = 34, kAccel = 35,
  kAccelPerVolley = 36, kPassCharas = 45, kPassBlockCharas = 46, kHitEffect = 52, kUndoOnShot = 56,
  kUndoOnChara = 57, kSizeFactor = 26,
};

class ShotParamsTest : public testutil::LoadContextTest {};

TEST_F(ShotParamsTest, LayoutPerVersion) {
  cEdShot shot;
  // The versions come in pairs around each change, the last with one layout and the first with the
  // next. From 212 to 213 the first number goes from 55 to 58, for the three acceleration fields
  // 34 to 36. It ends at 64, the highest file number.
  const std::pair<uint32_t, RecordLayout> cases[] = {
      {157, {52, 83, 0}}, {158, {53, 84, 0}}, {196, {53, 84, 0}}, {197, {54, 85, 0}}, {210, {54, 85, 0}},
      {211, {55, 86, 0}}, {212, {55, 86, 0}}, {213, {58, 91, 0}}, {635, {58, 91, 0}}, {636, {59, 92, 0}},
      {670, {59, 92, 0}}, {671, {60, 93, 0}}, {761, {60, 93, 0}}, {762, {62, 95, 0}}, {766, {62, 95, 0}},
      {767, {64, 97, 0}}, {CurDataVersion, {64, 97, 0}},
  };
  for (const auto& [version, layout] : cases) EXPECT_EQ(LayoutOf(shot, version), layout) << version;
}

// The members in declaration order, each with its file number.
TEST_F(ShotParamsTest, CurrentImageFillsEveryFieldInFileOrder) {
  // Each field stores its own number, so two fields read in the wrong order show up as two wrong
  // values.
  const std::vector<uint8_t> image = RawRecord(kShotLayout, CurDataVersion, EveryFieldNumbered(kShotLayout)).bytes();
  cEdShot s;
  ASSERT_TRUE(LoadImage(s, image));
  // The pair widens members of different integer types to one type for the comparison. An array is
  // a single field whose elements count up from its number: formationParams holds 3, 4 and 5,
  // though 4 and 5 are also the numbers of refObject and direction. Where the class and the file
  // differ in order, the numbers step back, as for rangeOn (38) before range (37).
  const std::pair<int64_t, int> members[] = {
      {s.count, 1}, {s.formation, 2}, {s.formationParams[0], 3}, {s.formationParams[2], 5}, {s.refObject, 4},
      {s.direction, 5}, {s.aimAtTarget, 6}, {s.targetSlot, 7}, {s.angle, 8}, {s.anglePerVolley, 9},
      {s.angleMirror, 10}, {s.spread, 11}, {s.rotateLayout, 12}, {s.extraVolleys, 13}, {s.offsetX, 14},
      {s.offsetXPerVolley, 15}, {s.offsetY, 16}, {s.offsetYPerVolley, 17}, {s.mirrorX, 18}, {s.mirrorY, 19},
      {s.graphic, 20}, {s.zOrder, 21}, {s.invisible, 22}, {s.firerGroup, 23}, {s.group, 24}, {s.spare74, 25},
      {s.sizeFactor, 26}, {s.spare76, 27}, {s.movement, 28}, {s.movementParams[0], 29},
      {s.movementParams[2], 31}, {s.linkSlot, 30}, {s.scrollSync, 31}, {s.speed, 32}, {s.speedPerVolley, 33},
      {s.accelOn, 34}, {s.accel, 35}, {s.accelPerVolley, 36}, {s.rangeOn, 38}, {s.range, 37},
      {s.rangePerVolley, 39}, {s.stopAtRange, 40}, {s.lifetimeOn, 41}, {s.lifetime, 42},
      {s.lifetimePerVolley, 43}, {s.passBlocks, 44}, {s.passCharas, 45}, {s.passBlockCharas, 46},
      {s.hitsShots, 47}, {s.strength, 48}, {s.power, 49}, {s.spare120, 50}, {s.impact, 51}, {s.hitEffect, 52},
      {s.itemSource, 53}, {s.itemIndex, 54}, {s.blockSummonMode, 55}, {s.summonSource, 58},
      {s.summonIndex, 59}, {s.summonGroupMode, 60}, {s.undoOnShot, 56}, {s.undoOnChara, 57}, {s.noScore, 61},
      {s.faceAway, 62}, {s.raiseAttackTriggers, 63}, {s.attackTriggerFlow, 64},
  };
  for (const auto& [member, number] : members) EXPECT_EQ(member, number) << "field " << number;
  // Writing must follow the file order too, so the bytes come back unchanged.
  EXPECT_EQ(SaveImage(s), image);
}

TEST_F(ShotParamsTest, UpgradesStepByStep) {
  // Each case gives a label, the version, the stored fields and the fields expected after the
  // load. Most changes are tried on both sides of their version. For scrollSync, versions up to
  // 211 derive it from the movement: 4 and 6 give 1 and 8 gives 0, even against a stored value at
  // 211. From 212 the stored value counts.
  const testutil::UpgradeCase cases[] = {
      {"no angle mirror before 158", 157, {}, {{kAngleMirror, 0}}},
      {"one undo switch before 197", 196, {{kUndoOnShot, 1}}, {{kUndoOnChara, 1}}},
      {"two from 197", 197, {{kUndoOnShot, 1}, {kUndoOnChara, 0}}, {{kUndoOnChara, 0}}},
      {"homing followed the scroll", 210, {{kMovement, 4}}, {{kScrollSync, 1}}},
      {"over the stored value at 211", 211, {{kMovement, 6}, {kScrollSync, 0}}, {{kScrollSync, 1}}},
      {"other movements did not", 211, {{kMovement, 8}, {kScrollSync, 1}}, {{kScrollSync, 0}}},
      {"stored from 212", 212, {{kMovement, 8}, {kScrollSync, 1}}, {{kScrollSync, 1}}},
      {"no acceleration before 213", 212, {}, {{kAccelOn, 0}, {kAccel, 0}, {kAccelPerVolley, 0}}},
      {"block characters as characters", 635, {{kPassCharas, 1}}, {{kPassBlockCharas, 1}}},
      {"apart from 636", 636, {{kPassCharas, 1}, {kPassBlockCharas, 0}}, {{kPassBlockCharas, 0}}},
      {"reference the target before 671", 670, {}, {{kRefObject, 0}}},
  };
  for (const testutil::UpgradeCase& c : cases) {
    cEdShot shot;
    // Members an old file lacks start from values the upgrade must replace.
    shot.angleMirror = shot.undoOnChara = shot.scrollSync = shot.accelOn = shot.passBlockCharas = shot.refObject = 9;
    // No case expects 9, so a member the upgrade leaves alone cannot pass by chance.
    shot.accel = shot.accelPerVolley = 9;
    // The version is given twice: once to lay out the record, once to tell the load how to read
    // it.
    ASSERT_TRUE(LoadImage(shot, RawRecord(kShotLayout, c.version, c.stored).bytes(), c.version)) << c.what;
    // Holds every field that some case expects. A new case that expects another field needs an
    // entry here as well.
    const std::map<int, int64_t> actual = {
        {kAngleMirror, shot.angleMirror}, {kUndoOnChara, shot.undoOnChara}, {kScrollSync, shot.scrollSync},
        {kAccelOn, shot.accelOn},         {kAccel, shot.accel},             {kAccelPerVolley, shot.accelPerVolley},
        {kPassBlockCharas, shot.passBlockCharas}, {kRefObject, shot.refObject}};
    testutil::ExpectFields(actual, c.expected, c.what);
  }
}

TEST_F(ShotParamsTest, ValidatesSizeFactorAndHitEffectOnLoadAndSave) {
  // Makes 9 the last valid hit effect.
  LoadContext.effectCount = 10;
  struct Case {
    int64_t sizeFactor, hitEffect;
    int8_t validSize;
    int16_t validEffect;
  };
  // A size factor below 1 becomes 1, and 127 is the largest an int8_t holds. A hit effect outside
  // 0 to 9 becomes 0, tried with 10, one past the end, and with -1.
  const Case cases[] = {{0, 9, 1, 9}, {-3, 10, 1, 0}, {2, -1, 2, 0}, {127, 0, 127, 0}};
  for (const Case& c : cases) {
    cEdShot loaded;
    ASSERT_TRUE(LoadImage(loaded, RawRecord(kShotLayout, CurDataVersion,
                                            {{kSizeFactor, c.sizeFactor}, {kHitEffect, c.hitEffect}}).bytes()));
    EXPECT_EQ(loaded.sizeFactor, c.validSize) << c.sizeFactor;
    EXPECT_EQ(loaded.hitEffect, c.validEffect) << c.hitEffect;

    // Members set directly have not passed through a load, so the save has to correct them by
    // itself.
    cEdShot saved;
    saved.sizeFactor = static_cast<int8_t>(c.sizeFactor);
    saved.hitEffect = static_cast<int16_t>(c.hitEffect);
    // Besides the two corrected fields, the record lists the defaults of a new shot that are not
    // 0: angleMirror, mirrorX (18) and firerGroup (23). A changed default in cEdShot has to be
    // changed here too.
    EXPECT_EQ(SaveImage(saved), RawRecord(kShotLayout, CurDataVersion,
                                          {{kSizeFactor, c.validSize}, {kHitEffect, c.validEffect}, {kAngleMirror, 1},
                                           {18, 1}, {23, 1}}).bytes());
  }
}

TEST_F(ShotParamsTest, OffsetsMirrorForFacingRight) {
  cEdShot shot;
  shot.offsetX = 10;
  shot.offsetXPerVolley = 4;
  shot.mirrorX = 1;
  shot.offsetY = -3;
  shot.offsetYPerVolley = 2;
  shot.mirrorY = 0;
  // The first argument is the volley: 10 + 2 * 4 = 18. The second, 1 for facing right, negates the
  // sum only when the mirror switch of that axis is on.
  EXPECT_EQ(shot.GetOffsetX(2, 1), -18.0);
  EXPECT_EQ(shot.GetOffsetX(2, 0), 18.0);
  // -3 + 2 * 2 = 1, which keeps its sign because mirrorY is off.
  EXPECT_EQ(shot.GetOffsetY(2, 1), 1.0);
  shot.mirrorY = 1;
  EXPECT_EQ(shot.GetOffsetY(2, 1), -1.0);
  // Volley 0 adds nothing, and without facing right the mirror has no effect.
  EXPECT_EQ(shot.GetOffsetY(0, 0), -3.0);
}

TEST_F(ShotParamsTest, ParameterRangesHoldTheirDefaults) {
  // Spans let two tables of different lengths go through one loop. The first index picks the
  // formation or movement, the second one of its three parameters.
  for (const auto& table : {std::span<const std::array<cParamRange, 3>>(ShotFormationParamRanges),
                            std::span<const std::array<cParamRange, 3>>(ShotMovementParamRanges)})
    for (const auto& entries : table)
      for (const cParamRange& range : entries) {
        EXPECT_LE(range.minimum, range.defaultValue) << range.name;
        EXPECT_LE(range.defaultValue, range.maximum) << range.name;
      }
  // The loop above would accept any table in proper order, so these entries pin actual values.
  EXPECT_EQ(ShotFormationParamRanges[3][1].minimum, 1);
  EXPECT_EQ(ShotFormationParamRanges[5][0].defaultValue, 6);
  EXPECT_EQ(ShotMovementParamRanges[5][1].maximum, 999);
  EXPECT_EQ(ShotMovementParamRanges[8][2].maximum, 359);
  // STREQ compares the characters, where EXPECT_EQ would compare two pointers.
  EXPECT_STREQ(ShotMovementParamRanges[0][0].name, "");
}

TEST_F(ShotParamsTest, TruncatedImageFailsCleanly) {
  const std::vector<uint8_t> image = RawRecord(kShotLayout, CurDataVersion, EveryFieldNumbered(kShotLayout)).bytes();
  // Lengths go 0, 7, 14 and so on and stay below the full size, since the whole record would load.
  for (size_t length = 0; length < image.size(); length += 7) {
    // A new shot for each length, so nothing read from a longer or shorter cut carries over.
    cEdShot shot;
    EXPECT_FALSE(LoadImage(shot, {image.begin(), image.begin() + static_cast<ptrdiff_t>(length)})) << length;
  }
}

}  // namespace
