/*
 * Checks how a stage is read from bytes, normalised, saved again and searched for its hero. The
 * usual path is to build a StageImage, write it as the body of a chosen file version, load that
 * into a cStage and compare fields or the saved bytes. Loading upgrades old versions and computes
 * the derived values, and saving normalises too, so a comparison of bytes covers both. While a
 * stage loads, references are resolved against its own palette lists, and the shared palette state
 * is put back afterwards.
 */
#include "data/stage.h"

#include <cstring>

#include "data/stage_images.h"
#include "platform/messages.h"

namespace {

using testutil::BackgroundImage;
using testutil::ByteBuilder;
using testutil::DefImage;
using testutil::Image;
using testutil::LoadImage;
using testutil::SaveImage;
using testutil::StageImage;
using namespace testutil::StageRows;

class StageTest : public testutil::LoadContextTest {
 protected:
  static bool Load(cStage& stage, const StageImage& image, uint32_t version = CurDataVersion) {
    return LoadImage(stage, image.Body(version).bytes(), version);
  }
};

// A stage with a value in every raw field it keeps as stored, two entries
// in each palette list, one placed object of each kind, two backgrounds,
// three variable names and six ranking switches.
StageImage FullStageImage() {
  StageImage stage = testutil::NewStageImage();
  // A field that holds its own row number shows up when it is swapped or skipped; ScrollModeX, for
  // instance, comes back as 17. The derived rows keep the values of the new image, since loading
  // computes them again.
  for (const testutil::StoredField& field : testutil::kStageLayout)
    if (field.width == 4 && field.number < kSubStepsPerFrame) stage.fields[field.number] = field.number;
  for (int row : {94, 95, 96, 97, 98}) stage.fields[row] = row;
  // This size leaves room for the numbered scroll limits, which Normalize would cut on a small
  // stage, and the round trip would then differ.
  stage.fields[kWidth] = 400;
  stage.fields[kHeight] = 300;
  // The derived rows of the new image belong to ten sub-steps, so another level would make the
  // saved bytes differ from the image.
  stage.fields[kHitLevel] = 10;
  stage.name = "森の面";
  stage.rankings = {1, 0, 1, 0, 1, 1};
  for (int range = 0; range < 5; ++range)
    for (int field = 0; field < 8; ++field) stage.ranges[range][field] = 10 * range + field;

  DefImage block = Image(testutil::BlockImage(), testutil::EveryFieldNumbered(testutil::kBlockLayout));
  block.fields[1] = 0;
  block.fields[16] = 1;  // the item of entry 1 of the common palette
  block.fields[17] = 1;
  block.name = "床";
  block.posX = 3;
  block.posY = 4;
  DefImage chara = Image(testutil::CharaImage(), testutil::EveryFieldNumbered(testutil::kCharaLayout));
  chara.fields[1] = 0;
  chara.lastList = {testutil::KeptFlow(3)};
  DefImage item = Image(testutil::ItemImage(), testutil::EveryFieldNumbered(testutil::kItemLayout));
  item.fields[1] = 0;
  stage.blockDefs[1] = block;
  stage.charaDefs[1] = chara;
  stage.itemDefs[1] = item;
  stage.placedBlocks = {block};
  stage.placedCharas = {testutil::HeroImage(), chara};
  stage.placedItems = {item};

  BackgroundImage picture{{{2, 0}, {3, 17}, {4, 1}, {5, 0.25}, {6, 0.5}, {7, 1}, {8, 0}, {9, 3.5}, {10, -2}}, "bg.bmp"};
  stage.backgrounds.push_back(picture);
  stage.varNames = {"a", "", "変数"};
  return stage;
}

// The offset runs from the end to the first byte of the value, so it must be at least 4 and at
// most the size of the buffer.
void PatchInt32(std::vector<uint8_t>& bytes, size_t offsetFromEnd, uint32_t value) {
  std::memcpy(bytes.data() + bytes.size() - offsetFromEnd, &value, sizeof(value));
}

// A layout is the number of fields, their bytes and the number of strings. Version 155 adds 8
// fields in 32 bytes, four bytes each. A background of version 62 has only one field more than 61
// but 12 bytes more, which fits two eight-byte values added and one four-byte value dropped.
TEST_F(StageTest, LayoutGrowsAtTheVersionsThatAddedFields) {
  const struct {
    uint32_t version;
    RecordLayout layout;
  } stages[] = {{124, {71, 308, 1}}, {154, {71, 308, 1}}, {155, {79, 340, 1}}, {166, {80, 344, 1}},
                {199, {83, 356, 1}}, {200, {97, 412, 1}}, {225, {98, 416, 1}}, {785, {98, 416, 1}}};
  cStage stage;
  for (const auto& c : stages) EXPECT_EQ(LayoutOf(stage, c.version), c.layout) << c.version;
  cIntSet8 range;
  EXPECT_EQ(LayoutOf(range, 124), (RecordLayout{5, 20, 0}));
  EXPECT_EQ(LayoutOf(range, 125), (RecordLayout{8, 32, 0}));
  cBackground layer;
  EXPECT_EQ(LayoutOf(layer, 60), (RecordLayout{5, 20, 1}));
  EXPECT_EQ(LayoutOf(layer, 61), (RecordLayout{9, 44, 1}));
  EXPECT_EQ(LayoutOf(layer, 62), (RecordLayout{10, 56, 1}));
}

TEST_F(StageTest, NewStageHoldsTheDefaultsAndSavesThem) {
  cStage stage;
  EXPECT_EQ(stage.SubStepsPerFrame, 0) << "derived values wait for the first Normalize";
  EXPECT_EQ(stage.Backgrounds.size(), 1u);
  EXPECT_TRUE(stage.VarNames.empty());
  // Saving normalises the stage, which turns the sub-steps from 0 to 10, so the check for 0 has to
  // come before it.
  EXPECT_EQ(SaveImage(stage), testutil::NewStageImage().Body().bytes());
  EXPECT_EQ(stage.SubStepsPerFrame, 10);
}

TEST_F(StageTest, ResetKeepsTheVariableNames) {
  cStage stage;
  stage.VarNames.resize(3);
  stage.Width = 50;
  stage.PlacedBlocks.resize(4);
  stage.Reset();
  EXPECT_EQ(stage.VarNames.size(), 3u);
  EXPECT_EQ(stage.Width, 0);
  EXPECT_TRUE(stage.PlacedBlocks.empty());
  EXPECT_EQ(stage.BlockDefs.size(), 1u);
}

TEST_F(StageTest, RoundTripsAStageOfTheCurrentVersion) {
  const ByteBuilder body = FullStageImage().Body();
  cStage stage;
  ASSERT_TRUE(LoadImage(stage, body.bytes()));
  EXPECT_EQ(stage.Name, "森の面");
  EXPECT_EQ(stage.PlacedCharas.size(), 2u);
  EXPECT_EQ(stage.PlacedBlocks[0].posX, 3);
  EXPECT_EQ(stage.Backgrounds[1].PictureFile, "bg.bmp");
  EXPECT_EQ(stage.RankingSwitches.size(), 6u) << "a later file keeps the switches it stores";
  EXPECT_EQ(stage.VarNames.size(), 3u);
  EXPECT_EQ(SaveImage(stage), body.bytes());
}

// Each file version holds some fields and the upgrades give the others
// their meaning; a field the file lacks keeps what the stage held before.
TEST_F(StageTest, OlderVersionsLoadWithTheirUpgrades) {
  StageImage image = testutil::NewStageImage();
  image.fields.insert_or_assign(kHeroCharaW, 20);
  image.fields.insert_or_assign(kHeroFlyCharaW, 18);
  image.fields.insert_or_assign(kHeroCharaAlign, 1);
  image.fields.insert_or_assign(kBgmLoop, 0);
  image.fields.insert_or_assign(kBgmKeep, 1);
  image.fields.insert_or_assign(kShowStatus, 0);
  image.fields.insert_or_assign(kSkipResult, 1);
  image.fields.insert_or_assign(kShowStartBanner, 1);
  image.fields.insert_or_assign(kHeroBodyColor, 2);
  image.fields.insert_or_assign(kCharaBlockH, 20);
  image.fields.insert_or_assign(kCharaFlyBlockAlign, 0);
  image.rankings = {1, 1, 1, 1, 1, 1, 1};
  for (auto& range : image.ranges) range = {2, 3, 4, 5, 6, 7, 8, 9};
  image.placedBlocks = {Image(testutil::BlockImage(), testutil::kBlockDefaults)};
  image.placedMarker = 5;
  image.varNames = {"x", "y", "z"};
  image.terminator = 0;  // read, not checked

  for (uint32_t version : {124u, 154u, 155u, 172u, 173u, 199u, 200u, 224u, 753u, 785u}) {
    SCOPED_TRACE(version);
    cStage stage;
    // The first three values are the reverse of what the upgrades set, so the checks below pass
    // for old versions only if the upgrades ran. The 7s show the other rule: version 124 has no
    // RightOn, and the 7 stays.
    stage.ShowStatus = 0;
    stage.SkipResult = 1;
    stage.BgmKeep = 1;
    stage.HeroShotRemoval.Set(7, 7, 7, 7, 7, 7, 7, 7);
    ASSERT_TRUE(Load(stage, image, version));
    // Before 155 the upgrade copies HeroCharaW, which is 20, instead of leaving a default.
    EXPECT_EQ(stage.HeroFlyCharaW, version < 155 ? 20 : 18);
    EXPECT_EQ(stage.HeroCharaAlign, version < 155 ? 0 : 1);
    EXPECT_EQ(stage.BgmLoop, version < 166 ? 1 : 0);
    const std::vector<int32_t> rankings =
        version < 181 ? std::vector<int32_t>{1, 1, 1, 0, 0} : std::vector<int32_t>(7, 1);
    EXPECT_EQ(std::vector<int32_t>(stage.RankingSwitches.begin(), stage.RankingSwitches.end()), rankings);
    EXPECT_EQ(stage.ShowStatus, version < 183 ? 1 : 0);
    EXPECT_EQ(stage.SkipResult, version < 184 ? 0 : 1);
    EXPECT_EQ(stage.BgmKeep, version < 199 ? 0 : 1);
    EXPECT_EQ(stage.HeroBodyColor, version < 200 ? 5 : 2);
    EXPECT_EQ(stage.CharaBlockH, version < 200 ? 30 : 20);
    EXPECT_EQ(stage.CharaFlyBlockAlign, version < 200 ? 1 : 0);
    EXPECT_EQ(stage.ShowStartBanner, version < 225 ? 0 : 1);
    // Before 754 the list ends up with 1000 entries, and the file's names keep their places at its
    // front.
    ASSERT_EQ(stage.VarNames.size(), version < 754 ? 1000u : 3u);
    EXPECT_EQ(stage.VarNames[2].Name, "z");
    EXPECT_EQ(stage.HeroShotRemoval.LeftOn, 2);
    EXPECT_EQ(stage.HeroShotRemoval.RightOn, version < 125 ? 7 : 3);
    EXPECT_EQ(stage.HeroShotRemoval.BottomMargin, 9);
    EXPECT_EQ(stage.PlacedBlocks.size(), 1u);
  }
}

// One set of stored values serves the three versions, each using the fields of its own layout.
// Version 60 keeps the default ScrollFactorX of 0.1, 61 reads 2.5 but has no OffsetY, and 62 reads
// 8.5 for that as well.
TEST_F(StageTest, BackgroundsOfOldVersionsKeepTheDefaultsOfFieldsTheyLack) {
  const std::map<int, double> stored = {{1, 0}, {2, 1}, {3, 40}, {4, 1}, {5, 2.5}, {6, 3.5}, {7, 1}, {8, 1},
                                        {9, 7.5}, {10, 8.5}, {11, 99}, {12, 99}};
  const struct {
    uint32_t version;
    int32_t shown;
    double scrollFactorX;
    int32_t autoScrollY;
    double offsetY;
  } cases[] = {{60, 1, 0.1, 0, 0}, {61, 1, 2.5, 1, 0}, {62, 0, 2.5, 1, 8.5}};
  for (const auto& c : cases) {
    cBackground layer;
    ASSERT_TRUE(LoadImage(layer, testutil::RawRunOf(testutil::kBackgroundLayout, c.version, stored).I32(1).Str("p").bytes(),
                          c.version))
        << c.version;
    EXPECT_EQ(layer.Shown, c.shown) << c.version;
    EXPECT_EQ(layer.FillColor, 40) << c.version;
    EXPECT_EQ(layer.ScrollFactorX, c.scrollFactorX) << c.version;
    EXPECT_EQ(layer.AutoScrollY, c.autoScrollY) << c.version;
    EXPECT_EQ(layer.OffsetY, c.offsetY) << c.version;
    EXPECT_EQ(layer.PictureFile, "p") << c.version;
  }
}

// The terminator is the last value read, so even a file that lacks just its final byte must fail.
// A fresh stage for each length keeps one partial load from affecting the next.
TEST_F(StageTest, EveryCutOfAStageFileFails) {
  const std::vector<uint8_t> bytes = FullStageImage().Body().bytes();
  for (size_t length = 0; length < bytes.size(); ++length) {
    cStage stage;
    EXPECT_FALSE(LoadImage(stage, {bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length)})) << length;
  }
}

