/*
 * Loads hand-built byte images of effect records at chosen data versions and checks what the
 * upgrade and validation steps leave in them. The image builders write the stored layout field by
 * field, so an expectation can separate what was stored from what the loader put in its place.
 * Character and screen effects share one image form and are checked through their common base,
 * while animated effects have their own form with a list of frames. The remaining tests compare
 * saved bytes with such images and spot-check the label and parameter tables.
 */
#include "data/effect_records.h"

#include <string>

#include "data/record_image.h"
#include "test_util.h"

namespace {

using testutil::ByteBuilder;
using testutil::LoadImage;
using testutil::SaveImage;

// A character or screen effect with p0..p4 = 10, 11, 12, 0, 0.
ByteBuilder EffectDefImage(int32_t kind) {
  ByteBuilder image;
  // The leading 2 counts the fields, kind and parameter block, and the later 1 counts the strings.
  // Both must agree with what follows or the reader loses its place.
  image.I32(2).I32(kind).I32(10).I32(11).I32(12).I32(0).I32(0).I32(1).Str("fx");
  return image;
}

class EffectRecordsTest : public testutil::LoggedTest {};

TEST_F(EffectRecordsTest, ParametersOfVersion511GetTheirDefaultsInOlderFiles) {
  struct Case {
    bool screen;
    uint32_t version;
    int32_t kind;
    int32_t p3, p4;
  };
  // p3 and p4 are stored as 0, so a nonzero expectation is a default filled in on load. Character
  // kind 4 gets p4 = 2 at version 510 but keeps 0 at 511.
  const Case cases[] = {
      {false, 510, 4, 0, 2},  {false, 510, 5, 0, 2},  {false, 510, 10, 2, 0}, {false, 510, 1, 0, 0},
      {false, 511, 4, 0, 0},  {false, 511, 10, 0, 0}, {false, 100, 5, 0, 2},  {true, 510, 6, 0, 8},
      {true, 510, 7, 0, 10},  {true, 510, 10, 8, 0},  {true, 510, 8, 0, 0},   {true, 511, 7, 0, 0},
      {true, 510, 4, 0, 0},
  };
  for (const Case& c : cases) {
    cCharaEffectDef chara;
    cScrEffectDef screen;
    // The two effect types are siblings, so one operand is cast to the base to give the
    // conditional a common type.
    cEffectDef& effect = c.screen ? static_cast<cEffectDef&>(screen) : chara;
    ASSERT_TRUE(LoadImage(effect, EffectDefImage(c.kind), c.version));
    EXPECT_EQ(effect.params[3], c.p3) << c.screen << " " << c.version << " " << c.kind;
    EXPECT_EQ(effect.params[4], c.p4) << c.screen << " " << c.version << " " << c.kind;
    EXPECT_EQ(effect.params[2], 12);
    EXPECT_EQ(effect.name, "fx");
  }
}

TEST_F(EffectRecordsTest, KindsOutsideTheirTableBecomeNone) {
  struct Case {
    bool screen;
    int32_t stored, loaded;
  };
  // The highest kinds that load unchanged are 16 for characters and 13 for screens.
  const Case cases[] = {{false, 16, 16}, {false, 17, 0}, {false, -1, 0}, {true, 13, 13}, {true, 14, 0}, {true, 99, 0}};
  for (const Case& c : cases) {
    cCharaEffectDef chara;
    cScrEffectDef screen;
    cEffectDef& effect = c.screen ? static_cast<cEffectDef&>(screen) : chara;
    ASSERT_TRUE(LoadImage(effect, EffectDefImage(c.stored)));
    EXPECT_EQ(effect.kind, c.loaded) << c.screen << " " << c.stored;
  }
  EXPECT_NE(ReportText().find("の種類 17 は不明"), std::string::npos);
}

TEST_F(EffectRecordsTest, EffectDefinitionsSaveKindAndParametersAsTwoFields) {
  cScrEffectDef effect;
  effect.name = "fx";
  effect.kind = 3;
  effect.params[0] = 10;
  effect.params[1] = 11;
  effect.params[2] = 12;
  EXPECT_EQ(SaveImage(effect), EffectDefImage(3).bytes());
  EXPECT_EQ(cCharaEffectDef().kind, 1);
}

// An animated effect with `frameCount` frames {i, i + 1}.
ByteBuilder AnimEffectImage(uint32_t version, int32_t value, uint32_t frameCount) {
  ByteBuilder image;
  // The value field exists from version 151 on, so the field count rises from 3 to 4 with it.
  if (version >= 151)
    image.I32(4).I32(value);
  else
    image.I32(3);
  image.I32(32).I32(24).I32(1).I32(2).Str("spark").Str("fx.bmp").U32(frameCount);
  for (uint32_t i = 0; i < frameCount; ++i) image.I32(2).I32(static_cast<int32_t>(i)).I32(static_cast<int32_t>(i + 1)).I32(0);
  return image;
}

TEST_F(EffectRecordsTest, AnimatedEffectsLoadTheirFramesAndOldValuesAsZero) {
  // Version 150 stores no value, 152 stores 6 but loads 0, and 153 is the first to keep the 6.
  for (uint32_t version : {150u, 152u, 153u, 785u}) {
    cAnimEffectDef effect;
    ASSERT_TRUE(LoadImage(effect, AnimEffectImage(version, 6, 3), version)) << version;
    EXPECT_EQ(effect.value, version >= 153 ? 6 : 0) << version;
    EXPECT_EQ(effect.file, "fx.bmp");
    EXPECT_EQ(effect.width, 32);
    EXPECT_EQ(effect.height, 24);
    EXPECT_EQ(effect.scalable, 1);
    ASSERT_EQ(effect.frames.size(), 3u);
    EXPECT_EQ(effect.frames[2].pattern, 2);
    EXPECT_EQ(effect.frames[2].time, 3);
  }
  cAnimEffectDef empty;
  ASSERT_TRUE(LoadImage(empty, AnimEffectImage(785, 0, 0)));
  EXPECT_TRUE(empty.frames.empty());
}

TEST_F(EffectRecordsTest, AnimatedEffectsRoundTrip) {
  testutil::ExpectRoundTrip<cAnimEffectDef>(AnimEffectImage(785, 6, 2));
}

TEST_F(EffectRecordsTest, VocabularyTablesEndWithAnEmptyEntry) {
  // The last labels sit at 15 and 12, one below the highest kinds that load, 16 and 13.
  EXPECT_STREQ(CharaEffectKindLabels[15], "ぼかし");
  EXPECT_STREQ(CharaEffectKindLabels[16], "");
  EXPECT_STREQ(ScrEffectKindLabels[12], "モザイク");
  EXPECT_STREQ(ScrEffectKindLabels[13], "");
  EXPECT_STREQ(CharaEffectSpeedNotes[11], "Direct3D有効時：遅過ぎ\nDirect3D無効時：遅い");
  EXPECT_STREQ(ScrEffectSpeedNotes[13], "");
  EXPECT_STREQ(CharaEffectParams[10][0].name, "実行時間(1/10s)");
  EXPECT_EQ(CharaEffectParams[10][0].defaultValue, 5);
  EXPECT_EQ(ScrEffectParams[12][3].minimum, -320);
  EXPECT_STREQ(ScrEffectParams[0][0].name, "");
}

}  // namespace
