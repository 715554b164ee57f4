/*
 * Checks how a character definition is read, upgraded, validated, reset and saved, using images
 * built for a chosen file version. Loading first brings old data up to the current form, then fits
 * references to the database sizes in the shared LoadContext and drops flows that cannot act;
 * saving applies the hero's limits again. Field numbers are places in the current layout, even in
 * images of older versions. The flags LoadContext holds decide what a load keeps, so tests set
 * them before loading.
 */
#include "data/chara_def.h"

#include "data/def_images.h"

namespace {

using testutil::ByteBuilder;
using testutil::CharaImage;
using testutil::DefImage;
using testutil::EveryFieldNumbered;
using testutil::FlowImage;
using testutil::kCharaLayout;
using testutil::KeptFlow;
using testutil::LoadImage;
using testutil::SaveImage;

using CharaDefTest = testutil::PaletteTest;

cCharaDef Load(const DefImage& image, uint32_t version = CurDataVersion) {
  return testutil::LoadDef<cCharaDef>(image, version);
}

TEST_F(CharaDefTest, LayoutPerVersion) {
  cCharaDef def;
  // The versions stand around the points where the layout grows. From 167 to 168 one field of 4
  // bytes is added (73 to 77), from 195 to 196 two fields of 1 byte, and 285 adds a single byte.
  const std::pair<uint32_t, RecordLayout> cases[] = {
      {167, {47, 73, 1}}, {168, {48, 77, 1}}, {195, {48, 77, 1}}, {196, {50, 79, 1}},
      {201, {51, 80, 1}}, {210, {52, 81, 1}}, {284, {52, 81, 1}}, {285, {53, 82, 1}},
  };
  for (const auto& [version, layout] : cases) EXPECT_EQ(LayoutOf(def, version), layout) << version;
}

TEST_F(CharaDefTest, RoundTripsEveryFieldInFileOrder) {
  DefImage image = CharaImage();
  // Numbered values pass validation unchanged: the references in 16, 19, 22 and 45 stay below 100,
  // type 14 is not the checked type 4, and controller 26 is not the hero's 0, so the clone fields
  // 6 and 34 survive.
  image.fields = EveryFieldNumbered(kCharaLayout);
  image.fields[1] = 0;  // no parent
  image.name = "スライム";
  image.posX = 12;
  image.posY = -3;
  image.carriedItem = 4;
  image.flags = std::vector<int8_t>(37, 0);
  // Only the last of the 37 flags is set, so a list cut short or shifted would not match.
  image.flags[36] = 1;
  image.conditions = {testutil::RawRecord(testutil::kCondLayout, CurDataVersion, {{1, 1}})};
  // Flows that can never act are dropped by the load, which would break the comparison of bytes;
  // KeptFlow builds flows that stay.
  image.lastList = {KeptFlow(1), KeptFlow(2)};
  const std::vector<uint8_t> bytes = image.Build().bytes();

  cCharaDef def;
  ASSERT_TRUE(LoadImage(def, bytes));
  EXPECT_EQ(SaveImage(def), bytes);
  EXPECT_EQ(def.carriedItem, 4);
  EXPECT_EQ(def.posY, -3);
  EXPECT_EQ(def.flows.size(), 2u);
  // A few members by name: the layout ties each to its place.
  EXPECT_EQ(def.cloneMirrorY, 12);
  EXPECT_EQ(def.startEffectMode, 20);
  EXPECT_EQ(def.colourPair, 33);
  EXPECT_EQ(def.autoScrollSync, 36);
  EXPECT_EQ(def.hitBoxMode, 42);
  EXPECT_EQ(def.defense, 46);
  EXPECT_EQ(def.activationRule, 53);
}

TEST_F(CharaDefTest, NewAndResetDefinitions) {
  const cCharaDef fresh;
  EXPECT_EQ(fresh.graphicType, 1);
  EXPECT_EQ(fresh.zOrder, 3);
  EXPECT_EQ(fresh.startEffectFlag, 1);
  EXPECT_EQ(fresh.controller, 1);
  EXPECT_EQ(fresh.group, 1);
  EXPECT_EQ(fresh.facingFixed, 1);
  EXPECT_EQ(fresh.giantFactor, 1);
  EXPECT_EQ(fresh.maxHP, 10);
  EXPECT_EQ(fresh.stopEase, 10);
  EXPECT_EQ(fresh.spare176, 1);
  EXPECT_EQ(fresh.carriedItem, 0);
  EXPECT_EQ(testutil::FlagsOf(fresh.inheritFlags), std::vector<int8_t>(37, 0));

  cCharaDef def = Load([] {
    DefImage image = CharaImage();
    // maxHP 99, controller 0 and graphicType 2 all differ from the defaults 10, 1 and 1, so the
    // checks after Reset cannot pass by chance.
    image.fields = {{39, 99}, {26, 0}, {14, 2}};
    image.name = "x";
    image.posX = 5;
    image.carriedItem = 3;
    // Longer than the 37 flags of a new definition; Reset has to restore the length too.
    image.flags = std::vector<int8_t>(40, 1);
    image.conditions = {testutil::RawRecord(testutil::kCondLayout, CurDataVersion, {})};
    image.lastList = {KeptFlow(1)};
    return image;
  }());
  def.Reset();
  EXPECT_EQ(def.maxHP, 10);
  EXPECT_EQ(def.controller, 1);
  EXPECT_EQ(def.graphicType, 1);
  EXPECT_EQ(def.name, "");
  EXPECT_EQ(def.carriedItem, 0);
  EXPECT_EQ(testutil::FlagsOf(def.inheritFlags), std::vector<int8_t>(37, 0));
  // Position, conditions and flows are not part of what Reset puts back.
  EXPECT_EQ(def.posX, 5);
  EXPECT_EQ(def.conditions.size(), 1u);
  EXPECT_EQ(def.flows.size(), 1u);
}

// Each upgrade step sets what its version added; the steps apply in order.
TEST_F(CharaDefTest, UpgradesOlderVersionsStepByStep) {
  struct Case {
    const char* what;
    uint32_t version;
    std::map<int, int64_t> stored;
    int8_t hitBoxMode, graphicType;
    int16_t graphicNo;
    int8_t colourPair;
  };
  // Before 206 a hit box of 2 or 3 moves up by one and 1 stays. Before 219 shot graphic 30 becomes
  // 31. Versions before 285 store no colour pair, so they get 1; from 285 on the stored value
  // counts, 0 included.
  const Case cases[] = {
      {"hit box 2 before 206 moves up", 205, {{42, 2}}, 3, 0, 0, 1},
      {"hit box 3 before 206 moves up", 205, {{42, 3}}, 4, 0, 0, 1},
      {"hit box 1 stays", 205, {{42, 1}}, 1, 0, 0, 1},
      {"hit box from 206 stays", 206, {{42, 2}}, 2, 0, 0, 1},
      {"shot graphic before 219", 218, {{14, 3}, {13, 30}}, 0, 3, 31, 1},
      {"shot graphic 119 stays", 218, {{14, 3}, {13, 119}}, 0, 3, 119, 1},
      {"other graphic before 219", 218, {{14, 2}, {13, 30}}, 0, 2, 30, 1},
      {"shot graphic from 219", 219, {{14, 3}, {13, 30}}, 0, 3, 30, 1},
      {"colour pair from 285", 285, {{33, 0}}, 0, 0, 0, 0},
      {"current", CurDataVersion, {{33, 2}, {42, 2}}, 2, 0, 0, 2},
  };
  for (const Case& c : cases) {
    DefImage image = CharaImage();
    image.fields = c.stored;
    image.fields[35] = 1;  // giantFactor
    const cCharaDef def = Load(image, c.version);
    EXPECT_EQ(def.hitBoxMode, c.hitBoxMode) << c.what;
    EXPECT_EQ(def.graphicType, c.graphicType) << c.what;
    EXPECT_EQ(def.graphicNo, c.graphicNo) << c.what;
    EXPECT_EQ(def.colourPair, c.colourPair) << c.what;
  }
}

// Loading over a definition: the fields a version-167 file lacks get the
// values of their upgrade steps, not what the object held.
TEST_F(CharaDefTest, FieldsAnOldFileLacksAreSetByTheirSteps) {
  cCharaDef def;
  // None of these values equals the expected one, so a field its step forgot would show.
  // hitBoxMode must become 0 before the step of 206 runs, or the old 3 would end as 4.
  def.defense = 7;
  def.startEffectMode = 2;
  def.defeatEffectMode = 2;
  def.hitBoxMode = 3;
  def.autoScrollSync = 1;
  def.colourPair = 0;
  ASSERT_TRUE(LoadImage(def, CharaImage().Build(167).bytes(), 167));
  EXPECT_EQ(def.defense, 0);
  EXPECT_EQ(def.startEffectMode, 0);
  EXPECT_EQ(def.defeatEffectMode, 0);
  EXPECT_EQ(def.hitBoxMode, 0);
  EXPECT_EQ(def.autoScrollSync, 0);
  EXPECT_EQ(def.colourPair, 1);
}

TEST_F(CharaDefTest, OldInheritFlagsGetTheGroupsAddedSince) {
  // 34 flags of a version-167 file, each holding its index + 2.
  DefImage image = CharaImage();
  image.flags.clear();
  // Starting at 2 keeps the stored flags apart from the 1 of an inserted group and the 0 of an
  // unset flag.
  for (int8_t i = 0; i < 34; ++i) image.flags.push_back(static_cast<int8_t>(i + 2));
  // Flags 0 to 20 keep their places with the values 2 to 22. Behind them 34 stored flags and 3
  // insertions fill the 37 places exactly, so the last stored value, 35, ends up at index 36.
  std::vector<int8_t> expected;
  for (int8_t i = 0; i < 21; ++i) expected.push_back(static_cast<int8_t>(i + 2));
  // The new groups 21, 25 and 29 take 1; every insertion drops the last flag.
  expected.insert(expected.end(), {1, 23, 24, 25, 1, 26, 27, 28, 1, 29, 30, 31, 32, 33, 34, 35});
  EXPECT_EQ(testutil::FlagsOf(Load(image, 167).inheritFlags), expected);

  // From 201 on only the step of 210 inserts; a longer list is cut to 37.
  image.flags = std::vector<int8_t>(40, 5);
  // Forty fives become 36 fives and the inserted 1 at index 21.
  std::vector<int8_t> from205(37, 5);
  from205[21] = 1;
  EXPECT_EQ(testutil::FlagsOf(Load(image, 205).inheritFlags), from205);
  EXPECT_EQ(testutil::FlagsOf(Load(image, 210).inheritFlags), std::vector<int8_t>(40, 5)) << "kept as stored";
}

TEST_F(CharaDefTest, ValidationFitsTheDatabasesAndTheController) {
  struct Case {
    const char* what;
    std::map<int, int64_t> stored;
    std::map<int, int64_t> expected;
  };
  // A dedicated bitmap (type 4) outside 0 to 99 falls back to entry 1, while an anime set or
  // effect out of range falls back to 0. The hero, controller 0, loses the values of fields 34 and
  // 6; a computer character keeps them.
  const Case cases[] = {
      {"giant factor 0", {{35, 0}}, {{35, 1}}},
      {"giant factor negative", {{35, -4}}, {{35, 1}}},
      {"giant factor 10", {{35, 10}}, {{35, 10}}},
      {"dedicated bitmap beyond", {{14, 4}, {13, 100}}, {{13, 1}}},
      {"dedicated bitmap negative", {{14, 4}, {13, -1}}, {{13, 1}}},
      {"dedicated bitmap in range", {{14, 4}, {13, 99}}, {{13, 99}}},
      {"character graphic not checked", {{14, 1}, {13, 500}}, {{13, 500}}},
      {"anime set beyond", {{16, 100}}, {{16, 0}}},
      {"effects beyond", {{19, 100}, {22, -2}, {45, 100}}, {{19, 0}, {22, 0}, {45, 0}}},
      {"effects in range", {{19, 99}, {22, 1}, {45, 99}}, {{19, 99}, {22, 1}, {45, 99}}},
      {"hero", {{26, 0}, {34, 1}, {6, 3}}, {{34, 0}, {6, 0}}},
      {"computer character", {{26, 1}, {34, 1}, {6, 3}}, {{34, 1}, {6, 3}}},
  };
  for (const Case& c : cases) {
    DefImage image = CharaImage();
    // The base is a computer character with giant factor 1, so the hero rule and the factor
    // correction stay out of cases that are not about them. The stored values of a case are laid
    // over it.
    image.fields = {{35, 1}, {26, 1}};
    for (const auto& [field, value] : c.stored) image.fields[field] = value;
    cCharaDef def = Load(image);
    testutil::ExpectFields(testutil::StoredValues(kCharaLayout, SaveImage(def)), c.expected, c.what);
  }
}

TEST_F(CharaDefTest, DedicatedBitmapOfADatabaseWithoutRealEntriesBecomesNone) {
  // With entry 0 alone in the database, the usual fallback to entry 1 would itself be out of
  // range, so the number becomes 0.
  LoadContext.charaBmpCount = 1;
  DefImage image = CharaImage();
  image.fields = {{14, 4}, {13, 5}};
  EXPECT_EQ(Load(image).graphicNo, 0);
}

TEST_F(CharaDefTest, FlowsThatCanNeverActAreRemoved) {
  // Each of these flows sets just one thing, and that one thing is enough to keep it: a trigger, a
  // group, a command, a key condition or a condition.
  FlowImage triggered;
  triggered.trigger = 3;
  FlowImage grouped;
  grouped.group = 2;
  FlowImage waiting;
  testutil::CmdImage wait;
  wait.kind = 1;
  waiting.commands = {wait.Build(CurDataVersion)};
  FlowImage keyed;
  keyed.keyConditions = {testutil::KeyCondImage(0, 0, 0, 0, 0, {})};
  FlowImage conditioned;
  conditioned.conditions = {testutil::RawRecord(testutil::kCondLayout, CurDataVersion, {})};
  FlowImage empty;
  // A key gap by itself does not keep a flow.
  empty.keyGap = 9;  // not part of the test

  DefImage image = CharaImage();
  // Empty flows stand first, last, singly and side by side, so a removal that skipped the
  // neighbour of a removed flow would leave one behind. Ten go in, four are empty, and the other
  // six keep their order.
  image.lastList = {empty.Build(CurDataVersion),     KeptFlow(4),
                    empty.Build(CurDataVersion),     empty.Build(CurDataVersion),
                    triggered.Build(CurDataVersion), grouped.Build(CurDataVersion),
                    waiting.Build(CurDataVersion),   keyed.Build(CurDataVersion),
                    conditioned.Build(CurDataVersion), empty.Build(CurDataVersion)};
  const cCharaDef def = Load(image);
  ASSERT_EQ(def.flows.size(), 6u);
  EXPECT_EQ(def.flows[0].flowId, 4);
  EXPECT_EQ(def.flows[1].trigger, 3);
  EXPECT_EQ(def.flows[2].group, 2);
  EXPECT_EQ(def.flows[3].commands.size(), 1u);
  EXPECT_EQ(def.flows[4].keyConditions.size(), 1u);
  EXPECT_EQ(def.flows[5].conditions.size(), 1u);
}

TEST_F(CharaDefTest, TestPlayFlowsSurviveOnlyWhenKept) {
  FlowImage testOnly;
  testOnly.flowId = 2;
  testOnly.testPlayOnly = 1;
  DefImage image = CharaImage();
  image.lastList = {KeptFlow(1), testOnly.Build(CurDataVersion)};
  EXPECT_EQ(Load(image).flows.size(), 1u);
  LoadContext.fromEditor = true;
  EXPECT_EQ(Load(image).flows.size(), 2u);
  // Switched off again so that the second setting is seen to be enough on its own.
  LoadContext.fromEditor = false;
  LoadContext.keepTestPlayFlows = true;
  EXPECT_EQ(Load(image).flows.size(), 2u);
}

TEST_F(CharaDefTest, HeroSavesWithoutClones) {
  cCharaDef hero;
  hero.controller = 0;
  hero.cloneCount = 3;
  hero.blockChara = 1;
  // Saving corrects the definition itself before writing it, so the object in memory has lost its
  // clones afterwards as well.
  const std::map<int, int64_t> saved = testutil::StoredValues(kCharaLayout, SaveImage(hero));
  EXPECT_EQ(saved.at(6), 0);
  EXPECT_EQ(saved.at(34), 0);
  EXPECT_EQ(hero.cloneCount, 0);
}

TEST_F(CharaDefTest, CloneOffsets) {
  cCharaDef def;
  def.cloneOffsetX = 16;
  def.cloneStepX = 8;
  def.cloneMirrorX = 1;
  def.cloneOffsetY = -4;
  def.cloneStepY = 3;
  // The offset is the base plus step times clone number, 16 + 8 * 2 = 32, and direction 1 turns
  // its sign when the axis mirrors. For clone 0 the base alone remains, -16 when mirrored. On the
  // other axis -4 + 3 * 2 = 2.
  EXPECT_EQ(def.GetOffsetX(2, 0), 32.0);
  EXPECT_EQ(def.GetOffsetX(2, 1), -32.0);
  EXPECT_EQ(def.GetOffsetX(0, 1), -16.0);
  EXPECT_EQ(def.GetOffsetY(2, 0), 2.0);
  EXPECT_EQ(def.GetOffsetY(2, 1), 2.0) << "not mirrored";
  def.cloneMirrorY = 1;
  EXPECT_EQ(def.GetOffsetY(2, 1), -2.0);
  EXPECT_EQ(def.GetOffsetY(2, 2), 2.0) << "only direction 1 mirrors";
}

TEST_F(CharaDefTest, CarriedItemOutOfRangeIsNone) {
  // Pairs of stored value and result for a list of three items, where 0 to 2 are valid.
  const std::pair<int32_t, int32_t> cases[] = {{-1, -1}, {0, 0}, {2, 2}, {3, -1}, {-5, -1}, {1000, -1}};
  cCharaDef def;
  for (const auto& [stored, carried] : cases) {
    def.carriedItem = stored;
    EXPECT_EQ(def.CarriedItemIndex(3), carried) << stored;
  }
  // With no items, even the default value 0 points at nothing.
  def.carriedItem = 0;
  EXPECT_EQ(def.CarriedItemIndex(0), kNoCarriedItem);
}

TEST_F(CharaDefTest, DamagedImagesFailCleanly) {
  DefImage image = CharaImage();
  image.name = "n";
  image.conditions = {testutil::RawRecord(testutil::kCondLayout, CurDataVersion, {})};
  image.lastList = {KeptFlow(1)};
  testutil::ExpectCutImagesFail<cCharaDef>(image);
  // Like a block's head with the carried item added. Three lists follow; each image leaves the
  // lists before the damaged one empty, so that the load reaches the huge count.
  const ByteBuilder head = testutil::RawRun(kCharaLayout, CurDataVersion, {}).I32(1).Str("").I16(0).I16(0).I32(0);
  cCharaDef def;
  EXPECT_FALSE(LoadImage(def, ByteBuilder(head).U32(0xffffffff).bytes()));
  EXPECT_FALSE(LoadImage(def, ByteBuilder(head).I32(0).U32(0x10000000).bytes()));
  EXPECT_FALSE(LoadImage(def, ByteBuilder(head).I32(0).I32(0).U32(0x7fffffff).bytes()));
  EXPECT_EQ(CloseRequestCount(), 0);
}

}  // namespace