TEST_F(StageTest, HugeCountsFailWithoutAllocating) {
  StageImage empty = testutil::NewStageImage();
  empty.blockDefs.clear();
  empty.charaDefs.clear();
  empty.itemDefs.clear();
  // A new stage has one background, whose bytes would stand between the counts. With it gone the
  // counts lie four bytes apart, and fixed distances from the end reach them.
  empty.backgrounds.clear();
  // From the end: the terminator and the counts of variable names,
  // backgrounds, placed items, characters and blocks.
  for (size_t fromEnd : {8u, 12u, 16u, 20u, 24u}) {
    std::vector<uint8_t> bytes = empty.Body().bytes();
    PatchInt32(bytes, fromEnd, 0x7FFFFFFF);
    cStage stage;
    EXPECT_FALSE(LoadImage(stage, bytes)) << fromEnd;
  }
}

// 4096 x 4096 fails although both sides are within kMaxStageSide, because the map as a whole is
// limited too: a row of 4096 + 20 blocks is padded to 8192, while 4000 + 20 still fits 4096. An
// empty stage of 0 x 0 is allowed.
TEST_F(StageTest, SizesBeyondTheBlockMapFailTheLoad) {
  const struct {
    int32_t width;
    int32_t height;
    bool loads;
  } cases[] = {{0, 0, true},   {4000, 4000, true},  {-1, 10, false}, {10, -1, false},
               {4096, 4096, false}, {kMaxStageSide + 1, 1, false}, {1, kMaxStageSide + 1, false}};
  for (const auto& c : cases) {
    StageImage image = testutil::NewStageImage();
    image.fields[kWidth] = c.width;
    image.fields[kHeight] = c.height;
    cStage stage;
    EXPECT_EQ(Load(stage, image), c.loads) << c.width << " x " << c.height;
  }
  EXPECT_NE(ReportText().find("ステージの大きさ -1 x 10 は扱えません"), std::string::npos);
}

