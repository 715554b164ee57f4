/*
 * Loads block definitions from built images and checks the layout, the defaults, the version
 * upgrades and the refusal of damaged data. Field numbers in the tables are places in the file,
 * counted from 1, and results are mostly read back by saving the definition and looking up the
 * same numbers. Item references form a separate step, checked through ValidateItemRef against the
 * palette sizes in the shared LoadContext.
 */
#include "data/block_def.h"

#include "data/def_images.h"

namespace {

using testutil::BlockImage;
using testutil::ByteBuilder;
using testutil::DefImage;
using testutil::EveryFieldNumbered;
using testutil::kBlockLayout;
using testutil::LoadImage;
using testutil::SaveImage;

using BlockDefTest = testutil::PaletteTest;

cBlockDef Load(const DefImage& image, uint32_t version = CurDataVersion) {
  return testutil::LoadDef<cBlockDef>(image, version);
}

TEST_F(BlockDefTest, OneLayoutForEveryVersion) {
  cBlockDef def;
  // A layout reads as number of fields, their bytes, number of strings.
  for (uint32_t version : {0u, 218u, CurDataVersion}) EXPECT_EQ(LayoutOf(def, version), (RecordLayout{18, 26, 1}));
}

TEST_F(BlockDefTest, RoundTripsEveryFieldInFileOrder) {
  DefImage image = BlockImage();
  // A field holds its own place number, so two swapped fields would show: graphicNo is 5, hitType
  // 12. Since the picture is not 0, the passable rule leaves hitType alone.
  image.fields = EveryFieldNumbered(kBlockLayout);
  image.fields[1] = 0;  // no parent
  image.name = "レンガ";
  image.posX = 300;
  image.posY = 7;
  image.flags = {1, 0, 1};
  image.conditions = {testutil::RawRecord(testutil::kCondLayout, CurDataVersion, {{1, 2}})};
  const std::vector<uint8_t> bytes = image.Build().bytes();

  cBlockDef def;
  ASSERT_TRUE(LoadImage(def, bytes));
  EXPECT_EQ(SaveImage(def), bytes);
  EXPECT_EQ(def.posX, 300);
  EXPECT_EQ(testutil::FlagsOf(def.inheritFlags), (std::vector<int8_t>{1, 0, 1}));
  EXPECT_EQ(def.graphicNo, 5);
  EXPECT_EQ(def.hitType, 12);
  EXPECT_EQ(def.footValue, 15);
  EXPECT_EQ(def.summonProof, 18);
}

TEST_F(BlockDefTest, NewAndResetDefinitions) {
  const cBlockDef fresh;
  EXPECT_EQ(fresh.hitType, 1);
  EXPECT_EQ(fresh.passGroup, -1);
  EXPECT_EQ(testutil::FlagsOf(fresh.inheritFlags), std::vector<int8_t>(11, 0));

  DefImage image = BlockImage();
  image.fields = EveryFieldNumbered(kBlockLayout);
  image.fields[1] = 0;
  image.name = "x";
  image.posX = 4;
  image.posY = 5;
  // More flags than the 11 of a new definition; after Reset the list has to match eleven zeros in
  // length as well as in value.
  image.flags = std::vector<int8_t>(20, 1);
  image.conditions = {testutil::RawRecord(testutil::kCondLayout, CurDataVersion, {})};
  cBlockDef def = Load(image);
  def.Reset();
  EXPECT_EQ(def.hitType, 1);
  EXPECT_EQ(def.passGroup, -1);
  cBlockDef reference;
  // Comparing the saved fields covers the ones not named here, and whatever saving adjusts applies
  // to both sides.
  EXPECT_EQ(testutil::StoredValues(kBlockLayout, SaveImage(def)),
            testutil::StoredValues(kBlockLayout, SaveImage(reference)));
  EXPECT_EQ(def.name, "");
  EXPECT_EQ(testutil::FlagsOf(def.inheritFlags), std::vector<int8_t>(11, 0));
  // Reset leaves the position and the condition list as they were.
  EXPECT_EQ(def.posX, 4);
  EXPECT_EQ(def.posY, 5);
  EXPECT_EQ(def.conditions.size(), 1u);
}

TEST_F(BlockDefTest, LoadUpgradesAndValidates) {
  struct Case {
    const char* what;
    uint32_t version;
    std::map<int, int64_t> stored;
    std::map<int, int64_t> expected;
  };
  // Expected values name just the fields a case is about. With type 3 in field 6, graphic 30
  // becomes 31 before version 219, while 119 keeps its number. Without a picture (field 5 is 0),
  // fields 12 and 18 are cleared.
  const Case cases[] = {
      {"no picture: passable", CurDataVersion, {{5, 0}, {12, 2}, {18, 1}}, {{12, 0}, {18, 0}}},
      {"picture: as stored", CurDataVersion, {{5, 1}, {12, 2}, {18, 1}}, {{12, 2}, {18, 1}}},
      {"shot graphic before 219", 218, {{6, 3}, {5, 30}}, {{5, 31}}},
      {"shot graphic 119 stays", 218, {{6, 3}, {5, 119}}, {{5, 119}}},
      {"other graphic before 219", 218, {{6, 0}, {5, 30}}, {{5, 30}}},
      {"shot graphic from 219", 219, {{6, 3}, {5, 30}}, {{5, 30}}},
      {"unchecked values", CurDataVersion, {{5, 1}, {12, 9}, {13, 100}, {14, -3}}, {{12, 9}, {13, 100}, {14, -3}}},
      {"item reference is left to the stage check", CurDataVersion, {{16, 1}, {17, 900}}, {{16, 1}, {17, 900}}},
  };
  for (const Case& c : cases) {
    DefImage image = BlockImage();
    image.fields = c.stored;
    cBlockDef def = Load(image, c.version);
    testutil::ExpectFields(testutil::StoredValues(kBlockLayout, SaveImage(def)), c.expected, c.what);
  }
}

// The stage check clears an item reference beyond the item list it names.
TEST_F(BlockDefTest, ItemReferenceIsCheckedAgainstTheItems) {
  // Three items, so index 2 is the last valid one and 3 clears both source and index.
  LoadContext.commonPalette = {100, 100, 3};
  cBlockDef def;
  def.itemSource = kRefCommon;
  def.itemIndex = 2;
  def.ValidateItemRef();
  EXPECT_EQ(def.itemIndex, 2);
  def.itemIndex = 3;
  def.ValidateItemRef();
  EXPECT_EQ(def.itemSource, kRefNone);
  EXPECT_EQ(def.itemIndex, 0);
}

TEST_F(BlockDefTest, DamagedImagesFailCleanly) {
  DefImage image = BlockImage();
  image.name = "n";
  image.conditions = {testutil::RawRecord(testutil::kCondLayout, CurDataVersion, {})};
  testutil::ExpectCutImagesFail<cBlockDef>(image);
  // Valid up to the lists. The first image then gives a huge count for the first list, the second
  // an empty first list and a huge count for the second.
  const ByteBuilder head = testutil::RawRun(kBlockLayout, CurDataVersion, {}).I32(1).Str("").I16(0).I16(0);
  cBlockDef def;
  EXPECT_FALSE(LoadImage(def, ByteBuilder(head).U32(0xffffffff).bytes()));
  EXPECT_FALSE(LoadImage(def, ByteBuilder(head).I32(0).U32(0x10000000).bytes()));
  EXPECT_EQ(CloseRequestCount(), 0);
}

}  // namespace