// Loading overwrites entry 0 with a default whatever the file stores, so the maxHP of 500 becomes
// 10. Short lists are then filled up to two entries, and longer ones keep their length and their
// other entries.
TEST_F(StageTest, PaletteListsGetADefaultEntryZeroAndAtLeastTwoEntries) {
  StageImage image = testutil::NewStageImage();
  image.blockDefs.clear();
  image.charaDefs = {Image(testutil::CharaImage(), {{39, 500}, {35, 1}})};
  DefImage shown = Image(testutil::ItemImage(), testutil::kItemDefaults);
  shown.fields[7] = 9;  // graphicNo
  image.itemDefs = {shown, shown, shown};
  cStage stage;
  ASSERT_TRUE(Load(stage, image));
  ASSERT_EQ(stage.BlockDefs.size(), 2u);
  ASSERT_EQ(stage.CharaDefs.size(), 2u);
  ASSERT_EQ(stage.ItemDefs.size(), 3u);
  EXPECT_EQ(stage.CharaDefs[0].maxHP, 10) << "entry 0 never keeps what the file holds";
  EXPECT_EQ(stage.ItemDefs[0].graphicNo, 0);
  EXPECT_EQ(stage.ItemDefs[2].graphicNo, 9);
}

// The marker is read to keep the position right but is not kept, so 77 goes in and 0 comes out.
TEST_F(StageTest, TheMarkerBeforeAPlacedObjectIsSkippedAndSavedAsZero) {
  StageImage image = FullStageImage();
  image.placedMarker = 77;
  cStage stage;
  ASSERT_TRUE(Load(stage, image));
  image.placedMarker = 0;
  EXPECT_EQ(SaveImage(stage), image.Body().bytes());
}

// The new image has HitLevel 10, from which loading gets 10 sub-steps and a SubStepsPerTenth of 6
// * 10 = 60. The odd numbers put in the file leave no trace in the saved bytes.
TEST_F(StageTest, DerivedValuesOfTheFileAreComputedAgain) {
  StageImage image = testutil::NewStageImage();
  image.fields[kSubStepsPerFrame] = 3;
  image.fields[88] = 3;
  image.fields[90] = 1;
  image.fields[kAirborneSteps] = 5;
  cStage stage;
  ASSERT_TRUE(Load(stage, image));
  EXPECT_EQ(stage.SubStepsPerFrame, 10);
  EXPECT_EQ(stage.SubStepsPerTenth, 60);
  EXPECT_EQ(SaveImage(stage), testutil::NewStageImage().Body().bytes());
}

// The left and top limits leave room for a screen of 20 x 15 blocks, 30 - 20 = 10 and 20 - 15 = 5,
// and the right and bottom ones stop at the last block, 29 and 19. StageBgm is not moved to the
// nearest value: outside 0 to 99 it becomes 0.
TEST_F(StageTest, NormalizeKeepsScrollLimitsAndTheBgmInRange) {
  const struct {
    int32_t cStage::*field;
    int32_t value;
    int32_t expected;
  } cases[] = {
      {&cStage::ScrollLimitLeft, 50, 10},  {&cStage::ScrollLimitLeft, 10, 10},   {&cStage::ScrollLimitLeft, -5, -5},
      {&cStage::ScrollLimitRight, 30, 29}, {&cStage::ScrollLimitTop, 20, 5},     {&cStage::ScrollLimitBottom, 25, 19},
      {&cStage::StageBgm, 99, 99},         {&cStage::StageBgm, 100, 0},          {&cStage::StageBgm, -1, 0},
  };
  for (const auto& c : cases) {
    cStage stage;
    stage.Width = 30;
    stage.Height = 20;
    stage.*c.field = c.value;
    stage.Normalize();
    EXPECT_EQ(stage.*c.field, c.expected) << c.value;
  }
}

// Definitions and placed objects name this stage's palette while it loads;
// afterwards the palette of play is what it was.
TEST_F(StageTest, ReferencesNameThePaletteOfTheStageBeingLoaded) {
  StageImage image = testutil::NewStageImage();
  image.charaDefs[1].fields[39] = 300;  // maxHP
  DefImage heir = Image(testutil::CharaImage(), testutil::kCharaDefaults);
  heir.fields[1] = kRefStage;
  heir.fields[2] = 1;
  // This flag makes the object take maxHP from the entry it refers to, so the 300 below comes from
  // entry 1 of this file's palette.
  heir.flags[23] = 1;  // maxHP
  // The item palette has two entries, so index 5 is out of range and both source and index are
  // cleared; index 1 is the last that holds.
  DefImage itemBeyond = Image(testutil::BlockImage(), {{5, 1}, {16, kRefStage}, {17, 5}});
  DefImage itemWithin = Image(testutil::BlockImage(), {{5, 1}, {16, kRefStage}, {17, 1}});
  image.placedCharas = {heir};
  image.placedBlocks = {itemBeyond, itemWithin};
  const cDefPalette* playPalette = PlayStagePalette;

  cStage stage;
  ASSERT_TRUE(Load(stage, image));
  EXPECT_EQ(stage.PlacedCharas[0].maxHP, 300);
  EXPECT_EQ(stage.PlacedBlocks[0].itemSource, kRefNone);
  EXPECT_EQ(stage.PlacedBlocks[0].itemIndex, 0);
  EXPECT_EQ(stage.PlacedBlocks[1].itemIndex, 1);
  EXPECT_EQ(LoadContext.stagePalette.blocks, 50u);
  EXPECT_EQ(PlayStagePalette, playPalette);
}

TEST_F(StageTest, ASettingsCopyHoldsTheSettingsAndNoDefinitions) {
  cStage stage;
  ASSERT_TRUE(Load(stage, FullStageImage()));
  cStage settings;
  settings.FilePath = "kept";
  settings.TakeSettingsOf(stage);
  EXPECT_EQ(settings.FilePath, "kept");
  EXPECT_TRUE(settings.PlacedBlocks.empty() && settings.PlacedCharas.empty() && settings.PlacedItems.empty());
  EXPECT_TRUE(settings.BlockDefs.empty() && settings.CharaDefs.empty() && settings.ItemDefs.empty());
  // Saved over the same definitions, the copy gives the same file.
  const std::vector<uint8_t> original = SaveImage(stage);
  stage.Width = 1;
  stage.Backgrounds[1].Shown = 1;
  stage.VarNames.clear();
  stage.HeroShotRemoval.LeftOn = 9;
  stage.RankingSwitches.clear();
  // The stage keeps its own definitions and only gets its settings back, so equal bytes mean that
  // each change above was undone.
  stage.CopySettingsFrom(settings);
  EXPECT_EQ(SaveImage(stage), original);
}

TEST_F(StageTest, AReplayTakesTheSettingsAsLoadedAndTheDefinitionsInPlay) {
  cStage stage;
  ASSERT_TRUE(Load(stage, FullStageImage()));
  cStage settings;
  settings.TakeSettingsOf(stage);
  const std::vector<uint8_t> asLoaded = SaveImage(stage);
  stage.ScrollModeX = 1;  // changed by commands during play
  stage.Backgrounds[0].Shown = 0;

  DataWriter out;
  // The settings come from the second stage, the definitions and placed objects from the one in
  // play. ScrollModeX is therefore written as the loaded 17 and not as 1, while the items cleared
  // further down are missing from the second replay.
  stage.SaveForReplay(out, settings);
  EXPECT_EQ(out.bytes(), asLoaded);
  EXPECT_TRUE(settings.BlockDefs.empty()) << "the settings stage is not normalised";

  stage.PlacedItems.clear();
  DataWriter withoutItems;
  stage.SaveForReplay(withoutItems, settings);
  cStage replayed;
  ASSERT_TRUE(LoadImage(replayed, withoutItems.bytes()));
  EXPECT_EQ(replayed.ScrollModeX, 17);
  EXPECT_TRUE(replayed.PlacedItems.empty());
}

// The result is an index into PlacedCharas, or -1. In the last case entry 0 has no picture and
// entry 1 has controller 1, so entry 2 is the hero and entry 3 comes too late.
TEST_F(StageTest, TheHeroIsTheFirstPlayerCharacterWithAPicture) {
  auto chara = [](int8_t controller, int16_t graphicNo) {
    cCharaDef def;
    def.controller = controller;
    def.graphicNo = graphicNo;
    return def;
  };
  const struct {
    std::vector<cCharaDef> placed;
    int32_t hero;
  } cases[] = {
      {{}, -1},
      {{chara(1, 3)}, -1},
      {{chara(0, 0)}, -1},
      {{chara(0, 0), chara(1, 3), chara(0, 3), chara(0, 4)}, 2},
  };
  for (const auto& c : cases) {
    cStage stage;
    stage.PlacedCharas.assign(c.placed.begin(), c.placed.end());
    EXPECT_EQ(stage.FindHero(), c.hero);
    EXPECT_EQ(stage.HasHero(), c.hero >= 0);
  }
}

TEST_F(StageTest, AThreadToldToQuitStopsLoadingBetweenRecords) {
  PostQuitMessage(0);
  cStage stage;
  EXPECT_FALSE(Load(stage, FullStageImage()));
  EXPECT_NE(ReportText().find("終了の要求により読み込みを中止しました"), std::string::npos);
  MSG msg;
  // The WM_QUIT must outlast the load so that the thread's own message loop can still see it.
  // Taking it out here also keeps it from stopping loads in later tests on this thread.
  EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace
